// The listener repair when something stands in its way: a backup folder
// that cannot be made, a listener.ora that another program holds open, no
// listener at all. What the administrator is told, and that nothing is
// lost or half done.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const std::string kNetworkAdmin = std::string(demo::Machine().oracleHome) + "\\NETWORK\\ADMIN";

std::string Live(const char* path) { return demo::ReadBytes(path); }

// A plain file named like the backup folder stands where the folder would
// be (as root under Wine a read-only folder is still written).
class BlockedBackup : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo::WriteBytes(BackupFolder(), kSquatter));
  }
  // Clicks the repair and goes through its boxes up to the question after
  // the failed backup, which it returns unanswered.
  gui::MessageBoxView ReachTheQuestion() {
    ToolRun& tool = StartTool();
    if (HasFatalFailure()) return {};
    EXPECT_TRUE(tool.Click(kRepairButton));
    ExpectBoxAndAnswerOk(QuestionBox());
    ExpectBoxAndAnswerOk(BackupFailedBox());
    const gui::MessageBoxView question = ExpectBox(GoOnWithoutBackupBox(BackupFolder()));
    EXPECT_TRUE(CancelIsDefault(question)) << "Enter must not rewrite files that have no copy";
    EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_) << "nothing written before the answer";
    return question;
  }
  void ExpectTheFileInTheWayAsItWas() {
    EXPECT_FALSE(demo::IsFolder(BackupFolder()));
    EXPECT_EQ(demo::ReadBytes(BackupFolder()), kSquatter) << "the file in the way is left as it was";
    EXPECT_EQ(FilesIn(RunFolder()), (std::vector<std::string>{"Oracle配置备份", "korvane.exe"}));
  }
  const std::string kSquatter = "not a folder\r\n";
};

TEST_F(BlockedBackup, AnsweredCancelTheRepairStopsAndTouchesNothing) {
  ServiceWatch watch;
  const gui::MessageBoxView question = ReachTheQuestion();
  if (HasFailure()) return;
  Answer(question, IDCANCEL);
  ExpectNoMoreBoxes(3000);

  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_);
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), tnsnamesOra_);
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles) << "nothing left beside them";
  ExpectTheFileInTheWayAsItWas();
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(demo::Machine().serviceNames[which]);
    EXPECT_EQ(AsPath(watch.Seen(which)), std::vector<int>{SERVICE_RUNNING});
    EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[which]), "") << "no service asked to do anything";
  }
}

TEST_F(BlockedBackup, AnsweredOkTheRepairGoesOnWithoutACopy) {
  ServiceWatch watch;
  const gui::MessageBoxView question = ReachTheQuestion();
  if (HasFailure()) return;
  Answer(question, IDOK);
  ExpectBoxAndAnswerOk(WarningBox());
  if (HasFatalFailure()) return;
  const StatusTrail trail = AwaitRestart(*tool_, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool_->Status());
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();

  EXPECT_EQ(Live(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles);
  ExpectTheFileInTheWayAsItWas();
  EXPECT_TRUE(IsOneRestart(AsPath(watch.Seen(demo::kDatabase))));
  EXPECT_TRUE(IsOneRestart(AsPath(watch.Seen(demo::kListener))));
}

// Another program holds listener.ora open, sharing nothing, from the moment
// the repair has read it. The database is stopped when the repair begins,
// so that its start request shows.
class LockedListenerOra : public Scenario {
 protected:
  std::array<bool, 4> InitialServices() const override { return {true, true, true, false}; }
  void TearDown() override {
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
    Scenario::TearDown();
  }
  HANDLE holder_ = INVALID_HANDLE_VALUE;
};

TEST_F(LockedListenerOra, StaysIntactAndTheFailureNamesItsPath) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  holder_ = CreateFileA(demo::Machine().listenerOraPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder_, INVALID_HANDLE_VALUE) << GetLastError();
  Answer(backupDone, IDOK);
  ExpectBoxAndAnswerOk(CreateFailedBox());
  const gui::MessageBoxView failure = ExpectBox(WriteFailedBox(demo::Machine().listenerOraPath));
  // Requested before the failure is shown.
  EXPECT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING)) << "the database start was requested";
  Answer(failure, IDOK);
  ExpectNoMoreBoxes();

  CloseHandle(holder_);
  holder_ = INVALID_HANDLE_VALUE;
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_) << "the original is intact";
  // Written before listener.ora, which still names the old host for the
  // next repair.
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles) << "no temporary file left";
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  EXPECT_EQ(AsPath(watch.Seen(demo::kListener)), std::vector<int>{SERVICE_RUNNING}) << "the listener is not touched";
  EXPECT_EQ(demo::LogOf(kListenerName), "");
  EXPECT_EQ(AsPath(watch.Seen(demo::kDatabase)),
            (std::vector<int>{SERVICE_STOPPED, SERVICE_START_PENDING, SERVICE_RUNNING}));
}

// No listener service is installed: discovery finds none.
class NoListener : public Scenario {
 protected:
  std::array<bool, 4> InitialServices() const override { return {true, true, false, true}; }
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo::RemoveService(kListenerName));
  }
};

TEST_F(NoListener, TheRepairSaysSoAndTouchesNothing) {
  // Discovery keeps the name of its last candidate.
  ToolRun& tool = StartTool("OracleOraDb12c_home2TNSListener");
  if (HasFatalFailure()) return;
  States shown{};
  ASSERT_TRUE(gui::WaitFor([&] { return tool.ShownStates(&shown) && shown == States{4, 4, 0, 4}; }, kBoxTimeoutMs))
      << Shown(tool.Status());
  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk({"监听修改失败", "未找到Oracle监听服务，无法确定listener.ora和tnsnames.ora的位置，未做任何修改。",
                        true, {IDOK}});
  ExpectNoMoreBoxes(3000);

  EXPECT_EQ(FilesIn(RunFolder()), std::vector<std::string>{"korvane.exe"}) << "no backup folder";
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_);
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), tnsnamesOra_);
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles);
  for (int which : {demo::kSqlServer, demo::kSqlExpress, demo::kDatabase}) {
    SCOPED_TRACE(demo::Machine().serviceNames[which]);
    EXPECT_EQ(AsPath(watch.Seen(which)), std::vector<int>{SERVICE_RUNNING});
    EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[which]), "");
  }
}

}  // namespace
}  // namespace e2e
