// Oracle servers as installed from 10g to 23ai: which listener and database
// service discovery settles on, and from which folder the repair takes the
// two files. Every layout runs twice, with the registry listing its keys in
// both orders, since no choice may rest on that order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listener/listener_candidates.h"
#include "listener/listener_discovery.h"
#include "listener/oracle_home_internal.h"
#include "runtime/program_values.h"
#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

// Root key handle for every simulated registry write below; the value is the predefined handle of
// HKEY_LOCAL_MACHINE, so all keys land under that hive.
constexpr std::uint32_t kHklm = 0x80000002u;
// Ends with a backslash so a service name can be appended directly, as Service, ServiceEnvironment
// and the probe-free rows do.
const std::string kServices = "SYSTEM\\CurrentControlSet\\Services\\";
// Home keys sit under one of these two roots; HomeKey appends the key name, so a row picks the
// 64-bit or the 32-bit view by passing one of them.
const std::string kOracle64 = "SOFTWARE\\ORACLE\\";
const std::string kOracle32 = "SOFTWARE\\WOW6432Node\\ORACLE\\";

// kHome19 lies on C:, which %SystemDrive% expands to once CheckLayout sets SystemDrive, so the
// expanded image path row lands exactly on kHome19.
const std::string kHome19 = "C:\\app\\oracle\\product\\19.0.0\\dbhome_1";
const std::string kHome12 = "C:\\app\\oracle\\product\\12.1.0\\dbhome_1";
const std::string kHome21 = "C:\\app\\oracle\\product\\21.0.0\\dbhome_1";
const std::string kHome23 = "D:\\app\\oracle\\product\\23.0.0\\dbhomeFree";
const std::string kHome18 = "D:\\app\\oracle\\product\\18.0.0\\dbhome_1";
const std::string kHomeXe = "C:\\oraclexe\\app\\oracle\\product\\11.2.0\\server";
const std::string kHome11 = "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1";
// The listener every folder row and every GBK row installs; its home name is OraDB19Home1, which
// is why their home keys are named KEY_OraDB19Home1.
const std::string listener19 = "OracleOraDB19Home1TNSListener";

// One machine's registry and files, built up by a row.
struct Machine {
  // A reference, so the SimulatedWindows must outlive the Machine; each caller builds both as
  // locals of one pass.
  SimulatedWindows& windows;

  // Text types go through SetRegistryText and any other type is stored as raw bytes, which lets a
  // row give a service an ImagePath of the wrong type, as the DWORD decoys do.
  void Service(const std::string& name, const std::string& imagePath, std::uint32_t start = 2,
               std::uint32_t type = kSimRegSz) {
    if (type == kSimRegSz || type == kSimRegExpandSz)
      windows.SetRegistryText(kHklm, kServices + name, "ImagePath", imagePath, type);
    else
      windows.SetRegistryValue(kHklm, kServices + name, "ImagePath", type, imagePath);
    // Start is written as a four-byte DWORD built from the low byte of start only, so start must
    // stay below 256; rows use the Windows service start types 2 (automatic), 3 (manual) and 4
    // (disabled), on which discovery ranks listeners.
    windows.SetRegistryValue(kHklm, kServices + name, "Start", kSimRegDword, std::string{char(start), 0, 0, 0});
  }
  // Writes the image path most installs use, home\bin\TNSLSNR.EXE, so a row using it expects that
  // exact string as imagePath.
  void Listener(const std::string& name, const std::string& home, std::uint32_t start = 2) {
    Service(name, home + "\\bin\\TNSLSNR.EXE", start);
  }
  // The service name is OracleService followed by the SID, and the image path carries the SID as
  // an argument after a space, so matching a database to a home has to look past that argument.
  void Database(const std::string& sid, const std::string& home, std::uint32_t start = 2) {
    Service("OracleService" + sid, home + "\\bin\\ORACLE.EXE " + sid, start);
  }
  // Only one null is appended: the last string gets its terminator but the list may lack the
  // closing empty string, a form the registry reader also accepts. Callers pass std::string with
  // an explicit length so embedded nulls survive.
  void ServiceEnvironment(const std::string& service, const std::string& strings) {
    windows.SetRegistryValue(kHklm, kServices + service, "Environment", kSimRegMultiSz, strings + '\0');
  }
  // The machine-wide environment key; type lets a row store REG_EXPAND_SZ so discovery has to
  // expand it against the simulated environment.
  void MachineTnsAdmin(const std::string& value, std::uint32_t type = kSimRegSz) {
    windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "TNS_ADMIN",
                            value, type);
  }
  // A home key in the 64-bit (kOracle64) or 32-bit (kOracle32) view.
  void HomeKey(const std::string& view, const std::string& key, const std::string& home,
               const std::string& tnsAdmin = "") {
    // ORACLE_HOME is written every time, so a key can be matched by its home even when it holds no
    // TNS_ADMIN.
    windows.SetRegistryText(kHklm, view + key, "ORACLE_HOME", home);
    // An empty tnsAdmin makes a key without TNS_ADMIN, needed for the row where such a key ends
    // the search.
    if (!tnsAdmin.empty()) windows.SetRegistryText(kHklm, view + key, "TNS_ADMIN", tnsAdmin);
  }
  void Orabasetab(const std::string& home, const std::string& text) {
    // The file lives under home\install; its last line decides whether the home is read-only and
    // where its network folder moves.
    windows.fileSystem.AddFile(home + "\\install\\orabasetab", text);
  }
};

// One expected outcome per field: listener service, its image path as discovery reports it,
// database service and configuration folder. An empty imagePath or folder means discovery found no
// path, as in the decoys-only row.
struct Layout {
  std::string name;
  std::function<void(Machine&)> install;
  std::string listener;
  std::string imagePath;
  std::string database;
  std::string folder;
};

// Each pass starts from a fresh SimulatedWindows so nothing leaks between orders or rows;
// enumerateBackwards reverses subkey listing, and identical expectations on both passes show no
// choice rests on that order.
void CheckLayout(const Layout& layout) {
  for (const bool backwards : {false, true}) {
    SimulatedWindows windows;
    windows.enumerateBackwards = backwards;
    // Needed by rows whose image path or TNS_ADMIN uses %SystemDrive%, which then expands to C:.
    windows.environment["SystemDrive"] = "C:";
    Machine machine{windows};
    layout.install(machine);

    // Discovery takes no arguments and leaves its results in the globals read below, so they are
    // checked right after the call, before the next pass overwrites them.
    DiscoverListener();
    const std::string row = layout.name + (backwards ? " (keys listed backwards)" : "");
    EXPECT_EQ(listenerServiceName, layout.listener) << row;
    EXPECT_EQ(listenerImagePath, layout.imagePath) << row;
    EXPECT_EQ(databaseServiceName, layout.database) << row;
    // The folder is derived from what discovery found, not from the row, so a wrong listener or
    // path also fails this check.
    EXPECT_EQ(ListenerConfigFolder(listenerServiceName, listenerImagePath).path, layout.folder) << row;
  }
}

// The network folder the 18 candidates' own form of image path leads to.
std::string AdminOf(const std::string& home) { return home + "\\NETWORK\\ADMIN"; }

TEST(OracleLayouts, TheEighteenCandidatesKeepTheirResults) {
  // The key is built with a lower-case services segment, the image path in the 11g form without
  // .exe, and no Start value; the expected listener is the candidate itself.
  for (const auto& [controlSet, service] : listener_candidates::kInProbeOrder) {
    const std::string imagePath = kHome11 + "\\BIN\\TNSLSNR";
    const std::string key = std::string("SYSTEM\\") + controlSet + "\\services\\" + service;
    CheckLayout({std::string(service) + " in " + controlSet,
                 [&](Machine& m) {
                   m.windows.SetRegistryText(kHklm, key, "ImagePath", imagePath);
                   // ORCL is expected over PROD, which shares its home: an ORCL service that
                   // exists and is not disabled wins, as the database rows below also show.
                   m.Database("ORCL", kHome11);
                   // Services that are not the database never count as it.
                   m.Database("PROD", kHome11);
                 },
                 service, imagePath, "OracleServiceORCL", AdminOf(kHome11)});
  }
}

TEST(OracleLayouts, FindsTodaysListenersAndDatabases) {
  // Rows run from older to newer installs, then cover several listeners at once. The expanded
  // image path row expects the expanded form with C: from SystemDrive, and with no database
  // installed it expects the fallback OracleServiceORCL.
  const Layout layouts[] = {
      {"12.1 home name",
       [](Machine& m) {
         m.Listener("OracleOraDB12Home1TNSListener", kHome12);
         m.Database("ORCL", kHome12);
       },
       "OracleOraDB12Home1TNSListener", kHome12 + "\\bin\\TNSLSNR.EXE", "OracleServiceORCL", AdminOf(kHome12)},
      {"19c with a site SID",
       [](Machine& m) {
         m.Listener("OracleOraDB19Home1TNSListener", kHome19);
         m.Database("PROD", kHome19);
       },
       "OracleOraDB19Home1TNSListener", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServicePROD", AdminOf(kHome19)},
      {"21c, quoted image path",
       [](Machine& m) {
         // The quotes stay in the expected listenerImagePath: discovery reports the path as
         // stored, and only the folder lookup looks past them.
         m.Service("OracleOraDB21Home1TNSListener", "\"" + kHome21 + "\\bin\\tnslsnr.exe\"");
         m.Database("ORCLCDB", kHome21);
       },
       "OracleOraDB21Home1TNSListener", "\"" + kHome21 + "\\bin\\tnslsnr.exe\"", "OracleServiceORCLCDB",
       AdminOf(kHome21)},
      {"23ai Free",
       [](Machine& m) {
         // On D: and without .exe; the home's only database, FREE, is expected.
         m.Service("OracleOraDB23Home1TNSListener", kHome23 + "\\bin\\TNSLSNR");
         m.Database("FREE", kHome23);
       },
       "OracleOraDB23Home1TNSListener", kHome23 + "\\bin\\TNSLSNR", "OracleServiceFREE", AdminOf(kHome23)},
      {"11g Express",
       [](Machine& m) {
         // Stored as REG_EXPAND_SZ though it holds no variables; the expected path is unchanged,
         // mixed-case BIN included.
         m.Service("OracleXETNSListener", kHomeXe + "\\BIN\\tnslsnr.exe", 2, kSimRegExpandSz);
         m.Database("XE", kHomeXe);
       },
       "OracleXETNSListener", kHomeXe + "\\BIN\\tnslsnr.exe", "OracleServiceXE", AdminOf(kHomeXe)},
      {"expanded image path",
       [](Machine& m) { m.Service("OracleOraDB19Home1TNSListener", "%SystemDrive%\\app\\oracle\\product\\19.0.0\\dbhome_1\\bin\\TNSLSNR", 2, kSimRegExpandSz); },
       "OracleOraDB19Home1TNSListener", kHome19 + "\\bin\\TNSLSNR", "OracleServiceORCL", AdminOf(kHome19)},
      {"named listener beside the default one",
       [](Machine& m) {
         // Both automatic and of one home: the default listener is expected, not the one whose
         // name carries LISTENER_PROD.
         m.Listener("OracleOraDB19Home1TNSListenerLISTENER_PROD", kHome19);
         m.Listener("OracleOraDB19Home1TNSListener", kHome19);
       },
       "OracleOraDB19Home1TNSListener", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServiceORCL", AdminOf(kHome19)},
      {"automatic named listener before a manual default one",
       [](Machine& m) {
         // Start type outranks default against named: the automatic named listener beats the
         // manual default one.
         m.Listener("OracleOraDB19Home1TNSListenerLISTENER_PROD", kHome19, 2);
         m.Listener("OracleOraDB19Home1TNSListener", kHome19, 3);
       },
       "OracleOraDB19Home1TNSListenerLISTENER_PROD", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServiceORCL",
       AdminOf(kHome19)},
      {"upgraded: the old home's listener left on manual",
       [](Machine& m) {
         // The old home's manual listener loses to the automatic one, so start type decides before
         // the home.
         m.Listener("OracleOraDB12Home1TNSListener", kHome12, 3);
         m.Listener("OracleOraDB19Home1TNSListener", kHome19, 2);
         m.Database("PROD", kHome19);
       },
       "OracleOraDB19Home1TNSListener", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServicePROD", AdminOf(kHome19)},
      {"the automatic home disabled",
       [](Machine& m) {
         // A disabled listener is passed over even when the only other one is manual.
         m.Listener("OracleOraDB12Home1TNSListener", kHome12, 4);
         m.Listener("OracleOraDB19Home2TNSListener", kHome19, 3);
       },
       "OracleOraDB19Home2TNSListener", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServiceORCL", AdminOf(kHome19)},
      {"two automatic homes: by name, any letter case",
       [](Machine& m) {
         // Equal start types fall to the name with letter case ignored: OracleOraDB12 comes before
         // OracleOraDB19, so the 12c listener is expected, whereas a case-sensitive order would
         // put Oracleoradb12 after OracleOraDB19 because 'o' sorts after 'O'.
         m.Listener("OracleOraDB19Home1TNSListener", kHome19);
         m.Listener("Oracleoradb12Home1TNSListener", kHome12);
       },
       "Oracleoradb12Home1TNSListener", kHome12 + "\\bin\\TNSLSNR.EXE", "OracleServiceORCL", AdminOf(kHome12)},
      {"decoys beside a 19c listener",
       [](Machine& m) {
         // Each decoy differs from a listener in its name, the type of its ImagePath or the
         // program it runs; most are automatic while the real listener is manual, so any decoy
         // taken for a listener would outrank it.
         m.Service("OracleOraDB19Home1MTSRecoveryService", kHome19 + "\\bin\\omtsreco.exe");
         m.Service("OracleVssWriterORCL", kHome19 + "\\bin\\OraVSSW.exe ORCL");
         m.Service("OracleJobSchedulerORCL", kHome19 + "\\bin\\extjob.exe ORCL");
         m.Service("OracleRemExecServiceV2", "C:\\Windows\\TEMP\\oraremservice\\RemoteExecService.exe", 3);
         // An ImagePath of DWORD type is not read as a path, so the listener-shaped name alone
         // does not qualify.
         m.Service("OracleOraDB18Home1TNSListener", std::string("\x02\0\0\0", 4), 2, kSimRegDword);
         // TNSLSNRX.EXE is not the listener program, though its folder gives the same home.
         m.Service("OracleOraDB19Home2TNSListener", kHome19 + "\\bin\\TNSLSNRX.EXE");
         m.Service("OracleTNSListenerTool", kHome19 + "\\bin\\lsnrctl.exe");
         // The name does not begin with Oracle; HomeNameOf gives such a name no home name.
         m.Service("MyOracleOraDB11TNSListener", kHome11 + "\\BIN\\TNSLSNR");
         m.Listener("OracleOraDB19Home1TNSListener", kHome19, 3);
         // PROD is the only database and sits in the listener's home, so it is expected without
         // any ORCL.
         m.Database("PROD", kHome19);
       },
       "OracleOraDB19Home1TNSListener", kHome19 + "\\bin\\TNSLSNR.EXE", "OracleServicePROD", AdminOf(kHome19)},
      {"decoys only: the result stays as with nothing installed",
       [](Machine& m) {
         // The one real listener is disabled, so nothing qualifies and the expected values are
         // those of an empty machine: the fixed fallback name with empty path and folder.
         m.Service("OracleOraDB19Home1MTSRecoveryService", kHome19 + "\\bin\\omtsreco.exe");
         m.Service("OracleOraDB18Home1TNSListener", std::string("\x02\0\0\0", 4), 2, kSimRegDword);
         m.Listener("OracleOraDB19Home1TNSListener", kHome19, 4);
       },
       "OracleOraDb12c_home2TNSListener", "", "OracleServiceORCL", ""},
  };
  for (const Layout& layout : layouts) CheckLayout(layout);
}

TEST(OracleLayouts, ChoosesTheDatabaseServiceOnlyWhenItIsClear) {
  // Wraps a row's database setup so every row first gets the same automatic 19c listener.
  const auto with19c = [](std::function<void(Machine&)> databases) {
    return [databases](Machine& m) {
      m.Listener("OracleOraDB19Home1TNSListener", kHome19);
      databases(m);
    };
  };
  const std::string listenerPath = kHome19 + "\\bin\\TNSLSNR.EXE";
  // Listener, path and folder are fixed, so a row fails only when the database choice differs.
  const auto row = [&](const std::string& name, std::function<void(Machine&)> databases, const std::string& chosen) {
    return Layout{name, with19c(databases), "OracleOraDB19Home1TNSListener", listenerPath, chosen, AdminOf(kHome19)};
  };
  // The rows give the order: an ORCL service that exists and is not disabled wins, even without
  // ImagePath or in another home; else the single enabled database of the listener's home, matched
  // past quotes and letter case and only at a whole folder; else the single enabled database
  // anywhere; a tie or nothing falls back to OracleServiceORCL.
  const Layout layouts[] = {
      row("ORCL beside another database of the home",
          [](Machine& m) { m.Database("PROD", kHome19); m.Database("ORCL", kHome12); }, "OracleServiceORCL"),
      row("ORCL without an ImagePath still counts",
          [](Machine& m) { m.windows.AddRegistryKey(kHklm, kServices + "OracleServiceORCL"); m.Database("PROD", kHome19); },
          "OracleServiceORCL"),
      row("ORCL disabled", [](Machine& m) { m.Database("ORCL", kHome19, 4); m.Database("PROD", kHome19); },
          "OracleServicePROD"),
      row("the one of the home among several",
          [](Machine& m) { m.Database("TEST", kHome12); m.Database("PROD", kHome19); m.Database("DEV", kHome11); },
          "OracleServicePROD"),
      row("the home's, quoted and in another letter case",
          [](Machine& m) {
            // Quoted and upper-case, the image path still names kHome19, so PROD counts as the
            // home's database.
            m.Service("OracleServicePROD", "\"C:\\APP\\ORACLE\\PRODUCT\\19.0.0\\DBHOME_1\\BIN\\ORACLE.EXE\" PROD");
            m.Database("TEST", kHome12);
          },
          "OracleServicePROD"),
      row("a home whose name begins the listener's home is another home",
          [](Machine& m) { m.Database("PROD", kHome19 + "0"); m.Database("TEST", kHome12); }, "OracleServiceORCL"),
      row("two of the home: no guess", [](Machine& m) { m.Database("PROD", kHome19); m.Database("TEST", kHome19); },
          "OracleServiceORCL"),
      row("the only one, in another home", [](Machine& m) { m.Database("PROD", kHome12); }, "OracleServicePROD"),
      row("two in other homes: no guess", [](Machine& m) { m.Database("PROD", kHome12); m.Database("TEST", kHome11); },
          "OracleServiceORCL"),
      row("the home's one disabled, one elsewhere",
          [](Machine& m) { m.Database("PROD", kHome19, 4); m.Database("TEST", kHome12); }, "OracleServiceTEST"),
      row("none at all", [](Machine&) {}, "OracleServiceORCL"),
  };
  for (const Layout& layout : layouts) CheckLayout(layout);

  // A candidate's listener without ORCL: the mend applies after a probe hit too.
  CheckLayout({"11g probe hit without ORCL",
               [](Machine& m) {
                 // Found only by the candidate probe, under ControlSet001 with no Start value;
                 // PROD shares kHome11 with the listener and TEST does not, so PROD is expected.
                 m.windows.SetRegistryText(kHklm, "SYSTEM\\ControlSet001\\services\\OracleOraDb11g_home1TNSListener",
                                           "ImagePath", kHome11 + "\\BIN\\TNSLSNR");
                 m.Database("PROD", kHome11);
                 m.Database("TEST", kHome12);
               },
               "OracleOraDb11g_home1TNSListener", kHome11 + "\\BIN\\TNSLSNR", "OracleServicePROD", AdminOf(kHome11)});
}

TEST(OracleLayouts, TakesTheFilesFromTheFolderTheListenerReads) {
  const std::string path19 = kHome19 + "\\bin\\TNSLSNR.EXE";
  const auto row = [&](const std::string& name, std::function<void(Machine&)> setUp, const std::string& folder) {
    // Each row starts from the same listener and ORCL database, so only the folder can differ;
    // setUp runs after them and may add values to the listener's own key.
    return Layout{name,
                  [setUp](Machine& m) {
                    m.Listener("OracleOraDB19Home1TNSListener", kHome19);
                    m.Database("ORCL", kHome19);
                    setUp(m);
                  },
                  listener19, path19, "OracleServiceORCL", folder};
  };
  // The rows give the search order: TNS_ADMIN in the listener's Environment (any letter case),
  // then in the machine environment after expansion, then in the home key named KEY_ plus the
  // listener's home name, 64-bit view first, then in a key whose ORACLE_HOME is the listener's
  // home, then a read-only home's folder from orabasetab, then AdminOf. A trailing backslash is
  // dropped and an empty value counts as unset.
  const Layout layouts[] = {
      row("nothing set", [](Machine&) {}, AdminOf(kHome19)),
      row("TNS_ADMIN in the service's Environment",
          [](Machine& m) {
            // The variable name is lower case yet found, its trailing backslash is gone in the
            // expected E:\oracle\tns, and both later sources are set to show they lose.
            m.ServiceEnvironment(listener19, std::string("ORACLE_SID=PROD\0tns_admin=E:\\oracle\\tns\\\0PATH=C:\\x", 42));
            m.MachineTnsAdmin("F:\\machine");
            m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey");
          },
          "E:\\oracle\\tns"),
      row("TNS_ADMIN in the machine environment, expanded",
          [](Machine& m) {
            m.ServiceEnvironment(listener19, std::string("ORACLE_SID=PROD\0", 16));
            // Expands with CheckLayout's SystemDrive to C:\oracle\tns; the Environment holds only
            // ORACLE_SID, so the search goes on past it.
            m.MachineTnsAdmin("%SystemDrive%\\oracle\\tns", kSimRegExpandSz);
            m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey");
          },
          "C:\\oracle\\tns"),
      row("TNS_ADMIN in the home key only",
          [](Machine& m) { m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey"); }, "G:\\homekey"),
      row("home key in the 64-bit view only, the 32-bit view holding another home",
          [](Machine& m) {
            // The 32-bit key has another name and another home, so only the 64-bit key applies.
            m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey64");
            m.HomeKey(kOracle32, "KEY_OraClient19Home1_32bit", "C:\\app\\client\\product\\19.0.0\\client_1",
                      "H:\\client32");
          },
          "G:\\homekey64"),
      row("the same home name in both views: the 64-bit one",
          [](Machine& m) {
            // Written to the 32-bit view first, yet the 64-bit value is expected: view order, not
            // write order, decides.
            m.HomeKey(kOracle32, "KEY_OraDB19Home1", kHome19, "H:\\homekey32");
            m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey64");
          },
          "G:\\homekey64"),
      row("a 64-bit home key without TNS_ADMIN ends the search",
          [](Machine& m) {
            // This 64-bit key has the listener's home name but no TNS_ADMIN; the expected default
            // folder shows that neither the 32-bit key of that name nor KEY_Other, whose
            // ORACLE_HOME matches, is consulted.
            m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19);
            m.HomeKey(kOracle32, "KEY_OraDB19Home1", kHome19, "H:\\homekey32");
            m.HomeKey(kOracle64, "KEY_Other", kHome19, "I:\\byhome");
          },
          AdminOf(kHome19)),
      row("home key in the 32-bit view only",
          [](Machine& m) { m.HomeKey(kOracle32, "KEY_OraDB19Home1", kHome19, "H:\\homekey32"); }, "H:\\homekey32"),
      row("home key found by its ORACLE_HOME",
          [](Machine& m) {
            // No key carries the home name, so keys are matched by ORACLE_HOME: the client's home
            // differs, KEY_Renamed matches despite letter case and a trailing backslash, and beats
            // the 32-bit match.
            m.HomeKey(kOracle64, "KEY_OraClient19Home1", "C:\\app\\client", "J:\\client");
            m.HomeKey(kOracle64, "KEY_Renamed", "c:\\APP\\oracle\\product\\19.0.0\\dbhome_1\\", "I:\\byhome");
            m.HomeKey(kOracle32, "KEY_Renamed32", kHome19, "H:\\byhome32");
          },
          "I:\\byhome"),
      row("home key found by its ORACLE_HOME in the 32-bit view",
          [](Machine& m) { m.HomeKey(kOracle32, "KEY_Renamed32", kHome19, "H:\\byhome32"); }, "H:\\byhome32"),
      row("read-only home, paths with drive letters",
          [](Machine& m) {
            // A comment line and CRLF endings do not stop the match; the Y flag moves the folder
            // to base\homes\OraDB19Home1\network\admin.
            m.Orabasetab(kHome19, "#orabasetab file is used to track Oracle Home associated with Oracle Base\r\n" +
                                      kHome19 + ":C:\\app\\oracle:OraDB19Home1:Y:\r\n");
          },
          "C:\\app\\oracle\\homes\\OraDB19Home1\\network\\admin"),
      row("read-only home, paths without drive letters",
          [](Machine& m) {
            // Home and base lack drive letters; the base takes the home's drive, as the
            // ReadOnlyHomeNetworkFolder cases also show with a base on D:.
            m.Orabasetab(kHome19, "\\app\\oracle\\product\\19.0.0\\dbhome_1:\\oraclebase:OraDB19Home1:Y:\n");
          },
          "C:\\oraclebase\\homes\\OraDB19Home1\\network\\admin"),
      row("read/write home", [](Machine& m) { m.Orabasetab(kHome19, kHome19 + ":C:\\app\\oracle:OraDB19Home1:N:\n"); },
          AdminOf(kHome19)),
      row("TNS_ADMIN before a read-only home",
          [](Machine& m) {
            // Machine TNS_ADMIN ranks above the read-only home's folder, with its trailing
            // backslash dropped.
            m.MachineTnsAdmin("F:\\machine\\");
            m.Orabasetab(kHome19, kHome19 + ":C:\\app\\oracle:OraDB19Home1:Y:\n");
          },
          "F:\\machine"),
      row("an empty TNS_ADMIN counts as not set",
          [](Machine& m) {
            // TNS_ADMIN= with nothing after it and an empty machine value both count as unset,
            // leaving the default folder.
            m.ServiceEnvironment(listener19, std::string("TNS_ADMIN=\0", 11));
            m.MachineTnsAdmin("");
          },
          AdminOf(kHome19)),
  };
  for (const Layout& layout : layouts) CheckLayout(layout);

  // The home is on D: and the base on E:; the folder follows the base.
  CheckLayout({"21c: read-only home on another drive than its base",
               [](Machine& m) {
                 m.Listener("OracleOraDB21Home1TNSListener", "D:\\app\\oracle\\product\\21.0.0\\dbhome_1");
                 m.Database("XE", "D:\\app\\oracle\\product\\21.0.0\\dbhome_1");
                 m.Orabasetab("D:\\app\\oracle\\product\\21.0.0\\dbhome_1",
                              "D:\\app\\oracle\\product\\21.0.0\\dbhome_1:E:\\oraclebase:OraDB21Home1:Y:\n");
               },
               "OracleOraDB21Home1TNSListener", "D:\\app\\oracle\\product\\21.0.0\\dbhome_1\\bin\\TNSLSNR.EXE",
               "OracleServiceXE", "E:\\oraclebase\\homes\\OraDB21Home1\\network\\admin"});
  CheckLayout({"11g probe hit with TNS_ADMIN",
               [](Machine& m) {
                 m.windows.SetRegistryText(kHklm, "SYSTEM\\ControlSet001\\services\\OracleOraDb11g_home1TNSListener",
                                           "ImagePath", kHome11 + "\\BIN\\TNSLSNR");
                 m.Database("ORCL", kHome11);
                 // The 11g home key exists only in the 32-bit view and is found through the
                 // probe-hit listener's home name, OraDb11g_home1.
                 m.HomeKey(kOracle32, "KEY_OraDb11g_home1", kHome11, "D:\\tns");
               },
               "OracleOraDb11g_home1TNSListener", kHome11 + "\\BIN\\TNSLSNR", "OracleServiceORCL", "D:\\tns"});
}

// home is the expected OracleHomeOf result, empty when none; runsListener the expected
// RunsListenerProgram result.
struct HomeCase {
  const char* imagePath;
  const char* home;
  bool runsListener;
};

TEST(OracleHome, IsTheImagePathBeforeItsLastListenerProgram) {
  // The home is the text before the last \BIN\TNSLSNR, in any letter case and after a backslash; a
  // leading quote and any argument after a space or tab are dropped, and without a backslash
  // before BIN there is no home. A home is found even when the program is not the listener, as
  // TNSLSNRX.EXE shows.
  const HomeCase cases[] = {
      {"C:\\app\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR", "C:\\app\\product\\11.2.0\\dbhome_1", true},
      {"C:\\app\\dbhome_1\\bin\\tnslsnr.exe", "C:\\app\\dbhome_1", true},
      {"\"C:\\Program Files\\ora\\BIN\\TNSLSNR.EXE\" -x", "C:\\Program Files\\ora", true},
      {"C:\\ora\\BIN\\TNSLSNR LISTENER_PROD", "C:\\ora", true},
      {"C:\\ora\\BIN\\TNSLSNR\tX", "C:\\ora", true},
      {"C:\\bin\\tnslsnr\\BIN\\TNSLSNR", "C:\\bin\\tnslsnr", true},
      {"C:\\ora\\BIN\\TNSLSNRX.EXE", "C:\\ora", false},
      {"C:\\ora\\BIN\\TNSLSNR.EXEX", "C:\\ora", true},
      {"C:\\ora\\BINX\\TNSLSNR", "", false},
      {"BIN\\TNSLSNR", "", false},
      {"", "", false},
      // 0xB0 0x5C is one character whose second byte is a backslash: no
      // backslash stands before BIN.
      {"C:\\\xB0\\BIN\\TNSLSNR", "", false},
      {"C:\\\xB0\\\\BIN\\TNSLSNR", "C:\\\xB0\\", true},
  };
  for (const HomeCase& c : cases) {
    EXPECT_EQ(OracleHomeOf(c.imagePath), c.home) << c.imagePath;
    EXPECT_EQ(RunsListenerProgram(c.imagePath), c.runsListener) << c.imagePath;
  }
}

TEST(OracleHome, HomeNameIsTheListenerNameBetweenOracleAndTNSListener) {
  // The home name lies between the leading Oracle and TNSListener, so a named listener's suffix is
  // dropped; a name not starting with Oracle, or with nothing in between, gives an empty name.
  EXPECT_EQ(HomeNameOf("OracleOraDB19Home1TNSListener"), "OraDB19Home1");
  EXPECT_EQ(HomeNameOf("OracleOraDB19Home1TNSListenerLISTENER_PROD"), "OraDB19Home1");
  EXPECT_EQ(HomeNameOf("OracleOraDb11g_home1TNSListener"), "OraDb11g_home1");
  EXPECT_EQ(HomeNameOf("OracleXETNSListener"), "XE");
  EXPECT_EQ(HomeNameOf("OracleTNSListener"), "");
  EXPECT_EQ(HomeNameOf("MyOracleXETNSListener"), "");
}

struct OrabasetabCase {
  const char* home;
  std::string orabasetab;
  const char* folder;
};

TEST(OracleHome, ReadOnlyHomeFolderComesFromTheLastLineOfOrabasetab) {
  // Only the last non-blank line counts: a Y flag followed by its colon yields
  // base\homes\name\network\admin, a base without drive takes the home's, and a trailing backslash
  // on the base is dropped. An N flag, a flag without its closing colon, an empty home name or too
  // few fields give no folder; UNC paths pass through.
  const char* const home = "C:\\app\\oracle\\product\\19.0.0\\dbhome_1";
  const OrabasetabCase cases[] = {
      {home, "C:\\app\\oracle\\product\\19.0.0\\dbhome_1:C:\\app\\oracle:OraDB19Home1:Y:",
       "C:\\app\\oracle\\homes\\OraDB19Home1\\network\\admin"},
      {home, "\\app\\oracle\\product\\19.0.0\\dbhome_1:\\app\\oracle:OraDB19Home1:Y:\r\n",
       "C:\\app\\oracle\\homes\\OraDB19Home1\\network\\admin"},
      {home, "C:\\app\\oracle\\product\\19.0.0\\dbhome_1:\\app\\oracle\\:OraDB19Home1:Y:",
       "C:\\app\\oracle\\homes\\OraDB19Home1\\network\\admin"},
      {home, "\\app\\oracle\\product\\19.0.0\\dbhome_1:D:\\base:OraDB19Home1:Y:", "D:\\base\\homes\\OraDB19Home1\\network\\admin"},
      {home, "C:\\old:C:\\old:OraDB19Home1:N:\n" + std::string(home) + ":C:\\b:OraDB19Home1:Y:\n\n  \r\n",
       "C:\\b\\homes\\OraDB19Home1\\network\\admin"},
      {home, std::string(home) + ":C:\\b:OraDB19Home1:Y:\n" + home + ":C:\\b:OraDB19Home1:N:\n", ""},
      {home, std::string(home) + ":C:\\app\\oracle:OraDB19Home1:N:", ""},
      {home, std::string(home) + ":C:\\app\\oracle:OraDB19Home1:Y", ""},
      {home, "C:\\app\\oracle:OraDB19Home1:Y:", "C:\\app\\oracle\\homes\\OraDB19Home1\\network\\admin"},
      {home, "C:\\app\\oracle::Y:", ""},
      {home, "Y:", ""},
      {home, "", ""},
      {"\\\\server\\share\\home", "\\\\server\\share\\home:\\\\server\\share\\base:OraDB19Home1:Y:",
       "\\\\server\\share\\base\\homes\\OraDB19Home1\\network\\admin"},
  };
  for (const OrabasetabCase& c : cases)
    EXPECT_EQ(ReadOnlyHomeNetworkFolder(c.home, c.orabasetab), c.folder) << c.orabasetab;
}

}  // namespace

namespace {

// A row of the GBK test: setup added after the listener, and the folder expected.
struct OutsideGbkCase {
  std::string name;
  std::function<void(Machine&)> setUp;
  std::string folder;  // empty: refused
};

// A name GBK cannot hold is never used altered, and never passed over for
// the next source of the folder; in a listing it is left out.
TEST(OracleLayouts, ANameOutsideGbkIsRefusedOrLeftOut) {
  // The simulator's name that GBK cannot hold, placed after a drive so each value is a full path.
  const std::string outside = std::string("E:\\") + SimulatedWindows::kOutsideGbk;
  // Refusal ends the search: an outside TNS_ADMIN in the Environment, the machine environment or
  // the name-matched home key gives no folder though a later source is set; other Environment
  // strings, and key names or ORACLE_HOMEs met while listing keys, are skipped instead.
  const OutsideGbkCase cases[] = {
      {"TNS_ADMIN in the service's Environment",
       [&](Machine& m) {
         m.ServiceEnvironment(listener19, "TNS_ADMIN=" + outside);
         m.MachineTnsAdmin("F:\\machine");
       },
       ""},
      {"another string of the service's Environment, and no TNS_ADMIN there",
       [&](Machine& m) {
         m.ServiceEnvironment(listener19, "BACKUP=" + outside);
         m.MachineTnsAdmin("F:\\machine");
       },
       "F:\\machine"},
      {"another string of the service's Environment beside its TNS_ADMIN",
       [&](Machine& m) {
         m.ServiceEnvironment(listener19, "BACKUP=" + outside + std::string(1, '\0') + "TNS_ADMIN=E:\\tns");
         m.MachineTnsAdmin("F:\\machine");
       },
       "E:\\tns"},
      {"TNS_ADMIN in the machine environment",
       [&](Machine& m) {
         m.MachineTnsAdmin(outside);
         m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, "G:\\homekey");
       },
       ""},
      {"TNS_ADMIN expanding to it",
       [&](Machine& m) {
         // The expanded value, not the stored %OracleTns%, is what GBK has to hold.
         m.windows.environment["OracleTns"] = outside;
         m.MachineTnsAdmin("%OracleTns%", kSimRegExpandSz);
       },
       ""},
      {"TNS_ADMIN of the home key", [&](Machine& m) { m.HomeKey(kOracle64, "KEY_OraDB19Home1", kHome19, outside); },
       ""},
      {"another home's key name and ORACLE_HOME are left out",
       [&](Machine& m) {
         m.windows.AddRegistryKey(kHklm, kOracle64 + "KEY_" + SimulatedWindows::kOutsideGbk);
         // This ORACLE_HOME is skipped, leaving KEY_Renamed as the key that matches kHome19.
         m.HomeKey(kOracle64, "KEY_Other", outside, "J:\\other");
         m.HomeKey(kOracle64, "KEY_Renamed", kHome19, "I:\\byhome");
       },
       "I:\\byhome"},
  };
  for (const OutsideGbkCase& c : cases) {
    // No SystemDrive or reversed listing here: ListenerConfigFolder is called directly with the
    // name and path Listener wrote, without discovery.
    SimulatedWindows windows;
    Machine machine{windows};
    machine.Listener(listener19, kHome19);
    c.setUp(machine);
    const ConfigFolder folder = ListenerConfigFolder(listener19, kHome19 + "\\bin\\TNSLSNR.EXE");
    EXPECT_EQ(folder.path, c.folder) << c.name;
    // outsideGbk is expected set exactly when the path is empty, so an empty path alone cannot
    // pass as a refusal.
    EXPECT_EQ(folder.outsideGbk, c.folder.empty()) << c.name;
  }
}

TEST(OracleLayouts, AListenerProgramPathOutsideGbkIsKeptToBeRefused) {
  // An image path GBK cannot hold, still ending in the listener program.
  const std::string outside = std::string("E:\\") + SimulatedWindows::kOutsideGbk + "\\bin\\TNSLSNR.EXE";
  {
    SimulatedWindows windows;
    Machine machine{windows};
    // The only listener: its name is reported, but the path is emptied and flagged so later code
    // refuses it.
    machine.Service(listener19, outside);
    DiscoverListener();
    EXPECT_EQ(listenerServiceName, listener19);
    EXPECT_EQ(listenerImagePath, "");
    EXPECT_TRUE(listenerImagePathOutsideGbk);
  }
  {
    // Beside a listener that can be named, it is passed over.
    SimulatedWindows windows;
    Machine machine{windows};
    // Both listeners are automatic; the outside one is passed over and the flag stays clear.
    machine.Service("OracleOraDB21Home1TNSListener", outside);
    machine.Listener(listener19, kHome19);
    DiscoverListener();
    EXPECT_EQ(listenerServiceName, listener19);
    EXPECT_FALSE(listenerImagePathOutsideGbk);
  }
  {
    SimulatedWindows windows;
    // A probe-hit candidate is kept by name with the flag set, as in the first block.
    windows.SetRegistryText(kHklm, "SYSTEM\\ControlSet001\\services\\OracleOraDb11g_home1TNSListener", "ImagePath",
                            outside);
    DiscoverListener();
    EXPECT_EQ(listenerServiceName, "OracleOraDb11g_home1TNSListener");
    EXPECT_TRUE(listenerImagePathOutsideGbk);
  }
}

}  // namespace
