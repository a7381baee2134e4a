// The demo machine laid out as an Oracle 11g server moved to another
// network (demo/machine/layouts.cpp, "moved"): its listener.ora names the
// server by the address 198.51.100.23, which this computer does not have.
// After the administrator's OK in the question that names it, the real
// korvane.exe puts the host name in place of that address in both files,
// and a second click takes the finished repair for what it is.
//
// Under Wine the adapters are this Linux machine's own, and a documentation
// address can be one of them: the entry passes `hostname -I` in
// KORVANE_HOST_ADDRESSES (tests/win/e2e.cmake), and the scenario fails
// before it starts the tool when the address is among them. Nothing here
// sends traffic anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kMovedAddress[] = "198.51.100.23";

const char* Name(int which) { return demo::Machine().serviceNames[which]; }

// Whether `address` is among the blank-separated addresses of `hostname -I`.
bool IsAmong(const std::string& addresses, const std::string& address) {
  std::istringstream words(addresses);
  std::string word;
  while (words >> word)
    if (word == address) return true;
  return false;
}

class Moved : public Scenario {
 protected:
  bool LayoutFiles() const override { return true; }
};

TEST_F(Moved, RepairsTheAddressThisComputerNoLongerHasAndThenFindsNothingToChange) {
  const char* hostAddresses = std::getenv("KORVANE_HOST_ADDRESSES");
  ASSERT_TRUE(hostAddresses != nullptr && *hostAddresses != 0)
      << "KORVANE_HOST_ADDRESSES (hostname -I) is not set: cannot tell whether " << kMovedAddress
      << " is this machine's";
  ASSERT_FALSE(IsAmong(hostAddresses, kMovedAddress))
      << kMovedAddress << " is one of this machine's addresses (" << hostAddresses
      << "): the listener would be on its own address and nothing would change";
  ASSERT_NE(listenerOra_.find("(HOST = 198.51.100.23)"), std::string::npos) << "the layout's own files are in place";

  ToolRun& tool = StartWithAllRunning(Name(demo::kListener));
  if (HasFatalFailure()) return;

  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  // The address looks stale by the network of the moment: asked before the
  // backup, naming this machine's addresses (Wine's own, whatever they are).
  const gui::MessageBoxView stale = tool.WaitForBox();
  const std::string head = std::string("监听配置中的地址") + kMovedAddress + "不是本机现有的地址。\r\n本机现有的地址：";
  const std::string tail = std::string("\r\n如果网线已拔出或网络尚未连接，请取消，等网络恢复后再修复。\r\n"
                                       "是否将该地址改为本机计算机名") + kHostName + "？";
  ASSERT_NE(stale.box, nullptr) << "no question about the stale address";
  EXPECT_EQ(stale.caption, "询问？");
  EXPECT_TRUE(stale.text.size() > head.size() + tail.size() && stale.text.compare(0, head.size(), head) == 0 &&
              stale.text.compare(stale.text.size() - tail.size(), tail.size(), tail) == 0)
      << "the box shows \"" << Shown(stale.text) << "\"";
  EXPECT_TRUE(CancelIsDefault(stale));
  Answer(stale, IDOK);
  if (HasFatalFailure()) return;
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  // The address became the host name wherever it stood whole; the report
  // server on 198.51.100.230 and the standby stay.
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_moved.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_moved.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  ExpectNoMoreBoxes();

  // A second click finds the repair finished: nothing to change, and Cancel
  // restarts nothing and writes nothing.
  const std::string requestsBefore = demo::RequestLog();
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  const gui::MessageBoxView question = ExpectBox(NothingToChangeBox(kHostName, demo::Machine().listenerOraPath));
  Answer(question, IDCANCEL);
  if (HasFatalFailure()) return;
  ExpectNoMoreBoxes();
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_moved.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_moved.newpc.ora"));
  EXPECT_EQ(demo::RequestLog(), requestsBefore) << "no service was asked to stop";
}

}  // namespace
}  // namespace e2e
