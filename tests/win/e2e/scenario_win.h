// The frame of every end-to-end scenario: the demo machine installed once
// for the program, and before each scenario its configuration files and
// services put back into a known state and a fresh copy of korvane.exe in
// a run folder of the scenario's own (where its backup folder appears).
//
// The program runs on a screen (scripts/wine-gui.sh) with the host name
// NEWPC; the configuration files name the host OLDPC.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "demo_machine_win.h"
#include "service_watch_win.h"
#include "tool_run_win.h"

namespace e2e {

extern const char kListenerName[];
extern const char kHostName[];
extern const char kRepairButton[];  // the caption of 按钮5
// The port of the listener in the fixtures and the demo's files.
extern const char kListenerPort[];
// A listener.ora on which the listener stand-in starts: NEWPC at
// kListenerPort.
extern const char kListenerOraBeforeTheRename[];

// The message boxes of the repair.
ExpectedBox QuestionBox();
ExpectedBox BackupDoneBox(const std::string& runFolder);
ExpectedBox BackupFailedBox();
ExpectedBox CreateFailedBox();
ExpectedBox WarningBox();
// Neither file has anything to replace: the question naming the hosts the
// listener listens on and the path of listener.ora.
ExpectedBox NothingToChangeBox(const std::string& hosts, const std::string& listenerOraPath);
ExpectedBox WriteFailedBox(const std::string& path);
// The question after a failed backup, naming the folder it could not write.
ExpectedBox GoOnWithoutBackupBox(const std::string& folder);
// The repair's verdict when all came back: the listener's addresses as
// HOST:PORT joined with "、" (the fixtures' listener after the repair:
// NEWPC:1521); `restartOnly` on the road where nothing was changed.
// `closing`: the lines that end it, as shown (the other homes' files).
ExpectedBox SuccessVerdictBox(const std::string& addresses = "NEWPC:1521", bool restartOnly = false,
                              const std::string& closing = "");
// The verdict when something did not: these lines, in the box's order.
ExpectedBox FailedVerdictBox(const std::vector<std::string>& lines);
// The question when the window is closed while a start is owed.
ExpectedBox CloseQuestionBox();
// How long a verdict may take: the watch waits up to 120 s for the listener
// and the database.
constexpr DWORD kVerdictTimeoutMs = 150000;
// Whether the box's default button (the one Enter presses) is Cancel.
bool CancelIsDefault(const gui::MessageBoxView& box);

// The two configuration files, as FilesIn lists a folder that holds them.
inline const std::vector<std::string> kConfigFiles = {"listener.ora", "tnsnames.ora"};

// Whether `name` is that of the numbered backup folder `number`: the
// number in four digits, a blank, and a local time "YYYY-MM-DD HHMMSS"
// between `from` and `to` (whole seconds).
::testing::AssertionResult IsNumberedFolder(const std::string& name, int number, const SYSTEMTIME& from,
                                            const SYSTEMTIME& to);

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Which services run when the scenario begins (the others are stopped),
  // in the order of demo::ServiceIndex. All of them unless a scenario says.
  virtual std::array<bool, 4> InitialServices() const { return {true, true, true, true}; }
  // The fixture files put in place as listener.ora and tnsnames.ora.
  virtual const char* ListenerFixture() const { return "listener_typical.ora"; }
  virtual const char* TnsnamesFixture() const { return "tnsnames_aliases.ora"; }
  // True: the files of the layout in use as the demo machine has them
  // (demo/files) instead of the two fixtures.
  virtual bool LayoutFiles() const { return false; }

  // Starts the copy of korvane.exe and opens its MainWindow (fails the
  // scenario if it does not come), reading the status box as naming the
  // layout's two SQL Server services. `statusDuringNotice`, when given,
  // receives the status text shown while the start-up notice is open.
  // Check HasFatalFailure() after it.
  ToolRun& StartTool(const std::string& listenerName = kListenerName, std::string* statusDuringNotice = nullptr);
  // The same, then waits until the status box shows all four services
  // started. Check HasFatalFailure() after it.
  ToolRun& StartWithAllRunning(const std::string& listenerName = kListenerName);

  // Answers the box (fails the scenario when it cannot).
  void Answer(const gui::MessageBoxView& box, int buttonId);
  // Waits for the tool's next message box and checks it against `expected`.
  gui::MessageBoxView ExpectBox(const ExpectedBox& expected);
  // The same, then answers it with OK.
  void ExpectBoxAndAnswerOk(const ExpectedBox& expected);
  // Clicks the repair and answers its three boxes of a repair that goes
  // through: the question, the backup made, the warning. Check
  // HasFatalFailure() after it.
  void RepairThroughItsBoxes(ToolRun& tool);
  // After a first repair has reported its backup: the backup folder holds
  // the numbered folder 1, dated between `clicked` and `reported`, and the
  // latest copies beside it, each pair the two files as they were put in
  // place.
  void ExpectFirstBackup(const SYSTEMTIME& clicked, const SYSTEMTIME& reported);
  // Waits for the repair's verdict, checks it against `expected` and
  // answers it; the box as it was.
  gui::MessageBoxView AwaitVerdict(const ExpectedBox& expected);
  // Fails the scenario when another message box comes within `waitMs`.
  void ExpectNoMoreBoxes(DWORD waitMs = 1500);

  std::string RunFolder() const { return runFolder_; }
  // Runs the tool from another folder (GBK), where a scenario has put it.
  void UseRunFolder(const std::string& folder) { runFolder_ = folder; }
  std::string BackupFolder() const;
  // Names of the files in a folder, "." and ".." left out, sorted.
  static std::vector<std::string> FilesIn(const std::string& folder);
  // The bytes of a file in tests/fixtures.
  static std::string Fixture(const std::string& name);
  // The bytes of a file in demo/files.
  static std::string DemoFile(const std::string& name);
  // Brings every service to running (true) or stopped.
  static void BringServicesTo(const std::array<bool, 4>& running);
  // The listener stand-in listens where its files say, and the scenario's
  // files name OLDPC, which does not resolve here. So a listener that runs
  // when a scenario begins runs as it did before the computer was renamed:
  // started on kListenerOraBeforeTheRename, then the scenario's files put
  // back (a running listener reads them no more). Nothing when it runs.
  void StartListenerBeforeTheRename();

  std::string listenerOra_;  // the two files as they were put in place
  std::string tnsnamesOra_;
  std::unique_ptr<ToolRun> tool_;

 private:
  std::string runFolder_;
};

// Waits until the service manager reports `state` for the service; a
// scenario failure when it does not within a minute.
::testing::AssertionResult ReachesState(int which, DWORD state);

// What the service manager saw of one service, as states 1 to 7.
std::vector<int> AsPath(const std::vector<DWORD>& seen);

// Points MSSQLSERVER at the pausable program (the scenario's SetUp points
// it back).
void UsePausableSqlServer();

}  // namespace e2e
