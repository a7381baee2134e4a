// A start is owed only after a stop that was taken: in the repair (the
// database and the listener), for an owed stop that ends without being
// taken, and for the dependents the tool stops. Each way a stop can fail,
// over the simulated service manager; after one, nothing is owed for the
// service and a later stop from outside brings no start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_watch.h"
#include "listener/repair_world.h"
#include "services/clock2_ticks.h"
#include "services/owed_work.h"
#include "services/service_commands.h"
#include "services/service_control.h"
#include "support/recording_ui.h"
#include "support/service_names.h"
#include "support/simulated_windows.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kSql = "MSSQLSERVER";
const std::string kExpress = "MSSQL$SQLEXPRESS";
const std::string kAgent = "SQLSERVERAGENT";
const std::string kWatch = "AcmeOraWatch";

std::string Stop(const std::string& name) { return "control 1 " + name; }
std::string Start(const std::string& name) { return "start " + name; }

// How a service meets the tool's stop.
struct StopFailure {
  const char* what;
  void (*setUp)(SimulatedService&);
  bool taken;  // the stop counts as taken: a start after it is owed
};
const StopFailure kFailures[] = {
    {"refused while starting (1061)",
     [](SimulatedService& s) {
       s.state = kSimStartPending;
       s.pendingDelay = kSimForever;
       s.msInState = 0;
     },
     false},
    {"refused by a service that does not accept it (1052)", [](SimulatedService& s) { s.refusesStop = true; }, false},
    {"not sent: the service cannot be opened", [](SimulatedService& s) { s.opensDenied = true; }, false},
    {"refused while already stopping (1061)",
     [](SimulatedService& s) {
       s.state = kSimStopPending;
       s.pendingDelay = 1000;
       s.msInState = 0;
     },
     true},
};

// The administrator (or anyone) stops the service by other means.
void StopFromOutside(SimulatedService& service) {
  service.opensDenied = false;
  service.refusesStop = false;
  service.state = kSimStopped;
  service.msInState = 0;
}

long Count(const SimulatedServiceManager& manager, const std::string& request) {
  return std::count(manager.requests.begin(), manager.requests.end(), request);
}

// The owed items on `service`, whatever their kind.
long OwedFor(const std::string& service) {
  return std::count_if(OwedWorkList().begin(), OwedWorkList().end(),
                       [&](const OwedWork& item) { return std::string(item.service) == service; });
}

// `periods` times 100 ms, and a pass of the poll whether 时钟2 runs or not:
// a start owed by mistake would come.
void Poll(SimulatedWindows& windows, int periods) {
  for (int i = 0; i < periods; ++i) {
    windows.serviceManager.AdvanceTime(100);
    StartDatabaseWhenStopped();
  }
}

TEST(StopTaken, DecidedFromTheStopsOwnAnswer) {
  struct Case {
    const char* what;
    std::int32_t state;
    void (*setUp)(SimulatedService&);
    std::uint32_t refusal;
    ServiceState reported;
    bool taken;
  };
  const Case cases[] = {
      {"accepted", kSimRunning, [](SimulatedService&) {}, 0, kServiceStopPending, true},
      {"already stopping", kSimStopPending, [](SimulatedService&) {}, 1061, kServiceStopPending, true},
      {"already stopped", kSimStopped, [](SimulatedService&) {}, 1062, kServiceStopped, true},
      {"starting", kSimStartPending, [](SimulatedService&) {}, 1061, kServiceStartPending, false},
      {"does not accept it", kSimRunning, [](SimulatedService& s) { s.refusesStop = true; }, 1052, kServiceRunning,
       false},
      {"a dependent runs: no state reported", kSimRunning, [](SimulatedService&) {}, 1051, 0, false},
      {"cannot be opened", kSimRunning, [](SimulatedService& s) { s.opensDenied = true; }, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedWindows windows;
    c.setUp(windows.serviceManager.AddService("A", c.state));
    windows.serviceManager.AddService("B", kSimRunning);
    if (c.refusal == 1051) windows.serviceManager.AddDependency("B", "A");
    const ControlOutcome outcome = SendServiceControlWithRefusal("A", kServiceControlStop);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.reported, c.reported);
    EXPECT_EQ(StopTaken(outcome), c.taken);
  }
}

TEST(RefusedStop, TheRepairOwesTheDatabaseStartOnlyAfterAStopThatWasTaken) {
  for (const StopFailure& c : kFailures) {
    SCOPED_TRACE(c.what);
    repair::RepairWorld world;
    SimulatedServiceManager& manager = world.windows.serviceManager;
    c.setUp(manager.Service(kDatabase));
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (Strings{repair::kAsk, repair::kBackedUp, repair::kWarning}));
    EXPECT_EQ(OwedFor(kDatabase), c.taken ? 1 : 0);
    if (!c.taken) StopFromOutside(manager.Service(kDatabase));
    Poll(world.windows, 30);
    EXPECT_EQ(Count(manager, Start(kDatabase)), c.taken ? 1 : 0);
    EXPECT_EQ(Count(manager, Start(kListener)), 1) << "the listener comes back all the same";
    EXPECT_TRUE(OwedWorkList().empty());
    EXPECT_EQ(world.ui.clock2.running, RepairWatchRunning()) << "only the repair's watch keeps 时钟2 running";
  }
}

TEST(RefusedStop, AListenerThatDidNotTakeItsStopIsNamedAndLeftAlone) {
  for (const StopFailure& c : kFailures) {
    SCOPED_TRACE(c.what);
    repair::RepairWorld world;
    SimulatedServiceManager& manager = world.windows.serviceManager;
    c.setUp(manager.Service(kListener));
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    if (c.taken) {
      EXPECT_EQ(Shown(world.ui), (Strings{repair::kAsk, repair::kBackedUp, repair::kWarning}));
      Poll(world.windows, 30);
      EXPECT_EQ(Count(manager, Start(kListener)), 1);
      EXPECT_EQ(Count(manager, Start(kDatabase)), 1);
      continue;
    }
    EXPECT_EQ(Shown(world.ui),
              (Strings{repair::kAsk, repair::kBackedUp,
                       Box("监听配置文件已修改，但无法停止监听服务" + kListener + "，请手动重启该服务。", 16,
                           "监听修改失败")}))
        << "the refusal, and not the warning";
    EXPECT_EQ(Count(manager, Stop(kDatabase)), 0) << "the database is not touched";
    EXPECT_TRUE(OwedWorkList().empty());
    EXPECT_FALSE(world.ui.clock2.running);
    StopFromOutside(manager.Service(kListener));
    Poll(world.windows, 10);
    EXPECT_EQ(Count(manager, Start(kListener)), 0);
    EXPECT_EQ(world.Files().at(repair::kListenerOra), Fixture("listener_typical.newpc.ora"));
  }
}

// The database's stop is refused while a dependent stops, and owed; when
// it is sent again the database meets it in one of the ways.
TEST(RefusedStop, AnOwedStopThatEndsWithoutBeingTakenEndsTheStartOwedOnItsAccount) {
  for (const StopFailure& c : kFailures) {
    SCOPED_TRACE(c.what);
    repair::RepairWorld world;
    SimulatedServiceManager& manager = world.windows.serviceManager;
    manager.AddService(kWatch, kSimRunning).pendingDelay = 500;
    manager.AddDependency(kWatch, kDatabase);
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    ASSERT_EQ(Count(manager, Stop(kDatabase)), 1);
    ASSERT_EQ(OwedFor(kDatabase), 2) << "its stop and its start";
    // The owed work alone is watched here; the watch's verdict has tests of its own.
    EndRepairWatch();
    c.setUp(manager.Service(kDatabase));
    Poll(world.windows, 6);  // the dependent has stopped: the stop is sent again
    EXPECT_EQ(OwedFor(kDatabase), c.taken ? 1 : 0);
    if (!c.taken) StopFromOutside(manager.Service(kDatabase));
    Poll(world.windows, 30);
    EXPECT_EQ(Count(manager, Start(kDatabase)), c.taken ? 1 : 0);
    EXPECT_EQ(OwedFor(kDatabase), 0);
    EXPECT_EQ(world.ui.messages.size(), 4u) << "no further box";
  }
}

// A dependent that did not take its stop runs on and is never started by
// the tool; one that was stopping already comes back with its service.
TEST(RefusedStop, OnlyADependentThatTookItsStopIsStartedAgain) {
  for (const StopFailure& c : kFailures) {
    SCOPED_TRACE(c.what);
    SimulatedWindows windows;
    RecordingUi ui;
    SimulatedServiceManager& manager = windows.serviceManager;
    manager.AddService(kSql, kSimRunning);
    manager.AddService(kExpress, kSimRunning);
    manager.AddService(kAgent, kSimRunning);
    manager.AddDependency(kAgent, kSql);
    c.setUp(manager.Service(kAgent));
    if (!c.taken) ui.QueueAnswers({kAnswerOk});  // the box when the stop of MSSQLSERVER is given up
    StopSqlServices();
    RunClock2Periods(windows, ui, kDependentStopTicks + 5);
    EXPECT_FALSE(ui.clock2.running);
    EXPECT_TRUE(OwedWorkList().empty());
    EXPECT_EQ(manager.StateOf(kSql), c.taken ? kSimStopped : kSimRunning);
    if (!c.taken) StopFromOutside(manager.Service(kAgent));
    StartSqlServices();
    RunClock2Periods(windows, ui, 20);
    EXPECT_EQ(Count(manager, Start(kAgent)), c.taken ? 1 : 0);
    EXPECT_EQ(manager.StateOf(kAgent), c.taken ? kSimRunning : kSimStopped);
  }
}

// A dependent stopped for a service whose own stop is then refused comes
// back: the service runs on.
TEST(RefusedStop, WhatWasStoppedForAServiceThatRefusedItsStopComesBack) {
  repair::RepairWorld world;
  SimulatedServiceManager& manager = world.windows.serviceManager;
  manager.AddService(kWatch, kSimRunning).pendingDelay = 200;
  manager.AddDependency(kWatch, kDatabase);
  manager.Service(kDatabase).refusesStop = true;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  Poll(world.windows, 30);
  EXPECT_EQ(Count(manager, Stop(kWatch)), 1);
  EXPECT_EQ(Count(manager, Start(kWatch)), 1);
  EXPECT_EQ(manager.StateOf(kWatch), kSimRunning);
  EXPECT_EQ(Count(manager, Start(kDatabase)), 0);
  EXPECT_TRUE(OwedWorkList().empty());
}

}  // namespace
