// The tool on an English Windows with a Chinese display: the ANSI code page
// is 1252 (tests/win/e2e.cmake runs this program with KORVANE_WINE_CTYPE=
// C.UTF-8), and the tool lies in a folder whose name has Chinese
// characters, 誠 (D5 5C) among them. Everything is read as UTF-16 (the
// driver's WM_GETTEXT through SendMessageW) and converted with code page
// 936, so the GBK literals below are compared byte for byte with what the
// user reads, whatever this program's own code page. A tool that handed its
// GBK bytes to ANSI functions would show them as Latin letters here, and
// make its backup folder under a garbled name.
#include <gtest/gtest.h>

#include <algorithm>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kNotice[] = "如安装了SQL 或 Oracle \r\n但服务都是无服务状态\r\n请退出软件用管理员权限运行";
const std::vector<std::string> kButtonCaptions = {"启动SQL服务", "停止SQL服务", "启动Oracle服务", "停止Oracle服务",
                                                  "修复监听 启动Oracle服务"};
const States kAllRunning = {4, 4, 4, 4};

// Before any scenario: the driver reads and starts through UTF-16.
const bool readsUtf16 = (gui::ReadTextsAsUtf16(), true);

// Sorted: the order of the window's children is not what is checked here.
std::vector<std::string> ButtonCaptions(HWND window) {
  std::vector<std::string> captions;
  for (HWND child : gui::Children(window))
    if (gui::ClassOf(child) == "Button") captions.push_back(gui::TextOf(child));
  std::sort(captions.begin(), captions.end());
  return captions;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::vector<std::wstring> WideNamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found) != FALSE);
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

class EnglishWindows : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_TRUE(readsUtf16);
    ASSERT_EQ(GetACP(), 1252u) << "run with KORVANE_WINE_CTYPE=C.UTF-8 (tests/win/e2e.cmake)";
    Scenario::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(demo::LinkChineseFont(&error)) << error;
    ASSERT_TRUE(demo::CopyToolIntoChineseFolder(RunFolder() + "\\korvane.exe", &error)) << error;
    UseRunFolder(demo::kChineseRunFolder);
  }

  void Screenshot(const char* name, HWND window) {
    EXPECT_TRUE(gui::TakeScreenshot(name, gui::OuterRect(window), 16, 60000)) << name;
  }
  gui::MessageBoxView ExpectBoxWithScreenshot(const ExpectedBox& expected, const char* name) {
    const gui::MessageBoxView box = ExpectBox(expected);
    if (box.box != nullptr) Screenshot(name, box.box);
    return box;
  }
};

TEST_F(EnglishWindows, ShowsEveryTextInChineseAndBacksUpIntoTheFolderOfItsChineseName) {
  const demo::Layout& machine = demo::Machine();
  tool_.reset(new ToolRun(RunFolder() + "\\korvane.exe", kListenerName, machine.serviceNames[demo::kDatabase],
                          {machine.serviceNames[demo::kSqlServer], machine.serviceNames[demo::kSqlExpress]}));
  ASSERT_TRUE(tool_->Started()) << "korvane.exe does not start from its Chinese folder";
  ToolRun& tool = *tool_;

  const gui::MessageBoxView notice = tool.WaitForBox(kAppearTimeoutMs);
  ASSERT_NE(notice.box, nullptr) << "no start-up notice";
  EXPECT_EQ(notice.caption, "提示");
  EXPECT_EQ(notice.text, kNotice);
  Screenshot("english-notice", notice.box);
  std::string problem;
  ASSERT_TRUE(tool.OpenMainWindow(&problem)) << problem;

  EXPECT_EQ(ButtonCaptions(tool.Window()), Sorted(kButtonCaptions));
  const std::string status = StatusText(kAllRunning, kListenerName, machine.serviceNames[demo::kDatabase]);
  EXPECT_TRUE(gui::WaitFor([&] { return tool.Status() == status; }, kBoxTimeoutMs)) << Shown(tool.Status());
  Screenshot("english-main-window", tool.Window());

  ASSERT_TRUE(tool.Click(kRepairButton));
  Answer(ExpectBoxWithScreenshot(QuestionBox(), "english-question"), IDOK);
  Answer(ExpectBoxWithScreenshot(BackupDoneBox(RunFolder()), "english-backup-done"), IDOK);
  Answer(ExpectBoxWithScreenshot(WarningBox(), "english-warning"), IDOK);
  if (HasFatalFailure()) return;

  // The backup folder under its wide name beside the exe, as the guide
  // names it: the numbered folder and the latest copies.
  const std::wstring backup = std::wstring(demo::kWideChineseRunFolder) + L"\\Oracle配置备份";
  const DWORD attributes = GetFileAttributesW(backup.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "no folder Oracle配置备份 beside the exe";
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  const std::vector<std::wstring> held = WideNamesIn(backup);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].substr(0, 5), L"0001 ");
  EXPECT_EQ(held[1], L"listener.ora");
  EXPECT_EQ(held[2], L"tnsnames.ora");
  EXPECT_EQ(WideNamesIn(backup + L"\\" + held[0]), (std::vector<std::wstring>{L"listener.ora", L"tnsnames.ora"}));
  // Nothing under a garbled name beside it.
  EXPECT_EQ(WideNamesIn(demo::kWideChineseRunFolder),
            (std::vector<std::wstring>{L"Oracle配置备份", L"korvane.exe"}));

  // The services come back, and the window and the verdict still read in
  // Chinese.
  EXPECT_TRUE(gui::WaitFor([&] { return tool.Status() == status; }, 120000)) << Shown(tool.Status());
  Screenshot("english-after-repair", tool.Window());
  AwaitVerdict(SuccessVerdictBox());
}

}  // namespace
}  // namespace e2e
