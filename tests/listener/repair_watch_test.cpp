// The watch of a repair and its verdict, over the simulated Windows and its
// network, in which 100 ms pass per tick of 时钟2 unless a case says more.
#include "listener/repair_watch.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/close_question.h"
#include "listener/listener_repair.h"
#include "listener/watch_world.h"
#include "services/owed_work.h"
#include "services/service_commands.h"

namespace {

using namespace repair;

// The listener log path that the failure message names; only the case that adds a file here
// expects the verdict to name it, so the other stop cases show no log line.
const std::string kLog = "C:\\app\\Administrator\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log";

// listener.ora with a second TCP address of the listener beside OLDPC's.
std::string WithSecondAddress(const std::string& host, const std::string& port = "1521") {
  // Inserts a second TCP address for the given host directly after OLDPC's address and before the
  // closing parentheses, so it relies on the fixture containing that exact text; the port defaults
  // to the listener's usual 1521.
  return Replaced(Fixture("listener_typical.ora"), "(HOST = OLDPC)(PORT = 1521))",
                  "(HOST = OLDPC)(PORT = 1521))\r\n      (ADDRESS = (PROTOCOL = TCP)(HOST = " + host +
                      ")(PORT = " + port + "))");
}

// The three boxes the repair itself shows before the watch begins; each case asserts these first
// and then compares only what follows them.
const std::vector<std::string> kRepairBoxes = {kAsk, kBackedUp, kWarning};

// With ticks of 250 ms: the listener, started as the watch begins, runs
// 300 ms later and is seen so on the second tick; 3 s on, it is steady.
constexpr int kListenerSteadyMs = 2 * 250 + 3000;

// One row of the table that the loop below runs; each row gets a fresh world, a repair, and then
// 1500 periods of the watch.
struct WatchCase {
  const char* name;
  // Adjusts the simulated services or network before the repair; nullptr leaves the default world,
  // in which the repair succeeds.
  std::function<void(WatchWorld&)> setUp;
  // Called before the tick of each period (a click, a close).
  std::function<void(WatchWorld&, int)> during;
  // Empty when a pressed button ends the watch without any box, as in the 按钮4 and 按钮2 rows.
  std::vector<std::string> afterRepair;  // every box after the repair's own
  // Answers for the boxes after the repair's own boxes, taken in order.
  std::initializer_list<std::int32_t> laterAnswers;
  // A busy machine's late ticks: the limits stay seconds all the same.
  int msPerTick = 100;
  // When set, the first box after the repair's appears this long after the
  // watch began, at most one tick later.
  int verdictAfterMs = -1;
};

TEST(RepairWatch, GivesOneVerdictWhenAllIsDecided) {
  // Builds a `during` hook that calls a button's handler in exactly one period; the handlers take
  // no world argument, so they act on the tool's shared state.
  const auto pressAt = [](int when, void (*handler)()) {
    return [when, handler](WatchWorld&, int period) {
      if (period == when) handler();
    };
  };
  const WatchCase cases[] = {
      {"success", nullptr, nullptr, {Success("修复完成", "NEWPC:1521")}, {kAnswerOk}},
      {"the listener stops again after its start",
       [](WatchWorld& w) {
         // The service stops 1 s after it runs, so the watch sees it stop again.
         w.windows.serviceManager.Service(kListener).runsForMs = 1000;
         w.windows.fileSystem.AddFile(kLog, "TNS-12545");
         // With NEWPC refusing, the stop is explained by the log or the second host rather than by
         // "held by another program", which the following case expects.
         w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Refuses, 0});
       },
       nullptr,
       {Failure({"监听服务" + kListener + "启动后又停止了。", "监听日志：" + kLog})},
       {kAnswerOk}},
      {"the listener never starts",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kListener).startDelay = kSimForever; },
       nullptr,
       {Failure({"监听服务" + kListener + "在120秒内没有启动。"})},
       {kAnswerOk}},
      {"another program holds the address",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kListener).runsForMs = 1000; },
       nullptr,
       {Failure({"监听服务" + kListener + "启动后又停止了。", "NEWPC:1521已被其他程序占用。"})},
       {kAnswerOk}},
      {"a second host that does not resolve, asked of DNS in the background",
       [](WatchWorld& w) {
         w.windows.serviceManager.Service(kListener).runsForMs = 1000;
         w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Refuses, 0});
         // The second host is looked up in the background, with a delay of 2000 ms in the
         // simulation, and is not found.
         w.windows.network.SetName("GHOST", {SimLookup::NotFound, {}, 2000});
       },
       nullptr,
       {Failure({"监听服务" + kListener + "启动后又停止了。", "GHOST无法解析。"})},
       {kAnswerOk}},
      {"a second host that resolves elsewhere only",
       [](WatchWorld& w) {
         w.windows.serviceManager.Service(kListener).runsForMs = 1000;
         w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Refuses, 0});
         // The name resolves, but to an address that is not this computer's, so the verdict says
         // so and no connect is made to it.
         w.windows.network.SetName("GHOST", {SimLookup::Resolves, {"192.0.2.9"}, 500});
       },
       nullptr,
       {Failure({"监听服务" + kListener + "启动后又停止了。", "GHOST解析到的不是本机的地址。"})},
       {kAnswerOk}},
      {"a second host Windows 7 cannot look up in the background",
       [](WatchWorld& w) { w.windows.network.SetName("GHOST", {SimLookup::NotInBackground, {}, 0}); },
       nullptr,
       {Failure({"GHOST:1522未能检查：这个版本的Windows不能在后台解析该名称。"})},
       {kAnswerOk}},
      {"an address that refuses while the listener runs",
       [](WatchWorld& w) { w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Refuses, 0}); },
       nullptr,
       {Failure({"监听服务在运行，但NEWPC:1521无法连接（错误10061）。"})},
       {kAnswerOk}},
      {"an address that never answers: given up after 5 s",
       [](WatchWorld& w) { w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::NeverAnswers, 0}); },
       nullptr,
       {Failure({"监听服务在运行，但NEWPC:1521无法连接（错误10060）。"})},
       {kAnswerOk}},
      {"the listener stops while its address is checked: no line says it runs",
       [](WatchWorld& w) {
         // The listener stops after 3.5 s while the connect to an unanswering address still waits
         // out its 5 s, so the verdict reports only the stop and no connect error.
         w.windows.serviceManager.Service(kListener).runsForMs = 3500;
         w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::NeverAnswers, 0});
       },
       nullptr,
       {Failure({"监听服务" + kListener + "启动后又停止了。"})},
       {kAnswerOk}},
      {"a database that never starts",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kDatabase).startDelay = kSimForever; },
       nullptr,
       {Failure({"数据库服务" + kDatabase + "在120秒内没有启动。"})},
       {kAnswerOk}},
      {"a database that stops again",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kDatabase).runsForMs = 1000; },
       nullptr,
       {Failure({"数据库服务" + kDatabase + "启动后又停止了。"})},
       {kAnswerOk}},
      {"按钮4 pressed while the connect runs",
       [](WatchWorld& w) { w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::NeverAnswers, 0}); },
       pressAt(45, StopOracleServices),
       {},
       {}},
      {"按钮2 pressed while the listener is watched", nullptr, pressAt(10, StartOracleServices), {}, {}},
      {"a second repair gets its first OK",
       [](WatchWorld& w) { w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::NeverAnswers, 0}); },
       pressAt(45, RepairListener),
       // Nothing left to replace: the restart is declined.
       {kAsk, kBackedUp, NothingToChange("NEWPC")},
       {kAnswerOk, kAnswerOk, kAnswerCancel}},
      {"a second repair cancelled in its question: the watch goes on",
       nullptr,
       pressAt(20, RepairListener),
       {kAsk, Success("修复完成", "NEWPC:1521")},
       {kAnswerCancel, kAnswerOk}},
      {"ticks of 250 ms: the listener never starts, given up after 120 s",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kListener).startDelay = kSimForever; },
       nullptr,
       {Failure({"监听服务" + kListener + "在120秒内没有启动。"})},
       {kAnswerOk},
       250,
       120000},
      {"ticks of 250 ms: a listener that runs 5 s is steady after 3 s",
       [](WatchWorld& w) { w.windows.serviceManager.Service(kListener).runsForMs = 5000; },
       nullptr,
       {Success("修复完成", "NEWPC:1521")},
       {kAnswerOk},
       250},
      {"ticks of 250 ms: an address that never answers is given up after 5 s",
       [](WatchWorld& w) { w.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::NeverAnswers, 0}); },
       nullptr,
       {Failure({"监听服务在运行，但NEWPC:1521无法连接（错误10060）。"})},
       {kAnswerOk},
       250,
       kListenerSteadyMs + 5000},
      {"ticks of 250 ms: a second host DNS never answers is given up after 60 s",
       [](WatchWorld& w) { w.windows.network.SetName("GHOST", {SimLookup::NeverAnswers, {}, 0}); },
       nullptr,
       {Failure({"GHOST无法解析。"})},
       {kAnswerOk},
       250,
       kListenerSteadyMs + 60000},
  };
  // The listener.ora depends on the case name: rows naming "second host" get GHOST as a second
  // address, on 1522 only for the Windows 7 row, whose message names GHOST:1522. Renaming a row
  // changes its setup.
  for (const WatchCase& c : cases) {
    const std::string listenerOra = std::string(c.name).find("second host") != std::string::npos
                                        ? WithSecondAddress("GHOST", std::string(c.name).find("Windows 7") != std::string::npos ? "1522" : "1521")
                                        : Fixture("listener_typical.ora");
    WatchWorld world(listenerOra);
    if (c.setUp) c.setUp(world);
    world.Repair();
    ASSERT_EQ(Shown(world.ui), kRepairBoxes) << c.name;
    // The watch begins when Repair returns; the verdict timing below is measured from this point.
    const std::uint64_t watchBegan = world.windows.tickCountMs;
    std::uint64_t firstBoxAt = 0;
    // Records when the first box after the repair's boxes opens; 0 means "not yet", which assumes
    // the simulated clock is past zero by then.
    world.ui.whileMessageOpen = [&] {
      if (firstBoxAt == 0) firstBoxAt = world.windows.tickCountMs;
    };
    world.ui.QueueAnswers(c.laterAnswers);
    // 1500 periods give 150 s at 100 ms per tick and 375 s at 250 ms per tick, so every limit up
    // to the 120 s start limit falls inside the run.
    world.Run(
        1500,
        [&](int period) {
          if (c.during) c.during(world, period);
        },
        c.msPerTick);
    // The verdict must appear in the tick that crosses the limit. For example, the 120000 ms row
    // with 250 ms ticks accepts a box from 120000 to 120249 ms after the watch began.
    if (c.verdictAfterMs >= 0) {
      EXPECT_GE(firstBoxAt, watchBegan + c.verdictAfterMs) << c.name;
      EXPECT_LT(firstBoxAt, watchBegan + c.verdictAfterMs + c.msPerTick) << c.name;
    }

    std::vector<std::string> expected = kRepairBoxes;
    expected.insert(expected.end(), c.afterRepair.begin(), c.afterRepair.end());
    EXPECT_EQ(Shown(world.ui), expected) << c.name;
    EXPECT_FALSE(RepairWatchRunning()) << c.name;
    // Both checks hold for every row, including those ended by a button or a second repair.
    EXPECT_FALSE(world.ui.clock2.running) << c.name << ": 时钟2 stops once the watch and the owed work are done";
    // Each connect is recorded as "address port"; " 152" matches 1521, 1522 and 1526, the only
    // ports the listener files here use.
    for (const std::string& connect : world.windows.network.connects)
      EXPECT_NE(connect.find(" 152"), std::string::npos) << c.name << ": only the listener's ports: " << connect;
  }
}

// Both files already name NEWPC, so the repair has nothing to replace but still restarts after the
// warning, and the verdict is titled as a restart.
TEST(RepairWatch, TheVerdictOfARestartAloneSaysSo) {
  WatchWorld world(Fixture("listener_typical.newpc.ora"), Fixture("tnsnames_aliases.newpc.ora"));
  world.Repair({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.QueueAnswers({kAnswerOk});
  world.Run(100);
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("NEWPC"), kWarning,
                                                        Success("重启完成", "NEWPC:1521")}));
}

// The second host resolves to two addresses, and only the one belonging to this computer is
// connected to. The names are looked up in the background while the ticks go on.
TEST(RepairWatch, ListsEveryAddressAndLooksNamesUpWithoutWaiting) {
  WatchWorld world(WithSecondAddress("dbhost.example.com", "1526"));
  world.windows.network.SetName("dbhost.example.com", {SimLookup::Resolves, {"192.0.2.9", "::1"}, 1500});
  // The loopback address accepts after 300 ms, so the second address passes and both addresses
  // appear in the success message, joined in file order.
  world.windows.network.SetEndpoint("::1", 1526, {SimEndpoint::Accepts, 300});
  world.Repair();
  world.ui.QueueAnswers({kAnswerOk});
  world.Run(100);
  EXPECT_EQ(Shown(world.ui).back(), Success("修复完成", "NEWPC:1521、dbhost.example.com:1526"));
  EXPECT_EQ(world.windows.network.localLookups, std::vector<std::string>{"NEWPC"}) << "this computer's own name";
  EXPECT_EQ(world.windows.network.lookups, std::vector<std::string>{"dbhost.example.com"});
  EXPECT_EQ(world.windows.network.connects, (std::vector<std::string>{"10.0.0.17 1521", "::1 1526"}))
      << "never an address of another computer";
  // The check only connects and sends nothing.
  EXPECT_EQ(world.windows.network.bytesSent, 0);
}

// Closing while a start is owed asks first; a box open when the verdict is
// ready holds it back until it closes.
TEST(RepairWatch, ClosingWhileAStartIsOwedAsksFirst) {
  // The exact box that closing must show while a service start is still owed.
  const std::string kCloseQuestion =
      Box("服务尚未全部启动，现在关闭本程序，您将需要手动启动服务。\r\n确定要关闭吗？", 49 + 256, "询问？");
  struct CloseCase {
    const char* name;
    std::int32_t answer;
    bool closes;
    std::vector<std::string> after;
  };
  const CloseCase cases[] = {
      {"OK closes; the verdict is lost with the window", kAnswerOk, true, {kCloseQuestion}},
      {"Cancel keeps the tool open, and the verdict waits for the box", kAnswerCancel, false,
       {kCloseQuestion, Success("修复完成", "NEWPC:1521")}},
  };
  for (const CloseCase& c : cases) {
    WatchWorld world;
    // The database takes 3 s to stop: its start stays owed meanwhile.
    world.windows.serviceManager.Service(kDatabase).pendingDelay = 3000;
    world.Repair();
    world.ui.QueueAnswers({c.answer});
    bool closed = false;
    int ticksInBox = 0;
    // Stands in for the question box's modal loop. It clears itself first so that no box opened
    // inside the loop re-enters it, and then lets 10 s pass, enough for the stop, the owed start
    // and the verdict to be ready.
    world.ui.whileMessageOpen = [&] {
      // The box's own loop: the watch decides everything meanwhile.
      world.ui.whileMessageOpen = nullptr;
      for (int i = 0; i < 100; ++i) {
        world.windows.serviceManager.AdvanceTime(100);
        // Inside the box, 时钟2's ticks are not run, so the owed start is driven directly.
        StartDatabaseWhenStopped();
        ++ticksInBox;
      }
    };
    closed = MayCloseMainWindow();
    EXPECT_EQ(closed, c.closes) << c.name;
    EXPECT_EQ(ticksInBox, 100) << c.name;
    // Only the question was added: a verdict ready while a box is open is held back and not shown
    // over it.
    EXPECT_EQ(Shown(world.ui).size(), kRepairBoxes.size() + 1) << c.name << ": no verdict over the question";
    if (!closed) {
      world.ui.QueueAnswers({kAnswerOk});
      // One period after Cancel is enough to show the held verdict.
      world.Run(1);
    } else {
      EndRepairWatch();  // the window and its timers are gone
    }
    std::vector<std::string> expected = kRepairBoxes;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Shown(world.ui), expected) << c.name;
  }
}

TEST(RepairWatch, NothingIsAskedOnClosingWhenNoStartIsOwed) {
  const std::pair<const char*, bool> cases[] = {{"no repair", false}, {"only the watch runs", true}};
  // The watch state is global, so each case ends it with EndRepairWatch before the next case
  // begins.
  for (const auto& [name, repaired] : cases) {
    WatchWorld world;
    if (repaired) {
      world.Repair();
      world.Run(10);  // the database's start has been made
      ASSERT_TRUE(RepairWatchRunning()) << name;
      // The 1 s run has already made the start, so only the watch is left and closing asks
      // nothing.
      ASSERT_FALSE(StartOwed()) << name;
    }
    EXPECT_TRUE(MayCloseMainWindow()) << name;
    EndRepairWatch();
  }
}

}  // namespace
