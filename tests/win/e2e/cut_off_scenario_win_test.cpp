// A repair cut off at any step comes out right on the real korvane.exe: the
// tool ended with TerminateProcess (as Task Manager or a logged-off session
// ends it) at a box of its repair, then started again and its repair clicked
// again; once also while it watched the services come back. And two tools
// at once: the second one's repair waits for the first one's.
#include <gtest/gtest.h>

#include <regex>

#include "scenario_win.h"

namespace e2e {
namespace {

const std::string kNetworkAdmin = std::string(demo::Machine().oracleHome) + "\\NETWORK\\ADMIN";

ExpectedBox AnotherToolRepairsBox() {
  return {"提示", "另一个Korvane程序（可能在其他用户的会话中）正在修复监听，请等它完成后再试。", true, {IDOK}};
}

// The tool's temporary files ("kor" and up to four hex digits, .tmp) in a
// folder.
std::vector<std::string> TemporaryFilesIn(const std::vector<std::string>& names) {
  static const std::regex kMade(R"(kor[0-9a-f]{1,4}\.tmp)", std::regex::icase);
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (std::regex_match(name, kMade)) found.push_back(name);
  return found;
}

class CutOffRepair : public Scenario {
 protected:
  // Ends the tool from outside, as Task Manager does.
  void EndToolFromOutside() {
    const DWORD id = tool_->Id();
    tool_.reset();  // TerminateProcess, then waits for the end
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process != nullptr) {
      EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "the tool still runs";
      CloseHandle(process);
    }
  }

  // The repair of a fresh tool after the cut: its boxes answered OK, with
  // the nothing-to-change question when the files were already rewritten,
  // and its verdict once both services run again.
  void RepairAgain(bool filesRewritten) {
    ToolRun& tool = StartTool();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tool.Click(kRepairButton));
    ExpectBoxAndAnswerOk(QuestionBox());
    ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
    if (filesRewritten)
      ExpectBoxAndAnswerOk(NothingToChangeBox(kHostName, demo::Machine().listenerOraPath));
    ExpectBoxAndAnswerOk(WarningBox());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ReachesState(demo::kListener, SERVICE_RUNNING));
    ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING));
    AwaitVerdict(SuccessVerdictBox("NEWPC:1521", filesRewritten));
    ExpectNoMoreBoxes();
  }

  // The files, the backup and the services as one whole repair leaves them.
  void ExpectRepairedWhole() {
    EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
    EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
    EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles) << "nothing left beside them";
    // The original files, both, in one folder of the backup.
    std::vector<std::string> folders{BackupFolder()};
    for (const std::string& name : FilesIn(BackupFolder())) {
      if (name.size() > 4 && name[4] == ' ') folders.push_back(BackupFolder() + "\\" + name);
    }
    bool held = false;
    for (const std::string& folder : folders) {
      EXPECT_TRUE(TemporaryFilesIn(FilesIn(folder)).empty()) << Shown(folder);
      bool listener = false, tnsnames = false;
      held = held || (demo::ReadBytes(folder + "\\listener.ora", &listener) == listenerOra_ && listener &&
                      demo::ReadBytes(folder + "\\tnsnames.ora", &tnsnames) == tnsnamesOra_ && tnsnames);
    }
    EXPECT_TRUE(held) << "no folder of the backup holds the original files";
    EXPECT_EQ(demo::StateOf(demo::Machine().serviceNames[demo::kListener]), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(demo::StateOf(demo::Machine().serviceNames[demo::kDatabase]), static_cast<DWORD>(SERVICE_RUNNING));
  }
};

TEST_F(CutOffRepair, EndedWhileTheBackupDoneBoxIsOpen) {
  ToolRun& tool = StartWithAllRunning();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBox(BackupDoneBox(RunFolder()));
  if (HasFatalFailure()) return;
  EndToolFromOutside();
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), listenerOra_) << "not yet rewritten when ended";
  RepairAgain(false);
  if (HasFatalFailure()) return;
  ExpectRepairedWhole();
}

TEST_F(CutOffRepair, EndedWhileTheWarningIsOpen) {
  ToolRun& tool = StartWithAllRunning();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  ExpectBox(WarningBox());
  if (HasFatalFailure()) return;
  EndToolFromOutside();
  // The listener was asked to stop and nobody starts it now.
  ASSERT_TRUE(ReachesState(demo::kListener, SERVICE_STOPPED));
  RepairAgain(true);
  if (HasFatalFailure()) return;
  ExpectRepairedWhole();
}

TEST_F(CutOffRepair, EndedWhileClock2StillOwesTheDatabasesStart) {
  ToolRun& tool = StartWithAllRunning();
  if (HasFatalFailure()) return;
  RepairThroughItsBoxes(tool);
  if (HasFatalFailure()) return;
  // Once the tool has asked the database to stop: it takes seconds to, and
  // its start is owed until then.
  const char* database = demo::Machine().serviceNames[demo::kDatabase];
  ASSERT_TRUE(gui::WaitFor([&] { return demo::StateOf(database) != SERVICE_RUNNING; }, kBoxTimeoutMs, 20))
      << "the database's stop was not asked for";
  EndToolFromOutside();
  ASSERT_NE(demo::StateOf(database), static_cast<DWORD>(SERVICE_RUNNING)) << "started before the tool was ended";
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_STOPPED)) << "nobody starts it now";
  RepairAgain(true);
  if (HasFatalFailure()) return;
  ExpectRepairedWhole();
}

TEST_F(CutOffRepair, EndedWhileTheWatchRuns) {
  ToolRun& tool = StartWithAllRunning();
  if (HasFatalFailure()) return;
  RepairThroughItsBoxes(tool);
  if (HasFatalFailure()) return;
  // Once the database's start was handed over: the watch then waits for it
  // to run, so no verdict can come before it does. The tool still holds
  // its hold on the repair, which Windows leaves abandoned.
  const char* database = demo::Machine().serviceNames[demo::kDatabase];
  ASSERT_TRUE(gui::WaitFor([&] { return demo::StateOf(database) != SERVICE_RUNNING; }, kBoxTimeoutMs, 20))
      << "the database's stop was not asked for";
  ASSERT_TRUE(gui::WaitFor([&] { return demo::StateOf(database) == SERVICE_START_PENDING; }, kBoxTimeoutMs, 10))
      << "the database's start was not handed over";
  ASSERT_EQ(gui::FindMessageBox(tool.Id()), nullptr) << "a box before the database runs";
  EndToolFromOutside();
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING)) << "Windows finishes the start it was handed";
  ASSERT_TRUE(ReachesState(demo::kListener, SERVICE_RUNNING));
  RepairAgain(true);
  if (HasFatalFailure()) return;
  ExpectRepairedWhole();
}

TEST_F(CutOffRepair, TwoToolsRepairOneAtATime) {
  ToolRun& first = StartWithAllRunning();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(first.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  if (HasFatalFailure()) return;

  // A second tool in the same Wine prefix, clicked while the first one's
  // warning is open.
  const demo::Layout& machine = demo::Machine();
  ToolRun second(RunFolder() + "\\korvane.exe", kListenerName, machine.serviceNames[demo::kDatabase],
                 {machine.serviceNames[demo::kSqlServer], machine.serviceNames[demo::kSqlExpress]});
  ASSERT_TRUE(second.Started());
  std::string problem;
  ASSERT_TRUE(second.OpenMainWindow(&problem)) << problem;
  ASSERT_TRUE(second.Click(kRepairButton));
  gui::MessageBoxView box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, QuestionBox()), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, AnotherToolRepairsBox()), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  EXPECT_EQ(second.WaitForBox(1500).box, nullptr) << "the second tool goes no further";

  Answer(warning, IDOK);
  ASSERT_TRUE(ReachesState(demo::kListener, SERVICE_RUNNING));
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING));
  // The first tool's verdict, answered before its window takes a click.
  AwaitVerdict(SuccessVerdictBox());
  if (HasFatalFailure()) return;
  // One repair's files: the rewritten pair and one numbered folder.
  EXPECT_EQ(demo::ReadBytes(machine.listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(machine.tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  ASSERT_EQ(backup.size(), 3u) << ::testing::PrintToString(backup);
  EXPECT_EQ(FilesIn(BackupFolder() + "\\" + backup[0]), kConfigFiles);

  // The first tool, ended while it holds the hold at its warning, does not
  // keep the second one from repairing.
  ASSERT_TRUE(first.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  ExpectBoxAndAnswerOk(NothingToChangeBox(kHostName, machine.listenerOraPath));
  ExpectBox(WarningBox());
  if (HasFatalFailure()) return;
  EndToolFromOutside();
  ASSERT_TRUE(second.Click(kRepairButton));
  box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, QuestionBox()), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, BackupDoneBox(RunFolder())), "") << "the repair goes on";
  ASSERT_TRUE(second.Answer(box, IDOK));
  box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, NothingToChangeBox(kHostName, machine.listenerOraPath)), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  box = second.WaitForBox();
  EXPECT_EQ(DifferencesFrom(box, WarningBox()), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  ASSERT_TRUE(ReachesState(demo::kListener, SERVICE_RUNNING));
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING));
  box = second.WaitForBox(kVerdictTimeoutMs);
  EXPECT_EQ(DifferencesFrom(box, SuccessVerdictBox("NEWPC:1521", true)), "");
  ASSERT_TRUE(second.Answer(box, IDOK));
  EXPECT_EQ(second.WaitForBox(1500).box, nullptr) << "one verdict";
}

}  // namespace
}  // namespace e2e
