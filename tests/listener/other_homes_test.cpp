// The other Oracle homes of a server as they are registered: which
// tnsnames.ora each home's programs read, which are left to the listener's
// own, and which lie where the repair must not write. Every layout runs
// twice, with the registry listing its keys in both orders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listener/other_homes.h"
#include "support/simulated_windows.h"

namespace {

// Checks FindOtherHomes, which looks through the home keys in both registry views. For each other
// home it returns the tnsnames.ora that home's programs read, named for the backup and tagged
// local, network or outside GBK. Files that are the listener's own, or that a machine-wide
// TNS_ADMIN replaces, are left out. Registry writes each layout into a fresh SimulatedWindows, and
// Described turns each result into one comparable string. Every layout runs with keys listed
// forwards and then backwards, so the expected order must not depend on listing order.
// IsNetworkFolder, which decides the network tag, is checked on its own at the end.
constexpr std::uint32_t kHklm = 0x80000002u;
// The 64-bit and 32-bit registry views. Layouts place homes in either one, and results from both
// appear together in one list.
const std::string kOracle64 = "SOFTWARE\\ORACLE\\";
const std::string kOracle32 = "SOFTWARE\\WOW6432Node\\ORACLE\\";
const std::string kDbHome19 = "C:\\app\\oracle\\product\\19.0.0\\dbhome_1";
const std::string kDbHome12 = "C:\\app\\oracle\\product\\12.2.0\\dbhome_1";
const std::string kClient11 = "C:\\app\\client\\product\\11.2.0\\client_1";
// The folder passed to FindOtherHomes as the listener's. DatabaseHome resolves to exactly this
// folder, which is why that home never appears in a found list.
const std::string kListenerFolder = kDbHome19 + "\\NETWORK\\ADMIN";

struct Registry {
  SimulatedWindows& windows;
  // Writes ORACLE_HOME and TNS_ADMIN only when they are given. With neither, it still creates the
  // key, so a layout can have a home key that holds no values.
  void Home(const std::string& view, const std::string& key, const std::string& home, const std::string& tnsAdmin = "") {
    if (!home.empty()) windows.SetRegistryText(kHklm, view + key, "ORACLE_HOME", home);
    if (!tnsAdmin.empty()) windows.SetRegistryText(kHklm, view + key, "TNS_ADMIN", tnsAdmin);
    if (home.empty() && tnsAdmin.empty()) windows.AddRegistryKey(kHklm, view + key);
  }
  // The 64-bit database home whose NETWORK\ADMIN is kListenerFolder.
  void DatabaseHome() { Home(kOracle64, "KEY_OraDB19Home1", kDbHome19); }
};

// One home found, as "backup name | path | where".
std::string Described(const OtherHome& home) {
  // Anything that is neither Local nor Network reads as outside GBK.
  const char* where = home.folder == HomeFolder::Local     ? "local"
                      : home.folder == HomeFolder::Network ? "network"
                                                           : "outside GBK";
  // All three fields go into one string, so a single comparison of vectors checks them together
  // and a failure prints them readably.
  return std::string(home.backupName) + " | " + std::string(home.tnsnamesOra) + " | " + where;
}

// One registry layout: install writes it, and found holds the expected Described strings, in
// order.
struct Layout {
  std::string name;
  std::function<void(Registry&)> install;
  std::vector<std::string> found;
};

TEST(OtherHomes, EachRegistryLayoutGivesTheFilesItsProgramsRead) {
  const Layout layouts[] = {
      {"a 64-bit database home and a 32-bit client",
       [](Registry& r) {
         r.DatabaseHome();
         // A client in the 32-bit view gives its home's NETWORK\ADMIN\tnsnames.ora, tagged local.
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11);
       },
       {"KEY_OraClient11g_home1 | " + kClient11 + "\\NETWORK\\ADMIN\\tnsnames.ora | local"}},
      {"two database homes",
       [](Registry& r) {
         r.DatabaseHome();
         r.Home(kOracle64, "KEY_OraDB12Home1", kDbHome12);
       },
       {"KEY_OraDB12Home1 | " + kDbHome12 + "\\NETWORK\\ADMIN\\tnsnames.ora | local"}},
      {"an old HOME0 key beside the keys that are no home",
       [](Registry& r) {
         r.DatabaseHome();
         // HOME0's value ends with a backslash, yet the expected path has a single one before
         // NETWORK.
         r.Home(kOracle32, "HOME0", "C:\\orant\\");
         // None of these four keys is reported, though each holds an ORACLE_HOME; KEY_ has nothing
         // after its prefix.
         r.Home(kOracle32, "ALL_HOMES", "C:\\orant");
         r.Home(kOracle32, "HOMEX", "C:\\homex");
         r.Home(kOracle32, "ODP.NET", "C:\\odp");
         r.Home(kOracle32, "KEY_", "C:\\empty_name");
       },
       {"HOME0 | C:\\orant\\NETWORK\\ADMIN\\tnsnames.ora | local"}},
      {"a client whose key has TNS_ADMIN",
       [](Registry& r) {
         r.DatabaseHome();
         // The key's TNS_ADMIN wins over its ORACLE_HOME, and its trailing backslash is not
         // doubled in the result.
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "D:\\oracle\\tns\\");
       },
       {"KEY_OraClient11g_home1 | D:\\oracle\\tns\\tnsnames.ora | local"}},
      {"a read-only 21c client home",
       [](Registry& r) {
         r.DatabaseHome();
         const std::string home = "C:\\app\\client\\product\\21.0.0\\client_1";
         r.Home(kOracle64, "KEY_OraClient21Home1", home);
         // Marks the client home read-only, so its file is looked for under the base folder's
         // homes\OraClient21Home1\network\admin, as the expected line shows.
         r.windows.fileSystem.AddFile(home + "\\install\\orabasetab",
                                      home + ":C:\\app\\client:OraClient21Home1:Y:\r\n");
       },
       {"KEY_OraClient21Home1 | C:\\app\\client\\homes\\OraClient21Home1\\network\\admin\\tnsnames.ora | local"}},
      {"the machine-wide TNS_ADMIN: every program reads the listener's file",
       [](Registry& r) {
         r.DatabaseHome();
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11);
         // A machine-wide TNS_ADMIN makes every home's programs read the listener's file. The
         // client that would otherwise be found is therefore left out.
         r.windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                   "TNS_ADMIN", "E:\\tns");
       },
       {}},
      {"a machine-wide TNS_ADMIN that GBK cannot hold is set all the same",
       [](Registry& r) {
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11);
         // The value cannot be held in GBK, yet the client is still left out; no database home is
         // registered in this layout.
         r.windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                   "TNS_ADMIN", SimulatedWindows::kOutsideGbk);
       },
       {}},
      {"a client folder that is the listener's own, in another letter case",
       [](Registry& r) {
         r.DatabaseHome();
         // Differs from kListenerFolder only in letter case and a doubled trailing backslash, and
         // still counts as the same folder.
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "c:\\APP\\oracle\\product\\19.0.0\\dbhome_1\\network\\admin\\\\");
       },
       {}},
      {"two homes sharing a folder: counted once, under the first",
       [](Registry& r) {
         r.Home(kOracle64, "KEY_OraClient19Home1", "C:\\client19", "D:\\tns");
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "d:\\TNS\\");
       },
       {"KEY_OraClient19Home1 | D:\\tns\\tnsnames.ora | local"}},
      {"a client whose TNS_ADMIN is a share",
       [](Registry& r) {
         r.DatabaseHome();
         // A UNC path is tagged network.
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "\\\\fileserver\\oracle\\network");
       },
       {"KEY_OraClient11g_home1 | \\\\fileserver\\oracle\\network\\tnsnames.ora | network"}},
      {"a client whose TNS_ADMIN is on a mapped drive, another on a local one",
       [](Registry& r) {
         // The drive type is keyed in lower case while the TNS_ADMIN below uses Z:, so the drive
         // lookup has to ignore letter case.
         r.windows.driveTypes["z:\\"] = kDriveRemote;
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "Z:\\oracle");
         // In the expected list, the local folder comes before the network one in both listing
         // orders.
         r.Home(kOracle64, "KEY_OraClient19Home1", "C:\\client19", "D:\\tns");
       },
       {"KEY_OraClient19Home1 | D:\\tns\\tnsnames.ora | local",
        "KEY_OraClient11g_home1 | Z:\\oracle\\tnsnames.ora | network"}},
      {"a home on a share is not looked into",
       [](Registry& r) { r.Home(kOracle32, "KEY_OraClient11g_home1", "\\\\appserver\\oracle\\client_1"); },
       {"KEY_OraClient11g_home1 | \\\\appserver\\oracle\\client_1\\NETWORK\\ADMIN\\tnsnames.ora | network"}},
      {"the same key name in both views",
       [](Registry& r) {
         // The two key names differ only in case. The 64-bit one keeps its name, and the 32-bit
         // one gets a suffix marking it as 32-bit, so the backup names stay distinct.
         r.Home(kOracle32, "KEY_OraClient19Home1", "C:\\app\\client32");
         r.Home(kOracle64, "key_oraclient19home1", "C:\\app\\client64");
       },
       {"key_oraclient19home1 | C:\\app\\client64\\NETWORK\\ADMIN\\tnsnames.ora | local",
        "KEY_OraClient19Home1 (32位) | C:\\app\\client32\\NETWORK\\ADMIN\\tnsnames.ora | local"}},
      {"names GBK cannot hold: named by their key",
       [](Registry& r) {
         // A home or TNS_ADMIN that GBK cannot hold gives the registry key's full path in place of
         // a file path, and the result is tagged outside GBK.
         r.Home(kOracle32, "KEY_OraClient11g_home1", SimulatedWindows::kOutsideGbk);
         r.Home(kOracle64, "KEY_OraClient19Home1", "C:\\client19", SimulatedWindows::kOutsideGbk);
       },
       {"KEY_OraClient19Home1 | HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE\\KEY_OraClient19Home1 | outside GBK",
        "KEY_OraClient11g_home1 | HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\ORACLE\\KEY_OraClient11g_home1 | "
        "outside GBK"}},
      {"a key without ORACLE_HOME, and a TNS_ADMIN that is no full path",
       [](Registry& r) {
         // A key holding only TNS_ADMIN gives nothing, and neither does a relative TNS_ADMIN.
         r.Home(kOracle64, "KEY_Leftover", "", "D:\\tns");
         r.Home(kOracle32, "KEY_OraClient11g_home1", kClient11, "network\\admin");
       },
       {}},
  };
  for (const Layout& layout : layouts) {
    for (const bool backwards : {false, true}) {
      // A fresh simulation for each run, so nothing one layout writes reaches the next.
      SimulatedWindows windows;
      windows.enumerateBackwards = backwards;
      Registry registry{windows};
      layout.install(registry);
      std::vector<std::string> found;
      for (const OtherHome& home : FindOtherHomes(kListenerFolder)) found.push_back(Described(home));
      EXPECT_EQ(found, layout.found) << layout.name << (backwards ? " (keys listed backwards)" : "");
      // This check is tied to the layout's name text, so renaming that layout stops the check from
      // running.
      if (layout.name == "a home on a share is not looked into") {
        // Every recorded call is searched for the server's name: the home on the share must be
        // reported without any call touching it.
        for (const std::string& call : windows.calls) EXPECT_EQ(call.find("appserver"), std::string::npos) << call;
      }
    }
  }
}

TEST(OtherHomes, NetworkFoldersAreSharesAndRemoteDrives) {
  SimulatedWindows windows;
  windows.driveTypes["Z:\\"] = kDriveRemote;
  windows.driveTypes["N:\\"] = 1;  // no such drive
  const struct {
    const char* folder;
    bool network;
  } cases[] = {
      {"\\\\fileserver\\oracle", true},   {"\\\\?\\UNC\\fileserver\\oracle", true},
      {"\\\\?\\C:\\oracle\\tns", false},  {"\\\\?\\z:\\oracle", true},
      {"\\\\?\\Volume{1234}\\tns", true}, {"Z:\\oracle", true},
      {"z:", true},                       {"C:\\oracle", false},
      {"N:\\oracle", false},              {"oracle\\tns", false},
  };
  // The folder is streamed on failure, so it is clear which case broke.
  for (const auto& c : cases) EXPECT_EQ(IsNetworkFolder(c.folder), c.network) << c.folder;
}

}  // namespace
