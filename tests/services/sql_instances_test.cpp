// Which SQL Server instances the two SQL lines show and 按钮3 and 按钮1 act
// on, settled at start-up from the service keys in the registry.
#include "services/sql_instances.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/program_values.h"
#include "services/clock2_ticks.h"
#include "services/service_commands.h"
#include "services/status_report.h"
#include "support/recording_ui.h"
#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

using Strings = std::vector<std::string>;

// The predefined HKEY_LOCAL_MACHINE handle value, under which Install writes the service keys.
constexpr std::uint32_t kLocalMachine = 0x80000002;
// Registry Start values of a service key: 2 automatic, 3 manual, 4 disabled. Discovery orders and
// filters named instances by them.
constexpr std::uint32_t kAutomatic = 2;
constexpr std::uint32_t kManual = 3;
constexpr std::uint32_t kDisabled = 4;

// A service as the registry and the service manager know it.
struct Service {
  std::string name;
  std::string imagePath;
  // The Start value as stored in the key, one of the three constants above.
  std::uint32_t start;
};

// As SQL Server setup registers an instance: the quoted program in the
// instance's folder, then -s and the instance name.
std::string SetupPath(const std::string& instance) {
  // Example: instance PROD gives the quoted sqlservr.exe path under MSSQL15.PROD, followed by
  // -sPROD.
  return "\"C:\\Program Files\\Microsoft SQL Server\\MSSQL15." + instance + "\\MSSQL\\Binn\\sqlservr.exe\" -s" +
         instance;
}
Service Instance(const std::string& instance, std::uint32_t start = kAutomatic) {
  // The default instance's service is named MSSQLSERVER itself; any other instance, e.g.
  // SQLEXPRESS, becomes MSSQL$SQLEXPRESS.
  return {instance == "MSSQLSERVER" ? instance : "MSSQL$" + instance, SetupPath(instance), start};
}
// For keys whose name or ImagePath does not follow setup, used to probe what discovery accepts or
// rejects.
Service WithPath(const std::string& name, const std::string& imagePath, std::uint32_t start = kAutomatic) {
  return {name, imagePath, start};
}

std::string StartValue(std::uint32_t start) {
  // A REG_DWORD is four little-endian bytes, so the value sits in the low byte and the rest are
  // zero: 3 becomes 03 00 00 00. Only values under 256 survive the cast to char, which covers the
  // constants above.
  return std::string{static_cast<char>(start), '\0', '\0', '\0'};
}

// Every service in its key (ImagePath as setup writes it, REG_EXPAND_SZ)
// and in the service manager: running unless disabled.
void Install(SimulatedWindows& windows, const std::vector<Service>& services) {
  for (const Service& service : services) {
    // Discovery reads each service's ImagePath and Start from its subkey under this path.
    const std::string key = "SYSTEM\\CurrentControlSet\\Services\\" + service.name;
    windows.SetRegistryText(kLocalMachine, key, "ImagePath", service.imagePath, kSimRegExpandSz);
    windows.SetRegistryValue(kLocalMachine, key, "Start", kSimRegDword, StartValue(service.start));
    // Disabled services are added stopped, so their lines can show the stopped word rather than
    // the no-service word.
    windows.serviceManager.AddService(service.name, service.start == kDisabled ? kSimStopped : kSimRunning);
  }
}

// The status text up to the listener's entry: the two SQL lines.
std::string SqlLines(const std::string& status) { return status.substr(0, status.find("Oracle——")); }

struct Installation {
  const char* what;
  std::vector<Service> services;
  // Exactly as RefreshStatusReport writes them, blank lines included; SqlLines cuts the text at
  // the Oracle part before comparing.
  std::string lines;  // the status text's two SQL lines
  // Also the names 按钮1 opens, first slot then second, whether or not a service exists under them.
  Strings actsOn;     // the services of the two lines, in their order
  // The stop requests in order; empty when neither line has an installed service.
  Strings stops;      // what 按钮3 asks of the service manager
};

// The rows together show the rules. MSSQLSERVER keeps the first line and MSSQL$SQLEXPRESS the
// second whenever they run sqlservr, even when disabled. A line whose service is absent goes to a
// named instance, automatic ones before manual ones and alpha before Beta among manual ones.
// Disabled named instances, the ## instances and keys not running sqlservr get no line. A line
// left free keeps its default name with the no-service word.
const Installation kInstallations[] = {
    {"none",
     {},
     "\r\nSQL——MSSQLSERVER-无服务\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {}},
    {"the default instance only",
     {Instance("MSSQLSERVER")},
     "\r\nSQL——MSSQLSERVER-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQLSERVER"}},
    {"Express only",
     {Instance("SQLEXPRESS")},
     "\r\nSQL——MSSQLSERVER-无服务\r\n\r\nSQL——MSSQL$SQLEXPRESS-已启动\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$SQLEXPRESS"}},
    {"both, with a named instance that finds no free line",
     {Instance("SQLEXPRESS", kManual), Instance("PROD"), Instance("MSSQLSERVER", kManual)},
     "\r\nSQL——MSSQLSERVER-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-已启动\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQLSERVER", "control 1 MSSQL$SQLEXPRESS"}},
    {"both disabled still keep their lines",
     {Instance("MSSQLSERVER", kDisabled), Instance("SQLEXPRESS", kDisabled), Instance("PROD")},
     "\r\nSQL——MSSQLSERVER-已停止\r\n\r\nSQL——MSSQL$SQLEXPRESS-已停止\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQLSERVER", "control 1 MSSQL$SQLEXPRESS"}},
    {"one named instance takes the first line",
     {Instance("SQL2019")},
     "\r\nSQL——MSSQL$SQL2019-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQL$SQL2019", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$SQL2019"}},
    {"two named: automatic start before manual, whatever the names",
     {Instance("APP", kManual), Instance("ZETA", kAutomatic)},
     "\r\nSQL——MSSQL$ZETA-已启动\r\n\r\nSQL——MSSQL$APP-已启动\r\n\r\n",
     {"MSSQL$ZETA", "MSSQL$APP"},
     {"control 1 MSSQL$ZETA", "control 1 MSSQL$APP"}},
    {"three named: the third is neither shown nor stopped",
     {Instance("Beta", kManual), Instance("ZED", kAutomatic), Instance("alpha", kManual)},
     "\r\nSQL——MSSQL$ZED-已启动\r\n\r\nSQL——MSSQL$alpha-已启动\r\n\r\n",
     {"MSSQL$ZED", "MSSQL$alpha"},
     {"control 1 MSSQL$ZED", "control 1 MSSQL$alpha"}},
    {"the default instance and a named one",
     {Instance("PROD"), Instance("MSSQLSERVER")},
     "\r\nSQL——MSSQLSERVER-已启动\r\n\r\nSQL——MSSQL$PROD-已启动\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$PROD"},
     {"control 1 MSSQLSERVER", "control 1 MSSQL$PROD"}},
    {"Express and a named one: the named one in the first line",
     {Instance("SQLEXPRESS"), Instance("PROD", kManual)},
     "\r\nSQL——MSSQL$PROD-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-已启动\r\n\r\n",
     {"MSSQL$PROD", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$PROD", "control 1 MSSQL$SQLEXPRESS"}},
    {"a disabled named instance takes no line",
     {Instance("OLD2008", kDisabled), Instance("REPORTS", kManual)},
     "\r\nSQL——MSSQL$REPORTS-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQL$REPORTS", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$REPORTS"}},
    {"only a disabled named instance",
     {Instance("OLD2008", kDisabled)},
     "\r\nSQL——MSSQLSERVER-无服务\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {}},
    {"the Windows Internal Database and its like never",
     {WithPath("MSSQL$MICROSOFT##WID", "C:\\Windows\\WID\\Binn\\sqlservr.exe -sMICROSOFT##WID"),
      WithPath("MSSQL$MICROSOFT##SSEE",
               "C:\\Windows\\SYSMSI\\SSEE\\MSSQL.2005\\MSSQL\\Binn\\sqlservr.exe -sMICROSOFT##SSEE"),
      Instance("PROD", kManual)},
     "\r\nSQL——MSSQL$PROD-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQL$PROD", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$PROD"}},
    {"services that do not run sqlservr.exe",
     {WithPath("MSSQL$X", "\"C:\\Program Files\\Vendor\\x.exe\" -sX"),
      WithPath("MSSQL$", "\"C:\\Program Files\\Microsoft SQL Server\\Binn\\sqlservr.exe\""),
      WithPath("MSSQLServerOLAPService", "\"C:\\Program Files\\Microsoft SQL Server\\OLAP\\bin\\msmdsrv.exe\"")},
     "\r\nSQL——MSSQLSERVER-无服务\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQLSERVER", "MSSQL$SQLEXPRESS"},
     {}},
    {"a key named MSSQLSERVER that is no database engine gives up its line",
     {WithPath("MSSQLSERVER", "C:\\Tools\\placeholder.exe"), Instance("PROD")},
     "\r\nSQL——MSSQL$PROD-已启动\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n",
     {"MSSQL$PROD", "MSSQL$SQLEXPRESS"},
     {"control 1 MSSQL$PROD"}},
    {"ImagePath quoted without arguments, unquoted with arguments",
     {WithPath("MSSQL$QUOTED", "\"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe\""),
      WithPath("MSSQL$UNQUOTED", "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe -sUNQUOTED")},
     "\r\nSQL——MSSQL$QUOTED-已启动\r\n\r\nSQL——MSSQL$UNQUOTED-已启动\r\n\r\n",
     {"MSSQL$QUOTED", "MSSQL$UNQUOTED"},
     {"control 1 MSSQL$QUOTED", "control 1 MSSQL$UNQUOTED"}},
    {"ImagePath unquoted without arguments, and without the extension",
     {WithPath("MSSQL$BARE", "D:\\SQL\\Binn\\SQLSERVR.EXE"), WithPath("MSSQL$NOEXT", "D:\\SQL\\Binn\\sqlservr -sNOEXT")},
     "\r\nSQL——MSSQL$BARE-已启动\r\n\r\nSQL——MSSQL$NOEXT-已启动\r\n\r\n",
     {"MSSQL$BARE", "MSSQL$NOEXT"},
     {"control 1 MSSQL$BARE", "control 1 MSSQL$NOEXT"}},
};

// Each installation runs with the registry listed in both orders, so the lines chosen must not
// depend on key order.
TEST(SqlInstances, EveryInstallationShowsAndActsOnItsTwoServices) {
  for (const Installation& c : kInstallations) {
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (backwards ? ", registry listed backwards" : ""));
      SimulatedWindows windows;
      RecordingUi ui;
      windows.enumerateBackwards = backwards;
      Install(windows, c.services);

      // Discovery has to run before the report and the buttons, since both read the slot names it
      // sets.
      DiscoverSqlInstances();
      EXPECT_EQ(firstSqlServiceName, c.actsOn[0]);
      EXPECT_EQ(secondSqlServiceName, c.actsOn[1]);
      RefreshStatusReport();
      // ASSERT rather than EXPECT because the next line indexes the first text.
      ASSERT_EQ(ui.statusTexts.size(), 1u);
      EXPECT_EQ(SqlLines(ui.statusTexts[0]), c.lines);

      SimulatedServiceManager& manager = windows.serviceManager;
      // Cleared so that the check counts only 按钮3's requests.
      manager.requests.clear();
      StopSqlServices();
      EXPECT_EQ(manager.requests, c.stops) << "按钮3";
      // Moves the simulated clock on so the services 按钮3 stopped settle before 按钮1 is pressed.
      manager.AdvanceTime(1000);

      manager.requests.clear();
      // namesOpened is cleared too, so the check sees only what 按钮1 opens.
      manager.namesOpened.clear();
      StartSqlServices();
      EXPECT_EQ(manager.namesOpened, c.actsOn) << "按钮1";
      Strings starts;
      // E.g. control 1 MSSQL$PROD becomes start MSSQL$PROD: every service that was stopped is
      // started again, in the same order.
      for (const std::string& stop : c.stops) starts.push_back("start " + stop.substr(std::string("control 1 ").size()));
      EXPECT_EQ(manager.requests, starts) << "按钮1 starts what 按钮3 stopped";
    }
  }
}

// The Agent of a named instance depends on it in the service manager. Stopping stops the Agent
// first and shows no message; starting brings the Agent back only once its instance is running.
TEST(SqlInstances, TheAgentOfANamedInstanceGoesWithItWithoutAQuestion) {
  SimulatedWindows windows;
  RecordingUi ui;
  Install(windows, {Instance("SQL2019"), Instance("REPORTS", kManual),
                    WithPath("SQLAgent$SQL2019", "\"C:\\Program Files\\Microsoft SQL Server\\MSSQL15.SQL2019\\MSSQL"
                                                 "\\Binn\\SQLAGENT.EXE\" -i SQL2019")});
  // This dependency is how the stop finds the Agent; the Agent holds neither line.
  windows.serviceManager.AddDependency("SQLAgent$SQL2019", "MSSQL$SQL2019");
  DiscoverSqlInstances();

  StopSqlServices();
  EXPECT_EQ(windows.serviceManager.requests,
            (Strings{"control 1 SQLAgent$SQL2019", "control 1 MSSQL$SQL2019", "control 1 MSSQL$REPORTS"}));
  EXPECT_TRUE(ui.messages.empty());
  // Ten clock2 periods give the stops time to complete.
  RunClock2Periods(windows, ui, 10);

  windows.serviceManager.requests.clear();
  StartSqlServices();
  // Right after the click only the two instances are asked; the Agent is not started yet.
  EXPECT_EQ(windows.serviceManager.requests, (Strings{"start MSSQL$SQL2019", "start MSSQL$REPORTS"}));
  // Within ten more periods SQL2019 reaches running, and then the Agent's start goes out.
  RunClock2Periods(windows, ui, 10);
  EXPECT_EQ(windows.serviceManager.requests,
            (Strings{"start MSSQL$SQL2019", "start MSSQL$REPORTS", "start SQLAgent$SQL2019"}))
      << "Agent once its instance runs";
  EXPECT_EQ(windows.serviceManager.StateOf("SQLAgent$SQL2019"), kSimRunning);
}

// With both MSSQLSERVER and MSSQL$SQLEXPRESS installed, the extra PROD key is never enumerated, so
// no RegEnumKeyExA call is logged.
TEST(SqlInstances, OnlyTheSlotsWithoutTheirServiceReadTheOtherKeys) {
  SimulatedWindows windows;
  RecordingUi ui;
  Install(windows, {Instance("MSSQLSERVER"), Instance("SQLEXPRESS"), Instance("PROD")});
  DiscoverSqlInstances();
  EXPECT_TRUE(windows.CallsStartingWith("RegEnumKeyExA").empty()) << "both installed: nothing else is looked at";
}

TEST(SqlInstances, TheProgramsResetPutsBothSlotsBack) {
  SimulatedWindows windows;
  Install(windows, {Instance("SQL2019"), Instance("REPORTS")});
  DiscoverSqlInstances();
  // Both start automatically and REPORTS sorts before SQL2019, so REPORTS takes the first line.
  ASSERT_EQ(firstSqlServiceName, "MSSQL$REPORTS");
  // ResetProgramValues restores both slot names to their defaults and undoes discovery.
  ResetProgramValues();
  EXPECT_EQ(firstSqlServiceName, "MSSQLSERVER");
  EXPECT_EQ(secondSqlServiceName, "MSSQL$SQLEXPRESS");
}

// Only the program that the ImagePath starts counts, not arguments that name sqlservr.exe. The
// last component of its path, after a backslash or slash, must be sqlservr with or without .exe,
// in any letter case; an empty program never matches.
TEST(SqlInstances, WhichImagePathsRunTheDatabaseEngine) {
  struct Case {
    const char* imagePath;
    bool runs;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\Microsoft SQL Server\\MSSQL15.SQL2019\\MSSQL\\Binn\\sqlservr.exe\" -sSQL2019", true},
      {"\"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe\"", true},
      {"\"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe", true},  // no closing quote
      {"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe -sA", true},
      {"C:\\SQL\\Binn\\sqlservr.exe", true},
      {"C:\\SQL\\Binn\\SqlServr.EXE\t-sA", true},
      {"  C:\\SQL\\Binn\\sqlservr.exe", true},
      {"C:\\SQL\\Binn\\sqlservr -sA", true},
      {"C:\\SQL\\Binn\\sqlservr", true},
      {"C:/SQL/Binn/sqlservr.exe", true},
      {"sqlservr.exe -sA", true},
      {"C:\\SQL\\Binn\\mysqlservr.exe", false},
      {"C:\\SQL\\Binn\\sqlservr.exe.bak", false},
      {"C:\\SQL\\Binn\\sqlservr2.exe -sA", false},
      {"C:\\Tools\\wrapper.exe C:\\SQL\\Binn\\sqlservr.exe", false},
      {"\"C:\\Tools\\wrapper.exe\" C:\\SQL\\Binn\\sqlservr.exe", false},
      {"\"C:\\Tools\\wrapper.exe\" \"C:\\SQL\\Binn\\sqlservr.exe\"", false},
      {"\"C:\\SQL\\Binn\\sqlservr.exe\\\"", false},
      {"C:\\SQL\\sqlservr.exe\\Binn\\other.exe", false},
      {"C:\\SQL\\Binn\\SQLAGENT.EXE -i SQL2019", false},
      // The second byte of a GBK character is no folder separator.
      {"C:\\SQL\\\x81\x5c" "sqlservr.exe", false},
      {"C:\\SQL\\\x81\x5c\\sqlservr.exe", true},
      {"", false},
      {"\"\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RunsDatabaseEngine(c.imagePath), c.runs) << c.imagePath;
}

}  // namespace
