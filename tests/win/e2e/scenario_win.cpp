/*
 * Prepares and checks the end-to-end repair scenarios: a gtest global environment installs the
 * demo machine's services once, and each scenario's SetUp then restores listener, SQL Server
 * program, configuration files, service states and logs before copying korvane.exe into a fresh
 * run folder. The expected message boxes are built here from the repair's exact captions and
 * texts. Scenario's helpers start the tool, wait for its boxes, compare and answer them, and
 * inspect the backup folder. The pausableInUse flag links UsePausableSqlServer to the next SetUp,
 * which points the SQL Server service back to its regular program.
 */
#include "scenario_win.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdio>

namespace e2e {

const char kListenerName[] = "OracleOraDb11g_home1TNSListener";
const char kHostName[] = "NEWPC";
const char kRepairButton[] = "修复监听 启动Oracle服务";
const char kListenerPort[] = "1521";
const char kListenerOraBeforeTheRename[] =
    "# The listener as it ran before this computer was renamed\r\n"
    "LISTENER =\r\n"
    "  (DESCRIPTION =\r\n"
    "    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\r\n"
    "  )\r\n";

namespace {

// One minute, the bound for every blocking start, stop or state wait below.
constexpr DWORD kServiceTimeoutMs = 60000;
const char kRunRoot[] = "C:\\Korvane-e2e";

// Built on the first call and kept, so the three program paths are converted once and returned in
// the same order every time.
const demo::Programs& Programs() {
  static const demo::Programs programs{demo::WindowsPath(KORVANE_TEST_SERVICE),
                                       demo::WindowsPath(KORVANE_DEMO_LISTENER),
                                       demo::WindowsPath(KORVANE_DEMO_PAUSABLE)};
  return programs;
}

// Set by UsePausableSqlServer and cleared only by the next Scenario::SetUp, so it carries over
// from one scenario to the next within the process.
bool pausableInUse = false;

// Winsock has to be started before gethostname; either failure yields an empty name, which makes
// the host name assertion in SetUp fail.
std::string HostName() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return std::string();
  char name[256] = {0};
  const bool got = gethostname(name, sizeof name) == 0;
  WSACleanup();
  return got ? name : "";
}

// The demo machine, installed once before the first scenario.
class DemoMachine : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(HostName(), kHostName) << "run the scenarios with KORVANE_HOSTNAME=NEWPC (tests/win/e2e.cmake)";
#ifdef KORVANE_E2E_LAYOUT
    ASSERT_TRUE(demo::UseLayout(KORVANE_E2E_LAYOUT)) << KORVANE_E2E_LAYOUT;
#endif
    std::string error;
    ASSERT_TRUE(demo::InstallServices(Programs(), demo::Machine().delays, &error)) << error;
  }
  void TearDown() override {
    // Dependents first: an Agent goes before its instance.
    const std::vector<const char*> services = demo::LayoutServices();
    for (auto name = services.rbegin(); name != services.rend(); ++name) demo::RemoveService(*name);
  }
};

// Registering at namespace scope hooks the environment in before any test runs; gtest takes
// ownership of the object.
const ::testing::Environment* const demoMachine = ::testing::AddGlobalTestEnvironment(new DemoMachine);

}  // namespace

ExpectedBox QuestionBox() { return {"询问？", "是否要更改监听配置并重启服务？", true, {IDOK, IDCANCEL}}; }

ExpectedBox BackupDoneBox(const std::string& runFolder) {
  return {"提示", "旧文件备份成功 地址：【" + runFolder + "\\Oracle配置备份】目录下", false, {IDOK}};
}

ExpectedBox BackupFailedBox() { return {"提示", "旧文件备份失败", false, {IDOK}}; }

ExpectedBox CreateFailedBox() { return {"信息：", "创建文件失败!", false, {IDOK}}; }

ExpectedBox WarningBox() {
  return {"警告", "在服务完全启动之前请勿关闭本程序，否则您将手动启动服务。", true, {IDOK}};
}

ExpectedBox NothingToChangeBox(const std::string& hosts, const std::string& listenerOraPath) {
  return {"询问？",
          "监听配置文件中没有需要改成本机计算机名的主机名，未修改任何文件。监听的主机为：" + hosts +
              "。是否仍要重启监听和数据库服务？路径为\r\n" + listenerOraPath,
          true,
          {IDOK, IDCANCEL}};
}

ExpectedBox WriteFailedBox(const std::string& path) {
  return {"监听修改失败", "监听修改失败，系统拒绝操作，请手动修改，路径为\r\n" + path, true, {IDOK}};
}

ExpectedBox GoOnWithoutBackupBox(const std::string& folder) {
  return {"询问？",
          "旧文件未能备份到【" + folder +
              "】。\r\n不备份而继续，修改前的监听配置将无法恢复。是否仍要更改监听配置并重启服务？",
          true,
          {IDOK, IDCANCEL}};
}

ExpectedBox SuccessVerdictBox(const std::string& addresses, bool restartOnly, const std::string& closing) {
  const demo::Layout& machine = demo::Machine();
  return {restartOnly ? "重启完成" : "修复完成",
          std::string("监听服务") + machine.serviceNames[demo::kListener] + "已重新启动，" + addresses +
              "可以连接。\r\n数据库服务" + machine.serviceNames[demo::kDatabase] +
              "已启动，数据库注册到监听可能还需要一分钟左右。\r\n现在可以关闭本程序。" + closing,
          true,
          {IDOK}};
}

ExpectedBox FailedVerdictBox(const std::vector<std::string>& lines) {
  std::string text = "修复后的服务没有全部正常运行：";
  for (const std::string& line : lines) text += "\r\n" + line;
  return {"修复未完成", text, true, {IDOK}};
}

ExpectedBox CloseQuestionBox() {
  return {"询问？", "服务尚未全部启动，现在关闭本程序，您将需要手动启动服务。\r\n确定要关闭吗？", true, {IDOK, IDCANCEL}};
}

// Only the first button whose low four style bits (the button type) equal BS_DEFPUSHBUTTON
// decides; a box without a default button gives false.
bool CancelIsDefault(const gui::MessageBoxView& box) {
  for (const auto& button : box.buttons) {
    const bool isDefault = (gui::StyleOf(button.handle) & 0x0F) == BS_DEFPUSHBUTTON;
    if (isDefault) return GetDlgCtrlID(button.handle) == IDCANCEL;
  }
  return false;
}

namespace {

// FILETIME counts 100 ns ticks, so dividing by 10,000,000 gives whole seconds and drops
// milliseconds, which a folder name cannot hold; an invalid time gives 0.
unsigned long long WholeSeconds(const SYSTEMTIME& time) {
  FILETIME file{};
  if (SystemTimeToFileTime(&time, &file) == FALSE) return 0;
  return ((static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 10000000ull;
}

}  // namespace

::testing::AssertionResult IsNumberedFolder(const std::string& name, int number, const SYSTEMTIME& from,
                                            const SYSTEMTIME& to) {
  int n = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char rest = 0;
  // sscanf returns 8 when anything follows the seconds, so 7 means nothing does; the length of 22
  // (4 + 1 + 10 + 1 + 6) rejects shorter fields that the widths still accept, such as "1" for
  // "0001".
  if (std::sscanf(name.c_str(), "%4d %4d-%2d-%2d %2d%2d%2d%c", &n, &year, &month, &day, &hour, &minute, &second,
                  &rest) != 7 ||
      name.size() != 22)
    return ::testing::AssertionFailure() << "\"" << Shown(name) << "\" is no numbered folder's name";
  if (n != number) return ::testing::AssertionFailure() << Shown(name) << ": number " << n << ", not " << number;
  // The third field is the day of the week, which SystemTimeToFileTime ignores, and the last is
  // milliseconds.
  const SYSTEMTIME named{static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day),
                         static_cast<WORD>(hour),   static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  const unsigned long long at = WholeSeconds(named);
  // 0 means the fields form no valid time, for instance month 13.
  if (at == 0 || at < WholeSeconds(from) || at > WholeSeconds(to))
    return ::testing::AssertionFailure() << Shown(name) << ": not a time of the repair";
  return ::testing::AssertionSuccess();
}

void Scenario::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // A suite "ShippedExecutable" and test "X" give C:\Korvane-e2e\ShippedExecutable-X, so no two
  // scenarios share a folder.
  runFolder_ = std::string(kRunRoot) + "\\" + test->test_suite_name() + "-" + test->name();

  std::string error;
  // A state of 0 is taken as the listener service being absent, so it is installed again before it
  // is used.
  if (demo::StateOf(demo::Machine().serviceNames[demo::kListener]) == 0) {
    ASSERT_TRUE(demo::InstallService(demo::kListener, demo::Machine().delays[demo::kListener], &error)) << error;
  }
  // The service is stopped first, then switched back to its regular program.
  if (pausableInUse) {
    ASSERT_TRUE(demo::StopAndWait(demo::Machine().serviceNames[demo::kSqlServer], kServiceTimeoutMs));
    ASSERT_TRUE(demo::UsePausableProgram(demo::kSqlServer, false, demo::Machine().delays[demo::kSqlServer], &error))
        << error;
    pausableInUse = false;
  }
  // Read before anything is written; later checks compare backups and untouched files with these
  // bytes.
  listenerOra_ = LayoutFiles() ? DemoFile(demo::Machine().listenerFile) : Fixture(ListenerFixture());
  tnsnamesOra_ = LayoutFiles() ? DemoFile(demo::Machine().tnsnamesFile) : Fixture(TnsnamesFixture());
  // Where the listener looks for its files first, as the layout has it.
  demo::RemoveTree(std::string(demo::Machine().oracleHome) + "\\NETWORK");
  ASSERT_TRUE(demo::InstallOracleSettings(KORVANE_DEMO_FILES, &error)) << error;
  // Runs before BringServicesTo, so the later start finds the listener already running on the
  // pre-rename file.
  if (InitialServices()[demo::kListener]) {
    StartListenerBeforeTheRename();
    if (HasFatalFailure()) return;
  }
  BringServicesTo(InitialServices());
  if (HasFatalFailure()) return;
  // Cleared only after the services reach their initial states, so the logs hold just what the
  // scenario itself sends.
  demo::ClearLogs();
  ASSERT_TRUE(demo::WriteConfig(listenerOra_, tnsnamesOra_));

  // Leftovers of an earlier run are removed, so a first repair creates numbered folder 1.
  demo::RemoveTree(runFolder_);
  ASSERT_TRUE(demo::MakeFolders(runFolder_));
  // FALSE lets the copy overwrite an existing file.
  ASSERT_TRUE(CopyFileA(demo::WindowsPath(KORVANE_EXE_PATH).c_str(), (runFolder_ + "\\korvane.exe").c_str(), FALSE))
      << KORVANE_EXE_PATH;
}

// Destroys the previous scenario's ToolRun before the next SetUp rewrites files and services.
void Scenario::TearDown() { tool_.reset(); }

void Scenario::StartListenerBeforeTheRename() {
  const char* listener = demo::Machine().serviceNames[demo::kListener];
  if (demo::StateOf(listener) == SERVICE_RUNNING) return;
  // The listener reads this file only while it starts; the scenario's own files are written back
  // once it runs.
  ASSERT_TRUE(demo::WriteConfig(kListenerOraBeforeTheRename, tnsnamesOra_));
  ASSERT_TRUE(demo::StartAndWait(listener, kServiceTimeoutMs))
      << listener << " does not start on NEWPC:" << kListenerPort << " (exit code " << demo::ExitCodeOf(listener) << ")";
  ASSERT_TRUE(demo::WriteConfig(listenerOra_, tnsnamesOra_));
}

ToolRun& Scenario::StartTool(const std::string& listenerName, std::string* statusDuringNotice) {
  const demo::Layout& machine = demo::Machine();
  // Each call replaces, and so destroys, any earlier ToolRun of this scenario.
  tool_.reset(new ToolRun(runFolder_ + "\\korvane.exe", listenerName, machine.serviceNames[demo::kDatabase],
                          {machine.serviceNames[demo::kSqlServer], machine.serviceNames[demo::kSqlExpress]}));
  // ASSERT_* returns from the lambda rather than from StartTool, so the reference is still
  // returned and callers test HasFatalFailure.
  [&] {
    ASSERT_TRUE(tool_->Started());
    std::string problem;
    ASSERT_TRUE(tool_->OpenMainWindow(&problem, statusDuringNotice)) << problem;
  }();
  return *tool_;
}

ToolRun& Scenario::StartWithAllRunning(const std::string& listenerName) {
  ToolRun& tool = StartTool(listenerName);
  if (HasFatalFailure()) return tool;
  States shown{};
  [&] {
    // 4 is SERVICE_RUNNING for all four services.
    ASSERT_TRUE(gui::WaitFor([&] { return tool.ShownStates(&shown) && shown == States{4, 4, 4, 4}; }, kBoxTimeoutMs))
        << Shown(tool.Status());
  }();
  return tool;
}

void Scenario::Answer(const gui::MessageBoxView& box, int buttonId) {
  // A null box is what WaitForBox gives when no box came in time.
  ASSERT_NE(box.box, nullptr) << "no message box to answer";
  ASSERT_TRUE(tool_->Answer(box, buttonId)) << "box \"" << Shown(box.text) << "\" does not take button " << buttonId;
}

gui::MessageBoxView Scenario::ExpectBox(const ExpectedBox& expected) {
  const gui::MessageBoxView box = tool_->WaitForBox();
  const std::string differences = DifferencesFrom(box, expected);
  // EXPECT rather than ASSERT, so a box that differs is still returned and can be answered.
  EXPECT_TRUE(differences.empty()) << differences;
  return box;
}

void Scenario::ExpectBoxAndAnswerOk(const ExpectedBox& expected) {
  const gui::MessageBoxView box = ExpectBox(expected);
  Answer(box, IDOK);
}

void Scenario::RepairThroughItsBoxes(ToolRun& tool) {
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  ExpectBoxAndAnswerOk(BackupDoneBox(RunFolder()));
  ExpectBoxAndAnswerOk(WarningBox());
}

gui::MessageBoxView Scenario::AwaitVerdict(const ExpectedBox& expected) {
  const gui::MessageBoxView box = tool_->WaitForBox(kVerdictTimeoutMs);
  const std::string differences = DifferencesFrom(box, expected);
  EXPECT_TRUE(differences.empty()) << differences;
  // Answered only when one came, so a timeout is reported once by the comparison.
  if (box.box != nullptr) Answer(box, IDOK);
  return box;
}

void Scenario::ExpectNoMoreBoxes(DWORD waitMs) {
  const gui::MessageBoxView box = tool_->WaitForBox(waitMs);
  EXPECT_EQ(box.box, nullptr) << "unexpected message box \"" << Shown(box.text) << "\"";
}

void Scenario::ExpectFirstBackup(const SYSTEMTIME& clicked, const SYSTEMTIME& reported) {
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  // The numbered folder sorts first because digits come before letters; the other two are the
  // latest copies.
  ASSERT_EQ(backup.size(), 3u) << ::testing::PrintToString(backup);
  EXPECT_TRUE(IsNumberedFolder(backup[0], 1, clicked, reported));
  EXPECT_EQ(std::vector<std::string>(backup.begin() + 1, backup.end()), kConfigFiles);
  EXPECT_EQ(FilesIn(BackupFolder() + "\\" + backup[0]), kConfigFiles);
  for (const std::string& folder : {BackupFolder(), BackupFolder() + "\\" + backup[0]}) {
    EXPECT_EQ(demo::ReadBytes(folder + "\\listener.ora"), listenerOra_) << Shown(folder);
    EXPECT_EQ(demo::ReadBytes(folder + "\\tnsnames.ora"), tnsnamesOra_) << Shown(folder);
  }
}

std::string Scenario::BackupFolder() const { return runFolder_ + "\\Oracle配置备份"; }

std::vector<std::string> Scenario::FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // A missing folder yields an empty list.
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found) != FALSE);
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Scenario::Fixture(const std::string& name) {
  bool ok = false;
  // A failed read is recorded as a failure, and the bytes are returned anyway.
  const std::string bytes = demo::ReadBytes(demo::WindowsPath(KORVANE_FIXTURES) + "\\" + name, &ok);
  EXPECT_TRUE(ok) << "fixture " << name;
  return bytes;
}

std::string Scenario::DemoFile(const std::string& name) {
  bool ok = false;
  const std::string bytes = demo::ReadBytes(demo::WindowsPath(KORVANE_DEMO_FILES) + "\\" + name, &ok);
  EXPECT_TRUE(ok) << "demo file " << name;
  return bytes;
}

void Scenario::BringServicesTo(const std::array<bool, 4>& running) {
  // Stops first: they take the longest, and run side by side.
  for (int which = 0; which < 4; ++which) {
    // Stops are issued without waiting, so several run at once; services already stopped or
    // stopping are skipped.
    const char* name = demo::Machine().serviceNames[which];
    if (!running[which] && demo::StateOf(name) != SERVICE_STOPPED &&
        demo::StateOf(name) != SERVICE_STOP_PENDING)
      demo::StopAndWait(name, 0);
  }
  // The second pass waits for each service in turn, starting or stopping it as needed.
  for (int which = 0; which < 4; ++which) {
    const char* name = demo::Machine().serviceNames[which];
    if (running[which]) {
      ASSERT_TRUE(demo::StartAndWait(name, kServiceTimeoutMs)) << name << " does not start";
    } else {
      ASSERT_TRUE(demo::StopAndWait(name, kServiceTimeoutMs)) << name << " does not stop";
    }
  }
}

::testing::AssertionResult ReachesState(int which, DWORD state) {
  if (demo::WaitForState(demo::Machine().serviceNames[which], state, kServiceTimeoutMs))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << demo::Machine().serviceNames[which] << " stays in state "
                                       << demo::StateOf(demo::Machine().serviceNames[which]) << ", not " << state;
}

// ints, so the path prints as numbers and compares with lists such as {SERVICE_RUNNING}.
std::vector<int> AsPath(const std::vector<DWORD>& seen) { return std::vector<int>(seen.begin(), seen.end()); }

void UsePausableSqlServer() {
  std::string error;
  // Set before the stop, so the next SetUp restores the program even if an assertion below fails.
  pausableInUse = true;
  ASSERT_TRUE(demo::StopAndWait(demo::Machine().serviceNames[demo::kSqlServer], kServiceTimeoutMs));
  ASSERT_TRUE(demo::UsePausableProgram(demo::kSqlServer, true, demo::Machine().delays[demo::kSqlServer], &error)) << error;
}

}  // namespace e2e
