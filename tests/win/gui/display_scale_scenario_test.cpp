// korvane.exe at 150 % (LogPixels 144, on a screen of 1600x1200: see
// tests/win/scenarios.cmake): the window's outer size and every control's
// rectangle are the layout's x 1.5 within one pixel, the window is centred
// by that size, and a screenshot shows whether any caption wraps or is
// clipped.
//
// Wine 8 takes every program as per-monitor aware and stretches nothing, so
// what is measured here is the tool's own scaling; the manifest that asks
// Windows for it is checked in scripts/check_executable.sh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_win.h"

namespace {

constexpr DWORD kAppearTimeoutMs = 180000;
constexpr DWORD kChangeTimeoutMs = 60000;
const std::string kTitle = "Korvane";

struct Control {
  const char* text;  // null for the status box and the timers
  RECT at96;         // left, top, right, bottom in the client area at 96 DPI
};

// Topmost first, as the layout stacks them.
const Control kControls[] = {
    {nullptr, {8, 8, 32, 24}},
    {"修复监听 启动Oracle服务", {528, 8, 688, 56}},
    {"停止Oracle服务", {398, 8, 510, 56}},
    {"停止SQL服务", {138, 8, 250, 56}},
    {"启动SQL服务", {8, 8, 120, 56}},
    {nullptr, {-8, 60, 688, 172}},
    {"启动Oracle服务", {268, 8, 380, 56}},
    {nullptr, {0, 25, 24, 41}},
};

::testing::AssertionResult WithinOnePixel(const char* what, LONG got, double want) {
  if (got >= want - 1.0 && got <= want + 1.0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " is " << got << ", not " << want << " within one pixel";
}

TEST(DisplayScale, At150PercentEverySizeIsTheLayoutsTimesOneAndAHalf) {
  ASSERT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX), 144) << "run with KORVANE_GUI_DPI=144 (tests/win/scenarios.cmake)";
  const std::string exe = std::string("Z:") + KORVANE_EXE_PATH;
  gui::Process tool("\"" + exe + "\"", "");
  ASSERT_TRUE(tool.Started());
  HWND notice = nullptr;
  ASSERT_TRUE(gui::WaitFor([&] { return (notice = gui::FindMessageBox(tool.Id())) != nullptr; }, kAppearTimeoutMs));
  gui::WaitFor([] { return false; }, 1500);  // painted
  gui::TakeScreenshot("notice-144dpi", gui::OuterRect(notice), 16, kChangeTimeoutMs);
  gui::Press(gui::ReadMessageBox(notice).buttons.at(0).handle);
  HWND window = nullptr;
  ASSERT_TRUE(gui::WaitFor(
      [&] { return (window = gui::FindTopLevel(tool.Id(), "KorvaneMainWindow", &kTitle)) != nullptr; }, kChangeTimeoutMs));

  const RECT outer = gui::OuterRect(window);
  EXPECT_TRUE(WithinOnePixel("outer width", outer.right - outer.left, 713 * 1.5));
  EXPECT_TRUE(WithinOnePixel("outer height", outer.bottom - outer.top, 200 * 1.5));
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, (screenWidth - (outer.right - outer.left)) / 2) << "centred by its scaled size";
  EXPECT_EQ(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2) << "centred by its scaled size";

  const std::vector<HWND> children = gui::Children(window);
  ASSERT_EQ(children.size(), std::size(kControls));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Control& want = kControls[i];
    SCOPED_TRACE("control " + std::to_string(i) + (want.text != nullptr ? std::string(" ") + want.text : ""));
    if (want.text != nullptr) {
      EXPECT_EQ(gui::TextOf(children[i]), want.text);
    }
    const RECT place = gui::RectInParent(children[i]);
    EXPECT_TRUE(WithinOnePixel("left", place.left, want.at96.left * 1.5));
    EXPECT_TRUE(WithinOnePixel("top", place.top, want.at96.top * 1.5));
    EXPECT_TRUE(WithinOnePixel("right", place.right, want.at96.right * 1.5));
    EXPECT_TRUE(WithinOnePixel("bottom", place.bottom, want.at96.bottom * 1.5));
  }

  // The title bar's icon at the small icon's size for 144 DPI.
  const int small = GetSystemMetrics(SM_CXSMICON);
  EXPECT_EQ(small, 24) << "Wine's small icon at 144 DPI";
  HICON icon = gui::LoadIconFromExecutable(exe, "DEFAULT_ICON", small);
  ASSERT_NE(icon, nullptr);
  RECT titleStart = outer;
  titleStart.right = outer.left + 72;
  titleStart.bottom = outer.top + GetSystemMetrics(SM_CYCAPTION) + 12;
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenShowsIcon(icon, small, titleStart); }, kChangeTimeoutMs))
      << "no DEFAULT_ICON at 24 pixels in the title bar";
  DestroyIcon(icon);

  EXPECT_TRUE(gui::TakeScreenshot("main-window-144dpi", outer, 16, kChangeTimeoutMs))
      << "no screenshot (KORVANE_SCREENSHOT_DIR, scripts/wine-gui.sh)";
  // Alt+Space opens the system menu, Escape closes it, and Alt+F4 closes
  // the window: the dialog keys of the message loop take none of them.
  const LPARAM altDown = LPARAM{1} << 29;
  const auto scan = [](UINT key) { return static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16; };
  PostMessageA(window, WM_SYSKEYDOWN, VK_SPACE, altDown | scan(VK_SPACE) | 1);
  HWND menu = nullptr;
  EXPECT_TRUE(gui::WaitFor(
      [&] {
        for (HWND top : gui::TopLevelWindows(tool.Id(), true))
          if (gui::ClassOf(top) == "#32768") menu = top;
        return menu != nullptr;
      },
      kChangeTimeoutMs))
      << "Alt+Space opened no system menu";
  if (menu != nullptr) {
    gui::TakeScreenshot("system-menu-144dpi", gui::OuterRect(menu), 16, kChangeTimeoutMs);
    // The first Escape closes the menu, the second leaves the menu mode
    // (as on Windows); one too many is the dialog keys' Cancel, which does
    // nothing here.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, scan(VK_ESCAPE) | 1);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, scan(VK_ESCAPE) | 1);
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(menu) == FALSE; }, kChangeTimeoutMs)) << "the menu stayed";
  }
  PostMessageA(window, WM_SYSKEYDOWN, VK_F4, altDown | scan(VK_F4) | 1);
  DWORD exitCode = 1234;
  EXPECT_TRUE(tool.WaitForExit(kChangeTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
