// The demo machine laid out as an Oracle 12c R2 server whose network files
// a configuration template writes (demo/machine/layouts.cpp, "compact"):
// compact, lower case, the listener on oldpc, and a tnsnames.ora that lists
// two other servers before this one. The real korvane.exe renames only this
// computer's host, and asks before a restart when there is nothing to rename.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const char* Name(int which) { return demo::Machine().serviceNames[which]; }

class Compact : public Scenario {
 protected:
  bool LayoutFiles() const override { return true; }
};

TEST_F(Compact, RenamesOnlyThisComputersHostAndLeavesTheOtherServers) {
  ASSERT_STREQ(Name(demo::kListener), "OracleOraDB12Home1TNSListener");
  ASSERT_NE(tnsnamesOra_.find("(host=rptsrv.corp.example)"), std::string::npos) << "the layout's own files are in place";
  ToolRun& tool = StartWithAllRunning(Name(demo::kListener));
  if (HasFatalFailure()) return;

  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_compact.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_compact.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;

  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();
  EXPECT_EQ(demo::LogOf(Name(demo::kDatabase)), "control 1\n");
}

TEST_F(Compact, AListenerOnLocalhostOnlyIsNotRewrittenAndCancelRestartsNothing) {
  const std::string localhost =
      "listener=(description_list=(description=(address=(protocol=tcp)(host=localhost)(port=1521))))\n";
  ASSERT_TRUE(demo::WriteConfig(localhost, tnsnamesOra_));
  ToolRun& tool = StartWithAllRunning(Name(demo::kListener));
  if (HasFatalFailure()) return;

  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView question = ExpectBox(NothingToChangeBox("localhost", demo::Machine().listenerOraPath));
  // Cancel is the default button: it holds the focus and the default
  // frame, so Enter and a hasty click on the frame choose it.
  GUITHREADINFO focus{};
  focus.cbSize = sizeof focus;
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(question.box, nullptr), &focus));
  EXPECT_EQ(GetDlgCtrlID(focus.hwndFocus), IDCANCEL);
  for (const gui::MessageBoxView::Button& button : question.buttons) {
    const bool framed = (GetWindowLongA(button.handle, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    EXPECT_EQ(framed, GetDlgCtrlID(button.handle) == IDCANCEL) << Shown(button.caption);
  }
  Answer(question, IDCANCEL);
  if (HasFatalFailure()) return;

  ExpectNoMoreBoxes();
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), localhost);
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), tnsnamesOra_) << "oldpc is not the listener's host";
  EXPECT_EQ(demo::RequestLog(), "") << "no service was asked to stop";
  EXPECT_EQ(demo::StateOf(Name(demo::kListener)), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(demo::StateOf(Name(demo::kDatabase)), static_cast<DWORD>(SERVICE_RUNNING));
}

}  // namespace
}  // namespace e2e
