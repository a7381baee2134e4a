// The shipped 32-bit korvane.exe under Wine's WoW64 on the demo machine, in
// one start of the tool (where i386 programs run under qemu a start takes
// about a minute, all of it inside CreateProcess, which Wine returns from
// once the new process runs: the scenarios' time-outs begin after it).
// Whatever differs between the 32-bit and the 64-bit build (calling
// conventions, structure layouts, window longs, the registry view) shows
// here. Its start-up notice and window are checked by the start-up scenario
// run on the same executable (tests/win/shipped.cmake).
//
// The machine is laid out as an Oracle 19c server ("oracle19c"): TNS_ADMIN
// is set in the home's key in the 64-bit registry only. The 32-bit view
// holds a key of the same home naming another folder, with files that name
// the old host as well: a 32-bit tool that reads the registry as it is
// redirected finds that one and repairs the wrong listener.ora. That
// folder's tnsnames.ora is what the programs of a 32-bit home read, and is
// repaired as another home's, its copy in the subfolder
// "KEY_OraDB19Home1 (32位)".
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const States kAllRunning = {4, 4, 4, 4};
const char kWow64Folder[] = "C:\\oracle32\\network\\admin";

const char* Name(int which) { return demo::Machine().serviceNames[which]; }

std::string HomeKey() { return std::string("SOFTWARE\\ORACLE\\KEY_") + demo::Machine().homeName; }

bool SetText(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool RunsUnderWow64(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  BOOL wow64 = FALSE;
  const bool asked = IsWow64Process(process, &wow64) != FALSE;
  CloseHandle(process);
  return asked && wow64 != FALSE;
}

class ShippedExecutable : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_STREQ(demo::Machine().name, "oracle19c");
    ASSERT_NE(demo::Machine().tnsAdmin, nullptr);
    // The same home in the 32-bit view, with a TNS_ADMIN of its own.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, HomeKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const bool written =
        SetText(key, "ORACLE_HOME", demo::Machine().oracleHome) && SetText(key, "TNS_ADMIN", kWow64Folder);
    RegCloseKey(key);
    ASSERT_TRUE(written);
    ASSERT_TRUE(demo::MakeFolders(kWow64Folder));
    ASSERT_TRUE(demo::WriteBytes(std::string(kWow64Folder) + "\\listener.ora", listenerOra_));
    ASSERT_TRUE(demo::WriteBytes(std::string(kWow64Folder) + "\\tnsnames.ora", tnsnamesOra_));
  }
  void TearDown() override {
    Scenario::TearDown();
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, HomeKey().c_str(), KEY_WOW64_32KEY, 0);
    demo::RemoveTree("C:\\oracle32");
  }

  bool ShowsStatus(const States& states) {
    const std::string expected = StatusText(states, Name(demo::kListener), Name(demo::kDatabase));
    return gui::WaitFor([&] { return tool_->Status() == expected; }, kBoxTimeoutMs);
  }
};

TEST_F(ShippedExecutable, ShowsTheServicesRepairsTheFilesInTnsAdminOfThe64BitRegistryAndCloses) {
  ToolRun& tool = StartTool(Name(demo::kListener));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunsUnderWow64(tool.Id())) << "korvane.exe is not the 32-bit executable: " << KORVANE_EXE_PATH;
  EXPECT_TRUE(ShowsStatus(kAllRunning)) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(gui::TakeScreenshot("shipped-main-window", gui::OuterRect(tool.Window()), 16, 60000));
  const std::string decoy = demo::ReadBytes(demo::DecoyPath());

  ServiceWatch watch;
  SYSTEMTIME clicked{};
  GetLocalTime(&clicked);
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  SYSTEMTIME reported{};
  GetLocalTime(&reported);
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  ASSERT_EQ(backup.size(), 3u) << ::testing::PrintToString(backup);
  EXPECT_TRUE(IsNumberedFolder(backup[0], 1, clicked, reported));
  EXPECT_EQ(std::vector<std::string>(backup.begin() + 1, backup.end()), kConfigFiles);
  const std::string numbered = BackupFolder() + "\\" + backup[0];
  const std::string copy32 = std::string("KEY_") + demo::Machine().homeName + " (32位)";
  EXPECT_EQ(FilesIn(numbered), (std::vector<std::string>{copy32, "listener.ora", "tnsnames.ora"}));
  for (const std::string& folder : {BackupFolder(), numbered}) {
    EXPECT_EQ(demo::ReadBytes(folder + "\\listener.ora"), listenerOra_) << Shown(folder);
    EXPECT_EQ(demo::ReadBytes(folder + "\\tnsnames.ora"), tnsnamesOra_) << Shown(folder);
  }
  EXPECT_EQ(FilesIn(numbered + "\\" + copy32), std::vector<std::string>{"tnsnames.ora"});
  EXPECT_EQ(demo::ReadBytes(numbered + "\\" + copy32 + "\\tnsnames.ora"), tnsnamesOra_);
  Answer(backupDone, IDOK);

  // The files in the folder TNS_ADMIN of the 64-bit registry name NEWPC;
  // so does the 32-bit view's tnsnames.ora, while its listener.ora and the
  // stale one in the home are as they were.
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(demo::Machine().tnsAdmin), kConfigFiles);
  EXPECT_EQ(demo::ReadBytes(std::string(kWow64Folder) + "\\listener.ora"), listenerOra_);
  EXPECT_EQ(demo::ReadBytes(std::string(kWow64Folder) + "\\tnsnames.ora"), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::DecoyPath()), decoy);
  Answer(warning, IDOK);

  // The listener restarts at once, the database through the poll of 时钟2.
  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  EXPECT_TRUE(trail.malformed.empty()) << "not a status text: " << Shown(trail.malformed.front());
  // The verdict ends with the 32-bit view's tnsnames.ora, rewritten too.
  AwaitVerdict(SuccessVerdictBox("NEWPC:1521", false,
                                 std::string("\r\n另外修改了：\r\n") + kWow64Folder + "\\tnsnames.ora"));
  ExpectNoMoreBoxes();
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(Name(which));
    const bool oracle = which == demo::kListener || which == demo::kDatabase;
    const std::vector<int> seen = AsPath(watch.Seen(which));
    if (oracle) {
      EXPECT_TRUE(IsOneRestart(seen)) << ::testing::PrintToString(seen);
    } else {
      EXPECT_EQ(seen, std::vector<int>{SERVICE_RUNNING});
    }
    EXPECT_EQ(demo::LogOf(Name(which)), oracle ? "control 1\n" : "");
  }
  EXPECT_TRUE(ShowsStatus(kAllRunning)) << "the box shows " << Shown(tool.Status());
  EXPECT_EQ(FilesIn(RunFolder()), (std::vector<std::string>{"Oracle配置备份", "korvane.exe"}));

  // 时钟2 has switched itself off: a database stopped now stays stopped,
  // and the box shows it.
  ASSERT_TRUE(demo::StopAndWait(Name(demo::kDatabase), 60000));
  EXPECT_TRUE(ShowsStatus({4, 4, 4, 1})) << "the box shows " << Shown(tool.Status());
  Sleep(2000);
  EXPECT_EQ(demo::StateOf(Name(demo::kDatabase)), static_cast<DWORD>(SERVICE_STOPPED));

  DWORD exitCode = 1234;
  ASSERT_TRUE(tool.Close(30000, &exitCode)) << "still running after the window was closed";
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace e2e
