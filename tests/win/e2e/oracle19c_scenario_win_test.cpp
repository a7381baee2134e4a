// The demo machine laid out as an Oracle 19c server of today
// (demo/machine/layouts.cpp, "oracle19c"): the listener
// OracleOraDB19Home1TNSListener, the database OracleServicePROD and no ORCL,
// the network files in the folder TNS_ADMIN of the home's registry key
// names, outside the home, and a stale listener.ora naming the old host
// left in <home>\NETWORK\ADMIN. The real korvane.exe finds both services,
// repairs the files the listener reads and restarts PROD.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kTnsAdmin[] = "C:\\oracle\\network\\admin";
constexpr DWORD kChangeTimeoutMs = 60000;

const char* Name(int which) { return demo::Machine().serviceNames[which]; }

class Oracle19c : public Scenario {
 protected:
  ToolRun& StartOn19c() { return StartTool(Name(demo::kListener)); }
};

TEST_F(Oracle19c, ShowsTheServicesItFoundAndRepairsTheFilesInTnsAdmin) {
  ASSERT_STREQ(Name(demo::kListener), "OracleOraDB19Home1TNSListener");
  ASSERT_STREQ(Name(demo::kDatabase), "OracleServicePROD");
  ASSERT_EQ(demo::StateOf("OracleServiceORCL"), 0u) << "no ORCL on this server";
  const std::string decoy = demo::ReadBytes(demo::DecoyPath());
  ASSERT_NE(decoy.find("(HOST = OLDPC)"), std::string::npos) << "the stale file names the old host";

  ToolRun& tool = StartWithAllRunning(Name(demo::kListener));
  if (HasFatalFailure()) return;
  // Byte for byte the status text that names these two services.
  EXPECT_NE(tool.Status().find("Oracle——OracleServicePROD-已启动"), std::string::npos);
  EXPECT_TRUE(gui::TakeScreenshot("oracle19c-main-window", gui::OuterRect(tool.Window()), 16, 60000));

  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_) << "the backup is of TNS_ADMIN's files";
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  Answer(backupDone, IDOK);

  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(kTnsAdmin), (std::vector<std::string>{"listener.ora", "tnsnames.ora"}));
  EXPECT_EQ(demo::ReadBytes(demo::DecoyPath()), decoy) << "the file the listener does not read stays as it was";
  EXPECT_EQ(FilesIn(std::string(demo::Machine().oracleHome) + "\\NETWORK\\ADMIN"),
            std::vector<std::string>{"listener.ora"});
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;

  // PROD is stopped and the poll of 时钟2 starts it again.
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << "not a status text: " << Shown(trail.malformed.front());
  EXPECT_TRUE(IsOneRestart(trail.PathOf(demo::kDatabase))) << ::testing::PrintToString(trail.PathOf(demo::kDatabase));
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();
  for (int which : {demo::kListener, demo::kDatabase}) {
    SCOPED_TRACE(Name(which));
    EXPECT_TRUE(IsOneRestart(AsPath(watch.Seen(which)))) << ::testing::PrintToString(AsPath(watch.Seen(which)));
    EXPECT_EQ(demo::LogOf(Name(which)), "control 1\n");
  }
  EXPECT_EQ(demo::StateOf("OracleServiceORCL"), 0u);
}

struct OracleButton {
  const char* caption;
  DWORD target;
  const char* log;
};

// Files that name this computer, on which the listener starts.
class Oracle19cRepaired : public Oracle19c {
 protected:
  const char* ListenerFixture() const override { return "listener_typical.newpc.ora"; }
};

TEST_F(Oracle19cRepaired, TheOracleButtonsActOnProd) {
  ToolRun& tool = StartOn19c();
  if (HasFatalFailure()) return;
  const OracleButton buttons[] = {{"停止Oracle服务", SERVICE_STOPPED, "control 1\n"}, {"启动Oracle服务", SERVICE_RUNNING, ""}};
  for (const OracleButton& button : buttons) {
    SCOPED_TRACE(Shown(button.caption));
    demo::ClearLogs();
    ASSERT_TRUE(tool.Click(button.caption));
    const int target = static_cast<int>(button.target);
    const StatusTrail trail = tool.WatchStatus(
        [&](const States& states) { return states[demo::kListener] == target && states[demo::kDatabase] == target; },
        kChangeTimeoutMs);
    ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
    EXPECT_TRUE(ReachesState(demo::kListener, button.target));
    EXPECT_TRUE(ReachesState(demo::kDatabase, button.target));
    EXPECT_EQ(demo::LogOf(Name(demo::kDatabase)), button.log);
    EXPECT_EQ(demo::StateOf(Name(demo::kSqlServer)), static_cast<DWORD>(SERVICE_RUNNING));
  }
}

}  // namespace
}  // namespace e2e
