// The service operations, the status report and the deferred start against
// Wine's real service manager, with the test service program installed
// under the four names the tool watches.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/platform_win.h"
#include "runtime/function_binding.h"
#include "runtime/program_values.h"
#include "services/owed_work.h"
#include "services/service_commands.h"
#include "services/service_control.h"
#include "services/status_report.h"
#include "support/recording_ui.h"

namespace {

const char* const kSqlServer = "MSSQLSERVER";
const char* const kSqlExpress = "MSSQL$SQLEXPRESS";
const char* const kListener = "OracleOraDb11g_home1TNSListener";
const char* const kDatabase = "OracleServiceORCL";
// The four names the tool watches. The suite's setup and teardown loop over them.
const char* const kAll[] = {kSqlServer, kSqlExpress, kListener, kDatabase};

// Holds the logs and a fake listener program. Created at suite start.
const std::string kFolder = "C:\\korvane-test";
// Where an Oracle home keeps its listener program.
const std::string kOracleBin = kFolder + "\\oracle\\BIN";

// Each service writes what it receives to a log named after it.
std::string LogPath(const std::string& name) { return kFolder + "\\" + name + ".log"; }

// The build passes the service program's path as the build machine sees it;
// Wine shows the host's root as drive Z:.
std::string ServiceProgram() {
  // An absolute host path such as "/build/svc.exe" becomes "Z:\build\svc.exe". Any other path, or
  // an empty one, is used unchanged.
  std::string path = KORVANE_TEST_SERVICE;
  if (!path.empty() && path[0] == '/') {
    for (char& c : path)
      if (c == '/') c = '\\';
    path = "Z:" + path;
  }
  return path;
}

// Full access, needed both to create services and to delete them.
SC_HANDLE OpenManager() { return OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS); }

DWORD RawState(SC_HANDLE service) {
  SERVICE_STATUS status{};
  // Returns 0 when the query fails. The SERVICE_* state values start at 1, so 0 never stands for a
  // real state.
  return QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

// Stops (if it runs) and deletes a service left by an earlier run.
void Remove(SC_HANDLE manager, const char* name) {
  // A missing service means there is nothing to remove.
  SC_HANDLE service = OpenServiceA(manager, name, SERVICE_ALL_ACCESS);
  if (service == nullptr) return;
  SERVICE_STATUS status{};
  // Stop is sent without checking the state first. If the service is already stopped, the failure
  // is ignored.
  ControlService(service, SERVICE_CONTROL_STOP, &status);
  // Waits at most 300 × 50 ms = 15 s. The service is deleted even if it has not stopped by then.
  for (int i = 0; i < 300 && RawState(service) != SERVICE_STOPPED; ++i) Sleep(50);
  DeleteService(service);
  CloseServiceHandle(service);
}

void Install(SC_HANDLE manager, const char* name, const std::string& imagePath) {
  // Removing first lets a service left by an earlier run, possibly with another command line, be
  // replaced without CreateServiceA failing.
  Remove(manager, name);
  // Demand start, so a service runs only when a test starts it.
  SC_HANDLE service = CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, imagePath.c_str(), nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
  // An ASSERT in a void helper ends only Install. The suite setup goes on to the next name.
  ASSERT_NE(service, nullptr) << "CreateServiceA(" << name << ") failed: " << GetLastError();
  CloseServiceHandle(service);
}

std::string CommandLine(const std::string& program, int startMs, int stopMs, const std::string& name) {
  // CommandLine("\"p\"", 1000, 1000, "MSSQLSERVER") gives "p" in quotes, then 1000 1000, then the
  // quoted log path C:\korvane-test\MSSQLSERVER.log.
  return program + " " + std::to_string(startMs) + " " + std::to_string(stopMs) + " \"" + LogPath(name) + "\"";
}

// The states a service passes through until it reaches `final`, each
// distinct state once, in order.
std::vector<ServiceState> WatchUntil(const char* name, ServiceState final, DWORD timeoutMs = 30000) {
  // Stops at `final` or at the timeout. Callers check back(), because after a timeout the last
  // state seen is not `final`.
  std::vector<ServiceState> seen;
  const DWORD begin = GetTickCount();
  // The subtraction is unsigned, so a counter that wraps around does not end the loop early.
  while (GetTickCount() - begin < timeoutMs) {
    const ServiceState state = QueryServiceState(name);
    // Only changes are recorded, so the many polls of one state count once.
    if (seen.empty() || seen.back() != state) seen.push_back(state);
    if (state == final) break;
    Sleep(20);
  }
  return seen;
}

std::string ReadLog(const std::string& name) {
  // When the log file does not exist, nothing is read and the result is empty.
  std::ifstream in(LogPath(name));
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class ServicesWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // CreateDirectoryA fails harmlessly if the folder is left over from an earlier run.
    CreateDirectoryA(kFolder.c_str(), nullptr);
    CreateDirectoryA((kFolder + "\\oracle").c_str(), nullptr);
    CreateDirectoryA(kOracleBin.c_str(), nullptr);
    const std::string program = ServiceProgram();
    // An Oracle listener's image path names its program without ".exe".
    ASSERT_TRUE(CopyFileA(program.c_str(), (kOracleBin + "\\TNSLSNR.exe").c_str(), FALSE)) << program;
    SC_HANDLE manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    // The program path is quoted in case it holds spaces.
    const std::string quoted = "\"" + program + "\"";
    Install(manager, kSqlServer, CommandLine(quoted, 1000, 1000, kSqlServer));
    // Zero start and stop times, so this service changes state at once.
    Install(manager, kSqlExpress, CommandLine(quoted, 0, 0, kSqlExpress));
    // The listener's image path names the copy without ".exe" and without quotes. kOracleBin has
    // no spaces in it.
    Install(manager, kListener, CommandLine(kOracleBin + "\\TNSLSNR", 200, 200, kListener));
    // A 4000 ms stop keeps this service stop-pending long enough for the status and deferred-start
    // tests.
    Install(manager, kDatabase, CommandLine(quoted, 200, 4000, kDatabase));
    CloseServiceHandle(manager);
  }

  static void TearDownTestSuite() {
    SC_HANDLE manager = OpenManager();
    // Removes only the four watched names. The agent test removes its own service.
    for (const char* name : kAll) Remove(manager, name);
    CloseServiceHandle(manager);
    for (const char* name : kAll) DeleteFileA(LogPath(name).c_str());
  }

  void SetUp() override {
    // Each test installs the platform before using the service functions.
    InstallPlatform(&platform_);
    // Each test starts with no logs, so a log shows only what that test sent.
    for (const char* name : kAll) DeleteFileA(LogPath(name).c_str());
  }

  void TearDown() override {
    // Every test leaves the four services stopped.
    for (const char* name : kAll) {
      // A service caught mid-start is waited for until it runs, so the stop below can reach it.
      if (QueryServiceState(name) == kServiceStartPending) WatchUntil(name, kServiceRunning);
      if (QueryServiceState(name) == kServiceRunning) SendServiceControl(name, kServiceControlStop);
      // Checked per name, so one stuck service does not hide the state of the others.
      EXPECT_EQ(WatchUntil(name, kServiceStopped).back(), kServiceStopped) << name;
    }
    ReleaseBoundLibraries();
    ResetProgram();
    // The platform is uninstalled last, after the program state that may use it is reset.
    InstallPlatform(nullptr);
  }

  Win32Platform platform_;
};

TEST_F(ServicesWin, ReadsEveryStateOfAStartAndAStop) {
  ASSERT_EQ(QueryServiceState(kSqlServer), kServiceStopped);
  EXPECT_EQ(StartServiceByName(kSqlServer), 1);
  // 2 is start pending and 4 is running, the standard SERVICE_* state values.
  EXPECT_EQ(WatchUntil(kSqlServer, kServiceRunning), (std::vector<ServiceState>{2, 4}));
  // Returns 1 even though the service already runs.
  EXPECT_EQ(StartServiceByName(kSqlServer), 1) << "handed to Windows, though it runs already";
  EXPECT_EQ(QueryServiceState(kSqlServer), kServiceRunning);
  // Control 1 is the standard stop control.
  EXPECT_EQ(SendServiceControl(kSqlServer, 1), 1);
  // 3 is stop pending and 1 is stopped.
  EXPECT_EQ(WatchUntil(kSqlServer, kServiceStopped), (std::vector<ServiceState>{3, 1}));
  EXPECT_EQ(SendServiceControl(kSqlServer, 1), 1) << "handed to Windows, though it is stopped";
  EXPECT_EQ(QueryServiceState(kSqlServer), kServiceStopped);
}

TEST_F(ServicesWin, MissingServiceAndEmptyNameGiveZero) {
  // An unknown name and an empty name must give 0 from all three calls.
  for (const char* name : {"KorvaneNoSuchService", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(QueryServiceState(name), 0);
    EXPECT_EQ(StartServiceByName(name), 0);
    EXPECT_EQ(SendServiceControl(name, 1), 0);
  }
}

TEST_F(ServicesWin, RefusedControlCodesReachNothing) {
  ASSERT_EQ(StartServiceByName(kSqlExpress), 1);
  ASSERT_EQ(WatchUntil(kSqlExpress, kServiceRunning).back(), kServiceRunning);
  // Each of these codes returns 0. The empty log then shows that the service never received any of
  // them.
  for (std::int32_t control : {4, 0, 6, 128}) EXPECT_EQ(SendServiceControl(kSqlExpress, control), 0) << control;
  EXPECT_EQ(QueryServiceState(kSqlExpress), kServiceRunning);
  EXPECT_EQ(ReadLog(kSqlExpress), "");
  // The log does see what is sent.
  EXPECT_EQ(SendServiceControl(kSqlExpress, 1), 1);
  EXPECT_EQ(WatchUntil(kSqlExpress, kServiceStopped).back(), kServiceStopped);
  EXPECT_EQ(ReadLog(kSqlExpress), "control 1\n");
}

TEST_F(ServicesWin, StatusTextOfARealMix) {
  // The report takes the listener's name from this value.
  listenerServiceName = kListener;
  for (const char* name : {kSqlServer, kListener, kDatabase}) {
    ASSERT_EQ(StartServiceByName(name), 1) << name;
    ASSERT_EQ(WatchUntil(name, kServiceRunning).back(), kServiceRunning) << name;
  }
  // The database stays stop-pending for its 4 s stop while the report is built.
  ASSERT_EQ(SendServiceControl(kDatabase, 1), 1);  // stops slowly: 4 s
  // RecordingUi captures the status texts, messages and clock state that the code under test
  // reports.
  RecordingUi ui;
  RefreshStatusReport();
  // One refresh must produce exactly one text.
  ASSERT_EQ(ui.statusTexts.size(), 1u);
  EXPECT_EQ(ui.statusTexts[0],
            "\r\nSQL——MSSQLSERVER-已启动\r\n\r\n"
            "SQL——MSSQL$SQLEXPRESS-已停止\r\n\r\n"
            "Oracle——OracleOraDb11g_home1TNSListener-已启动\r\n\r\n"
            "Oracle——OracleServiceORCL-正在停止中，请稍后...\r\n\r\n");
}

TEST_F(ServicesWin, DeferredStartBringsTheDatabaseBackOnceStopped) {
  ASSERT_EQ(StartServiceByName(kDatabase), 1);
  ASSERT_EQ(WatchUntil(kDatabase, kServiceRunning).back(), kServiceRunning);
  ASSERT_EQ(SendServiceControl(kDatabase, 1), 1);
  RecordingUi ui;
  // Must leave clock2 running. The loop below depends on that.
  ArmDeferredStart(false);
  int ticks = 0;
  // Each pass is one simulated tick: a 100 ms pause, then StartDatabaseWhenStopped. The loop ends
  // when clock2 stops or after 30 s.
  for (const DWORD begin = GetTickCount(); ui.clock2.running && GetTickCount() - begin < 30000; ++ticks) {
    Sleep(100);
    StartDatabaseWhenStopped();
  }
  EXPECT_FALSE(ui.clock2.running);
  // A 4 s stop at 100 ms a tick should take about 40 ticks. More than 10 shows the start waited
  // for the stop.
  EXPECT_GT(ticks, 10) << "the poll waited for the 4 s stop";
  const std::vector<ServiceState> after = WatchUntil(kDatabase, kServiceRunning);
  EXPECT_EQ(after.back(), kServiceRunning);
  // Watching starts just after the loop, so the first state seen must be start pending: the start
  // had only just begun.
  EXPECT_EQ(after.front(), kServiceStartPending);
}

// SQL Server Agent depends on MSSQLSERVER. Wine's service manager records
// the dependency; what it makes of it is measured here.
TEST_F(ServicesWin, AgentDependingOnSqlServerIsStoppedFirstAndStartedAfter) {
  const char* const kAgent = "SQLSERVERAGENT";
  SC_HANDLE manager = OpenManager();
  Remove(manager, kAgent);
  const std::string command = CommandLine("\"" + ServiceProgram() + "\"", 200, 1500, kAgent);
  // The dependency list is double-null-terminated: the explicit \0 plus the literal's own
  // terminator.
  SC_HANDLE created = CreateServiceA(manager, kAgent, kAgent, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr,
                                     "MSSQLSERVER\0", nullptr, nullptr);
  ASSERT_NE(created, nullptr) << GetLastError();
  CloseServiceHandle(created);
  CloseServiceHandle(manager);
  DeleteFileA(LogPath(kAgent).c_str());

  ASSERT_EQ(StartServiceByName(kSqlServer), 1);
  ASSERT_EQ(WatchUntil(kSqlServer, kServiceRunning).back(), kServiceRunning);
  ASSERT_EQ(StartServiceByName(kAgent), 1);
  ASSERT_EQ(WatchUntil(kAgent, kServiceRunning).back(), kServiceRunning);

  std::vector<Text> dependents;
  // The results are printed so the run's log shows what the service manager reported.
  const bool listed = ListActiveDependents(kSqlServer, dependents);
  std::printf("EnumDependentServicesA(MSSQLSERVER, SERVICE_ACTIVE): %s, %d name(s)%s%s\n",
              listed ? "succeeds" : "fails", static_cast<int>(dependents.size()), dependents.empty() ? "" : ": ",
              dependents.empty() ? "" : dependents[0].c_str());
  // Wine 8 names no dependents (EnumDependentServicesA succeeds with none)
  // and no dependencies (QueryServiceConfigA's lpDependencies is empty);
  // Windows names Agent. The tool stops Agent either way.
  std::vector<Text> needs;
  const bool read = ListDependencies(kAgent, needs);
  std::printf("QueryServiceConfigA(SQLSERVERAGENT): %s, %d dependency name(s)\n", read ? "succeeds" : "fails",
              static_cast<int>(needs.size()));
  EXPECT_TRUE(listed);
  // Either answer is accepted: no dependents, or exactly the agent.
  EXPECT_TRUE(dependents.empty() || dependents == std::vector<Text>{kAgent});
  EXPECT_TRUE(needs.empty() || needs == std::vector<Text>{kSqlServer});

  RecordingUi ui;
  // Must stop the agent as well as MSSQLSERVER.
  StopSqlServices();
  EXPECT_TRUE(ui.messages.empty()) << "Agent goes without a question";
  // The agent received exactly one stop control.
  EXPECT_EQ(ReadLog(kAgent), "control 1\n");
  const DWORD begin = GetTickCount();
  // Runs the same tick loop as the deferred-start test, bounded at 20 s.
  while (ui.clock2.running && GetTickCount() - begin < 20000) {
    Sleep(100);
    StartDatabaseWhenStopped();
  }
  EXPECT_EQ(WatchUntil(kAgent, kServiceStopped).back(), kServiceStopped);
  EXPECT_EQ(WatchUntil(kSqlServer, kServiceStopped).back(), kServiceStopped);

  // Starting again must bring back both services, the agent included.
  StartSqlServices();
  for (const DWORD again = GetTickCount(); ui.clock2.running && GetTickCount() - again < 20000;) {
    Sleep(100);
    StartDatabaseWhenStopped();
  }
  // clock2 must have stopped within the bound.
  EXPECT_FALSE(ui.clock2.running);
  EXPECT_EQ(WatchUntil(kSqlServer, kServiceRunning).back(), kServiceRunning);
  EXPECT_EQ(WatchUntil(kAgent, kServiceRunning).back(), kServiceRunning);

  manager = OpenManager();
  // The agent is not among the four names, so suite teardown would not remove it. It is removed
  // here.
  Remove(manager, kAgent);
  CloseServiceHandle(manager);
}

}  // namespace
