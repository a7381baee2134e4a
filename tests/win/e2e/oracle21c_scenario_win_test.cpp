// The demo machine laid out as an Oracle 21c XE server
// (demo/machine/layouts.cpp, "oracle21c"): a read-only home whose
// install\orabasetab sends the network files to
// ORACLE_BASE\homes\OraDB21Home1\network\admin, no TNS_ADMIN, the database
// OracleServiceXE. The real korvane.exe repairs the files there.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kNetworkFolder[] = "C:\\app\\oracle\\homes\\OraDB21Home1\\network\\admin";

class Oracle21c : public Scenario {};

TEST_F(Oracle21c, RepairsTheFilesOfTheReadOnlyHome) {
  const demo::Layout& machine = demo::Machine();
  ASSERT_STREQ(machine.serviceNames[demo::kDatabase], "OracleServiceXE");
  const std::string decoy = demo::ReadBytes(demo::DecoyPath());

  ToolRun& tool = StartWithAllRunning(machine.serviceNames[demo::kListener]);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(std::string(kNetworkFolder) + "\\listener.ora"), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(std::string(kNetworkFolder) + "\\tnsnames.ora"), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  EXPECT_EQ(demo::ReadBytes(demo::DecoyPath()), decoy) << "the home's own network folder is not read";
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;

  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();
  EXPECT_EQ(demo::LogOf(machine.serviceNames[demo::kDatabase]), "control 1\n");
}

}  // namespace
}  // namespace e2e
