// The shipped 32-bit korvane.exe under Wine's WoW64 on the demo machine, in
// one start of the tool (where i386 programs run under qemu a start takes
// about 50 s): the status text, the whole repair road and the closing.
// Whatever differs between the 32-bit and the 64-bit build (calling
// conventions, structure layouts, window longs, the registry view) shows
// here. Its start-up notice and window are checked by the start-up scenario
// run on the same executable (tests/win/shipped.cmake).
//
// Still to come with the discovery of the configuration folder through
// TNS_ADMIN: a TNS_ADMIN set only in the 64-bit registry view, which the
// 32-bit tool finds only by asking for that view.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kRepairButton[] = "修复监听 启动Oracle服务";
const std::vector<std::string> kConfigFiles = {"listener.ora", "tnsnames.ora"};
const States kAllRunning = {4, 4, 4, 4};

bool RunsUnderWow64(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  BOOL wow64 = FALSE;
  const bool asked = IsWow64Process(process, &wow64) != FALSE;
  CloseHandle(process);
  return asked && wow64 != FALSE;
}

bool ShowsStatus(ToolRun& tool, const States& states) {
  const std::string expected = StatusText(states, kListenerName);
  return gui::WaitFor([&] { return tool.Status() == expected; }, kBoxTimeoutMs);
}

using ShippedExecutable = Scenario;

TEST_F(ShippedExecutable, ShowsTheServicesRepairsTheListenerConfigurationAndCloses) {
  // Under qemu the start takes about a minute, all of it inside
  // CreateProcess, which Wine returns from once the new process runs: the
  // usual time-outs of the scenarios start after it.
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunsUnderWow64(tool.Id())) << "korvane.exe is not the 32-bit executable: " << KORVANE_EXE_PATH;
  EXPECT_TRUE(ShowsStatus(tool, kAllRunning)) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(gui::TakeScreenshot("shipped-main-window", gui::OuterRect(tool.Window()), 16, 60000));

  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  EXPECT_EQ(FilesIn(BackupFolder()), kConfigFiles);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  Answer(backupDone, IDOK);

  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;

  // The listener restarts at once, the database through the poll of 时钟2.
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << Shown(trail.malformed.empty() ? "" : trail.malformed.front());
  ExpectNoMoreBoxes();
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(demo::Machine().serviceNames[which]);
    const bool oracle = which == demo::kListener || which == demo::kDatabase;
    const std::vector<int> seen = AsPath(watch.Seen(which));
    if (oracle) {
      EXPECT_TRUE(IsOneRestart(seen)) << ::testing::PrintToString(seen);
    } else {
      EXPECT_EQ(seen, std::vector<int>{SERVICE_RUNNING});
    }
    EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[which]), oracle ? "control 1\n" : "");
  }
  EXPECT_TRUE(ShowsStatus(tool, kAllRunning)) << "the box shows " << Shown(tool.Status());
  EXPECT_EQ(FilesIn(RunFolder()), (std::vector<std::string>{"Oracle配置备份", "korvane.exe"}));

  // 时钟2 has switched itself off: a database stopped now stays stopped,
  // and the box shows it.
  const char* database = demo::Machine().serviceNames[demo::kDatabase];
  ASSERT_TRUE(demo::StopAndWait(database, 60000));
  EXPECT_TRUE(ShowsStatus(tool, {4, 4, 4, 1})) << "the box shows " << Shown(tool.Status());
  Sleep(2000);
  EXPECT_EQ(demo::StateOf(database), static_cast<DWORD>(SERVICE_STOPPED));

  DWORD exitCode = 1234;
  ASSERT_TRUE(tool.Close(30000, &exitCode)) << "still running after the window was closed";
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace e2e
