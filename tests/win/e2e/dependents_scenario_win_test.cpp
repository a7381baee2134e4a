// What the tool does around a service's stop on the demo machine: SQL
// Server Agent stopped with SQL Server and started after it, the
// administrator's stop of the Oracle pair not undone by the repair's poll,
// and a listener gone after start-up named when the repair cannot stop it.
//
// Wine's service manager does not refuse a stop while a dependent runs, and
// names neither dependents nor dependencies; the refusal itself is shown
// by the Linux tests over the simulated manager.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

constexpr DWORD kServiceTimeoutMs = 60000;

// True when every service of `which` reports stopped throughout `forMs`.
bool StaysStopped(const std::vector<int>& which, DWORD forMs) {
  const DWORD begin = GetTickCount();
  while (GetTickCount() - begin < forMs) {
    for (int service : which)
      if (demo::StateOf(demo::Machine().serviceNames[service]) != SERVICE_STOPPED) return false;
    Sleep(50);
  }
  return true;
}

// SQLSERVERAGENT depends on MSSQLSERVER and runs with it.
class Agent : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(demo::InstallAgent({500, 1500}, &error)) << error;
    ASSERT_TRUE(demo::StartAndWait(demo::kAgentName, kServiceTimeoutMs));
  }
  void TearDown() override {
    EXPECT_TRUE(demo::RemoveService(demo::kAgentName));
    Scenario::TearDown();
  }
};

TEST_F(Agent, StopSqlStopsAgentFirstAndStartSqlBringsBothBack) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  demo::ClearLogs();
  ASSERT_TRUE(tool.Click("停止SQL服务"));
  EXPECT_TRUE(ReachesState(demo::kSqlServer, SERVICE_STOPPED));
  EXPECT_TRUE(ReachesState(demo::kSqlExpress, SERVICE_STOPPED));
  EXPECT_TRUE(demo::WaitForState(demo::kAgentName, SERVICE_STOPPED, kServiceTimeoutMs));
  EXPECT_EQ(demo::RequestLog(), "SQLSERVERAGENT control 1\nMSSQLSERVER control 1\nMSSQL$SQLEXPRESS control 1\n")
      << "Agent first, without a question";
  EXPECT_EQ(gui::FindMessageBox(tool.Id()), nullptr);

  ASSERT_TRUE(tool.Click("启动SQL服务"));
  // Agent is started once MSSQLSERVER runs: look at MSSQLSERVER the moment
  // Agent leaves the stopped state.
  DWORD sqlServerThen = 0;
  const DWORD begin = GetTickCount();
  while (GetTickCount() - begin < kServiceTimeoutMs) {
    const DWORD sqlServer = demo::StateOf(demo::Machine().serviceNames[demo::kSqlServer]);
    if (demo::StateOf(demo::kAgentName) != SERVICE_STOPPED) {
      sqlServerThen = sqlServer;
      break;
    }
    Sleep(20);
  }
  EXPECT_EQ(sqlServerThen, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_TRUE(demo::WaitForState(demo::kAgentName, SERVICE_RUNNING, kServiceTimeoutMs));
  EXPECT_TRUE(ReachesState(demo::kSqlServer, SERVICE_RUNNING));
  EXPECT_TRUE(ReachesState(demo::kSqlExpress, SERVICE_RUNNING));
  ExpectNoMoreBoxes();
}

// The listener takes six seconds to stop, so that after a repair its start
// is still owed when the administrator stops the Oracle pair.
class SlowListener : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(demo::InstallService(demo::kListener, {1000, 6000}, &error)) << error;
    StartListenerBeforeTheRename();
  }
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(demo::InstallService(demo::kListener, demo::Machine().delays[demo::kListener], &error)) << error;
    Scenario::TearDown();
  }
};

TEST_F(SlowListener, StopOracleEndsTheRepairsOwedStartsAndBothStayStopped) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  RepairThroughItsBoxes(tool);
  if (HasFatalFailure()) return;
  ASSERT_EQ(demo::StateOf(kListenerName), static_cast<DWORD>(SERVICE_STOP_PENDING)) << "its start is owed";

  ASSERT_TRUE(tool.Click("停止Oracle服务"));
  EXPECT_TRUE(ReachesState(demo::kListener, SERVICE_STOPPED));
  EXPECT_TRUE(ReachesState(demo::kDatabase, SERVICE_STOPPED));
  EXPECT_TRUE(StaysStopped({demo::kListener, demo::kDatabase}, 5000)) << "the poll started one again";
  ExpectNoMoreBoxes(0);
}

class ListenerGone : public Scenario {};

TEST_F(ListenerGone, TheRepairRewritesTheFilesAndNamesTheListenerItCannotStop) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(demo::RemoveService(kListenerName)) << "deleted after start-up";
  demo::ClearLogs();
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  ExpectBoxAndAnswerOk({"监听修改失败",
                        std::string("监听配置文件已修改，但无法停止监听服务") + kListenerName + "，请手动重启该服务。",
                        true,
                        {IDOK}});
  ExpectNoMoreBoxes();
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[demo::kDatabase]), "") << "the database is not touched";
  EXPECT_EQ(demo::StateOf(demo::Machine().serviceNames[demo::kDatabase]), static_cast<DWORD>(SERVICE_RUNNING));
}

}  // namespace
}  // namespace e2e
