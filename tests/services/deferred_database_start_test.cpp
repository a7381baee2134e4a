/*
 * Drives the start that ArmDeferredStart owes through 时钟2 ticks over the simulated service
 * manager. Arming records StartWhenStopped items for the database, and for the listener when
 * passed true, and sets the period to 100 ms without calling Windows. Each tick runs
 * StartDatabaseWhenStopped, which starts an owed service once it reports stopped and drops its
 * item. Once nothing is owed, the tick sets the period to 0, and no tick runs until the next
 * arming. A service never seen stopped keeps the poll running.
 */
#include "services/owed_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/program_values.h"
#include "services/clock2_ticks.h"
#include "services/service_control.h"
#include "support/recording_ui.h"
#include "support/service_names.h"
#include "support/simulated_windows.h"

namespace {

const std::string kStartListener = "start " + kListener;
const std::string kStartDatabase = "start " + kDatabase;

using Strings = std::vector<std::string>;


// The start of `name` is owed once it stops, once in the list.
bool StartOwed(const std::string& name) {
  // Exactly one matching StartWhenStopped item is wanted, so both a missing item and a duplicated
  // one give false; items of other kinds for the same service are not counted.
  return std::count_if(OwedWorkList().begin(), OwedWorkList().end(), [&](const OwedWork& item) {
           return item.kind == OwedKind::StartWhenStopped && std::string(item.service) == name;
         }) == 1;
}

// Running alone is not enough: the period must be the 100 ms that arming sets.
bool Armed(const RecordingUi& ui) { return ui.clock2.running && ui.clock2.period == 100; }

class Poll : public ::testing::Test {
 protected:
  // listenerServiceName is shared by the code under test, and an owed listener start is kept under
  // this name.
  Poll() { listenerServiceName = kListener; }

  // pendingDelay is how long a pending state lasts: with 450, a service stopping from 0 ms still
  // reports stopping at 400 ms and stopped at 500 ms.
  void Add(const std::string& name, std::int32_t state, int pendingDelay = 300) {
    windows.serviceManager.AddService(name, state).pendingDelay = pendingDelay;
  }
  int Run(int periods) { return RunClock2Periods(windows, ui, periods); }

  SimulatedWindows windows;
  RecordingUi ui;
};

TEST_F(Poll, ArmingSetsTheOwedStartsAndThePeriod) {
  ArmDeferredStart(true);
  EXPECT_TRUE(StartOwed(kDatabase));
  EXPECT_TRUE(StartOwed(kListener));
  EXPECT_EQ(ui.events, Strings{"timer2 100"});
  EXPECT_TRUE(Armed(ui));
  EXPECT_TRUE(windows.serviceManager.calls.empty()) << "arming asks Windows nothing";
}

// Run(10) gives 1 because the tick at 100 ms starts the database and sets the period to 0, so the
// other nine periods have no tick.
TEST_F(Poll, AlreadyStoppedDatabaseStartsOnTheFirstTickAndThePollEnds) {
  Add(kDatabase, kSimStopped);
  ArmDeferredStart(false);
  EXPECT_EQ(Run(10), 1);
  EXPECT_EQ(windows.serviceManager.requests, Strings{kStartDatabase});
  EXPECT_EQ(ui.events, (Strings{"timer2 100", "timer2 0"}));
  EXPECT_FALSE(StartOwed(kDatabase));
  EXPECT_EQ(windows.serviceManager.StateOf(kDatabase), kSimRunning);
}

TEST_F(Poll, WaitsWhileTheDatabaseIsStopping) {
  Add(kDatabase, kSimStopPending, 450);
  ArmDeferredStart(false);
  EXPECT_EQ(Run(4), 4);
  EXPECT_TRUE(windows.serviceManager.requests.empty());
  // The poll makes one status query per tick and sends no start while the service is stopping.
  EXPECT_EQ(windows.CallsStartingWith("QueryServiceStatus").size(), 4u);
  EXPECT_TRUE(Armed(ui));
  EXPECT_EQ(Run(1), 1);  // 500 ms: stopped
  EXPECT_EQ(windows.serviceManager.requests, Strings{kStartDatabase});
  EXPECT_FALSE(ui.clock2.running);
}

// Each case hides a stopped database from the poll, through its state, an unreadable status or its
// absence. All 50 ticks run, nothing is started, and the poll never switches itself off.
TEST(DeferredStart, ADatabaseThatNeverStopsIsWaitedForWithoutEnd) {
  struct Case {
    const char* what;
    bool present;
    std::int32_t state;
    bool unreadable;
  };
  const Case cases[] = {
      {"stop refused, still running", true, kSimRunning, false},
      {"paused", true, kSimPaused, false},
      {"stuck stopping", true, kSimStopPending, false},
      {"stopped, but its status cannot be read", true, kSimStopped, true},
      {"no such service", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedWindows windows;
    RecordingUi ui;
    if (c.present) {
      SimulatedService& service = windows.serviceManager.AddService(kDatabase, c.state);
      service.pendingDelay = kSimForever;
      service.statusUnreadable = c.unreadable;
    }
    ArmDeferredStart(false);
    EXPECT_EQ(RunClock2Periods(windows, ui, 50), 50);
    EXPECT_TRUE(windows.serviceManager.requests.empty());
    EXPECT_EQ(ui.events, Strings{"timer2 100"});
  }
}

// The start sent at 100 ms has finished by 300 ms. The later stop is left alone because the poll
// stays off until ArmDeferredStart runs again.
TEST_F(Poll, AfterItsStartThePollStaysOffUntilArmedAgain) {
  Add(kDatabase, kSimStopped, 200);
  ArmDeferredStart(false);
  Run(3);
  ASSERT_EQ(windows.serviceManager.StateOf(kDatabase), kSimRunning);
  ASSERT_EQ(SendServiceControl(kDatabase, 1), 1);
  EXPECT_EQ(Run(20), 0) << "no tick while the period is 0";
  EXPECT_EQ(windows.serviceManager.StateOf(kDatabase), kSimStopped);
  ArmDeferredStart(false);
  EXPECT_EQ(Run(20), 1);
  EXPECT_EQ(windows.serviceManager.requests, (Strings{kStartDatabase, "control 1 " + kDatabase, kStartDatabase}));
}

// With nothing owed, the one tick calls no service and only switches the poll off.
TEST_F(Poll, ATickWithNothingOwedOnlySwitchesThePollOff) {
  Add(kDatabase, kSimStopped);
  Add(kListener, kSimStopped);
  ui.SetTimerPeriod(TimerId::Clock2, 100);
  EXPECT_EQ(Run(5), 1);
  EXPECT_FALSE(ui.clock2.running);
  EXPECT_TRUE(windows.serviceManager.calls.empty());
}

// Arming with false owes only the database, so the stopped listener is never opened.
TEST_F(Poll, AListenerNotOwedIsNotLookedAt) {
  Add(kListener, kSimStopped);
  Add(kDatabase, kSimStopped);
  ArmDeferredStart(false);
  Run(3);
  EXPECT_EQ(windows.serviceManager.namesOpened, (Strings{kDatabase, kDatabase}));  // its query, its start
  EXPECT_EQ(windows.serviceManager.requests, Strings{kStartDatabase});
}

// The repair found its listener still stopping, so the listener's start is
// owed as well as the database's.
TEST(DeferredStart, AnOwedListenerStartsOnceStoppedAndThePollWaitsForBoth) {
  struct Case {
    const char* what;
    int listenerStops;  // ms until each reports stopped
    int databaseStops;
    Strings requests;
    int offAtTick;  // 0: still polling after 30 ticks
  };
  // Ticks come every 100 ms, so a 250 ms stop is first seen on tick 3 and a 450 ms stop on tick 5.
  // The poll goes off on the tick that starts the second service. When both are seen on one tick,
  // the database is started before the listener. An offAtTick of 0 marks a service stuck stopping.
  const Case cases[] = {
      {"listener first", 250, 450, {kStartListener, kStartDatabase}, 5},
      {"database first", 450, 250, {kStartDatabase, kStartListener}, 5},
      {"same tick", 250, 250, {kStartDatabase, kStartListener}, 3},
      {"listener stuck stopping", kSimForever, 150, {kStartDatabase}, 0},
      {"database stuck stopping", 150, kSimForever, {kStartListener}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedWindows windows;
    RecordingUi ui;
    listenerServiceName = kListener;
    windows.serviceManager.AddService(kListener, kSimStopPending).pendingDelay = c.listenerStops;
    windows.serviceManager.AddService(kDatabase, kSimStopPending).pendingDelay = c.databaseStops;
    ArmDeferredStart(true);
    int offAt = 0;
    for (int tick = 1; tick <= 30 && offAt == 0; ++tick)
      if (RunClock2Periods(windows, ui, 1) == 1 && !ui.clock2.running) offAt = tick;
    EXPECT_EQ(offAt, c.offAtTick);
    EXPECT_EQ(windows.serviceManager.requests, c.requests);
    EXPECT_EQ(StartOwed(kDatabase), c.databaseStops == kSimForever);
    EXPECT_EQ(StartOwed(kListener), c.listenerStops == kSimForever);
    // Once started (tick 2), a service is not looked at again: one query
    // on tick 1, a query and the start on tick 2.
    const Strings& opened = windows.serviceManager.namesOpened;
    const auto opens = [&](const std::string& name) { return std::count(opened.begin(), opened.end(), name); };
    if (c.listenerStops == kSimForever) {
      EXPECT_EQ(opens(kDatabase), 3);
    }
    if (c.databaseStops == kSimForever) {
      EXPECT_EQ(opens(kListener), 3);
    }
  }
}

// The second arming adds no item and no timer event, so the running poll is left as it was.
TEST_F(Poll, ArmingAgainOwesEachStartOnceAndLeavesThePollRunning) {
  Add(kListener, kSimStopPending, kSimForever);
  Add(kDatabase, kSimStopPending, kSimForever);
  ArmDeferredStart(true);
  Run(2);
  ArmDeferredStart(true);
  EXPECT_TRUE(StartOwed(kListener));
  EXPECT_TRUE(StartOwed(kDatabase));
  EXPECT_EQ(OwedWorkList().size(), 2u);
  EXPECT_EQ(ui.events, Strings{"timer2 100"});
  EXPECT_TRUE(Armed(ui));
}

}  // namespace
