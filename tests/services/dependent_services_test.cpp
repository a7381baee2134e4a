// Stopping what depends on a service, starting it again, and the owed work
// of 时钟2, over the simulated service manager, which refuses a stop while a
// dependent has not stopped, as Windows does.
#include "services/dependent_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "runtime/program_values.h"
#include "services/clock2_ticks.h"
#include "listener/repair_watch.h"
#include "services/owed_work.h"
#include "services/service_commands.h"
#include "services/service_control.h"
#include "support/text_compare.h"
#include "support/recording_ui.h"
#include "support/service_names.h"
#include "support/simulated_windows.h"

namespace {

using Strings = std::vector<std::string>;

// StopSqlServices and StartSqlServices act on kSql and kExpress; SqlWithAgent makes kAgent depend
// on kSql.
const std::string kSql = "MSSQLSERVER";
const std::string kExpress = "MSSQL$SQLEXPRESS";
const std::string kAgent = "SQLSERVERAGENT";

// These build requests in the form the simulated manager records them; control 1 is the stop code
// these tests pass to SendServiceControl.
std::string Stop(const std::string& name) { return "control 1 " + name; }
std::string Start(const std::string& name) { return "start " + name; }

// This is the question shown before third-party dependents are stopped, with several names joined
// by CRLF, formatted by Box together with its flags and caption as Shown reports it.
std::string Question(const std::string& service, const std::string& names) {
  return Box("以下服务依赖于" + service + "，将一并停止：\r\n" + names, 49, "询问？");
}
// This is the warning given when an owed stop is abandoned because a named dependent still runs.
std::string GivenUp(const std::string& service, const std::string& dependent) {
  return Box(service + "无法停止：依赖它的服务" + dependent + "仍在运行。", 16, "警告");
}

class Dependents : public ::testing::Test {
 protected:
  Dependents() { listenerServiceName = kListener; }

  // Returns the added service so a test can set more of its behaviour, such as refusesStop.
  SimulatedService& Add(const std::string& name, std::int32_t state, int pendingDelay = 300) {
    SimulatedService& service = windows.serviceManager.AddService(name, state);
    service.pendingDelay = pendingDelay;
    return service;
  }
  // From then on the manager refuses a stop of `on` while `dependent` has not stopped, and lists
  // it among the active dependents unless dependentsNeverListed is set.
  void DependsOn(const std::string& dependent, const std::string& on) {
    windows.serviceManager.AddDependency(dependent, on);
  }
  // The SQL pair running, Agent with it.
  void SqlWithAgent(int agentStops = 300) {
    Add(kSql, kSimRunning);
    Add(kExpress, kSimRunning);
    Add(kAgent, kSimRunning, agentStops);
    DependsOn(kAgent, kSql);
  }

  // 100 ms pass, then 时钟2 ticks if it runs. Returns how many ticks ran.
  int Run(int periods) { return RunClock2Periods(windows, ui, periods); }
  // Runs the poll until it stops (at most `limit` periods).
  void RunOut(int limit = 600) {
    // Each pass runs one period; the default limit allows at most 60 s of simulated time, which is
    // enough for a 2000 ms pending stop.
    for (int i = 0; i < limit && ui.clock2.running; ++i) Run(1);
  }

  const Strings& Requests() const { return windows.serviceManager.requests; }
  std::int32_t State(const std::string& name) { return windows.serviceManager.StateOf(name); }
  // Counts how often one exact request was sent, so a resend shows as 2.
  long Count(const std::string& request) const { return std::count(Requests().begin(), Requests().end(), request); }
  Strings Boxes() const { return Shown(ui); }

  SimulatedWindows windows;
  RecordingUi ui;
};

// A needs nothing, B needs A, C needs B, and Other needs A but is stopped. Listing A's dependents
// gives C before B and skips Other. Each stop is refused with kErrorDependentServicesRunning until
// every service that needs it has finished stopping, which takes 100 ms here.
TEST(SimulatedServiceManager, RefusesAStopWhileADependentHasNotStoppedAndListsDependentsDeepestFirst) {
  SimulatedWindows windows;
  SimulatedServiceManager& manager = windows.serviceManager;
  manager.AddService("A", kSimRunning).pendingDelay = 100;
  manager.AddService("C", kSimRunning).pendingDelay = 100;
  manager.AddService("B", kSimRunning).pendingDelay = 100;
  manager.AddService("Other", kSimStopped);
  manager.AddDependency("B", "A");
  manager.AddDependency("C", "B");
  manager.AddDependency("Other", "A");

  std::vector<Text> dependents;
  ASSERT_TRUE(ListActiveDependents("A", dependents));
  EXPECT_EQ(dependents, (std::vector<Text>{"C", "B"})) << "a stopped dependent is not active";
  EXPECT_EQ(SendServiceControlWithRefusal("A", 1).refusal, kErrorDependentServicesRunning);
  // A refused control still counts as sent: SendServiceControl returns 1, and only the WithRefusal
  // form shows the refusal.
  EXPECT_EQ(SendServiceControl("A", 1), 1) << "still handed over";
  EXPECT_EQ(SendServiceControlWithRefusal("C", 1).refusal, 0u);
  EXPECT_EQ(SendServiceControlWithRefusal("B", 1).refusal, kErrorDependentServicesRunning) << "C is stopping";
  manager.AdvanceTime(100);
  EXPECT_EQ(SendServiceControlWithRefusal("B", 1).refusal, 0u);
  EXPECT_EQ(SendServiceControlWithRefusal("A", 1).refusal, kErrorDependentServicesRunning) << "B is stopping";
  manager.AdvanceTime(100);
  EXPECT_EQ(SendServiceControlWithRefusal("A", 1).refusal, 0u);
  EXPECT_EQ(SendServiceControlWithRefusal("A", 1).refusal, 1061u) << "already stopping";
  EXPECT_TRUE(ListActiveDependents("A", dependents));
  EXPECT_TRUE(dependents.empty());
  EXPECT_FALSE(ListActiveDependents("NoSuchService", dependents));
}

// Agent is stopped first, with no box. The kSql stop is refused while Agent stops, and the poll,
// armed at 100 ms, sends it again once Agent has stopped.
TEST_F(Dependents, StopSqlWithAgentRunningStopsAgentFirstWithoutAQuestionThenStartSqlBringsBothBack) {
  SqlWithAgent();
  StopSqlServices();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Requests(), (Strings{Stop(kAgent), Stop(kSql), Stop(kExpress)}));
  EXPECT_EQ(State(kSql), kSimRunning) << "refused while Agent stops";
  EXPECT_EQ(ui.events, (Strings{"wait cursor", "timer2 100", "restore cursor"}))
      << "the deferred stop counts as handed over";

  // Agent's 300 ms stop is still pending at 100 ms and 200 ms, so neither tick resends the kSql
  // stop.
  EXPECT_EQ(Run(2), 2);
  EXPECT_EQ(Count(Stop(kSql)), 1) << "not sent again while Agent is still stopping";
  Run(1);  // 300 ms: Agent has stopped
  EXPECT_EQ(Count(Stop(kSql)), 2);
  EXPECT_EQ(State(kSql), kSimStopPending);
  EXPECT_FALSE(ui.clock2.running) << "nothing else owed";
  EXPECT_TRUE(OwedWorkList().empty());
  Run(5);
  ASSERT_EQ(State(kSql), kSimStopped);
  ASSERT_EQ(State(kExpress), kSimStopped);

  windows.serviceManager.requests.clear();
  ui.events.clear();
  // The tool stopped Agent, so starting the pair owes Agent's start, which the poll sends once
  // kSql runs.
  StartSqlServices();
  EXPECT_EQ(Requests(), (Strings{Start(kSql), Start(kExpress)}));
  EXPECT_EQ(ui.events, (Strings{"wait cursor", "timer2 100", "restore cursor"}));
  RunOut();
  EXPECT_EQ(Requests(), (Strings{Start(kSql), Start(kExpress), Start(kAgent)})) << "Agent once MSSQLSERVER runs";
  Run(5);
  EXPECT_EQ(State(kAgent), kSimRunning);
  EXPECT_EQ(State(kSql), kSimRunning);
  EXPECT_TRUE(Boxes().empty());

  // Agent is started once for the stop that the tool made.
  windows.serviceManager.requests.clear();
  StartSqlServices();
  RunOut();
  EXPECT_EQ(Requests(), (Strings{Start(kSql), Start(kExpress)}));
}

// Wine's manager names no dependents, nor what a service needs; the
// instance's Agent still goes with it, unless its configuration names
// other services it needs and not this one.
TEST_F(Dependents, WhereTheManagerNamesNoDependentsTheInstancesAgentStillGoes) {
  // With no dependents listed, SQLAgent$SQLEXPRESS is still stopped and later started with
  // kExpress. kAgent, which depends only on AcmeOther, is neither stopped nor started.
  windows.serviceManager.dependentsNeverListed = true;
  Add(kSql, kSimRunning);
  Add(kExpress, kSimRunning);
  Add("SQLAgent$SQLEXPRESS", kSimRunning);
  // Refused while its Agent stops, unlisted: the owed stop waits for the
  // Agent it stopped.
  DependsOn("SQLAgent$SQLEXPRESS", kExpress);
  Add("AcmeOther", kSimRunning);
  Add(kAgent, kSimRunning);  // its configuration names nothing but AcmeOther
  DependsOn(kAgent, "AcmeOther");
  StopSqlServices();
  EXPECT_TRUE(Boxes().empty());
  // No Agent is stopped ahead of kSql here, so its stop goes first. The express instance's Agent
  // is stopped just before kExpress.
  EXPECT_EQ(Requests(), (Strings{Stop(kSql), Stop("SQLAgent$SQLEXPRESS"), Stop(kExpress)}));
  RunOut();
  Run(5);
  EXPECT_EQ(State(kExpress), kSimStopped);
  StartSqlServices();
  RunOut();
  Run(5);
  EXPECT_EQ(Count(Start("SQLAgent$SQLEXPRESS")), 1);
  EXPECT_EQ(State("SQLAgent$SQLEXPRESS"), kSimRunning);
  EXPECT_EQ(Count(Stop(kAgent)) + Count(Start(kAgent)), 0);
}

// Agent was already stopped, so no stop is sent to it and no start is owed; starting the pair
// later leaves Agent stopped.
TEST_F(Dependents, ADependentStoppedByOtherMeansStaysStopped) {
  SqlWithAgent();
  windows.serviceManager.Service(kAgent).state = kSimStopped;  // the administrator stopped it
  StopSqlServices();
  EXPECT_EQ(Requests(), (Strings{Stop(kSql), Stop(kExpress)}));
  Run(5);
  StartSqlServices();
  RunOut();
  Run(10);
  EXPECT_EQ(Count(Start(kAgent)), 0);
  EXPECT_EQ(State(kAgent), kSimStopped);
  EXPECT_FALSE(ui.clock2.running);
}

TEST_F(Dependents, StartSqlWhileAgentIsStillStoppingEndsTheOwedStopAndBringsAgentBack) {
  // Agent takes 2000 ms to stop, so after 300 ms the kSql stop is still owed when the pair is
  // started. That start ends the owed stop and owes Agent's start instead, which is sent once
  // Agent finally reports stopped.
  SqlWithAgent(2000);
  StopSqlServices();
  Run(3);
  ASSERT_EQ(State(kAgent), kSimStopPending);
  ASSERT_EQ(State(kSql), kSimRunning);

  StartSqlServices();
  RunOut();
  Run(30);
  EXPECT_EQ(Count(Stop(kSql)), 1) << "no later tick stops the MSSQLSERVER the user just started";
  EXPECT_EQ(State(kSql), kSimRunning);
  EXPECT_EQ(Count(Start(kAgent)), 1) << "Agent comes back once it has stopped";
  EXPECT_EQ(State(kAgent), kSimRunning);
  EXPECT_FALSE(ui.clock2.running);
  EXPECT_TRUE(OwedWorkList().empty());
}

TEST_F(Dependents, AChainOfTwoDependentsStopsDeepestFirstAndComesBackInStartOrder) {
  // AcmeJobWatch needs Agent, which needs MSSQLSERVER.
  SqlWithAgent(200);
  Add("AcmeJobWatch", kSimRunning, 200);
  DependsOn("AcmeJobWatch", kAgent);
  ui.QueueAnswers({kAnswerOk});
  StopSqlServices();
  EXPECT_EQ(Boxes(), Strings{Question(kSql, "AcmeJobWatch")}) << "Agent goes without a question";
  // Stops go deepest first. The first stops of Agent and kSql are refused while what needs them is
  // still stopping, so each is sent twice.
  EXPECT_EQ(Requests(), (Strings{Stop("AcmeJobWatch"), Stop(kAgent), Stop(kSql), Stop(kExpress)}));
  RunOut();
  Run(5);
  for (const std::string& name : {kSql, kAgent, std::string("AcmeJobWatch"), kExpress})
    EXPECT_EQ(State(name), kSimStopped) << name;
  EXPECT_EQ(Count(Stop(kAgent)), 2);
  EXPECT_EQ(Count(Stop(kSql)), 2);

  windows.serviceManager.requests.clear();
  StartSqlServices();  // the manager fails the test if a dependent is started before what it needs runs
  RunOut();
  // Starts come in the reverse order, each one after the service it needs is running.
  EXPECT_EQ(Requests(), (Strings{Start(kSql), Start(kExpress), Start(kAgent), Start("AcmeJobWatch")}));
  Run(5);
  EXPECT_EQ(State("AcmeJobWatch"), kSimRunning);
  EXPECT_EQ(Boxes().size(), 1u) << "no question when starting";
}

TEST_F(Dependents, ADependentThatWillNotStopIsReportedOnceAfterThirtySeconds) {
  SqlWithAgent();
  windows.serviceManager.Service(kAgent).refusesStop = true;
  StopSqlServices();
  // Agent refuses its stop, so the kSql stop stays owed. Up to tick kDependentStopTicks-1 nothing
  // is shown, and the next tick gives the stop up with a single box.
  EXPECT_EQ(Run(kDependentStopTicks - 1), kDependentStopTicks - 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Count(Stop(kSql)), 1);
  ui.QueueAnswers({kAnswerOk});
  Run(1);
  EXPECT_EQ(Boxes(), Strings{GivenUp(kSql, kAgent)});
  // The poll is off before the box: its own message loop runs on.
  const auto box = std::find(ui.events.begin(), ui.events.end(),
                             "message " + kSql + "无法停止：依赖它的服务" + kAgent + "仍在运行。");
  const auto off = std::find(ui.events.begin(), ui.events.end(), "timer2 0");
  EXPECT_LT(off, box);
  EXPECT_TRUE(OwedWorkList().empty());
  // Once the stop is given up, 100 more periods send no further kSql stop, and kSql keeps running.
  Run(100);
  EXPECT_EQ(Count(Stop(kSql)), 1);
  EXPECT_EQ(State(kSql), kSimRunning);
}

// Windows still refuses once the dependents the tool stopped have stopped:
// one it could not see runs. Said at once, not after waiting.
TEST_F(Dependents, AStopStillRefusedOnceItsDependentsStoppedIsReportedAtOnce) {
  SqlWithAgent();
  // AcmeUnlisted depends on kSql but is never listed, while Agent is still stopped with kSql. On
  // tick 3 Agent has stopped and the resent kSql stop is refused again. Because every dependent
  // the tool stopped is gone, the warning comes on that tick without the usual wait.
  windows.serviceManager.dependentsNeverListed = true;
  Add("AcmeUnlisted", kSimRunning);
  DependsOn("AcmeUnlisted", kSql);
  StopSqlServices();
  EXPECT_EQ(Requests(), (Strings{Stop(kAgent), Stop(kSql), Stop(kExpress)}));
  Run(2);
  EXPECT_TRUE(Boxes().empty());
  ui.QueueAnswers({kAnswerOk});
  Run(1);  // Agent has stopped: sent again, refused again
  EXPECT_EQ(Count(Stop(kSql)), 2);
  EXPECT_EQ(Boxes(), Strings{Box(kSql + "无法停止：依赖它的服务仍在运行。", 16, "警告")})
      << "no name is given for a dependent nobody named";
  EXPECT_EQ(State("AcmeUnlisted"), kSimRunning);
  // MSSQLSERVER runs on: the Agent stopped for it comes back.
  RunOut();
  Run(5);
  EXPECT_EQ(Count(Start(kAgent)), 1);
  EXPECT_EQ(State(kAgent), kSimRunning);
  EXPECT_EQ(Count(Stop(kSql)), 2);
  EXPECT_TRUE(OwedWorkList().empty());
}

// StopOracleServices stops the listener first and then asks once about both database dependents.
// Only OK stops them and the database. Cancel, or a box that is not shown, leaves the database
// side running and the wait cursor unrestored.
TEST_F(Dependents, AThirdPartyDependentIsStoppedOnlyAfterAnOk) {
  struct Case {
    const char* what;
    std::int32_t answer;
    bool stopped;
  };
  const Case cases[] = {
      {"OK", kAnswerOk, true},
      {"Cancel", kAnswerCancel, false},
      {"box not shown", kAnswerNotShown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedWindows windows;
    RecordingUi ui;
    listenerServiceName = kListener;
    SimulatedServiceManager& manager = windows.serviceManager;
    manager.AddService(kListener, kSimRunning);
    manager.AddService(kDatabase, kSimRunning).pendingDelay = 200;
    manager.AddService("AcmeOraWatch", kSimRunning).pendingDelay = 200;
    manager.AddService("AcmeOraReport", kSimRunning).pendingDelay = 200;
    manager.AddDependency("AcmeOraWatch", kDatabase);
    manager.AddDependency("AcmeOraReport", kDatabase);
    ui.QueueAnswers({c.answer});
    StopOracleServices();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Box(ui.messages[0].text, ui.messages[0].flags, ui.messages[0].caption),
              Question(kDatabase, "AcmeOraWatch\r\nAcmeOraReport"));
    if (c.stopped) {
      EXPECT_EQ(manager.requests,
                (Strings{Stop(kListener), Stop("AcmeOraWatch"), Stop("AcmeOraReport"), Stop(kDatabase)}));
      EXPECT_EQ(ui.events.back(), "restore cursor");
    } else {
      EXPECT_EQ(manager.requests, Strings{Stop(kListener)}) << "nothing of the database is stopped";
      EXPECT_EQ(ui.events.back(), "message " + std::string(ui.messages[0].text)) << "the cursor stays";
      EXPECT_FALSE(ui.clock2.running);
    }
    RunClock2Periods(windows, ui, 10);
    EXPECT_EQ(manager.StateOf(kDatabase), c.stopped ? kSimStopped : kSimRunning);
    EXPECT_EQ(manager.StateOf("AcmeOraWatch"), c.stopped ? kSimStopped : kSimRunning);
    EXPECT_FALSE(ui.clock2.running);
  }
}

TEST_F(Dependents, ABoxRaisedFromATickIsShownOnceWhileFurtherTicksRunTheRestOnce) {
  SqlWithAgent();
  windows.serviceManager.Service(kAgent).refusesStop = true;
  // A repair's database start is owed too, due while the box is open.
  Add(kDatabase, kSimStopPending, kDependentStopTicks * 100 + 150);
  StopSqlServices();
  ArmDeferredStart(false);
  Run(kDependentStopTicks - 1);
  ASSERT_EQ(Count(Start(kDatabase)), 0);

  int nestedTicks = 0;
  // Stands in for the box's own message loop: each nested pass advances 100 ms and runs a tick
  // while the outer tick is still showing the box.
  ui.whileMessageOpen = [&] {
    for (int i = 0; i < 5; ++i) {  // the box's own loop dispatches ticks
      windows.serviceManager.AdvanceTime(100);
      ++nestedTicks;
      StartDatabaseWhenStopped();
    }
  };
  ui.QueueAnswers({kAnswerOk});
  Run(1);
  EXPECT_EQ(nestedTicks, 5);
  EXPECT_EQ(Boxes(), Strings{GivenUp(kSql, kAgent)}) << "the given-up stop is not looked at again";
  EXPECT_EQ(Count(Stop(kSql)), 1);
  EXPECT_EQ(Count(Start(kDatabase)), 1) << "the start owed beside it runs once";
  EXPECT_TRUE(OwedWorkList().empty());
}

// 按钮4 while a repair still owes the Oracle starts: the poll must not undo
// the administrator's stop. Only a stop of the same pair ends owed starts.
TEST_F(Dependents, OnlyAStopOfTheSamePairEndsOwedStarts) {
  struct Case {
    const char* button;
    void (*press)();
    bool startsEnded;
  };
  const Case cases[] = {
      {"按钮4", StopOracleServices, true},
      {"按钮3", StopSqlServices, false},
      {"按钮1", StartSqlServices, false},
      {"按钮2", StartOracleServices, false},
  };
  // Each case starts from a repair's state: the listener is stopping for 800 ms, the database for
  // 1500 ms, both starts are owed, and one tick has run at 100 ms. Then one button is pressed and
  // 50 periods run. Only StopOracleServices drops the owed starts and leaves both stopped; after
  // any other button the owed starts are carried out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SimulatedWindows windows;
    RecordingUi ui;
    listenerServiceName = kListener;
    SimulatedServiceManager& manager = windows.serviceManager;
    manager.AddService(kSql, kSimRunning);
    manager.AddService(kExpress, kSimRunning);
    // As a repair leaves them: both stopping, both starts owed.
    manager.AddService(kListener, kSimStopPending).pendingDelay = 800;
    manager.AddService(kDatabase, kSimStopPending).pendingDelay = 1500;
    ArmDeferredStart(true);
    manager.AdvanceTime(100);
    StartDatabaseWhenStopped();
    c.press();
    RunClock2Periods(windows, ui, 50);
    // Counts the starts of both Oracle services sent after the press.
    const long starts = std::count(manager.requests.begin(), manager.requests.end(), Start(kDatabase)) +
                        std::count(manager.requests.begin(), manager.requests.end(), Start(kListener));
    if (c.startsEnded) {
      EXPECT_EQ(starts, 0);
      EXPECT_EQ(manager.StateOf(kListener), kSimStopped);
      EXPECT_EQ(manager.StateOf(kDatabase), kSimStopped);
    } else {
      EXPECT_EQ(manager.StateOf(kListener), kSimRunning);
      EXPECT_EQ(manager.StateOf(kDatabase), kSimRunning);
    }
    EXPECT_FALSE(ui.clock2.running);
    EXPECT_TRUE(OwedWorkList().empty());
  }
}

TEST(RepairWithDependents, ADependentOfTheDatabaseIsAskedForStoppedFirstAndStartedAfterTheDatabase) {
  struct Case {
    const char* what;
    std::int32_t answer;
    Strings requests;  // made by the repair itself
    Strings later;     // made by the poll afterwards
  };
  const std::string kWatch = "AcmeOraWatch";
  // With OK, the repair stops the watch before the database, whose first stop is refused while the
  // watch stops. The poll then resends that stop, starts the database, and starts the watch after
  // it. With Cancel, neither the database nor the watch is touched.
  const Case cases[] = {
      {"OK", kAnswerOk, {Stop(kListener), Stop(kWatch), Stop(kDatabase), Start(kListener)},
       {Stop(kDatabase), Start(kDatabase), Start(kWatch)}},
      {"Cancel: the database runs on", kAnswerCancel, {Stop(kListener), Start(kListener)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    repair::RepairWorld world;
    SimulatedServiceManager& manager = world.windows.serviceManager;
    manager.AddService(kWatch, kSimRunning).pendingDelay = 200;
    manager.AddDependency(kWatch, kDatabase);
    manager.Service(kDatabase).pendingDelay = 200;
    // The first three answers go to the repair's own boxes; the fourth answers the question about
    // the database's dependent.
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, c.answer});
    world.ui.whileMessageOpen = [&] { manager.AdvanceTime(300); };  // the listener stops meanwhile
    RepairListener();
    world.ui.whileMessageOpen = nullptr;
    EXPECT_EQ(Shown(world.ui),
              (Strings{repair::kAsk, repair::kBackedUp, repair::kWarning, Question(kDatabase, kWatch)}));
    EXPECT_EQ(manager.requests, c.requests);
    // Ticks run for at most 30 periods, ending as soon as 时钟2 is off. The 1000 ms that follow let
    // the last starts finish before the states are read.
    for (int i = 0; i < 30 && world.ui.clock2.running; ++i) {
      manager.AdvanceTime(100);
      StartDatabaseWhenStopped();
    }
    manager.AdvanceTime(1000);
    // Keeps only the requests made after RepairListener returned.
    Strings later(manager.requests.begin() + static_cast<long>(c.requests.size()), manager.requests.end());
    EXPECT_EQ(later, c.later);
    EXPECT_EQ(manager.StateOf(kDatabase), kSimRunning);
    EXPECT_EQ(manager.StateOf(kWatch), kSimRunning);
    EXPECT_EQ(manager.StateOf(kListener), kSimRunning);
    EXPECT_TRUE(OwedWorkList().empty());
    EXPECT_EQ(world.ui.clock2.running, RepairWatchRunning()) << "only the repair's watch keeps 时钟2 running";
  }
}

TEST(RepairWithDependents, ARepairThatCannotStopTheListenerKeepsWhatAnEarlierRepairOwes) {
  repair::RepairWorld world;
  SimulatedServiceManager& manager = world.windows.serviceManager;
  manager.Service(kDatabase).state = kSimStopPending;
  manager.Service(kDatabase).pendingDelay = 500;
  // The earlier repair left the database stopping for 500 ms with its start owed. This repair's
  // listener then refuses its stop, which ends the repair with the failure box as the third box.
  ArmDeferredStart(false);  // as the earlier repair left it
  manager.Service(kListener).refusesStop = true;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  ASSERT_EQ(world.ui.messages.size(), 3u);
  EXPECT_EQ(world.ui.messages.back().caption, "监听修改失败");
  for (int i = 0; i < 10 && world.ui.clock2.running; ++i) {
    manager.AdvanceTime(100);
    StartDatabaseWhenStopped();
  }
  // The failed repair drops none of the earlier owed work, so the database is still started once.
  EXPECT_EQ(manager.requests, (Strings{Stop(kListener), Start(kDatabase)}));
  EXPECT_FALSE(world.ui.clock2.running);
}

// A Cancel is said as the administrator's choice, not as a refusal; an
// earlier repair's owed start stays owed.
TEST(RepairWithDependents, KeepingTheListenersDependentsLeavesTheListenerAndSaysSo) {
  repair::RepairWorld world;
  SimulatedServiceManager& manager = world.windows.serviceManager;
  manager.Service(kDatabase).state = kSimStopPending;
  ArmDeferredStart(false);
  manager.AddService("AcmeNetProbe", kSimRunning);
  manager.AddDependency("AcmeNetProbe", kListener);
  // The third answer cancels stopping AcmeNetProbe, which needs the listener, and the fourth
  // answers the closing warning.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel, kAnswerOk});
  RepairListener();
  // The closing box replaces the usual warning: it says the listener and its dependents were left
  // running by choice and must be restarted by hand for the change to take effect.
  EXPECT_EQ(Shown(world.ui),
            (Strings{repair::kAsk, repair::kBackedUp, Question(kListener, "AcmeNetProbe"),
                     Box("监听配置文件已修改。按您的选择，监听服务" + kListener +
                             "及依赖它的服务没有停止，仍在运行。请手动重启监听服务，修改才会生效。",
                         48, "警告")}));
  EXPECT_TRUE(manager.requests.empty());
  EXPECT_EQ(world.Files().at(repair::kListenerOra), Fixture("listener_typical.newpc.ora"));
  for (int i = 0; i < 10 && world.ui.clock2.running; ++i) {
    manager.AdvanceTime(100);
    StartDatabaseWhenStopped();
  }
  // Although the listener was left alone, the earlier repair's owed database start still runs.
  EXPECT_EQ(manager.requests, Strings{Start(kDatabase)});
  EXPECT_EQ(manager.StateOf(kListener), kSimRunning);
  EXPECT_EQ(manager.StateOf("AcmeNetProbe"), kSimRunning);
  EXPECT_FALSE(world.ui.clock2.running);
}

// With nothing rewritten, a Cancel there needs no word: nothing changed.
TEST(RepairWithDependents, KeepingTheListenersDependentsWhenNoFileChangedSaysNothingMore) {
  // The world starts with both files already in the new form, so the repair rewrites nothing.
  repair::RepairWorld world(Fixture("listener_typical.newpc.ora"), Fixture("tnsnames_aliases.newpc.ora"));
  SimulatedServiceManager& manager = world.windows.serviceManager;
  manager.AddService("AcmeNetProbe", kSimRunning);
  manager.AddDependency("AcmeNetProbe", kListener);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  const Strings shown = Shown(world.ui);
  ASSERT_EQ(shown.size(), 4u);
  // After Cancel on the listener's dependents, no box follows and nothing is stopped.
  EXPECT_EQ(shown.back(), Question(kListener, "AcmeNetProbe"));
  EXPECT_TRUE(manager.requests.empty());
  EXPECT_FALSE(world.ui.clock2.running);
}

}  // namespace
