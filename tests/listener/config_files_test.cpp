/*
 * Checks reading and writing a listener configuration file against a simulated Windows, whose file
 * system and call log each case builds afresh. ReadConfigFile is checked for the buffer it
 * returns, the length and outcome it reports and the exact ReadFile sizes it asks for.
 * WriteBytesFile is checked for writing through a temporary file that then replaces the target or
 * is renamed onto it, and the call log is compared entry by entry. Failure cases check that the
 * original keeps its bytes, attributes and ACL, that the user's lookalike file is never touched,
 * and that a message box appears only where one is expected, with its answer queued before the
 * call.
 */
#include "listener/config_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "listener/file_calls.h"
#include "support/recording_ui.h"
#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

// A folder path that the write tests also create; the simulated GetTempFileNameA makes its names
// inside it.
const std::string kFolder = "C:\\app\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN";
const std::string kPath = kFolder + "\\listener.ora";

// Text of `n` bytes without zero bytes, different at every position mod 26.
std::string Letters(std::size_t n) {
  std::string text(n, 'a');
  // For example, Letters(28) is "a" to "z" followed by "ab". With no zero byte anywhere,
  // BytesToText keeps the whole text.
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// Byte-for-byte conversions, so zero bytes inside the content survive in both directions.
std::string AsString(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }
ByteBuffer AsBytes(const std::string& text) { return ByteBuffer(text.begin(), text.end()); }

struct ReadCase {
  const char* name;
  std::string content;
  // The expected size of the returned buffer: 10000 for any content up to that size, otherwise
  // exactly the content's size.
  std::size_t bufferSize;
  std::string text;  // BytesToText of the result
};

TEST(ReadConfigFile, ReadsTheWholeFilePaddedWithZeroBytes) {
  // The explicit length of 8 keeps the zero byte at index 4, so BytesToText stops there and gives
  // "abcd".
  const std::string fifthZero("abcd\0fgh", 8);
  const ReadCase cases[] = {
      {"three bytes", "abc", 10000, "abc"},
      {"empty file", "", 10000, ""},
      {"exactly 10000 bytes", Letters(10000), 10000, Letters(10000)},
      {"12000 bytes are not cut", Letters(12000), 12000, Letters(12000)},
      {"several buffer growths", Letters(45001), 45001, Letters(45001)},
      {"exactly 1 MiB", Letters(1024 * 1024), 1024 * 1024, Letters(1024 * 1024)},
      {"fifth byte zero", fifthZero, 10000, "abcd"},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    windows.fileSystem.AddFile(kPath, c.content);
    // -7 is a length the read never reports, so the check below proves the length was written with
    // the content's size.
    std::int32_t length = -7;
    const ByteBuffer read = ReadConfigFile(kPath, &length);
    ASSERT_EQ(read.size(), c.bufferSize) << c.name;
    EXPECT_EQ(AsString(read).substr(0, c.content.size()), c.content) << c.name;
    // Every byte after the content, up to the buffer size, must be zero; for "abc" that is 9997
    // zero bytes.
    EXPECT_EQ(AsString(read).substr(c.content.size()), std::string(c.bufferSize - c.content.size(), '\0'))
        << c.name << ": padding";
    EXPECT_EQ(length, static_cast<std::int32_t>(c.content.size())) << c.name;
    EXPECT_EQ(BytesToText(read), c.text) << c.name;
    // The file's bytes must be unchanged after the read.
    EXPECT_EQ(windows.fileSystem.Bytes(kPath), c.content) << c.name << ": reading changes nothing";
  }
}

TEST(ReadConfigFile, OpensForReadingAndReadsUntilNothingIsLeft) {
  SimulatedWindows windows;
  windows.fileSystem.AddFile(kPath, Letters(12000));
  ReadConfigFile(kPath);
  // For 12000 bytes the sizes asked are 10000, 10000, then 8000, which is a 20000-byte room less
  // the 12000 bytes already read. The file is opened with mode 0 and closed once at the end.
  EXPECT_EQ(FileCalls(windows), (std::vector<std::string>{
                                    "_lopen(\"" + kPath + "\", 0)",
                                    "ReadFile(\"" + kPath + "\", 10000)",
                                    "ReadFile(\"" + kPath + "\", 10000)",
                                    "ReadFile(\"" + kPath + "\", 8000)",
                                    "CloseHandle(\"" + kPath + "\")",
                                }));
}

TEST(ReadConfigFile, UnreadableFilesGiveTheEmptyBufferSilentlyAndSayWhy) {
  struct Case {
    const char* name;
    std::function<void(SimulatedFileSystem&)> setUp;
    ConfigRead outcome;
  };
  const Case cases[] = {
      {"missing file", [](SimulatedFileSystem& files) { files.AddFolder(kFolder); }, ConfigRead::Missing},
      {"missing folder", [](SimulatedFileSystem&) {}, ConfigRead::Unreadable},
      {"held open elsewhere",
       [](SimulatedFileSystem& files) {
         files.AddFile(kPath, "x");
         files.HoldOpenElsewhere(kPath);
       },
       ConfigRead::Unreadable},
      {"1 MiB + 1 byte", [](SimulatedFileSystem& files) { files.AddFile(kPath, Letters(1024 * 1024 + 1)); },
       ConfigRead::TooLarge},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    RecordingUi ui;  // fails on any message box
    c.setUp(windows.fileSystem);
    std::int32_t length = -7;
    // Done is the starting value, so the check can tell whether the read set the outcome.
    ConfigRead outcome = ConfigRead::Done;
    EXPECT_TRUE(ReadConfigFile(kPath, &length, &outcome).empty()) << c.name;
    EXPECT_EQ(length, 0) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    // The expected count is 1 only where the set-up added the file, so any file the read created
    // makes the check fail.
    EXPECT_EQ(windows.fileSystem.Files().size(), windows.fileSystem.FileExists(kPath) ? 1u : 0u)
        << c.name << ": nothing is created";
  }
}

TEST(ReadConfigFile, AHugeFileIsReadNoFurtherThanOneByteOverTheLimit) {
  SimulatedWindows windows;
  windows.fileSystem.AddFile(kPath, Letters(5 * 1024 * 1024));
  ConfigRead outcome = ConfigRead::Done;
  // A null length pointer is accepted.
  EXPECT_TRUE(ReadConfigFile(kPath, nullptr, &outcome).empty());
  EXPECT_EQ(outcome, ConfigRead::TooLarge);
  std::uint64_t asked = 0;
  for (const std::string& call : windows.CallsStartingWith("ReadFile("))
    asked += std::stoull(call.substr(call.rfind(", ") + 2));
  EXPECT_EQ(asked, 1024u * 1024u + 1u);
}

TEST(WriteBytesFile, ReplacesAnExistingFileAndRenamesOnlyWhereNoneExists) {
  struct Case {
    const char* name;
    bool exists;
    std::vector<std::string> placing;  // the calls after the temporary file is closed
  };
  const std::string temporary = kFolder + "\\kor1A2B.TMP";
  // The simulated GetTempFileNameA hands out these two names in turn: first the name for the data,
  // then the backup name for the replaced file.
  const std::string backup = kFolder + "\\kor1A2C.TMP";
  // With an existing file, ReplaceFileA with flags 0 puts the temporary over the target, then the
  // attributes are set and the backup is deleted. With a new file, MoveFileExA uses 0x8
  // (MOVEFILE_WRITE_THROUGH) without MOVEFILE_REPLACE_EXISTING, so it does not overwrite a file
  // that appeared after GetFileAttributesA.
  const Case cases[] = {
      {"existing file: replaced, with a backup name of its own that is removed after",
       true,
       {"GetFileAttributesA(\"" + kPath + "\")", "GetTempFileNameA(\"" + kFolder + "\", \"kor\", 0)",
        "ReplaceFileA(\"" + kPath + "\", \"" + temporary + "\", \"" + backup + "\", 0x0)",
        "SetFileAttributesA(\"" + kPath + "\", 0x20)", "DeleteFileA(\"" + backup + "\")"}},
      {"new file: renamed, never over a file that appeared meanwhile",
       false,
       {"GetFileAttributesA(\"" + kPath + "\")", "MoveFileExA(\"" + temporary + "\", \"" + kPath + "\", 0x8)"}},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    RecordingUi ui;
    windows.fileSystem.AddFolder(kFolder);
    // The old content is longer than the new, so any tail left behind would show in the bytes
    // check.
    if (c.exists) windows.fileSystem.AddFile(kPath, "old content that is longer than the new one");
    EXPECT_EQ(WriteBytesFile(kPath, AsBytes("new")), 1) << c.name;
    EXPECT_EQ(windows.fileSystem.Bytes(kPath), "new") << c.name;
    EXPECT_EQ(windows.fileSystem.Files(), std::vector<std::string>{kPath}) << c.name << ": no file of ours is left";
    // 0xC0000000 is GENERIC_READ|GENERIC_WRITE, share mode 0 keeps other openers out, 2 is
    // CREATE_ALWAYS and 0x80 is FILE_ATTRIBUTE_NORMAL. The copy, write, flush and close all come
    // before the file is put in place.
    std::vector<std::string> expected{
        "GetTempFileNameA(\"" + kFolder + "\", \"kor\", 0)",
        "CreateFileA(\"" + temporary + "\", 0xC0000000, 0, NULL, 2, 0x80, NULL)",
        "RtlMoveMemory(3)",
        "WriteFile(\"" + temporary + "\", 3)",
        "FlushFileBuffers(\"" + temporary + "\")",
        "CloseHandle(\"" + temporary + "\")",
    };
    expected.insert(expected.end(), c.placing.begin(), c.placing.end());
    EXPECT_EQ(FileCalls(windows), expected) << c.name;
  }
}

TEST(WriteBytesFile, KeepsWhatWindowsKeepsOnTheReplacedFile) {
  // Wine's ReplaceFileA leaves the new file's own attributes; Windows carries
  // the old ones over. Either way the file keeps its attributes.
  for (const bool wineLike : {false, true}) {
    SimulatedWindows windows;
    RecordingUi ui;
    windows.fileSystem.AddFile(kPath, "old");
    // 0x2 | 0x4 | 0x20 is 0x26, the value checked after the write.
    windows.fileSystem.SetAttributes(kPath, 0x2 | 0x4 | 0x20);  // hidden, system, archive
    windows.fileSystem.SetAclAndStreams(kPath, "ACL: DBA group only; stream: Zone.Identifier");
    // With replaceDropsAttributes set, the simulated replace keeps the new file's attributes, so
    // in that run the code under test must restore 0x26 itself.
    windows.fileSystem.replaceDropsAttributes = wineLike;
    EXPECT_EQ(WriteBytesFile(kPath, AsBytes("new")), 1) << wineLike;
    EXPECT_EQ(windows.fileSystem.Bytes(kPath), "new") << wineLike;
    EXPECT_EQ(windows.fileSystem.Attributes(kPath), 0x26u) << wineLike;
    EXPECT_EQ(windows.fileSystem.AclAndStreams(kPath), "ACL: DBA group only; stream: Zone.Identifier") << wineLike;
    EXPECT_EQ(windows.fileSystem.Files(), std::vector<std::string>{kPath}) << wineLike;
  }
}

TEST(WriteBytesFile, APathNearMaxPathStillLeavesRoomForTheTemporaryFile) {
  // 259 bytes, the longest an ANSI path can be; a temporary name made by
  // appending to it would not fit.
  const std::string folder = "C:\\" + std::string(243, 'd');
  const std::string path = folder + "\\listener.ora";
  // "C:\" is 3 bytes, the folder name 243 and "\listener.ora" 13, giving 259.
  ASSERT_EQ(path.size(), 259u);
  // Covers both the rename path (no file yet) and the replace path.
  for (const bool exists : {false, true}) {
    SimulatedWindows windows;
    RecordingUi ui;
    windows.fileSystem.AddFolder(folder);
    if (exists) windows.fileSystem.AddFile(path, "old");
    EXPECT_EQ(WriteBytesFile(path, AsBytes("new")), 1) << exists;
    EXPECT_EQ(windows.fileSystem.Bytes(path), "new") << exists;
    EXPECT_EQ(windows.fileSystem.Files(), std::vector<std::string>{path}) << exists;
  }
}

TEST(WriteBytesFile, CreatesMissingFilesAndWritesExactBytes) {
  // The explicit length of 9 keeps the zero byte. The CR LF pair and the high bytes must come
  // through unchanged.
  const std::string binary("a\0b\r\n\xB1\xB8\xB7\xDD", 9);
  // Empty data must still create the file.
  const std::string cases[] = {"", "x", binary, Letters(30000)};
  for (const std::string& data : cases) {
    SimulatedWindows windows;
    RecordingUi ui;
    windows.fileSystem.AddFolder(kFolder);
    EXPECT_EQ(WriteBytesFile(kPath, AsBytes(data)), 1) << data.size() << " bytes";
    EXPECT_EQ(windows.fileSystem.Bytes(kPath), data) << data.size() << " bytes";
    EXPECT_EQ(windows.fileSystem.Files(), std::vector<std::string>{kPath});
  }
}

struct WriteFailure {
  const char* name;
  std::function<void(SimulatedFileSystem&)> setUp;
  // When true, exactly one message box with this text is expected; when false, none may appear.
  bool message;  // "创建文件失败!"
};

TEST(WriteBytesFile, NoFailureLosesTheOriginalOrLeavesAFileOfOursBehind) {
  const std::string original = "LISTENER =\r\n  (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\r\n";
  // Builds a set-up in which the simulated ReplaceFileA fails with `error`, optionally after
  // moving the original to the backup name. 1175, 1176 and 1177 are ReplaceFileA's own failure
  // codes.
  const auto replaceFails = [](std::uint32_t error, bool movesReplaced) {
    return [error, movesReplaced](SimulatedFileSystem& files) {
      files.replaceFailure = error;
      files.replaceFailureMovesReplaced = movesReplaced;
    };
  };
  // Disk-full and flush failures expect no message box; each other case expects exactly one.
  const WriteFailure cases[] = {
      {"read-only file", [](SimulatedFileSystem& files) { files.SetReadOnly(kPath); }, true},
      {"held open elsewhere with share mode 0", [](SimulatedFileSystem& files) { files.HoldOpenElsewhere(kPath); },
       true},
      {"folder without write rights", [](SimulatedFileSystem& files) { files.DenyWritesIn(kFolder); }, true},
      {"disk full mid-write", [](SimulatedFileSystem& files) { files.freeBytes = 10; }, false},
      {"disk full, short count reported as success",
       [](SimulatedFileSystem& files) {
         files.freeBytes = 10;
         // Here WriteFile reports success with a short count, so only the count written can show
         // the failure.
         files.shortWriteReportsSuccess = true;
       },
       false},
      {"disk full before the first byte", [](SimulatedFileSystem& files) { files.freeBytes = 0; }, false},
      {"flush fails", [](SimulatedFileSystem& files) { files.flushFails = true; }, false},
      {"1175: the original cannot be removed", replaceFails(1175, false), true},
      {"1176, every file keeps its name", replaceFails(1176, false), true},
      {"1176, the original moved to the backup name", replaceFails(1176, true), true},
      {"1177, the original only under the backup name", replaceFails(1177, true), true},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    RecordingUi ui;
    windows.fileSystem.AddFile(kPath, original);
    // 0x22 is hidden plus archive.
    windows.fileSystem.SetAttributes(kPath, 0x22);
    windows.fileSystem.SetAclAndStreams(kPath, "ACL: DBA group only");
    // A file of the user's that looks like one of ours is never touched.
    windows.fileSystem.AddFile(kFolder + "\\kor0001.TMP", "the user's own");
    c.setUp(windows.fileSystem);
    // The answer is queued before the call that shows the box.
    if (c.message) ui.QueueAnswers({kAnswerOk});
    EXPECT_EQ(WriteBytesFile(kPath, AsBytes(std::string(500, 'n'))), 0) << c.name;
    EXPECT_EQ(windows.fileSystem.Bytes(kPath), original) << c.name;
    EXPECT_EQ(windows.fileSystem.AclAndStreams(kPath), "ACL: DBA group only") << c.name;
    // The read-only bit 0x1 is masked out, since the read-only case sets it; the other bits must
    // still be 0x22.
    EXPECT_EQ(windows.fileSystem.Attributes(kPath) & ~0x1u, 0x22u) << c.name;
    // Exactly the lookalike and the original must remain.
    EXPECT_EQ(windows.fileSystem.Files(), (std::vector<std::string>{kFolder + "\\kor0001.TMP", kPath})) << c.name;
    // No DeleteFileA call may even name the lookalike.
    for (const std::string& call : windows.CallsStartingWith("DeleteFileA"))
      EXPECT_EQ(call.find("kor0001"), std::string::npos) << c.name << ": " << call;
    if (c.message) {
      ASSERT_EQ(ui.messages.size(), 1u) << c.name;
      EXPECT_EQ(ui.messages[0].text, "创建文件失败!");
      EXPECT_EQ(ui.messages[0].flags, 0);
      // Flags 0 and this caption are part of the expected box.
      EXPECT_EQ(ui.messages[0].caption, "信息：");
    }
  }
}

TEST(WriteBytesFile, AnOriginalThatCannotGoBackStaysUnderTheBackupName) {
  // 1177, and another file took the name before the original could go back:
  // the backup is then the only copy and is not removed.
  SimulatedWindows windows;
  RecordingUi ui;
  windows.fileSystem.AddFile(kPath, "original");
  windows.fileSystem.replaceFailure = 1177;
  windows.fileSystem.replaceFailureMovesReplaced = true;
  // replaceFailureNameTakenBy puts another file at the target name once the original has gone to
  // the backup name.
  windows.fileSystem.replaceFailureNameTakenBy = "another program's";
  ui.QueueAnswers({kAnswerOk});
  EXPECT_EQ(WriteBytesFile(kPath, AsBytes("new")), 0);
  const std::string backup = kFolder + "\\kor1A2C.TMP";
  // The backup, kor1A2C.TMP, is kept with the original bytes.
  EXPECT_EQ(windows.fileSystem.Files(), (std::vector<std::string>{backup, kPath}));
  EXPECT_EQ(windows.fileSystem.Bytes(backup), "original");
  EXPECT_EQ(windows.fileSystem.Bytes(kPath), "another program's");
}

// No folder is added, so the first call, GetTempFileNameA, fails.
TEST(WriteBytesFile, MissingFolderIsReportedAndCreatesNothing) {
  SimulatedWindows windows;
  RecordingUi ui;
  ui.QueueAnswers({kAnswerOk});
  EXPECT_EQ(WriteBytesFile(kPath, AsBytes("data")), 0);
  EXPECT_TRUE(windows.fileSystem.Files().empty());
  EXPECT_FALSE(windows.fileSystem.FolderExists(kFolder));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "创建文件失败!");
  // That failed call must be the only file call in the log.
  EXPECT_EQ(FileCalls(windows), std::vector<std::string>{"GetTempFileNameA(\"" + kFolder + "\", \"kor\", 0)"})
      << "nothing is tried after the failed create";
}

}  // namespace

namespace {

// An own name is the prefix "kor" in either case, one to four hex digits, then ".tmp" in either
// case. The false cases rule out non-hex digits, five digits, no digits, an extra suffix, no
// extension, another prefix and a leading character.
TEST(RemoveLeftTemporaryFiles, RemovesOnlyNamesGetTempFileNameMakesWithTheToolsPrefix) {
  struct Case {
    const char* name;
    bool own;
  };
  const Case cases[] = {
      {"kor1A2B.TMP", true},  {"kor1a2b.tmp", true},   // Windows' capitals, Wine's small letters
      {"KORF.tmp", true},     {"kor0.TMP", true},
      {"korean.tmp", false},  {"kor12345.tmp", false},  // not hex, five digits
      {"kor.tmp", false},     {"kor1A2B.TMP.bak", false},
      {"kor1A2B", false},     {"rfc1A2B.tmp", false},
      {"xkor1A2B.tmp", false}, {"kor1G2B.tmp", false},
  };
  SimulatedWindows windows;
  const std::string folder = "C:\\app\\NETWORK\\ADMIN";
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnTemporaryFileName(c.name), c.own) << c.name;
    windows.fileSystem.AddFile(folder + "\\" + c.name, "bytes");
  }
  // A folder with an own-looking name must survive.
  windows.fileSystem.AddFolder(folder + "\\kor1C.tmp");  // a folder, whatever its name
  // Returns true when something was removed. It returns false both when nothing matched and when
  // the folder cannot be listed.
  EXPECT_TRUE(RemoveLeftTemporaryFiles(folder));
  for (const Case& c : cases) EXPECT_EQ(windows.fileSystem.FileExists(folder + "\\" + c.name), !c.own) << c.name;
  EXPECT_TRUE(windows.fileSystem.FolderExists(folder + "\\kor1C.tmp"));
  EXPECT_FALSE(RemoveLeftTemporaryFiles(folder)) << "nothing left to remove";
  EXPECT_FALSE(RemoveLeftTemporaryFiles("C:\\missing")) << "a folder that cannot be listed";
}

}  // namespace
