// Reading HKEY_LOCAL_MACHINE for discovery, over the simulated Windows: its
// two views of SOFTWARE, subkeys, and values of every type.
#include "listener/oracle_registry.h"

#include <gtest/gtest.h>

#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

// Root handle for simulated writes, the predefined HKEY_LOCAL_MACHINE value; the readers under
// test take only the path below it.
constexpr std::uint32_t kHklm = 0x80000002u;

// Copies a TextList into a vector so EXPECT_EQ can compare it with a literal list and print both
// on failure.
std::vector<std::string> Strings(const TextList& texts) { return std::vector<std::string>(texts.begin(), texts.end()); }

TEST(OracleRegistry, ThePlainViewOfA32BitProcessIsWow6432Node) {
  // Same key in both views: explicit views read their own copy, and the default view follows the
  // process, so a WOW64 process sees the WOW6432Node copy.
  for (const bool wow64 : {true, false}) {
    SimulatedWindows windows;
    windows.wow64Process = wow64;
    windows.SetRegistryText(kHklm, "SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", "C:\\tns64");
    windows.SetRegistryText(kHklm, "SOFTWARE\\WOW6432Node\\ORACLE\\KEY_A", "TNS_ADMIN", "C:\\tns32");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", kView64), "C:\\tns64");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", kView32), "C:\\tns32");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN"), wow64 ? "C:\\tns32" : "C:\\tns64");
    // Each pass has a fresh simulator, so front() is this pass's first open, the kView64 read.
    EXPECT_EQ(windows.CallsStartingWith("RegOpenKeyExA").front(),
              "RegOpenKeyExA(HKLM, \"SOFTWARE\\ORACLE\\KEY_A\", 0x20119)")
        << "KEY_READ with KEY_WOW64_64KEY";
  }
}

TEST(OracleRegistry, ListsSubkeysInTheRegistrysOrder) {
  SimulatedWindows windows;
  windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD", "ImagePath", "x");
  windows.AddRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\MSSQLSERVER");
  // Performance is a grandchild, so the listing stays one level deep; MSSQLSERVER shows other
  // services are listed too.
  windows.AddRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD\\Performance");
  EXPECT_EQ(Strings(SubkeyNames(kServicesKey)), (std::vector<std::string>{"OracleServicePROD", "MSSQLSERVER"}));
  // Reversing the simulator's enumeration reverses the result, so callers get the registry's own
  // order.
  windows.enumerateBackwards = true;
  EXPECT_EQ(Strings(SubkeyNames(kServicesKey)), (std::vector<std::string>{"MSSQLSERVER", "OracleServicePROD"}));
  EXPECT_TRUE(SubkeyNames("SYSTEM\\NoSuchKey").empty());
}

TEST(OracleRegistry, KeysThatCannotBeReadStillExist) {
  SimulatedWindows windows;
  // A denied key still exists, and Services exists though only keys below it were made; reading
  // the denied key gives the empty string.
  windows.DenyRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL");
  EXPECT_TRUE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL"));
  EXPECT_TRUE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services")) << "made with the keys below it";
  EXPECT_FALSE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD"));
  EXPECT_EQ(ReadRegistryString("SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL", "ImagePath"), "");
}

TEST(OracleRegistry, ReadsEachValueOnlyAsItsOwnType) {
  SimulatedWindows windows;
  // Read back through the Expand value, which comes out expanded.
  windows.environment["ORACLE_BASE"] = "C:\\app\\oracle";
  const std::string key = "SYSTEM\\CurrentControlSet\\Services\\OracleOraDB19Home1TNSListener";
  windows.SetRegistryText(kHklm, key, "Sz", "C:\\a");
  windows.SetRegistryText(kHklm, key, "Expand", "%ORACLE_BASE%\\tns", kSimRegExpandSz);
  windows.SetRegistryValue(kHklm, key, "Start", kSimRegDword, std::string("\x02\x00\x00\x00", 4));
  // Only two bytes long, so the number reader falls back to its default 3.
  windows.SetRegistryValue(kHklm, key, "Short", kSimRegDword, std::string("\x02\x00", 2));
  // Ends in a double null; Unended has no terminator at all, yet both split into their strings.
  windows.SetRegistryValue(kHklm, key, "Environment", kSimRegMultiSz, std::string("A=1\0TNS_ADMIN=C:\\t\0\0", 20));
  windows.SetRegistryValue(kHklm, key, "Unended", kSimRegMultiSz, std::string("A=1\0B=2", 7));

  EXPECT_EQ(ReadRegistryString(key, "Sz"), "C:\\a");
  EXPECT_EQ(ReadRegistryString(key, "Expand"), "C:\\app\\oracle\\tns");
  // The string reader takes only REG_SZ and REG_EXPAND_SZ, the number reader only four-byte
  // DWORDs, and the list reader only REG_MULTI_SZ; any other value gives empty or the fallback.
  EXPECT_EQ(ReadRegistryString(key, "Start"), "");
  EXPECT_EQ(ReadRegistryString(key, "Environment"), "");
  EXPECT_EQ(ReadRegistryNumber(key, "Start", 3), 2u);
  EXPECT_EQ(ReadRegistryNumber(key, "Short", 3), 3u);
  EXPECT_EQ(ReadRegistryNumber(key, "Sz", 3), 3u);
  EXPECT_EQ(ReadRegistryNumber(key, "Missing", 3), 3u);
  EXPECT_EQ(Strings(ReadRegistryStrings(key, "Environment")), (std::vector<std::string>{"A=1", "TNS_ADMIN=C:\\t"}));
  EXPECT_EQ(Strings(ReadRegistryStrings(key, "Unended")), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_TRUE(ReadRegistryStrings(key, "Sz").empty());
}

}  // namespace
