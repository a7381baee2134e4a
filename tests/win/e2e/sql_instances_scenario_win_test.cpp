// The demo machine laid out as SQL Server servers of today
// (demo/machine/layouts.cpp), one program per layout:
// - "sqlnamed": named instances only, SQL2019 (automatic start, with its
//   Agent), REPORTS (manual start), OLD2008 (disabled) and the Windows
//   Internal Database MSSQL$MICROSOFT##WID, running;
// - "sqlprod": MSSQLSERVER and the named instance PROD, no Express.
// The real korvane.exe shows MSSQLSERVER and MSSQL$SQLEXPRESS while its
// start-up notice is open, then the two instances the layout puts in the
// SQL lines, byte for byte; 停止SQL服务 then 启动SQL服务 stop and start
// exactly those (and SQL2019's Agent), as the demo machine's request log
// shows, and leave every other instance as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "scenario_win.h"

namespace e2e {
namespace {

constexpr DWORD kChangeTimeoutMs = 60000;

struct Expected {
  const char* layout;
  std::string sqlLines;     // the two SQL lines with both services running
  std::string stopLog;      // the request log of 停止SQL服务
  std::vector<std::string> startLog;  // that of 启动SQL服务, sorted
  std::string lastStart;    // what must start last, or nothing
  std::vector<const char*> leftRunning;  // services of the layout the tool must not touch
  std::vector<const char*> leftStopped;
};

const Expected kExpected[] = {
    {"sqlnamed",
     "\r\nSQL——MSSQL$SQL2019-已启动\r\n\r\nSQL——MSSQL$REPORTS-已启动\r\n\r\n",
     "SQLAgent$SQL2019 control 1\nMSSQL$SQL2019 control 1\nMSSQL$REPORTS control 1\n",
     {"MSSQL$REPORTS start", "MSSQL$SQL2019 start", "SQLAgent$SQL2019 start"},
     "SQLAgent$SQL2019 start",
     {"MSSQL$MICROSOFT##WID"},
     {"MSSQL$OLD2008"}},
    {"sqlprod",
     "\r\nSQL——MSSQLSERVER-已启动\r\n\r\nSQL——MSSQL$PROD-已启动\r\n\r\n",
     "MSSQLSERVER control 1\nMSSQL$PROD control 1\n",
     {"MSSQL$PROD start", "MSSQLSERVER start"},
     "",
     {},
     {}},
};

const Expected& ForThisLayout() {
  for (const Expected& expected : kExpected)
    if (std::string(expected.layout) == demo::Machine().name) return expected;
  ADD_FAILURE() << "no expectations for the layout " << demo::Machine().name;
  return kExpected[0];
}

std::vector<std::string> Lines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string OracleLines() {
  return "Oracle——OracleOraDb11g_home1TNSListener-已启动\r\n\r\nOracle——OracleServiceORCL-已启动\r\n\r\n";
}

class SqlInstances : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    // The layout's further services (an Agent, the instances the tool leaves
    // alone) run as on the server, but for a disabled one.
    std::string error;
    ASSERT_TRUE(demo::StartLayoutServices(kChangeTimeoutMs, &error)) << error;
    demo::ClearLogs();
  }
  void ExpectUntouched(const Expected& expected) {
    for (const char* name : expected.leftRunning)
      EXPECT_EQ(demo::StateOf(name), static_cast<DWORD>(SERVICE_RUNNING)) << name;
    for (const char* name : expected.leftStopped)
      EXPECT_EQ(demo::StateOf(name), static_cast<DWORD>(SERVICE_STOPPED)) << name;
  }
};

TEST_F(SqlInstances, ShowsTheLayoutsInstancesAndStopsAndStartsExactlyThose) {
  const Expected& expected = ForThisLayout();
  std::string duringNotice;
  ToolRun& tool = StartTool(kListenerName, &duringNotice);
  if (HasFatalFailure()) return;
  // Before discovery the SQL lines show their starting services, which this
  // server does not have, and the listener's name is still empty.
  const bool hasDefault = std::string(demo::Machine().serviceNames[demo::kSqlServer]) == "MSSQLSERVER";
  EXPECT_EQ(Shown(duringNotice),
            Shown(std::string("\r\nSQL——MSSQLSERVER-") + (hasDefault ? "已启动" : "无服务") +
                  "\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\nOracle——-无服务\r\n\r\n"
                  "Oracle——OracleServiceORCL-已启动\r\n\r\n"));

  States shown{};
  ASSERT_TRUE(gui::WaitFor([&] { return tool.ShownStates(&shown) && shown == States{4, 4, 4, 4}; }, kBoxTimeoutMs))
      << Shown(tool.Status());
  EXPECT_EQ(Shown(tool.Status()), Shown(expected.sqlLines + OracleLines())) << "byte for byte";
  EXPECT_TRUE(gui::TakeScreenshot(std::string(demo::Machine().name) + "-main-window", gui::OuterRect(tool.Window()),
                                  16, 60000));

  ASSERT_TRUE(tool.Click("停止SQL服务"));
  StatusTrail trail = tool.WatchStatus(
      [](const States& states) { return states[demo::kSqlServer] == 1 && states[demo::kSqlExpress] == 1; },
      kChangeTimeoutMs);
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << "not a status text: " << Shown(trail.malformed.front());
  EXPECT_TRUE(ReachesState(demo::kSqlServer, SERVICE_STOPPED));
  EXPECT_TRUE(ReachesState(demo::kSqlExpress, SERVICE_STOPPED));
  EXPECT_EQ(demo::RequestLog(), expected.stopLog) << "the instances shown, each after its Agent, and nothing else";
  EXPECT_EQ(gui::FindMessageBox(tool.Id()), nullptr) << "an Agent goes without a question";
  ExpectUntouched(expected);

  demo::ClearLogs();
  ASSERT_TRUE(tool.Click("启动SQL服务"));
  trail = tool.WatchStatus(
      [](const States& states) { return states[demo::kSqlServer] == 4 && states[demo::kSqlExpress] == 4; },
      kChangeTimeoutMs);
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << "not a status text: " << Shown(trail.malformed.front());
  if (!expected.lastStart.empty()) {
    const std::string agent = expected.lastStart.substr(0, expected.lastStart.find(' '));
    EXPECT_TRUE(demo::WaitForState(agent.c_str(), SERVICE_RUNNING, kChangeTimeoutMs)) << agent;
  }
  const std::vector<std::string> starts = Lines(demo::RequestLog());
  EXPECT_EQ(Sorted(starts), expected.startLog);
  if (!expected.lastStart.empty() && !starts.empty()) {
    EXPECT_EQ(starts.back(), expected.lastStart) << "the Agent once its instance runs";
  }
  ExpectUntouched(expected);
  EXPECT_EQ(Shown(tool.Status()), Shown(expected.sqlLines + OracleLines()));
  ExpectNoMoreBoxes();
}

}  // namespace
}  // namespace e2e
