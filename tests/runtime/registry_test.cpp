// Reading the registry over the simulated Windows: text values by path and
// root, the two views of SOFTWARE, subkeys, and values of every type.
#include "runtime/registry.h"

#include <gtest/gtest.h>

#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

// Root values as the simulation stores them; the call log writes kHklm as HKLM.
constexpr std::uint32_t kHklm = 0x80000002u;
constexpr std::uint32_t kHkcu = 0x80000001u;
// A listener service key used wherever a test needs a key path that exists.
const std::string kListenerKey = "SYSTEM\\CurrentControlSet\\services\\OracleOraDb11g_home1TNSListener";

// Turns a TextList into plain strings, so EXPECT_EQ can compare whole lists and print them when
// they differ.
std::vector<std::string> Strings(const TextList& texts) { return std::vector<std::string>(texts.begin(), texts.end()); }
// A string GBK cannot hold written with "!" before the part of it given.
std::vector<std::string> Strings(const std::vector<RegistryString>& strings) {
  std::vector<std::string> texts;
  // With the "!" mark, one expected list shows both which strings GBK could not hold and how much
  // of each came through.
  for (const RegistryString& one : strings) texts.push_back((one.outsideGbk ? "!" : "") + std::string(one.text));
  return texts;
}

// One stored value for ReadRegistryText: its name, its type and raw data bytes, the fallback
// passed to the read, and the text the read should give.
struct RegistryCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  const char* fallback;
  const char* expected;
};

TEST(ReadRegistryText, GivesTextValuesAndTheFallbackForEverythingElse) {
  // The lengths given keep the trailing zeros in the data. The 'nozero' case shows a value without
  // a closing zero is still read whole, and 'inner' shows the read stops at the first zero.
  // Numbers, multi-strings, binary data and an empty text all give the fallback.
  const RegistryCase cases[] = {
      {"sz", kSimRegSz, std::string("C:\\app\\BIN\\TNSLSNR\0", 20), "", "C:\\app\\BIN\\TNSLSNR"},
      {"expand", kSimRegExpandSz, std::string("%ORACLE_HOME%\\BIN\\TNSLSNR\0", 26), "",
       "C:\\app\\dbhome_1\\BIN\\TNSLSNR"},
      {"unknownref", kSimRegExpandSz, std::string("%NOPE%\\x\0", 9), "", "%NOPE%\\x"},
      {"nozero", kSimRegSz, "abc", "", "abc"},
      {"inner", kSimRegSz, std::string("ab\0cd\0", 6), "", "ab"},
      {"dword", kSimRegDword, std::string("\x01\0\0\0", 4), "", ""},
      {"dword", kSimRegDword, std::string("\x01\0\0\0", 4), "dflt", "dflt"},
      {"multi", kSimRegMultiSz, std::string("a\0b\0\0", 5), "", ""},
      {"binary", kSimRegBinary, "abc", "", ""},
      {"empty", kSimRegSz, "", "dflt", "dflt"},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    // Only the expand cases use this. %ORACLE_HOME% becomes this folder, while %NOPE% has no value
    // and is left as written.
    windows.environment["ORACLE_HOME"] = "C:\\app\\dbhome_1";
    windows.SetRegistryValue(kHklm, kListenerKey, c.name, c.type, c.data);
    // The part after the last backslash is the value name; everything before it is the key.
    EXPECT_EQ(ReadRegistryText(kRootLocalMachine, kListenerKey + "\\" + c.name, c.fallback), c.expected) << c.name;
    // This is checked for every case, including those that fall back, so no path through the read
    // leaves the key open.
    EXPECT_EQ(windows.CallsStartingWith("RegCloseKey").size(), 1u) << c.name << ": the key is closed once";
  }
}

// The path readers tell a text GBK cannot hold from a missing or empty one.
TEST(ReadRegistryPath, SaysWhenGbkCannotHoldTheText) {
  const std::string outside = SimulatedWindows::kOutsideGbk;
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string text;  // stored with its zero; null: no such value
    bool exists;
    const char* expected;
    bool outsideGbk;
  };
  // Each text is read twice: by ReadRegistryPath with no fallback, and by ReadRegistryPathAt with
  // "dflt". The fallback appears only when the value is missing. An empty text, or one GBK cannot
  // hold, comes back empty rather than as the fallback.
  const Case cases[] = {
      {"a text GBK can hold", kSimRegSz, "E:\\tns", true, "E:\\tns", false},
      {"a text GBK cannot hold", kSimRegSz, "E:\\" + outside, true, "", true},
      {"an expansion GBK cannot hold", kSimRegExpandSz, "%FOREIGN%\\tns", true, "", true},
      {"an empty text", kSimRegSz, "", true, "", false},
      {"no such value", kSimRegSz, "", false, "", false},
  };
  for (const Case& c : cases) {
    SimulatedWindows windows;
    // Only the expansion case refers to FOREIGN, which shows that a text GBK cannot hold can also
    // come from expanding a reference.
    windows.environment["FOREIGN"] = "E:\\" + outside;
    windows.AddRegistryKey(kHklm, kListenerKey);
    // For 'no such value' the key exists but stays empty, which keeps a missing value apart from
    // an empty text.
    if (c.exists) windows.SetRegistryText(kHklm, kListenerKey, "TNS_ADMIN", c.text, c.type);
    const WindowsText read = ReadRegistryPath(kListenerKey, "TNS_ADMIN");
    EXPECT_EQ(read.text, c.expected) << c.name;
    EXPECT_EQ(read.outsideGbk, c.outsideGbk) << c.name;
    const WindowsText at = ReadRegistryPathAt(kRootLocalMachine, kListenerKey + "\\TNS_ADMIN", "dflt");
    EXPECT_EQ(at.outsideGbk, c.outsideGbk) << c.name;
    EXPECT_EQ(at.text, c.exists ? c.expected : "dflt") << c.name;
  }
}

// Each miss is a different step: a key that does not exist, a value missing from a key that does,
// a key that refuses to open, and the right path under another root. Each one gives the fallback,
// or the empty text when no fallback is passed.
TEST(ReadRegistryText, MissingOrDeniedKeysAndValuesGiveTheFallback) {
  SimulatedWindows windows;
  windows.SetRegistryText(kHklm, kListenerKey, "ImagePath", "x");
  windows.DenyRegistryKey(kHklm, "SYSTEM\\Locked");
  EXPECT_EQ(ReadRegistryText(kRootLocalMachine, "SYSTEM\\Nowhere\\ImagePath"), "");
  EXPECT_EQ(ReadRegistryText(kRootLocalMachine, "SYSTEM\\Nowhere\\ImagePath", "d"), "d");
  EXPECT_EQ(ReadRegistryText(kRootLocalMachine, kListenerKey + "\\Other", "d"), "d");
  EXPECT_EQ(ReadRegistryText(kRootLocalMachine, "SYSTEM\\Locked\\ImagePath", "d"), "d");
  EXPECT_EQ(ReadRegistryText(kRootUsers, kListenerKey + "\\ImagePath"), "") << "another root";
  // The simulation's destructor checks that every opened key was closed.
}

// The key is opened with 0x20019 and the value is queried twice: first without a buffer to learn
// its size, then with data. The key is closed last.
TEST(ReadRegistryText, OpensTheKeyForReadingAndAsksTheSizeFirst) {
  SimulatedWindows windows;
  windows.SetRegistryText(kHklm, kListenerKey, "ImagePath", "x");
  ReadRegistryText(kRootLocalMachine, kListenerKey + "\\ImagePath");
  EXPECT_EQ(windows.calls, (std::vector<std::string>{
                               "RegOpenKeyExA(HKLM, \"" + kListenerKey + "\", 0x20019)",
                               "RegQueryValueExA(\"ImagePath\", no data)",
                               "RegQueryValueExA(\"ImagePath\", data)",
                               "RegCloseKey",
                           }));
}

TEST(ReadRegistryText, RootNumbersMapToTheirRoots) {
  // Numbers 1 to 5 each choose their own root. Numbers 0, 6 and -1 lie outside that range and all
  // get kHkcu, the same root as 3.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {1, 0x80000000u}, {2, 0x80000005u}, {3, kHkcu}, {4, kHklm},   {5, 0x80000003u},
      {0, kHkcu},       {6, kHkcu},       {-1, kHkcu},
  };
  for (const auto& [number, root] : cases) EXPECT_EQ(RegistryRootFor(number), root) << number;
}

TEST(ReadRegistryText, SplitsAtTheLastBackslashByCharacterSteps) {
  SimulatedWindows windows;
  // A path with no backslash names a value directly under the root, stored here with an empty key
  // path.
  windows.SetRegistryText(kHkcu, "", "TopLevel", "top");
  // \x81\x5C is one double-byte character: its second byte is no separator.
  windows.SetRegistryText(kHklm, "K", "\x81\\Name", "dbcs");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, "TopLevel"), "top");
  // The split must step over whole characters. Treating the backslash byte inside that character
  // as a separator would cut the name apart and look in the wrong key.
  EXPECT_EQ(ReadRegistryText(kRootLocalMachine, "K\\\x81\\Name"), "dbcs");
}


TEST(Registry, ThePlainViewOfA32BitProcessIsWow6432Node) {
  // The test runs once as a process under WOW64 and once as a native one. The explicit views
  // always reach their own copy, while the default view follows the kind of process.
  for (const bool wow64 : {true, false}) {
    SimulatedWindows windows;
    windows.wow64Process = wow64;
    windows.SetRegistryText(kHklm, "SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", "C:\\tns64");
    windows.SetRegistryText(kHklm, "SOFTWARE\\WOW6432Node\\ORACLE\\KEY_A", "TNS_ADMIN", "C:\\tns32");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", kView64), "C:\\tns64");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN", kView32), "C:\\tns32");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\ORACLE\\KEY_A", "TNS_ADMIN"), wow64 ? "C:\\tns32" : "C:\\tns64");
    // The first open is the kView64 read. It keeps the plain path and asks for the 64-bit view
    // through the access flags rather than through a changed path.
    EXPECT_EQ(windows.CallsStartingWith("RegOpenKeyExA").front(),
              "RegOpenKeyExA(HKLM, \"SOFTWARE\\ORACLE\\KEY_A\", 0x20119)")
        << "KEY_READ with KEY_WOW64_64KEY";
  }
}

TEST(Registry, ListsSubkeysInTheRegistrysOrder) {
  // OracleServicePROD is created first through its value and MSSQLSERVER second. The Performance
  // key below OracleServicePROD is not listed, so only direct subkeys count.
  SimulatedWindows windows;
  windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD", "ImagePath", "x");
  windows.AddRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\MSSQLSERVER");
  windows.AddRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD\\Performance");
  EXPECT_EQ(Strings(SubkeyNames(kServicesKey)), (std::vector<std::string>{"OracleServicePROD", "MSSQLSERVER"}));
  windows.enumerateBackwards = true;
  EXPECT_EQ(Strings(SubkeyNames(kServicesKey)), (std::vector<std::string>{"MSSQLSERVER", "OracleServicePROD"}));
  // A key that does not exist gives an empty list.
  EXPECT_TRUE(SubkeyNames("SYSTEM\\NoSuchKey").empty());
}

TEST(Registry, KeysThatCannotBeReadStillExist) {
  SimulatedWindows windows;
  // A key that refuses reading still counts as existing, and its parent exists because creating
  // the key created the keys above it. A read from the refused key still gives the empty text.
  windows.DenyRegistryKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL");
  EXPECT_TRUE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL"));
  EXPECT_TRUE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services")) << "made with the keys below it";
  EXPECT_FALSE(RegistryKeyExists("SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD"));
  EXPECT_EQ(ReadRegistryString("SYSTEM\\CurrentControlSet\\Services\\OracleServiceORCL", "ImagePath"), "");
}

// Each reader accepts only its own type. The string reader gives the empty text for a DWORD or a
// multi-string. The number reader gives the fallback for text and for a DWORD only two bytes long.
// The list reader splits at zeros whether or not the closing double zero is present.
TEST(Registry, ReadsEachValueOnlyAsItsOwnType) {
  SimulatedWindows windows;
  windows.environment["ORACLE_BASE"] = "C:\\app\\oracle";
  const std::string key = "SYSTEM\\CurrentControlSet\\Services\\OracleOraDB19Home1TNSListener";
  windows.SetRegistryText(kHklm, key, "Sz", "C:\\a");
  windows.SetRegistryText(kHklm, key, "Expand", "%ORACLE_BASE%\\tns", kSimRegExpandSz);
  windows.SetRegistryValue(kHklm, key, "Start", kSimRegDword, std::string("\x02\x00\x00\x00", 4));
  windows.SetRegistryValue(kHklm, key, "Short", kSimRegDword, std::string("\x02\x00", 2));
  windows.SetRegistryValue(kHklm, key, "Environment", kSimRegMultiSz, std::string("A=1\0TNS_ADMIN=C:\\t\0\0", 20));
  windows.SetRegistryValue(kHklm, key, "Unended", kSimRegMultiSz, std::string("A=1\0B=2", 7));

  EXPECT_EQ(ReadRegistryString(key, "Sz"), "C:\\a");
  EXPECT_EQ(ReadRegistryString(key, "Expand"), "C:\\app\\oracle\\tns");
  EXPECT_EQ(ReadRegistryString(key, "Start"), "");
  EXPECT_EQ(ReadRegistryString(key, "Environment"), "");
  EXPECT_EQ(ReadRegistryNumber(key, "Start", 3), 2u);
  // The stored data is two bytes, not four, so it is not taken as a number and the fallback 3
  // comes back.
  EXPECT_EQ(ReadRegistryNumber(key, "Short", 3), 3u);
  EXPECT_EQ(ReadRegistryNumber(key, "Sz", 3), 3u);
  EXPECT_EQ(ReadRegistryNumber(key, "Missing", 3), 3u);
  EXPECT_EQ(Strings(ReadRegistryStrings(key, "Environment")), (std::vector<std::string>{"A=1", "TNS_ADMIN=C:\\t"}));
  EXPECT_EQ(Strings(ReadRegistryStrings(key, "Unended")), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_TRUE(ReadRegistryStrings(key, "Sz").empty());
  EXPECT_TRUE(ReadRegistryStrings(key, "Missing").empty());
}

TEST(ReadRegistryStrings, OneStringGbkCannotHoldHidesNoneOfTheOthers) {
  SimulatedWindows windows;
  const std::string key = kListenerKey;
  const std::string outside = SimulatedWindows::kOutsideGbk;
  // Of the three strings, only the middle one can be held whole. Each of the other two is flagged
  // and keeps just the text before its first character GBK cannot hold, so the third, which starts
  // with one, keeps nothing. All three keep their places in the list.
  windows.SetRegistryValue(kHklm, key, "Environment", kSimRegMultiSz,
                           "BACKUP=D:\\" + outside + std::string(1, '\0') + "TNS_ADMIN=C:\\t" + std::string(1, '\0') +
                               outside + "=x" + std::string(2, '\0'));
  EXPECT_EQ(Strings(ReadRegistryStrings(key, "Environment")),
            (std::vector<std::string>{"!BACKUP=D:\\", "TNS_ADMIN=C:\\t", "!"}));
}

}  // namespace
