// The configuration file operations against real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user_interface.h"
#include "listener/config_files.h"
#include "platform/platform_win.h"
#include "runtime/function_binding.h"

namespace {

// Records message boxes instead of showing them; every box is answered OK.
class NoteTakingUi : public UserInterface {
 public:
  // Each box is stored as flags, caption and text in one line and answered OK, so the code under
  // test goes on as if the user had pressed OK.
  std::int32_t ShowMessage(TextView text, std::int32_t flags, TextView caption, NativeHandle) override {
    shown.push_back(std::to_string(flags) + " " + std::string(caption) + ": " + std::string(text));
    return kAnswerOk;
  }
  void SetWaitCursor() override {}
  void RestoreCursor() override {}
  void SetTimerPeriod(TimerId, std::int32_t) override {}
  void SetStatusText(TextView) override {}
  std::vector<std::string> shown;
};

// The one line recorded when a write fails: flags 0, then the caption and text in GBK.
const std::string kCreateFailed = "0 信息：: 创建文件失败!";

// Fills with a repeating a to z, so lost or shifted bytes show up in a comparison; for example 28
// gives "abc…zab".
std::string Letters(std::size_t n) {
  std::string text(n, 'a');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

class ConfigFilesWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlatform(&platform_);
    InstallUserInterface(&ui_);
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    // The process id in the folder name keeps concurrent test processes apart.
    folder_ = std::string(temp) + "korvane-files-" + std::to_string(GetCurrentProcessId());
    ASSERT_NE(CreateDirectoryA(folder_.c_str(), nullptr), 0);
  }
  void TearDown() override {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string path = folder_ + "\\" + found.cFileName;
        // Read-only or hidden attributes left by a test are cleared first; DeleteFileA refuses a
        // read-only file.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder_.c_str());
    ReleaseBoundLibraries();
    // The interface and the platform are uninstalled in the reverse order of SetUp.
    InstallUserInterface(nullptr);
    InstallPlatform(nullptr);
  }

  std::string Path(const char* name) const { return folder_ + "\\" + name; }
  static void Put(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // An ASSERT here leaves only Put, not the calling test.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
  }
  static std::string Get(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A marker different from any content tells a missing file apart from an empty one.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read != 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
  }
  // Names of the files in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      // Only files count, which also leaves out the "." and ".." entries.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }

  Win32Platform platform_;
  NoteTakingUi ui_;
  std::string folder_;
};

TEST_F(ConfigFilesWin, ReadsWholeFilesPaddedToTheBuffer) {
  // Each pair is content and expected buffer size: shorter content is padded with zeros to 10000
  // bytes, and longer content gives a buffer of its own size; for example "abc" gives 3 bytes and
  // 9997 zeros, with length 3.
  const std::pair<std::string, std::size_t> cases[] = {
      {"abc", 10000}, {Letters(10000), 10000}, {Letters(12000), 12000}, {"", 10000}};
  for (const auto& [content, size] : cases) {
    Put(Path("listener.ora"), content);
    std::int32_t length = -1;
    const ByteBuffer read = ReadConfigFile(Path("listener.ora"), &length);
    ASSERT_EQ(read.size(), size) << content.size();
    EXPECT_EQ(std::string(read.begin(), read.end()), content + std::string(size - content.size(), '\0'));
    EXPECT_EQ(length, static_cast<std::int32_t>(content.size()));
  }
  // A missing file gives an empty buffer and, as the next line checks, no message box.
  EXPECT_TRUE(ReadConfigFile(Path("missing.ora")).empty());
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ConfigFilesWin, ReplacesAFileByExactlyTheData) {
  // The old content is longer than the new data, so any part of it left in the file would show in
  // the comparison.
  Put(Path("listener.ora"), Letters(12000));
  const std::string data = "LISTENER =\r\n  (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\r\n";
  EXPECT_EQ(WriteBytesFile(Path("listener.ora"), ByteBuffer(data.begin(), data.end())), 1);
  EXPECT_EQ(Get(Path("listener.ora")), data) << "nothing of the longer old content remains";
  // An empty buffer still creates the file, with zero bytes.
  EXPECT_EQ(WriteBytesFile(Path("new.ora"), ByteBuffer()), 1);
  EXPECT_EQ(Get(Path("new.ora")), "");
  EXPECT_EQ(Names().size(), 2u) << "no temporary file is left";
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ConfigFilesWin, AMissingFolderIsReportedAndNothingIsCreated) {
  const std::string path = folder_ + "\\no-such-folder\\listener.ora";
  EXPECT_EQ(WriteBytesFile(path, ByteBuffer(3, 'x')), 0);
  EXPECT_EQ(ui_.shown, std::vector<std::string>{kCreateFailed});
  // The write must not create the missing folder on its way.
  EXPECT_EQ(GetFileAttributesA((folder_ + "\\no-such-folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ConfigFilesWin, AFileHeldOpenWithoutSharingStaysAsItWas) {
  const std::string original = "(ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\r\n";
  Put(Path("tnsnames.ora"), original);
  // Sharing is checked between handles, so a handle of this process stands
  // for the other program that holds the file.
  const HANDLE held =
      CreateFileA(Path("tnsnames.ora").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // With share mode 0 on the held handle, the read also fails, giving an empty buffer.
  EXPECT_TRUE(ReadConfigFile(Path("tnsnames.ora")).empty());
  EXPECT_EQ(WriteBytesFile(Path("tnsnames.ora"), ByteBuffer(500, 'n')), 0);
  CloseHandle(held);
  EXPECT_EQ(Get(Path("tnsnames.ora")), original) << "the failed replace leaves the original intact";
  EXPECT_EQ(Names(), std::vector<std::string>{"tnsnames.ora"}) << "the temporary file is removed";
  EXPECT_EQ(ui_.shown, std::vector<std::string>{kCreateFailed});
}

TEST_F(ConfigFilesWin, AHiddenFileStaysHiddenAndNoFileOfOursIsLeft) {
  // Wine's ReplaceFileA alone leaves the new file visible.
  Put(Path("listener.ora"), "(HOST = OLDPC)");
  // The hidden attribute must survive the replacement.
  ASSERT_NE(SetFileAttributesA(Path("listener.ora").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);
  EXPECT_EQ(WriteBytesFile(Path("listener.ora"), ByteBuffer(6, 'n')), 1);
  EXPECT_EQ(Get(Path("listener.ora")), "nnnnnn");
  // The file keeps its hidden attribute after the write.
  EXPECT_NE(GetFileAttributesA(Path("listener.ora").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Names(), std::vector<std::string>{"listener.ora"}) << "no temporary, backup or rf*.tmp file is left";
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ConfigFilesWin, AReadOnlyFileIsReportedAndStaysAsItWas) {
  Put(Path("listener.ora"), "(HOST = OLDPC)");
  ASSERT_NE(SetFileAttributesA(Path("listener.ora").c_str(), FILE_ATTRIBUTE_READONLY), 0);
  // A read-only target is refused, and its content and attribute are left as they were.
  EXPECT_EQ(WriteBytesFile(Path("listener.ora"), ByteBuffer(6, 'n')), 0);
  EXPECT_EQ(Get(Path("listener.ora")), "(HOST = OLDPC)");
  EXPECT_NE(GetFileAttributesA(Path("listener.ora").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Names(), std::vector<std::string>{"listener.ora"});
  EXPECT_EQ(ui_.shown, std::vector<std::string>{kCreateFailed});
}

TEST_F(ConfigFilesWin, AReadSaysWhetherTheFileIsMissingLockedOrTooLarge) {
  // The limit is 1048576 bytes: a file of exactly that size is read, and one byte more is
  // TooLarge.
  Put(Path("huge.ora"), std::string(1024 * 1024 + 1, 'x'));
  Put(Path("limit.ora"), std::string(1024 * 1024, 'x'));
  Put(Path("held.ora"), "x");
  const HANDLE held =
      CreateFileA(Path("held.ora").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::pair<std::string, ConfigRead> cases[] = {
      {Path("missing.ora"), ConfigRead::Missing},
      {folder_ + "\\no-such-folder\\tnsnames.ora", ConfigRead::Unreadable},
      {Path("held.ora"), ConfigRead::Unreadable},
      {Path("huge.ora"), ConfigRead::TooLarge},
      {Path("limit.ora"), ConfigRead::Done},
  };
  for (const auto& [path, expected] : cases) {
    ConfigRead outcome = ConfigRead::Done;
    const ByteBuffer read = ReadConfigFile(path, nullptr, &outcome);
    EXPECT_EQ(outcome, expected) << path;
    // Every outcome except Done comes with an empty buffer.
    EXPECT_EQ(read.empty(), expected != ConfigRead::Done) << path;
  }
  CloseHandle(held);
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ConfigFilesWin, APathOfMaxPathMinusOneBytesCanBeWritten) {
  // The folder is as long as GetTempFileNameA allows (MAX_PATH - 14).
  std::string deep = folder_ + "\\";
  // Pads the folder path to MAX_PATH - 14 = 246 bytes; with "\listener.ora" (13 bytes) the file
  // path is 259 bytes.
  deep += std::string(MAX_PATH - 14 - deep.size(), 'd');
  ASSERT_NE(CreateDirectoryA(deep.c_str(), nullptr), 0);
  const std::string path = deep + "\\listener.ora";
  ASSERT_EQ(path.size(), static_cast<std::size_t>(MAX_PATH - 1));
  EXPECT_EQ(WriteBytesFile(path, ByteBuffer(3, 'a')), 1) << "a new file";
  EXPECT_EQ(WriteBytesFile(path, ByteBuffer(3, 'b')), 1) << "an existing file";
  EXPECT_EQ(Get(path), "bbb");
  DeleteFileA(path.c_str());
  // RemoveDirectoryA succeeds only on an empty folder, so success shows no temporary file was
  // left.
  EXPECT_NE(RemoveDirectoryA(deep.c_str()), 0) << "nothing else was left in the folder";
  EXPECT_TRUE(ui_.shown.empty());
}

// ReplaceFileA as Windows may leave it on ERROR_UNABLE_TO_MOVE_REPLACEMENT(_2):
// the replaced file moved to the backup name for real, the replacement
// still under its own name. Wine's ReplaceFileA runs its two renames back to
// back and fails the second only when a file takes the name in between, so
// the failure is put in front of it here; every other call is real.
class ReplaceFailsAfterTheBackup : public Win32Platform {
 public:
  explicit ReplaceFailsAfterTheBackup(std::uint32_t error) : error_(error) {}
  std::int32_t ReplaceFileKeepingBackup(TextView replaced, TextView, TextView backup, std::uint32_t,
                                        std::uint32_t* error) override {
    // The replaced file is really moved to the backup name, while the replacement stays under its
    // own name; the call then reports the chosen error and returns 0.
    MoveFileExA(Text(replaced).c_str(), Text(backup).c_str(), MOVEFILE_REPLACE_EXISTING);
    *error = error_;
    return 0;
  }

 private:
  std::uint32_t error_;
};

TEST_F(ConfigFilesWin, AnOriginalLeftUnderTheBackupNameIsPutBack) {
  // Each pass uses one of the two error codes the class comment names.
  for (const std::uint32_t error : {1176u, 1177u}) {
    ReplaceFailsAfterTheBackup failing(error);
    // Only the write runs on the failing platform; the real one is put back before the checks.
    InstallPlatform(&failing);
    // Messages from the previous pass are cleared so each pass expects exactly one box.
    ui_.shown.clear();
    Put(Path("listener.ora"), "(HOST = OLDPC)");
    SetFileAttributesA(Path("listener.ora").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(WriteBytesFile(Path("listener.ora"), ByteBuffer(6, 'n')), 0) << error;
    InstallPlatform(&platform_);
    // The original content is back under its own name, still hidden, with no backup or replacement
    // file left.
    EXPECT_EQ(Get(Path("listener.ora")), "(HOST = OLDPC)") << error;
    EXPECT_NE(GetFileAttributesA(Path("listener.ora").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"listener.ora"}) << error;
    EXPECT_EQ(ui_.shown, std::vector<std::string>{kCreateFailed}) << error;
    // Clearing the attributes lets the next pass's Put succeed, since CREATE_ALWAYS fails on an
    // existing hidden file when the hidden attribute is not requested.
    SetFileAttributesA(Path("listener.ora").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
