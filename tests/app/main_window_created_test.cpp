/*
 * Checks what MainWindowCreated does and in which order: it skins the controls, shows a notice,
 * and only once the notice is answered finds the listener service in the registry. RecordingShell
 * writes the skinning into the shared log. RecordingUi records each message and status text and
 * runs whileMessageOpen while a box is open, which lets a test look at the program's state halfway
 * through the handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_created.h"
#include "recording_shell.h"
#include "runtime/program_values.h"
#include "services/status_report.h"
#include "support/recording_ui.h"
#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

TEST(MainWindowCreated, SkinsTheControlsThenShowsTheNoticeThenFindsTheListener) {
  SimulatedWindows windows;
  windows.SetRegistryText(0x80000002, "SYSTEM\\CurrentControlSet\\services\\OracleOraDb10g_home1TNSListener",
                          "ImagePath", "D:\\oracle\\product\\10.2.0\\db_1\\BIN\\TNSLSNR.EXE");
  std::vector<std::string> log;
  RecordingShell shell(log);
  RecordingUi ui;
  // One queued answer for the one notice, which returns kAnswerOk.
  ui.QueueAnswers({kAnswerOk});
  ui.whileMessageOpen = [&] {
    log.push_back("notice");
    // This runs while the box is open, so an empty listenerServiceName here proves the discovery
    // waits for the answer.
    EXPECT_EQ(listenerServiceName, std::string()) << "discovery runs only once the notice is closed";
  };

  MainWindowCreated();

  // Nothing else may reach the log between the skinning and the notice.
  EXPECT_EQ(log, (std::vector<std::string>{"skin 3", "notice"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "如安装了SQL 或 Oracle \r\n但服务都是无服务状态\r\n请退出软件用管理员权限运行");
  EXPECT_EQ(ui.messages[0].flags, 64);
  EXPECT_EQ(ui.messages[0].caption, "提示");
  // The name is the last part of the registry key whose ImagePath was set, and the path comes back
  // unchanged.
  EXPECT_EQ(listenerServiceName, "OracleOraDb10g_home1TNSListener");
  EXPECT_EQ(listenerImagePath, "D:\\oracle\\product\\10.2.0\\db_1\\BIN\\TNSLSNR.EXE");
}

TEST(MainWindowCreated, TheSqlLinesShowTheirStartingServicesUntilTheNoticeIsClosed) {
  // A server with named instances only, SQL2019 and REPORTS running, and no
  // Oracle: the lines name MSSQLSERVER and MSSQL$SQLEXPRESS while the notice
  // is open, and the named instances once discovery has run.
  SimulatedWindows windows;
  const char* const kInstances[] = {"SQL2019", "REPORTS"};
  // Each instance gets its own service key with an ImagePath and a running service. Neither uses
  // the names the SQL lines show before discovery.
  for (const std::string instance : kInstances) {
    const std::string key = "SYSTEM\\CurrentControlSet\\Services\\MSSQL$" + instance;
    windows.SetRegistryText(0x80000002, key, "ImagePath",
                            "\"C:\\Program Files\\Microsoft SQL Server\\MSSQL15." + instance +
                                "\\MSSQL\\Binn\\sqlservr.exe\" -s" + instance);
    windows.serviceManager.AddService("MSSQL$" + instance, kSimRunning);
  }
  std::vector<std::string> log;
  RecordingShell shell(log);
  RecordingUi ui;
  ui.QueueAnswers({kAnswerOk});
  ui.whileMessageOpen = [] { RefreshStatusReport(); };  // the box's own loop runs the ticks of 时钟1

  MainWindowCreated();
  // One more refresh after the handler gives the second status text, made after discovery.
  RefreshStatusReport();

  ASSERT_EQ(ui.statusTexts.size(), 2u);
  EXPECT_EQ(ui.statusTexts[0],
            "\r\nSQL——MSSQLSERVER-无服务\r\n\r\nSQL——MSSQL$SQLEXPRESS-无服务\r\n\r\nOracle——-无服务\r\n\r\n"
            "Oracle——OracleServiceORCL-无服务\r\n\r\n");
  // After discovery the two named instances appear with REPORTS first, and the listener line
  // carries a name where it was empty before.
  EXPECT_EQ(ui.statusTexts[1],
            "\r\nSQL——MSSQL$REPORTS-已启动\r\n\r\nSQL——MSSQL$SQL2019-已启动\r\n\r\n"
            "Oracle——OracleOraDb12c_home2TNSListener-无服务\r\n\r\nOracle——OracleServiceORCL-无服务\r\n\r\n");
}

}  // namespace
