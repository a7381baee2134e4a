// The Win32 edge under Wine: every text the tool shows goes to UTF-16 and
// back unchanged by code page 936, names that GBK cannot hold are refused or
// left out by the real functions, and the run directory is right for an exe
// in folders whose GBK names trip the ANSI functions.
#include "platform/code_page_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docs/shown_texts.h"
#include "platform/platform_win.h"
#include "runtime/system_operations.h"

namespace {

// Decodes UTF-8 to UTF-16 with the Win32 call itself, so the expected side of each comparison does
// not go through the code under test; MB_ERR_INVALID_CHARS makes malformed UTF-8 give an empty
// result rather than replacement characters.
std::wstring FromUtf8(const std::string& utf8) {
  // A zero source length makes MultiByteToWideChar fail, so empty input returns at once.
  if (utf8.empty()) return std::wstring();
  // This first call passes no buffer and only counts the UTF-16 units needed.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  // A failed count (zero) yields an empty string, and the second call is then skipped.
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
  return wide;
}

// Copies a WideText unit by unit into std::wstring so gtest can compare and print it.
std::wstring Wide(const WideText& text) { return std::wstring(text.begin(), text.end()); }

std::string Gbk(const wchar_t* wide) {
  Text gbk;
  // A refused conversion becomes a marker text, so failure messages stay readable and a refusal
  // never compares equal to real GBK.
  return NameGbk(wide, &gbk) ? std::string(gbk) : std::string("<not GBK>");
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Reads every .cpp and .h file under src of the configured source tree; paths are kept in generic
// form with forward slashes, as CollectShownTexts receives them.
std::vector<guide::SourceFile> ProductSources() {
  const std::filesystem::path root(KORVANE_SOURCE_TREE);
  std::vector<guide::SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back({entry.path().generic_string(), ReadWhole(entry.path())});
  }
  return files;
}

TEST(CodePageWin, EveryTextTheToolShowsGoesToUtf16AndBackUnchanged) {
  const guide::Collection collection = guide::CollectShownTexts(ProductSources());
  // An empty collection would make the loop below pass vacuously, so a wrong source-tree path
  // fails here instead.
  ASSERT_FALSE(collection.texts.empty()) << "no sources read from " << KORVANE_SOURCE_TREE;
  for (const guide::ShownText& shown : collection.texts) {
    for (const guide::Piece& piece : shown.form) {
      // Holes are filled at run time and have no fixed text to check.
      if (piece.hole) continue;
      // The source is UTF-8: what the user must read, as Windows takes it.
      const std::wstring expected = FromUtf8(piece.text);
      // Each fixed piece must fit GBK first; the following checks then run it through both display
      // conversions and through the name conversion, and each must give back exactly the original
      // characters.
      const std::string gbk = Gbk(expected.c_str());
      ASSERT_NE(gbk, "<not GBK>") << shown.where << ": GBK cannot hold \"" << piece.text << "\"";
      EXPECT_EQ(Wide(ShownWide(gbk)), expected) << shown.where;
      EXPECT_EQ(std::string(ShownGbk(expected.data(), expected.size())), gbk) << shown.where;
      WideText asName;
      EXPECT_TRUE(NameWide(gbk, &asName)) << shown.where;
      EXPECT_EQ(Wide(asName), expected) << shown.where;
    }
  }
}

TEST(CodePageWin, ANameGbkCannotHoldIsRefusedNeverAltered) {
  // Each name holds a character outside GBK; a conversion that fell back to a lookalike would pass
  // a different path to the system, so only refusal is accepted.
  const wchar_t* const outside[] = {
      L"C:\\\u0100dmin",       // Ā: a best fit would make it A
      L"C:\\\uAC00\uB098",     // Hangul
      L"C:\\\U0001F600",       // beyond the basic plane
      L"C:\\\u0E01",           // Thai
  };
  for (const wchar_t* name : outside) {
    // The output starts non-empty to show that NameGbk clears it when it refuses.
    Text gbk("left over");
    EXPECT_FALSE(NameGbk(name, &gbk)) << Gbk(name);
    EXPECT_TRUE(gbk.empty());
    // Shown, it still appears: never an empty box.
    EXPECT_FALSE(ShownGbk(name, wcslen(name)).empty());
  }
  // A lone surrogate is no character at all.
  Text gbk("left over");
  // 0xD800 is a high surrogate with no low one after it.
  EXPECT_FALSE(NameGbk(L"\xD800", &gbk));
  EXPECT_TRUE(gbk.empty());
}

TEST(CodePageWin, BytesThatAreNoGbkAreRefusedAsANameAndStillShown) {
  struct Case {
    const char* name;
    const char* bytes;
    const wchar_t* wide;  // null: refused as a name
  };
  // Bytes that do not form a GBK character are refused as a name, while 0x80 and a pair whose
  // trailing byte equals a backslash are real characters and must convert.
  const Case cases[] = {
      {"a lone lead byte at the end", "C:\\\x81", nullptr},
      {"a lead byte before a blank", "\x81\x20", nullptr},
      {"0xFF, which starts nothing", "\xFF", nullptr},
      {"0x80, the euro sign in code page 936", "\x80", L"\u20AC"},
      {"a character whose second byte is a backslash", "\xD5\x5C", L"\u8AA0"},
  };
  for (const Case& c : cases) {
    WideText wide;
    EXPECT_EQ(NameWide(c.bytes, &wide), c.wide != nullptr) << c.name;
    if (c.wide != nullptr) {
      EXPECT_EQ(Wide(wide), std::wstring(c.wide)) << c.name;
    }
    // Shown, it always appears.
    EXPECT_FALSE(ShownWide(c.bytes).empty()) << c.name;
  }
}

TEST(CodePageWin, TheFatalReportIsConvertedInPlaceAndCutAtACharacter) {
  // Eight units hold seven characters and the terminating zero; with 3 units only "a" and one
  // character fit, and with 1 unit only the zero is left.
  wchar_t buffer[8];
  ShownWideInto("错误信息：内存不足", buffer, 8);
  EXPECT_EQ(std::wstring(buffer), L"错误信息：内存");  // seven characters and the zero
  ShownWideInto("a错误", buffer, 3);
  EXPECT_EQ(std::wstring(buffer), L"a错");
  ShownWideInto("错误", buffer, 1);
  EXPECT_EQ(std::wstring(buffer), L"");
  // A null source still leaves the buffer as an empty, terminated string.
  ShownWideInto(nullptr, buffer, 8);
  EXPECT_EQ(std::wstring(buffer), L"");
}

// Appends the name to the wide temporary path, which already ends in a backslash.
std::wstring TempFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH + 1] = {0};
  GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring(temp) + name;
}

// Deletes a folder tree through the wide functions only, because names such as the Hangul test
// file cannot pass through the ANSI ones.
void RemoveWideTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Skipping these two entries keeps the recursion from climbing out of the folder.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RemoveWideTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

TEST(CodePageWin, AListingLeavesOutANameGbkCannotHold) {
  const std::wstring folder = TempFolder(L"korvane-listing");
  // Clears anything left by an earlier run so that CREATE_NEW below succeeds.
  RemoveWideTree(folder);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  // Three files: a plain name, a Hangul name that GBK cannot hold, and 誠, whose second GBK byte
  // equals a backslash.
  for (const wchar_t* name : {L"\\b.txt", L"\\\uAC00.txt", L"\\誠.txt"})
    CloseHandle(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  Win32Platform windows;
  std::vector<FolderEntry> entries;
  // The folder name is passed as GBK, the same way the tool passes paths.
  ASSERT_NE(windows.ListFolder(Gbk(folder.c_str()), &entries), 0);
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) names.push_back(std::string(entry.name));
  // Sorting makes the comparison independent of the order in which the listing returns entries.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "誠.txt"}));
  RemoveWideTree(folder);
}

TEST(CodePageWin, RegistryAndEnvironmentRefuseATextGbkCannotHold) {
  const wchar_t key[] = L"Software\\KorvaneCodePageTest";
  // Removes what an earlier run may have left, so the values and subkeys below are the only ones
  // present.
  RegDeleteTreeW(HKEY_CURRENT_USER, key);
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  const wchar_t outside[] = L"E:\\\uAC00";
  const wchar_t inside[] = L"E:\\工具\\誠";
  // sizeof covers the terminating zero, so the stored string includes it.
  RegSetValueExW(made, L"Outside", 0, REG_SZ, reinterpret_cast<const BYTE*>(outside), sizeof outside);
  RegSetValueExW(made, L"Inside", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(inside), sizeof inside);
  HKEY sub = nullptr;
  for (const wchar_t* name : {L"\uAC00", L"KEY_Home"}) {
    RegCreateKeyExW(made, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
    RegCloseKey(sub);
  }
  RegCloseKey(made);

  Win32Platform windows;
  NativeHandle opened = 0;
  ASSERT_EQ(windows.OpenRegistryKey(0x80000001u, "Software\\KorvaneCodePageTest", KEY_READ, &opened), 0);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // Querying with no data buffer asks only for type and size, yet a value GBK cannot hold is
  // already refused at this step.
  EXPECT_EQ(windows.QueryRegistryValue(opened, "Outside", &type, nullptr, &size), kErrorNameOutsideGbk);
  // A text GBK holds comes as GBK, its size the GBK size with the zero.
  ASSERT_EQ(windows.QueryRegistryValue(opened, "Inside", &type, nullptr, &size), 0);
  EXPECT_EQ(type, static_cast<std::uint32_t>(REG_EXPAND_SZ));
  std::string data(size, '\0');
  ASSERT_EQ(windows.QueryRegistryValue(opened, "Inside", nullptr, reinterpret_cast<unsigned char*>(&data[0]), &size),
            0);
  // The GBK form is ten bytes: three for the drive and backslash, four for the two characters, one
  // backslash and two for 誠, followed by the stored zero.
  EXPECT_EQ(data, std::string("E:\\工具\\誠", 10) + '\0');
  // The subkey GBK cannot name is passed over; the next one is read.
  std::vector<std::int32_t> results;
  std::vector<std::string> names;
  // Two subkeys exist, so indexes 0 and 1 name them and index 2 must report that none are left,
  // whatever order the registry uses.
  for (std::uint32_t index = 0; index < 3; ++index) {
    Text name;
    results.push_back(windows.EnumerateRegistryKey(opened, index, &name));
    if (results.back() == 0) names.push_back(std::string(name));
  }
  // Exactly one index, the Hangul subkey, is refused; the other still returns its name.
  EXPECT_EQ(std::count(results.begin(), results.end(), kErrorNameOutsideGbk), 1);
  EXPECT_EQ(results.back(), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(names, std::vector<std::string>{"KEY_Home"});
  windows.CloseRegistryKey(opened);
  RegDeleteTreeW(HKEY_CURRENT_USER, key);

  SetEnvironmentVariableW(L"KORVANE_OUTSIDE", outside);
  SetEnvironmentVariableW(L"KORVANE_INSIDE", inside);
  // Expansion that would bring in a text GBK cannot hold is refused before any output buffer is
  // needed.
  EXPECT_EQ(windows.ExpandEnvironment("%KORVANE_OUTSIDE%\\x", nullptr, 0), kExpansionOutsideGbk);
  char expanded[64] = {0};
  ASSERT_EQ(windows.ExpandEnvironment("%KORVANE_INSIDE%\\x", expanded, sizeof expanded), 13u);
  EXPECT_EQ(std::string(expanded), "E:\\工具\\誠\\x");
}

// Run in a copy of this program (below): its own run directory as the tool
// finds it at start-up.
TEST(RunDirectoryWin, IsTheFolderTheCopyWasStartedFrom) {
  wchar_t expected[1024] = {0};
  // Only the copy started by AnExeInAChineseFolderKnowsItsFolder has this variable, so a normal
  // run skips this test.
  if (GetEnvironmentVariableW(L"KORVANE_EXPECTED_RUN_DIRECTORY", expected, 1024) == 0)
    GTEST_SKIP() << "run by AnExeInAChineseFolderKnowsItsFolder";
  Win32Platform windows;
  InstallPlatform(&windows);
  SetUpProcess();
  // The run directory must be the exact GBK form of the folder the parent created, and it must
  // read back as the same wide path.
  EXPECT_EQ(std::string(GetRunDirectory()), Gbk(expected));
  EXPECT_EQ(Wide(ShownWide(GetRunDirectory())), std::wstring(expected));
  wchar_t current[1024] = {0};
  GetCurrentDirectoryW(1024, current);
  // The parent starts the copy with the root folder as its current directory, so a match here
  // shows start-up moved it to the exe's own folder.
  EXPECT_EQ(std::wstring(current), std::wstring(expected));
}

struct RunFolderCase {
  std::wstring folder;  // under the temporary folder
  std::wstring exe;
};

TEST(RunDirectoryWin, AnExeInAChineseFolderKnowsItsFolder) {
  // 誠 is D5 5C: split at the system's idea of a backslash it loses its
  // second byte. 130 Chinese characters are 260 bytes in GBK: more than an
  // ANSI path may hold, well within a wide one.
  std::wstring longName;
  // Thirteen repeats of ten characters give the 130 checked below.
  for (int i = 0; i < 13; ++i) longName += L"数据库监听配置文件夹";
  const RunFolderCase cases[] = {
      {L"korvane-run\\誠", L"誠.exe"},
      {L"korvane-run\\" + longName, L"korvane.exe"},
  };
  ASSERT_EQ(longName.size(), 130u);
  wchar_t self[MAX_PATH] = {0};
  // The test program copies itself, so the child contains the same tests.
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::wstring root = TempFolder(L"korvane-run");
  for (const RunFolderCase& c : cases) {
    // Each case creates its folder under the same root, which is emptied before every case.
    RemoveWideTree(root);
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring folder = TempFolder(c.folder.c_str());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << Gbk(folder.c_str());
    const std::wstring exe = folder + L"\\" + c.exe;
    ASSERT_TRUE(CopyFileW(self, exe.c_str(), FALSE)) << Gbk(exe.c_str());
    // The child inherits this process's environment because CreateProcessW gets no environment
    // block.
    SetEnvironmentVariableW(L"KORVANE_EXPECTED_RUN_DIRECTORY", folder.c_str());
    // The filter runs only the test that checks the run directory inside the copy.
    std::wstring line = L"\"" + exe + L"\" --gtest_filter=RunDirectoryWin.IsTheFolderTheCopyWasStartedFrom";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, root.c_str(), &startup,
                               &process))
        << Gbk(exe.c_str());
    // Clearing the variable right away keeps this process's own run of that test skipped.
    SetEnvironmentVariableW(L"KORVANE_EXPECTED_RUN_DIRECTORY", nullptr);
    // Waits at most 120000 ms, which is two minutes.
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    // Starting at 1 means a failed GetExitCodeProcess is still counted as a failure.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << "the copy in " << Gbk(folder.c_str()) << " did not find its run directory";
  }
  RemoveWideTree(root);
}

}  // namespace
