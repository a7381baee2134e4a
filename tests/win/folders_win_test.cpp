// Folder listings, folder removal and the local clock against Wine's real
// file system and time zone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform_win.h"

namespace {

// Appends " (folder)" to folders only, so one string comparison checks both the name and the kind
// of each entry.
std::string Described(const FolderEntry& entry) {
  return std::string(entry.name.c_str()) + (entry.isFolder ? " (folder)" : "");
}

// Sorted so the comparison does not depend on the order in which the listing returns its entries.
std::vector<std::string> Described(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) names.push_back(Described(entry));
  std::sort(names.begin(), names.end());
  return names;
}

// Joins the two 32-bit halves into one count of 100-nanosecond intervals. For example, high 1 and
// low 0 give 4294967296. The shift is done unsigned and the result is then cast to signed, so
// differences between two times can be negative.
long long Ticks(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// A file time from a local date and time, by the rules of that date.
FILETIME FileTimeOfLocal(const SYSTEMTIME& local) {
  // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions returning
  // void. A failed conversion leaves the zeroed time.
  SYSTEMTIME universal{};
  EXPECT_NE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal), FALSE);
  FILETIME time{};
  EXPECT_NE(SystemTimeToFileTime(&universal, &time), FALSE);
  return time;
}

// Each test works in its own folder under the temporary path, named by process id. made_ records
// every path created beneath it so TearDown can remove them.
class FoldersWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlatform(&platform_);
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "korvane-folders-" + std::to_string(GetCurrentProcessId());
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    ASSERT_NE(CreateDirectoryA(folder_.c_str(), nullptr), 0);
  }
  void TearDown() override {
    // Removes paths in reverse order, so files and subfolders go before the folders holding them;
    // RemoveDirectoryA only removes empty folders. made_ does not record the kind of each path, so
    // both calls are tried and the unsuitable one just fails.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      DeleteFileA(it->c_str());
      RemoveDirectoryA(it->c_str());
    }
    // The root can only go once everything made inside it is gone.
    RemoveDirectoryA(folder_.c_str());
    InstallPlatform(nullptr);
  }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  // The path is recorded before the ASSERT, which returns from the function on failure.
  void MakeFolder(const std::string& name) {
    made_.push_back(Path(name));
    ASSERT_NE(CreateDirectoryA(Path(name).c_str(), nullptr), 0) << name;
  }
  void MakeFile(const std::string& name, const FILETIME* lastWrite = nullptr) {
    made_.push_back(Path(name));
    const HANDLE file =
        CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    // Set after the one-byte write so that the write does not replace the chosen last-write time.
    if (lastWrite != nullptr) {
      EXPECT_NE(SetFileTime(file, nullptr, nullptr, lastWrite), FALSE);
    }
    CloseHandle(file);
  }

  Win32Platform platform_;
  std::string folder_;
  std::vector<std::string> made_;
};

TEST_F(FoldersWin, ListsFilesAndFoldersUnderTheirOwnNames) {
  // Starts with one stale entry to prove that ListFolder clears the vector rather than appending
  // to it. A return of 1 means success.
  std::vector<FolderEntry> entries{FolderEntry()};
  EXPECT_EQ(platform_.ListFolder(folder_, &entries), 1) << "an empty folder is listed";
  EXPECT_TRUE(entries.empty());

  MakeFolder("Oracle配置备份");
  // CJK characters and spaces in the names must come back unchanged. The expected list below holds
  // no "." or "..", so the listing must skip them.
  MakeFolder("Oracle配置备份\\0001 2026-12-12 163045");
  MakeFile("Oracle配置备份\\listener.ora");
  MakeFile("Oracle配置备份\\0007 notes.txt");
  ASSERT_EQ(platform_.ListFolder(Path("Oracle配置备份"), &entries), 1);
  EXPECT_EQ(Described(entries),
            (std::vector<std::string>{"0001 2026-12-12 163045 (folder)", "0007 notes.txt", "listener.ora"}));

  const std::string missing = Path("no such folder");
  const std::string file = Path("Oracle配置备份\\listener.ora");
  // A missing path and a path naming a file both give 0. Reseeding with one entry checks that the
  // vector is cleared for each of them.
  for (const std::string& path : {missing, file}) {
    entries.assign(1, FolderEntry());
    EXPECT_EQ(platform_.ListFolder(path, &entries), 0) << path;
    EXPECT_TRUE(entries.empty()) << path;
  }
}

// Run with TZ=Europe/Berlin (tests/win/tests.cmake): a file written in
// summer lists with its summer hour whatever the season today.
TEST_F(FoldersWin, LastWriteTimesAreLocalByTheRulesOfTheirOwnDate) {
  struct Case {
    const char* name;
    SYSTEMTIME local;
  };
  // SYSTEMTIME field order is year, month, day of week, day, hour, minute, second, milliseconds.
  // So "summer" is 1 July 2026 12:00:00, and "leap day" is 29 February 2024 00:00:01.
  const Case cases[] = {
      {"summer", {2026, 7, 3, 1, 12, 0, 0, 0}},
      {"winter", {2026, 1, 0, 15, 23, 59, 58, 0}},
      {"leap day", {2024, 2, 4, 29, 0, 0, 1, 0}},
  };
  std::vector<long long> offsets;  // local minus UTC, in seconds
  for (const auto& c : cases) {
    const FILETIME time = FileTimeOfLocal(c.local);
    MakeFile(c.name, &time);
    FILETIME asIfUniversal{};
    SystemTimeToFileTime(&c.local, &asIfUniversal);
    // Reading the local fields as if they were UTC and subtracting the real UTC gives local minus
    // UTC. Dividing by 10^7 turns ticks into seconds. For example, Berlin's summer 12:00 is 10:00
    // UTC, which gives 7200.
    offsets.push_back(static_cast<long long>((Ticks(asIfUniversal) - Ticks(time)) / 10000000ll));
  }
  // Without summer time in the zone this test would prove nothing.
  const char* zone = std::getenv("TZ");
  // In any other zone the offsets go unchecked, but the listing must still give back each file's
  // local fields.
  if (zone != nullptr && std::string(zone) == "Europe/Berlin") {
    EXPECT_EQ(offsets[0], 7200);
    EXPECT_EQ(offsets[1], 3600);
  }
  std::vector<FolderEntry> entries;
  ASSERT_EQ(platform_.ListFolder(folder_, &entries), 1);
  // Exactly the three files, with no dot entries.
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& c : cases) {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const FolderEntry& e) { return e.name == c.name; });
    ASSERT_NE(entry, entries.end()) << c.name;
    const CalendarTime& t = entry->lastWrite;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{c.local.wYear, c.local.wMonth, c.local.wDay, c.local.wHour, c.local.wMinute,
                                c.local.wSecond}))
        << c.name;
  }
}

// LocalTimeNow is bracketed between two GetLocalTime readings.
TEST_F(FoldersWin, TheLocalTimeIsTheClocksNow) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const CalendarTime now = platform_.LocalTimeNow();
  SYSTEMTIME after{};
  GetLocalTime(&after);
  FILETIME a{}, n{}, b{};
  SystemTimeToFileTime(&before, &b);
  SystemTimeToFileTime(&after, &a);
  // Day of week and milliseconds are set to 0; SystemTimeToFileTime ignores the day of week.
  const SYSTEMTIME asSystem{now.year, now.month, 0, now.day, now.hour, now.minute, now.second, 0};
  ASSERT_NE(SystemTimeToFileTime(&asSystem, &n), FALSE);
  // Whole seconds: `now` has no milliseconds.
  const auto seconds = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000ull;
  };
  // Comparing raw ticks would fail when before is 12:00:00.900 and now is 12:00:00. Flooring both
  // to whole seconds makes them equal.
  EXPECT_LE(seconds(b), seconds(n));
  EXPECT_LE(seconds(n), seconds(a));
}

// The watch's limits are measured on it: Windows' milliseconds since start,
// which move on while the thread sleeps.
TEST_F(FoldersWin, TheMonotonicClockIsWindowsTickCount) {
  const ULONGLONG before = GetTickCount64();
  const std::uint64_t first = platform_.MonotonicMilliseconds();
  Sleep(200);
  const std::uint64_t second = platform_.MonotonicMilliseconds();
  const ULONGLONG after = GetTickCount64();
  EXPECT_LE(before, first);
  // Sleeping 200 ms and demanding at least 150 allows for timer granularity. A clock counting in
  // seconds would move by 0 here.
  EXPECT_GE(second - first, 150u) << "not milliseconds";
  EXPECT_LE(second, after);
}

TEST_F(FoldersWin, RemovesOnlyAnEmptyFolder) {
  MakeFolder("full");
  MakeFile("full\\listener.ora");
  // 0 means refused; the file inside must survive.
  EXPECT_EQ(platform_.RemoveFolder(Path("full")), 0);
  EXPECT_NE(GetFileAttributesA(Path("full\\listener.ora").c_str()), INVALID_FILE_ATTRIBUTES);
  MakeFolder("empty");
  EXPECT_NE(platform_.RemoveFolder(Path("empty")), 0);
  // INVALID_FILE_ATTRIBUTES here means the folder no longer exists.
  EXPECT_EQ(GetFileAttributesA(Path("empty").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The drive type tells a mapped share from a local disk; a drive that does
// not exist is no network drive, and a root GBK cannot name is refused.
TEST_F(FoldersWin, DriveTypesAreWindowsOwn) {
  char systemFolder[MAX_PATH] = {0};
  ASSERT_NE(GetSystemDirectoryA(systemFolder, MAX_PATH), 0u);
  // The first two characters of the system folder are its drive, for example "C:", so this gives
  // "C:\".
  const std::string systemRoot = std::string(systemFolder, 2) + "\\";
  EXPECT_EQ(platform_.DriveTypeOf(systemRoot), static_cast<std::uint32_t>(DRIVE_FIXED)) << systemRoot;
  const DWORD drives = GetLogicalDrives();
  // Bit 0 of the mask is A. The scan runs from Z down and checks only the first unused letter. If
  // every letter is in use, nothing is checked.
  for (int letter = 25; letter >= 0; --letter) {
    if ((drives & (1u << letter)) != 0) continue;
    const std::string unused = std::string(1, static_cast<char>('A' + letter)) + ":\\";
    EXPECT_EQ(platform_.DriveTypeOf(unused), static_cast<std::uint32_t>(DRIVE_NO_ROOT_DIR)) << unused;
    break;
  }
  EXPECT_EQ(platform_.DriveTypeOf("\x81:\\"), static_cast<std::uint32_t>(DRIVE_UNKNOWN));
}

}  // namespace
