// Two tools never repair at once: the repair's hold on the mutex that every
// session shares, taken at the first OK, kept through the boxes and the
// restart, and released on every road that ends the repair.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "services/owed_work.h"
#include "services/repair_hold.h"
#include "services/service_commands.h"

namespace {

using namespace repair;

const std::string kBusy =
    Box("另一个Korvane程序（可能在其他用户的会话中）正在修复监听，请等它完成后再试。", 48, "提示");

int CallsOf(const RepairWorld& w, const std::string& function) {
  int count = 0;
  for (const std::string& call : w.windows.calls) count += call.rfind(function, 0) == 0 ? 1 : 0;
  return count;
}

// Ticks of 时钟2 until nothing is owed, or `most` ticks.
void Poll(RepairWorld& w, int most = 200) {
  for (int tick = 0; tick < most && w.ui.clock2.running; ++tick) {
    w.windows.serviceManager.AdvanceTime(100);
    StartDatabaseWhenStopped();
  }
}

TEST(RepairHold, WhileAnotherToolHoldsItTheRepairTouchesNothingAndSaysSo) {
  using Mutex = SimulatedWindows::SharedMutex;
  const struct {
    const char* name;
    Mutex mutex;
  } cases[] = {
      {"owned by a tool in another session", Mutex{true, true, false, false}},
      {"refused to this account (ERROR_ACCESS_DENIED)", Mutex{true, true, false, true}},
  };
  for (const auto& c : cases) {
    RepairWorld w;
    w.windows.sharedMutexes[kRepairMutexName] = c.mutex;
    const FileSet before = w.Files();
    w.ui.QueueAnswers({kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(w.ui), (std::vector<std::string>{kAsk, kBusy})) << c.name;
    EXPECT_EQ(w.Files(), before) << c.name;
    EXPECT_EQ(CallsOf(w, "_lopen") + CallsOf(w, "CreateFileA") + CallsOf(w, "CreateDirectoryA"), 0) << c.name;
    EXPECT_TRUE(w.Requests().empty()) << c.name;
    EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName)) << c.name;
    EXPECT_EQ(w.Clock2(), 0) << c.name;
  }
}

TEST(RepairHold, AMutexFoundAbandonedIsTakenAndTheRepairGoesThrough) {
  RepairWorld w;
  // Another tool has a handle on it; the one that owned it was ended.
  w.windows.sharedMutexes[kRepairMutexName] = SimulatedWindows::SharedMutex{true, false, true, false};
  w.ui.okToEveryBox = true;
  std::vector<bool> owned;
  w.ui.whileMessageOpen = [&] {
    owned.push_back(w.windows.MutexOwnedHere(kRepairMutexName));
    w.windows.serviceManager.AdvanceTime(300);
  };
  RepairListener();
  EXPECT_EQ(Shown(w.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(owned, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(w.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
  Poll(w);
  EXPECT_FALSE(w.windows.MutexOwnedHere(kRepairMutexName));
  EXPECT_TRUE(w.windows.sharedMutexes.count(kRepairMutexName) != 0) << "the other tool's handle keeps it";
}

// Every road that ends a repair before its restart ends the hold with it.
TEST(RepairHold, EveryRoadThatEndsTheRepairReleasesIt) {
  struct Case {
    const char* name;
    std::function<void(RepairWorld&)> setUp;
    std::vector<std::int32_t> answers;
    std::size_t boxes;  // boxes shown, the first question included
  };
  const Case cases[] = {
      {"Cancel in the first question: never taken", [](RepairWorld&) {}, {kAnswerCancel}, 1},
      {"a refusal: listener.ora cannot be read",
       [](RepairWorld& w) { w.windows.fileSystem.HoldOpenElsewhere(kListenerOra); }, {kAnswerOk, kAnswerOk}, 2},
      {"Cancel in the question about an address this computer no longer has",
       [](RepairWorld& w) {
         w.windows.fileSystem.AddFile(kListenerOra,
                                      Replaced(Fixture("listener_typical.ora"), "OLDPC", "198.51.100.23"));
       },
       {kAnswerOk, kAnswerCancel}, 2},
      {"Cancel after a failed backup", [](RepairWorld& w) { w.windows.fileSystem.DenyWritesIn(kRun); },
       {kAnswerOk, kAnswerOk, kAnswerCancel}, 3},
      {"Cancel in the nothing-to-change question",
       [](RepairWorld& w) {
         w.windows.fileSystem.AddFile(kListenerOra, Fixture("listener_typical.newpc.ora"));
         w.windows.fileSystem.AddFile(kTnsnamesOra, Fixture("tnsnames_aliases.newpc.ora"));
       },
       {kAnswerOk, kAnswerOk, kAnswerCancel}, 3},
      {"a failed write: tnsnames.ora read-only", [](RepairWorld& w) { w.windows.fileSystem.SetReadOnly(kTnsnamesOra); },
       {kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk}, 4},
      {"Cancel in the question about the listener's dependents",
       [](RepairWorld& w) {
         w.windows.serviceManager.AddService("OracleListenerWatcher", kSimRunning);
         w.windows.serviceManager.AddDependency("OracleListenerWatcher", kListener);
       },
       {kAnswerOk, kAnswerOk, kAnswerCancel, kAnswerOk}, 4},
      {"the listener refuses its stop", [](RepairWorld& w) { w.windows.serviceManager.Service(kListener).refusesStop = true; },
       {kAnswerOk, kAnswerOk, kAnswerOk}, 3},
  };
  for (const Case& c : cases) {
    RepairWorld w;
    c.setUp(w);
    for (const std::int32_t answer : c.answers) w.ui.QueueAnswers({answer});
    std::vector<bool> owned;
    w.ui.whileMessageOpen = [&] { owned.push_back(w.windows.MutexOwnedHere(kRepairMutexName)); };
    RepairListener();
    EXPECT_EQ(w.ui.messages.size(), c.boxes) << c.name;
    // Held in every box after the first question, and gone at the end.
    for (std::size_t box = 1; box < owned.size(); ++box) EXPECT_TRUE(owned[box]) << c.name << ", box " << box;
    EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName)) << c.name;
    EXPECT_FALSE(w.windows.sharedMutexes.count(kRepairMutexName) != 0) << c.name;
    EXPECT_EQ(CallsOf(w, "CreateMutexExW"), c.answers.front() == kAnswerOk ? 1 : 0) << c.name;
  }
}

// A repair that restarts the services keeps the hold until its restart ends.
TEST(RepairHold, TheRestartKeepsItUntilItsLastRequestOrAButtonOrItsTimeLimit) {
  struct Case {
    const char* name;
    std::function<void(RepairWorld&)> setUp;
    std::function<void(RepairWorld&)> after;  // what happens once the repair's boxes are closed
  };
  const Case cases[] = {
      {"the poll hands over the database's start", [](RepairWorld&) {}, [](RepairWorld& w) { Poll(w); }},
      {"按钮4 ends the owed starts", [](RepairWorld&) {}, [](RepairWorld&) { StopOracleServices(); }},
      {"a database that never stops: the time limit",
       [](RepairWorld& w) { w.windows.serviceManager.Service(kDatabase).pendingDelay = kSimForever; },
       [](RepairWorld& w) {
         for (int tick = 1; tick < kRepairHoldTicks; ++tick) StartDatabaseWhenStopped();
         EXPECT_TRUE(w.windows.MutexOwnedHere(kRepairMutexName)) << "released before the time limit";
         StartDatabaseWhenStopped();
         EXPECT_FALSE(OwedWorkList().empty()) << "the database's start is still owed";
       }},
  };
  for (const Case& c : cases) {
    RepairWorld w;
    c.setUp(w);
    w.ui.okToEveryBox = true;
    w.ui.whileMessageOpen = [&] { w.windows.serviceManager.AdvanceTime(300); };
    RepairListener();
    EXPECT_TRUE(w.windows.MutexOwnedHere(kRepairMutexName)) << c.name;
    c.after(w);
    EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName)) << c.name;
  }
}

// Once the last service request is handed over, the repair's watch still
// follows the services: the hold goes with it, to its verdict or to a button
// of the Oracle pair that ends it.
TEST(RepairHold, TheWatchKeepsItUntilItsVerdictOrAButton) {
  struct Case {
    const char* name;
    std::function<void(RepairWorld&)> endWatch;
    bool verdictShown;
  };
  const Case cases[] = {
      {"the verdict", [](RepairWorld& w) { Poll(w, 3000); }, true},
      {"按钮4", [](RepairWorld&) { StopOracleServices(); }, false},
  };
  for (const Case& c : cases) {
    RepairWorld w;
    w.ui.okToEveryBox = true;
    w.ui.whileMessageOpen = [&] { w.windows.serviceManager.AdvanceTime(300); };
    RepairListener();
    w.ui.whileMessageOpen = nullptr;
    for (int tick = 0; tick < 200 && !OwedWorkList().empty(); ++tick) {
      w.windows.serviceManager.AdvanceTime(100);
      StartDatabaseWhenStopped();
    }
    ASSERT_TRUE(OwedWorkList().empty()) << c.name;
    ASSERT_TRUE(WatchRunsOnClock2()) << c.name;
    EXPECT_TRUE(w.windows.MutexOwnedHere(kRepairMutexName)) << c.name << ": released before the watch ended";
    const std::size_t boxesBefore = Shown(w.ui).size();
    c.endWatch(w);
    EXPECT_FALSE(WatchRunsOnClock2()) << c.name;
    EXPECT_EQ(Shown(w.ui).size() > boxesBefore, c.verdictShown) << c.name;
    EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName)) << c.name;
  }
}

TEST(RepairHold, ASecondRepairInTheSameToolTakesTheRestartOverWithoutAskingAgain) {
  RepairWorld w;
  w.ui.okToEveryBox = true;
  w.ui.whileMessageOpen = [&] { w.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  ASSERT_TRUE(w.windows.MutexOwnedHere(kRepairMutexName));
  // Clicked again while the first one's restart is owed: the simulation
  // fails loudly on a second CreateMutexExW or wait.
  RepairListener();
  EXPECT_EQ(CallsOf(w, "CreateMutexExW"), 1);
  EXPECT_EQ(CallsOf(w, "WaitForSingleObject"), 1);
  EXPECT_TRUE(w.windows.MutexOwnedHere(kRepairMutexName));
  Poll(w);
  EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName));
  EXPECT_EQ(CallsOf(w, "ReleaseMutex"), 1);
  // The next repair asks Windows afresh.
  RepairListener();
  EXPECT_EQ(CallsOf(w, "CreateMutexExW"), 2);
  Poll(w);
}

TEST(RepairHold, TheButtonsNeedNoHold) {
  RepairWorld w;
  w.windows.sharedMutexes[kRepairMutexName] = SimulatedWindows::SharedMutex{true, true, false, false};
  StopOracleServices();
  w.windows.serviceManager.AdvanceTime(1000);
  StartOracleServices();
  EXPECT_EQ(CallsOf(w, "CreateMutexExW"), 0);
  EXPECT_EQ(w.Requests().size(), 4u);
}

}  // namespace
