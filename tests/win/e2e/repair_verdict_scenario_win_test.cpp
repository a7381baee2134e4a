// The repair's verdict when the listener does not come back: the listener
// stand-in stops as the listener does, and the box says why, naming the
// address or the host and the log to read.
#include <gtest/gtest.h>

#include "loopback_win.h"
#include "scenario_win.h"

namespace e2e {
namespace {

// Where the listener of the fixtures writes its log
// (ADR_BASE_LISTENER = C:\app\Administrator, host and listener in lower case).
const char kListenerLog[] = "C:\\app\\Administrator\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log";

std::string ListenerName() { return demo::Machine().serviceNames[demo::kListener]; }

// The repair goes through, and after it the listener stops again; the
// database comes back.
class ListenerFailsAfterTheRepair : public Scenario {
 protected:
  void RepairAndAwaitTheRestart() {
    RepairThroughItsBoxes(*tool_);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_STOP_PENDING));
    ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_RUNNING));
  }
  void ExpectTheListenerStoppedWith(DWORD exitCode) {
    EXPECT_EQ(demo::StateOf(ListenerName().c_str()), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(demo::ExitCodeOf(ListenerName().c_str()), exitCode);
  }
};

// Another program listens on NEWPC:1521 before the repair; the listener is
// down, as it is after a rename.
class PortHeldByAnotherProgram : public ListenerFailsAfterTheRepair {
 protected:
  std::array<bool, 4> InitialServices() const override { return {true, true, false, true}; }
};

TEST_F(PortHeldByAnotherProgram, TheVerdictNamesTheAddressAndTheLog) {
  const std::vector<std::string> newpc = Resolve(kHostName);
  ASSERT_EQ(newpc.size(), 1u) << "NEWPC on one loopback address (scripts/newpc-loopback.sh)";
  PortHolder holder(newpc[0], kListenerPort);
  ASSERT_TRUE(holder.Holds()) << "Winsock error " << holder.Error();
  StartTool();
  if (HasFatalFailure()) return;
  RepairAndAwaitTheRestart();
  if (HasFatalFailure()) return;

  AwaitVerdict(FailedVerdictBox({"监听服务" + ListenerName() + "启动后又停止了。",
                                 std::string(kHostName) + ":" + kListenerPort + "已被其他程序占用。",
                                 std::string("监听日志：") + kListenerLog}));
  ExpectNoMoreBoxes();
  ExpectTheListenerStoppedWith(12542);
  EXPECT_NE(demo::ReadBytes(kListenerLog).find("Winsock error 10048"), std::string::npos) << "the log says why";
  EXPECT_EQ(demo::StateOf(demo::Machine().serviceNames[demo::kDatabase]), static_cast<DWORD>(SERVICE_RUNNING));
}

// The listener ran before the rename; its files name this computer by its
// old name and a second host, DBVIP, that resolves to nothing. The repair
// renames the first; the listener then stops on the second.
class SecondHostDoesNotResolve : public ListenerFailsAfterTheRepair {
 protected:
  const char* ListenerFixture() const override { return "listener_second_host.ora"; }
};

TEST_F(SecondHostDoesNotResolve, TheVerdictNamesTheHost) {
  StartTool();
  if (HasFatalFailure()) return;
  RepairAndAwaitTheRestart();
  if (HasFatalFailure()) return;

  AwaitVerdict(FailedVerdictBox({"监听服务" + ListenerName() + "启动后又停止了。", "DBVIP无法解析。",
                                 std::string("监听日志：") + kListenerLog}));
  ExpectNoMoreBoxes();
  ExpectTheListenerStoppedWith(12545);
  const std::string repaired = demo::ReadBytes(demo::Machine().listenerOraPath);
  EXPECT_NE(repaired.find("(HOST = NEWPC)(PORT = 1521)"), std::string::npos);
  EXPECT_NE(repaired.find("(HOST = DBVIP)(PORT = 1521)"), std::string::npos) << "another host stays as it is";
}

}  // namespace
}  // namespace e2e
