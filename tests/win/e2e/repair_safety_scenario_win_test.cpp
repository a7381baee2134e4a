// The listener repair on what real servers hold beside the usual two
// files: a listener.ora that the administrator has marked hidden, and no
// tnsnames.ora at all. Nothing Windows keeps on a file is lost, and a
// missing file is neither required nor made up.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

// Two scenarios run the listener repair against file states that real servers hold, then check the
// disk and the services. HiddenListenerOra marks listener.ora hidden before the tool starts, takes
// the repair through its boxes and the restart, and checks that the rewritten file is still hidden
// and that nothing was left beside it. NoTnsnamesOra deletes tnsnames.ora and seeds a latest
// backup copy of it from an earlier repair. It then expects an extra notice box and checks how the
// backup folder is split into numbered folders. Each SetUp runs the base SetUp first and returns
// on its fatal failure, so later steps never touch a half-made scenario.
const std::string kNetworkAdmin = std::string(demo::Machine().oracleHome) + "\\NETWORK\\ADMIN";

std::string Live(const char* path) { return demo::ReadBytes(path); }

// Yields INVALID_FILE_ATTRIBUTES when the path cannot be queried, which the test checks before
// masking any bit.
DWORD AttributesOf(const char* path) { return GetFileAttributesA(path); }

class HiddenListenerOra : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    // SetFileAttributesA returns zero on failure, so a nonzero result proves the hidden bit is set
    // before the tool starts.
    ASSERT_NE(SetFileAttributesA(demo::Machine().listenerOraPath, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);
  }
  void TearDown() override {
    // The next scenario writes the file anew, which a hidden file refuses.
    SetFileAttributesA(demo::Machine().listenerOraPath, FILE_ATTRIBUTE_NORMAL);
    Scenario::TearDown();
  }
};

TEST_F(HiddenListenerOra, StaysHiddenThroughARepair) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  RepairThroughItsBoxes(tool);
  if (HasFatalFailure()) return;
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();

  EXPECT_EQ(Live(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  const DWORD attributes = AttributesOf(demo::Machine().listenerOraPath);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  // Only the hidden bit is masked, so a change to other bits such as archive does not fail the
  // test; the full value is printed in hex on failure.
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u) << "attributes 0x" << std::hex << attributes;
  // tnsnames.ora was never hidden, so this shows the hidden bit is not spread to the other
  // rewritten file.
  EXPECT_EQ(AttributesOf(demo::Machine().tnsnamesOraPath) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(FilesIn(kNetworkAdmin), (std::vector<std::string>{"listener.ora", "tnsnames.ora"}))
      << "no temporary, backup or rf*.tmp file left beside them";
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
}

class NoTnsnamesOra : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(DeleteFileA(demo::Machine().tnsnamesOraPath), 0);
    // An earlier repair's backup of it, which must stay.
    ASSERT_TRUE(demo::MakeFolders(BackupFolder()));
    ASSERT_TRUE(demo::WriteBytes(BackupFolder() + "\\tnsnames.ora", kEarlierBackup));
    // Taken right after writing, so the check on folder 0 can use this exact time as both its
    // lower and upper bound.
    earlierWritten_ = LocalLastWriteTime(BackupFolder() + "\\tnsnames.ora");
  }
  // Converts the UTC write time to the current zone's local time and zeroes the milliseconds. A
  // failed query is only a nonfatal expectation, so the result is then built from zeroed data.
  static SYSTEMTIME LocalLastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME universal{}, local{};
    EXPECT_NE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data), FALSE);
    FileTimeToSystemTime(&data.ftLastWriteTime, &universal);
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    local.wMilliseconds = 0;
    return local;
  }
  const std::string kEarlierBackup = "tnsnames.ora as an earlier repair found it\r\n";
  SYSTEMTIME earlierWritten_{};
};

TEST_F(NoTnsnamesOra, ListenerOraAloneIsBackedUpAndRepairedAndTheUserIsTold) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  // Comes after the backup box and before the warning; the missing path follows a CRLF in the
  // text.
  const gui::MessageBoxView notice = ExpectBox(
      {"提示", std::string("未找到tnsnames.ora，本次只修改listener.ora。路径为\r\n") + demo::Machine().tnsnamesOraPath, true,
       {IDOK}});
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_) << "backed up before the notice";
  Answer(notice, IDOK);
  ExpectBoxAndAnswerOk(WarningBox());
  if (HasFatalFailure()) return;
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();
  // Taken after the verdict, so it is the upper bound for the date of this repair's folder, number
  // 1.
  SYSTEMTIME end{};
  GetLocalTime(&end);

  EXPECT_EQ(Live(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_FALSE(demo::Exists(demo::Machine().tnsnamesOraPath)) << "no tnsnames.ora is made up";
  EXPECT_EQ(FilesIn(kNetworkAdmin), std::vector<std::string>{"listener.ora"});
  // The earlier latest copy of tnsnames.ora, which no numbered folder held,
  // is kept in folder 0000, dated by the file itself; this repair's folder
  // holds listener.ora alone.
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  // Index 0 and 1 must be the numbered folders and 2 and 3 the two latest copies, in the order
  // FilesIn returns them.
  ASSERT_EQ(backup.size(), 4u) << ::testing::PrintToString(backup);
  EXPECT_TRUE(IsNumberedFolder(backup[0], 0, earlierWritten_, earlierWritten_));
  EXPECT_TRUE(IsNumberedFolder(backup[1], 1, earlierWritten_, end));
  EXPECT_EQ(std::vector<std::string>(backup.begin() + 2, backup.end()),
            (std::vector<std::string>{"listener.ora", "tnsnames.ora"}));
  EXPECT_EQ(FilesIn(BackupFolder() + "\\" + backup[0]), std::vector<std::string>{"tnsnames.ora"});
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\" + backup[0] + "\\tnsnames.ora"), kEarlierBackup);
  EXPECT_EQ(FilesIn(BackupFolder() + "\\" + backup[1]), std::vector<std::string>{"listener.ora"});
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\" + backup[1] + "\\listener.ora"), listenerOra_);
  // This repair had no tnsnames.ora to copy, so the earlier latest copy must stay as it was rather
  // than be removed or replaced.
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), kEarlierBackup) << "the earlier latest copy stays";
  EXPECT_TRUE(IsOneRestart(AsPath(watch.Seen(demo::kDatabase))));
  EXPECT_TRUE(IsOneRestart(AsPath(watch.Seen(demo::kListener))));
}

}  // namespace
}  // namespace e2e
