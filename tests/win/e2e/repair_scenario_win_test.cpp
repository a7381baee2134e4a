// The listener repair on the demo machine, as the administrator goes
// through it: the boxes one after the other, and after each what is on
// disk and what the services do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "loopback_win.h"
#include "scenario_win.h"

namespace e2e {
namespace {

const std::string kNetworkAdmin = std::string(demo::Machine().oracleHome) + "\\NETWORK\\ADMIN";

std::string Live(const char* path) { return demo::ReadBytes(path); }

// When the file was last written; 0 when it cannot be read.
ULONGLONG WrittenAt(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

class Repair : public Scenario {
 protected:
  // Runs a whole repair that goes well, from the click to the database
  // running again.
  void RepairAndAwaitRestart() {
    RepairThroughItsBoxes(*tool_);
    if (HasFatalFailure()) return;
    AwaitRestartAndNoMoreBoxes();
  }
  // The same for a repair that finds the files naming this computer
  // already: it says so and restarts only on OK.
  void RepairNothingAndRestartAnyway() {
    ASSERT_TRUE(tool_->Click(kRepairButton));
    ExpectBoxAndAnswerOk(QuestionBox());
    ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
    ExpectBoxAndAnswerOk(NothingToChangeBox(kHostName, demo::Machine().listenerOraPath));
    ExpectBoxAndAnswerOk(WarningBox());
    if (HasFatalFailure()) return;
    AwaitRestartAndNoMoreBoxes(true);
  }
  // The verdict comes once both run again: answered, as the administrator
  // must before the window takes another click.
  void AwaitRestartAndNoMoreBoxes(bool restartOnly = false) {
    const StatusTrail trail = AwaitRestart(*tool_, {demo::kListener, demo::kDatabase});
    ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool_->Status());
    AwaitVerdict(SuccessVerdictBox("NEWPC:1521", restartOnly));
    ExpectNoMoreBoxes();
  }
};

// The listener stand-in's log as the listener of the fixtures writes it
// (ADR_BASE_LISTENER = C:\app\Administrator), and the lines of it after
// `fromMs` (NowMs) that hold `what`, with their times.
const char kListenerLog[] = "C:\\app\\Administrator\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log";

std::vector<ULONGLONG> LoggedAt(const std::string& what, ULONGLONG fromMs) {
  std::vector<ULONGLONG> times;
  const std::string log = demo::ReadBytes(kListenerLog);
  std::size_t begin = 0;
  while (begin < log.size()) {
    std::size_t end = log.find('\n', begin);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(begin, end - begin);
    begin = end + 1;
    SYSTEMTIME at{};
    unsigned year, month, day, hour, minute, second, ms;
    if (line.find(what) == std::string::npos ||
        std::sscanf(line.c_str(), "%4u-%2u-%2u %2u:%2u:%2u.%3u", &year, &month, &day, &hour, &minute, &second, &ms) != 7)
      continue;
    at.wYear = static_cast<WORD>(year);
    at.wMonth = static_cast<WORD>(month);
    at.wDay = static_cast<WORD>(day);
    at.wHour = static_cast<WORD>(hour);
    at.wMinute = static_cast<WORD>(minute);
    at.wSecond = static_cast<WORD>(second);
    at.wMilliseconds = static_cast<WORD>(ms);
    const ULONGLONG time = LocalMs(at);
    if (time >= fromMs) times.push_back(time);
  }
  return times;
}

// The listener is down, as on a renamed server: it started on files naming
// OLDPC, which does not resolve, and stopped again. The repair brings it
// back on NEWPC and says so once it takes connections.
TEST_F(Repair, TheRoadOfOneRepair) {
  const char* listener = demo::Machine().serviceNames[demo::kListener];
  ASSERT_TRUE(demo::StopAndWait(listener, 60000));
  ASSERT_FALSE(demo::StartAndWait(listener, 60000)) << "the listener starts on files naming OLDPC";
  EXPECT_EQ(demo::ExitCodeOf(listener), 12545u);
  EXPECT_NE(demo::ReadBytes(kListenerLog).find("TNS-12545: cannot resolve the host OLDPC of OLDPC:1521"),
            std::string::npos);
  demo::ClearLogs();
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  States shown{};
  ASSERT_TRUE(gui::WaitFor([&] { return tool.ShownStates(&shown) && shown == States{4, 4, 1, 4}; }, kBoxTimeoutMs))
      << Shown(tool.Status());
  EXPECT_TRUE(gui::TakeScreenshot("main-window-listener-stopped", gui::OuterRect(tool.Window()), 16, 60000))
      << "no screenshot (KORVANE_SCREENSHOT_DIR, scripts/wine-gui.sh)";

  ServiceWatch watch;
  SYSTEMTIME clicked{};
  GetLocalTime(&clicked);
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());

  // The backup is written before it is reported, in a numbered folder of
  // its own and as the latest copies; the live files are not yet.
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  SYSTEMTIME reported{};
  GetLocalTime(&reported);
  ExpectFirstBackup(clicked, reported);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_);
  Answer(backupDone, IDOK);

  // Both files name NEWPC wherever they named OLDPC and are otherwise
  // byte for byte as they were; the stopped listener gets no stop, the
  // database no request yet.
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles) << "nothing left beside them";
  EXPECT_EQ(demo::LogOf(kListenerName), "");
  EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[demo::kDatabase]), "");
  EXPECT_EQ(demo::StateOf(demo::Machine().serviceNames[demo::kDatabase]), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_TRUE(gui::TakeScreenshot("repair-warning", gui::OuterRect(warning.box), 16, 60000));
  const ULONGLONG warned = NowMs();
  Answer(warning, IDOK);
  if (HasFatalFailure()) return;

  // The database stops and the poll of 时钟2 starts it again; the listener
  // starts, on NEWPC now. The box shows each step.
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << "not a status text: " << Shown(trail.malformed.front());
  EXPECT_TRUE(IsOneRestart(trail.PathOf(demo::kDatabase))) << ::testing::PrintToString(trail.PathOf(demo::kDatabase));

  // The verdict, once the listener has run for 3 s, its address has taken
  // a connection and the database runs; timed for scripts/bench.sh.
  ULONGLONG boxAt = 0;
  ASSERT_TRUE(gui::WaitFor(
      [&] {
        if (gui::FindMessageBox(tool.Id()) == nullptr) return false;
        boxAt = NowMs();
        return true;
      },
      kVerdictTimeoutMs, 2));
  const ULONGLONG listenerRan = watch.FirstSeenAt(demo::kListener, SERVICE_RUNNING, warned);
  const ULONGLONG databaseRan = watch.FirstSeenAt(demo::kDatabase, SERVICE_RUNNING, warned);
  const std::vector<ULONGLONG> accepted = LoggedAt("Connection accepted from", warned);
  ASSERT_FALSE(accepted.empty()) << "the tool connected to NEWPC:1521 before its verdict";
  const ULONGLONG last = std::max({listenerRan + 3000, databaseRan, accepted.back()});
  EXPECT_GT(listenerRan, 0u);
  EXPECT_GT(databaseRan, 0u);
  const long long latency = static_cast<long long>(boxAt) - static_cast<long long>(last);
  // After the warning was answered: when the listener ran, ran for 3 s,
  // the database ran, and the tool's connection was accepted.
  std::printf("verdict-latency %lld ms (after the warning: listener running %llu ms, for 3 s %llu ms, database "
              "running %llu ms, connection accepted %llu ms, verdict %llu ms)\n",
              latency, listenerRan - warned, listenerRan + 3000 - warned, databaseRan - warned,
              accepted.back() - warned, boxAt - warned);
  RecordProperty("verdict_latency_ms", std::to_string(latency));
  const gui::MessageBoxView verdict = tool.WaitForBox();
  EXPECT_TRUE(gui::TakeScreenshot("repair-verdict", gui::OuterRect(verdict.box), 16, 60000));
  AwaitVerdict(SuccessVerdictBox());
  ExpectNoMoreBoxes();

  // The scenario connects where the listener now listens, as a client would.
  const std::vector<std::string> addresses = Resolve(kHostName);
  ASSERT_FALSE(addresses.empty()) << "NEWPC does not resolve (scripts/newpc-loopback.sh)";
  for (const std::string& address : addresses) EXPECT_TRUE(Accepts(address, kListenerPort)) << address;

  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(demo::Machine().serviceNames[which]);
    const std::vector<int> seen = AsPath(watch.Seen(which));
    if (which == demo::kListener) {
      EXPECT_EQ(seen, (std::vector<int>{SERVICE_STOPPED, SERVICE_START_PENDING, SERVICE_RUNNING}));
    } else if (which == demo::kDatabase) {
      EXPECT_TRUE(IsOneRestart(seen)) << ::testing::PrintToString(seen);
    } else {
      EXPECT_EQ(seen, std::vector<int>{SERVICE_RUNNING});
    }
    EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[which]), which == demo::kDatabase ? "control 1\n" : "")
        << "one stop request, to the database";
  }
  EXPECT_EQ(FilesIn(RunFolder()), (std::vector<std::string>{"Oracle配置备份", "korvane.exe"}));
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);

  // 时钟2 has switched itself off: a database stopped now stays stopped.
  const char* database = demo::Machine().serviceNames[demo::kDatabase];
  ASSERT_TRUE(demo::StopAndWait(database, 60000));
  Sleep(2000);
  EXPECT_EQ(demo::StateOf(database), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_TRUE(tool.ShownStates(&shown));
  EXPECT_EQ(shown, (States{4, 4, 4, 1}));
  ExpectNoMoreBoxes(0);
}

TEST_F(Repair, CancelInTheFirstBoxTouchesNothing) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  ServiceWatch watch;
  ASSERT_TRUE(tool.Click(kRepairButton));
  const gui::MessageBoxView question = ExpectBox(QuestionBox());
  Answer(question, IDCANCEL);
  ExpectNoMoreBoxes(3000);

  EXPECT_EQ(FilesIn(RunFolder()), std::vector<std::string>{"korvane.exe"}) << "no backup folder";
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerOra_);
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), tnsnamesOra_);
  EXPECT_EQ(FilesIn(kNetworkAdmin), kConfigFiles);
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(demo::Machine().serviceNames[which]);
    EXPECT_EQ(AsPath(watch.Seen(which)), std::vector<int>{SERVICE_RUNNING});
    EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[which]), "");
  }
}

// A tnsnames.ora longer than one read buffer, repaired twice.
class SecondRepair : public Repair {
 protected:
  const char* TnsnamesFixture() const override { return "tnsnames_long.ora"; }
};

TEST_F(SecondRepair, EachRepairKeepsItsFolderTheFirstHoldingTheOriginalFiles) {
  StartTool();
  if (HasFatalFailure()) return;
  const std::string listenerAfter = Fixture("listener_typical.newpc.ora");
  const std::string tnsnamesAfter = Fixture("tnsnames_long.newpc.ora");
  SYSTEMTIME start{};
  GetLocalTime(&start);

  RepairAndAwaitRestart();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerAfter);
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), tnsnamesAfter) << "whole, not cut at 10000 bytes";
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesOra_);

  // The second finds both files naming NEWPC: it writes neither, says so,
  // and restarts on OK.
  const ULONGLONG listenerWritten = WrittenAt(demo::Machine().listenerOraPath);
  const ULONGLONG tnsnamesWritten = WrittenAt(demo::Machine().tnsnamesOraPath);
  Sleep(50);
  RepairNothingAndRestartAnyway();
  if (HasFatalFailure()) return;
  EXPECT_EQ(WrittenAt(demo::Machine().listenerOraPath), listenerWritten);
  EXPECT_EQ(WrittenAt(demo::Machine().tnsnamesOraPath), tnsnamesWritten);
  SYSTEMTIME end{};
  GetLocalTime(&end);
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  ASSERT_EQ(backup.size(), 4u) << ::testing::PrintToString(backup);
  EXPECT_TRUE(IsNumberedFolder(backup[0], 1, start, end));
  EXPECT_TRUE(IsNumberedFolder(backup[1], 2, start, end));
  EXPECT_EQ(std::vector<std::string>(backup.begin() + 2, backup.end()), kConfigFiles);
  // The first holds the files as they were before any repair, the second as
  // the first repair left them, and so do the latest copies.
  const std::string first = BackupFolder() + "\\" + backup[0];
  const std::string second = BackupFolder() + "\\" + backup[1];
  EXPECT_EQ(FilesIn(first), kConfigFiles);
  EXPECT_EQ(demo::ReadBytes(first + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(first + "\\tnsnames.ora"), tnsnamesOra_);
  EXPECT_EQ(FilesIn(second), kConfigFiles);
  EXPECT_EQ(demo::ReadBytes(second + "\\listener.ora"), listenerAfter);
  EXPECT_EQ(demo::ReadBytes(second + "\\tnsnames.ora"), tnsnamesAfter);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\listener.ora"), listenerAfter);
  EXPECT_EQ(demo::ReadBytes(BackupFolder() + "\\tnsnames.ora"), tnsnamesAfter);
  EXPECT_EQ(Live(demo::Machine().listenerOraPath), listenerAfter) << "NEWPC stays NEWPC";
  EXPECT_EQ(Live(demo::Machine().tnsnamesOraPath), tnsnamesAfter);
  EXPECT_EQ(demo::LogOf(demo::Machine().serviceNames[demo::kDatabase]), "control 1\ncontrol 1\n");
}

TEST_F(Repair, ClosingTheWindowWhileTheDatabaseAwaitsItsStartLeavesItStopped) {
  ToolRun& tool = StartTool();
  if (HasFatalFailure()) return;
  RepairThroughItsBoxes(tool);
  if (HasFatalFailure()) return;

  // Closed while the database is still stopping: 时钟2 waits for it, so
  // the tool asks first; OK closes it.
  const char* database = demo::Machine().serviceNames[demo::kDatabase];
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_STOP_PENDING));
  tool.PressCloseBox();
  const gui::MessageBoxView question = ExpectBox(CloseQuestionBox());
  EXPECT_TRUE(CancelIsDefault(question));
  Answer(question, IDOK);
  DWORD exitCode = 1234;
  ASSERT_TRUE(tool.WaitForExit(30000, &exitCode)) << "the tool still runs after its close was confirmed";
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(demo::LogOf(database), "control 1\n") << "the database was asked to stop";
  ASSERT_TRUE(ReachesState(demo::kDatabase, SERVICE_STOPPED));
  // Well beyond the poll's period: nobody starts it any more.
  Sleep(3000);
  EXPECT_EQ(demo::StateOf(database), static_cast<DWORD>(SERVICE_STOPPED));
}

}  // namespace
}  // namespace e2e
