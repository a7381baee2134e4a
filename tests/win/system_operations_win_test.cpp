// System operations against Wine's real registry, folders and sockets.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "runtime/registry.h"
#include "platform/platform_win.h"
#include "support/text_compare.h"
#include "runtime/system_operations.h"

namespace {

// The tests name a key and a value as one path whose last part is the value name, as Path builds
// it and as the NoSuchKey read at 167 does.
const char* const kKey = "Software\\KorvaneTest\\services\\OracleOraDb11g_home1TNSListener";

// Each test gets its own installed Win32Platform and a fresh, empty test tree under
// HKEY_CURRENT_USER.
class SystemOperationsWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlatform(&platform_);
    // The tree is wiped before creating the key so that values or subkeys from a run that ended
    // early cannot leak in, for example a fourth name in the subkey enumeration.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KorvaneTest");
    // key_ stays open through the test for Set and for creating subkeys, and TearDown closes it
    // before deleting the tree.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr), 0);
  }
  void TearDown() override {
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KorvaneTest");
    InstallPlatform(nullptr);
  }
  // A failed ASSERT here returns only from Set, so the test still runs the read that follows and
  // reports it.
  void Set(const char* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data), size), 0);
  }
  static std::string Path(const char* name) { return std::string(kKey) + "\\" + name; }

  Win32Platform platform_;
  HKEY key_ = nullptr;
};

// REG_SZ is read as stored and REG_EXPAND_SZ is read with environment variables expanded; other
// types, zero-length values and missing keys or values give the fallback, which is empty by
// default.
TEST_F(SystemOperationsWin, ReadsTextValuesAndRefusesOtherTypes) {
  // The variable is set in this process, so the %KORVANE_ORACLE_HOME% in "Expand" expands to the
  // dbhome_1 path checked at 161.
  SetEnvironmentVariableA("KORVANE_ORACLE_HOME", "C:\\app\\product\\11.2.0\\dbhome_1");
  const char sz[] = "C:\\app\\BIN\\TNSLSNR";
  const char expand[] = "%KORVANE_ORACLE_HOME%\\BIN\\TNSLSNR";
  const DWORD number = 7;
  // The literal adds its own NUL, so sizeof is 5 bytes (a, NUL, b, NUL, NUL), giving the double
  // terminator that REG_MULTI_SZ needs.
  const char multi[] = "a\0b\0";
  Set("Sz", REG_SZ, sz, sizeof sz);
  Set("Expand", REG_EXPAND_SZ, expand, sizeof expand);
  Set("Dword", REG_DWORD, &number, sizeof number);
  Set("Multi", REG_MULTI_SZ, multi, sizeof multi);
  // A size of 0 stores a value with no bytes, and 165 shows that such a value is treated as
  // absent.
  Set("Empty", REG_SZ, "", 0);

  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Sz")), "C:\\app\\BIN\\TNSLSNR");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Expand")), "C:\\app\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Dword")), "");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Dword"), "fallback"), "fallback");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Multi")), "");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Empty"), "fallback"), "fallback");
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, Path("Missing")), "");
  // A missing key, and not only a missing value, also reads as empty and not as an error.
  EXPECT_EQ(ReadRegistryText(kRootCurrentUser, "Software\\KorvaneTest\\NoSuchKey\\ImagePath"), "");
  EXPECT_EQ(ReadRegistryText(0, Path("Sz")), "C:\\app\\BIN\\TNSLSNR") << "root 0 reads HKEY_CURRENT_USER";
}

// This relies on a service that Wine installs, so the machine's services key can be checked
// without writing to it.
TEST_F(SystemOperationsWin, ReadsTheServicesKeyOfTheMachine) {
  // Wine has CurrentControlSet, as Windows has; a service Wine installs itself.
  EXPECT_NE(ReadRegistryText(kRootLocalMachine, "SYSTEM\\CurrentControlSet\\services\\eventlog\\ImagePath"), "");
}

TEST_F(SystemOperationsWin, EnumeratesSubkeysUntilNoMoreItems) {
  for (const char* name : {"OracleServicePROD", "OracleOraDB19Home1TNSListener", "MSSQLSERVER"}) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), 0);
    RegCloseKey(sub);
  }
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &parent), 0);
  std::vector<std::string> names;
  Text name;
  std::int32_t result = 0;
  // The loop stops at the first nonzero result, and 190 requires that result to be
  // ERROR_NO_MORE_ITEMS, so a real failure is not mistaken for the end of the list.
  for (std::uint32_t index = 0; (result = platform_.EnumerateRegistryKey(reinterpret_cast<NativeHandle>(parent), index, &name)) == 0; ++index)
    names.push_back(std::string(name));
  RegCloseKey(parent);
  EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
  // The registry does not promise any order of subkeys, so the names are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MSSQLSERVER", "OracleOraDB19Home1TNSListener", "OracleServicePROD"}));
}

// The two views of HKEY_LOCAL_MACHINE\SOFTWARE: this test build is 64-bit,
// so its plain view is the 64-bit one, and the shipped 32-bit tool's plain
// view is the one KEY_WOW64_32KEY shows here.
TEST_F(SystemOperationsWin, ReadsEitherViewOfTheSoftwareKey) {
  // The same path gets a different value in each view, so each read proves that the third argument
  // picks the view.
  const char* const key = "SOFTWARE\\KorvaneTestOracle\\KEY_OraDB19Home1";
  HKEY view64 = nullptr;
  HKEY view32 = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &view64,
                            nullptr), 0);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &view32,
                            nullptr), 0);
  // 9 is the 8 characters of C:\tns64 plus its NUL; the same holds for C:\tns32.
  RegSetValueExA(view64, "TNS_ADMIN", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\tns64"), 9);
  RegSetValueExA(view32, "TNS_ADMIN", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\tns32"), 9);
  RegCloseKey(view64);
  RegCloseKey(view32);

  EXPECT_EQ(ReadRegistryString(key, "TNS_ADMIN", kView64), "C:\\tns64");
  EXPECT_EQ(ReadRegistryString(key, "TNS_ADMIN", kView32), "C:\\tns32");
  EXPECT_TRUE(RegistryKeyExists(key, kView64));
  EXPECT_FALSE(RegistryKeyExists("SOFTWARE\\KorvaneTestOracle\\KEY_None", kView64));
  // The parent in the 64-bit view must list exactly the one subkey made there.
  const TextList names64 = SubkeyNames("SOFTWARE\\KorvaneTestOracle", kView64);
  ASSERT_EQ(names64.size(), 1u);
  EXPECT_EQ(names64.front(), "KEY_OraDB19Home1");

  // Children are deleted before parents in each view, because RegDeleteKeyEx does not remove a key
  // that still has subkeys.
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0);
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvaneTestOracle", KEY_WOW64_64KEY, 0);
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY, 0);
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvaneTestOracle", KEY_WOW64_32KEY, 0);
}

TEST_F(SystemOperationsWin, ReadsMultiStringsAndNumbersOfTheMachine) {
  const char* const key = "SYSTEM\\CurrentControlSet\\Services\\KorvaneTestListener";
  HKEY service = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &service, nullptr), 0);
  // There are two NAME=VALUE strings, and the array's implicit NUL ends the list.
  const char environment[] = "ORACLE_SID=PROD\0TNS_ADMIN=D:\\tns\0";
  const DWORD start = 3;
  RegSetValueExA(service, "Environment", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(environment), sizeof environment);
  RegSetValueExA(service, "Start", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&start), sizeof start);
  RegCloseKey(service);

  // The multi-string comes back as one entry per string, each with an outsideGbk flag.
  const std::vector<RegistryString> strings = ReadRegistryStrings(key, "Environment");
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0].text, "ORACLE_SID=PROD");
  EXPECT_EQ(strings[1].text, "TNS_ADMIN=D:\\tns");
  EXPECT_FALSE(strings[0].outsideGbk || strings[1].outsideGbk);

  // A string GBK cannot hold (Hangul, and a character beyond the basic
  // plane) is marked, with its part before that character; the others stay.
  const wchar_t foreign[] = L"BACKUP=D:\\\uBC31\uC5C5\0TNS_ADMIN=D:\\tns\0X=\U0001F600\0";
  service = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\KorvaneTestListener", 0,
                          KEY_SET_VALUE, &service),
            0);
  // Writing through the W call keeps the Hangul and the supplementary character intact; sizeof
  // counts the wide array's bytes, including the final NUL that ends the list.
  RegSetValueExW(service, L"Environment", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(foreign), sizeof foreign);
  RegCloseKey(service);
  const std::vector<RegistryString> mixed = ReadRegistryStrings(key, "Environment");
  // The first entry is cut at the Hangul and the third at the emoji, leaving "X=", while the
  // middle one is whole.
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_TRUE(mixed[0].outsideGbk);
  EXPECT_EQ(mixed[0].text, "BACKUP=D:\\");
  EXPECT_FALSE(mixed[1].outsideGbk);
  EXPECT_EQ(mixed[1].text, "TNS_ADMIN=D:\\tns");
  EXPECT_TRUE(mixed[2].outsideGbk);
  EXPECT_EQ(mixed[2].text, "X=");
  // A REG_DWORD comes back as its number; a value of another type, or a missing value, gives the
  // default 9.
  EXPECT_EQ(ReadRegistryNumber(key, "Start", 9), 3u);
  EXPECT_EQ(ReadRegistryNumber(key, "Environment", 9), 9u);
  EXPECT_EQ(ReadRegistryNumber(key, "Missing", 9), 9u);
  // RegDeleteKeyA is enough here because this key has no subkeys.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

// MakeDirectory creates only the last level of a path; it returns nonzero on success and 0 when
// the folder exists or its parent is missing.
TEST_F(SystemOperationsWin, MakesOneFolderLevel) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string base = std::string(temp) + "korvane-mkdir";
  // The child is removed before the base because a folder that still has contents cannot be
  // removed.
  RemoveDirectoryA((base + "\\child").c_str());
  RemoveDirectoryA(base.c_str());
  EXPECT_NE(MakeDirectory(base), 0);
  EXPECT_EQ(MakeDirectory(base), 0) << "an existing folder gives 0";
  EXPECT_EQ(MakeDirectory(base + "\\missing\\child"), 0) << "a missing parent gives 0";
  // This confirms that the failing call left no intermediate folder behind.
  EXPECT_EQ(GetFileAttributesA((base + "\\missing").c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveDirectoryA(base.c_str());
}

// SetUpProcess is expected to make the current directory the executable's folder, which
// GetRunDirectory also returns without a trailing backslash.
TEST_F(SystemOperationsWin, RunDirectoryIsTheExecutablesFolder) {
  SetUpProcess();
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string expected(path);
  // The path is cut at its last backslash, so C:\tests\x.exe becomes C:\tests.
  expected.resize(expected.rfind('\\'));
  EXPECT_EQ(GetRunDirectory(), expected);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), expected);
}

TEST_F(SystemOperationsWin, HostNameIsTheMachinesName) {
  // The test cannot know the host name itself, so it takes it from the environment and skips when
  // none is given.
  const char* expected = std::getenv("KORVANE_HOSTNAME");
  if (expected == nullptr) GTEST_SKIP() << "run with KORVANE_HOSTNAME set to the host name";
  EXPECT_EQ(GetHostName(), expected);
  ReleaseSystemResources();
}

// Under Wine the adapters are this Linux machine's, which has a network
// address of its own beside the loopback.
TEST_F(SystemOperationsWin, ListsTheAdaptersUnicastAddresses) {
  // The list starts with one zeroed entry, so the check at 312 proves that ListUnicastAddresses
  // replaces the list rather than appending to it.
  std::vector<AdapterAddress> addresses{AdapterAddress{}};
  ASSERT_NE(platform_.ListUnicastAddresses(&addresses), 0);
  const auto isMappedIpv4 = [](const AdapterAddress& address) {
    return std::all_of(address.begin(), address.begin() + 10, [](std::uint8_t byte) { return byte == 0; }) &&
           address[10] == 0xFF && address[11] == 0xFF;
  };
  const auto isReal = [&](const AdapterAddress& address) {
    // A mapped IPv4 address counts as real unless it is 127.x loopback or 169.254.x link-local.
    if (isMappedIpv4(address)) return address[12] != 127 && !(address[12] == 169 && address[13] == 254);
    // An IPv6 address counts as real unless it is ::1 or fe80::/10 link-local, meaning first byte
    // FE and the top two bits of the second byte are 10.
    const bool loopback = std::all_of(address.begin(), address.begin() + 15, [](std::uint8_t b) { return b == 0; }) &&
                          address[15] == 1;
    return !loopback && !(address[0] == 0xFE && (address[1] & 0xC0) == 0x80);
  };
  EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(), isReal)) << addresses.size() << " addresses";
  EXPECT_TRUE(std::none_of(addresses.begin(), addresses.end(), [](const AdapterAddress& address) {
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
  })) << "the list is replaced, and holds no empty address";
}

}  // namespace
