// korvane.exe from start to end, seen from outside as a user sees it: the
// start-up notice alone, then MainWindow with its controls, then closing.
//
// One run of the tool serves the whole suite; the tests follow its life in
// the order they are written (gtest keeps that order unless shuffled).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_win.h"

namespace {

// Wine runs emulated here: every wait is generous.
constexpr DWORD kAppearTimeoutMs = 180000;
// Only the first wait, for the notice to appear after launch, gets the longer timeout; every wait
// that follows an action in the running tool uses this one.
constexpr DWORD kChangeTimeoutMs = 60000;

// The tool's main-window caption. HiddenOrShownMainWindow and FindTopLevel match it exactly, so
// any change to the caption makes every MainWindow lookup fail.
const std::string kTitle = "Korvane";
// Compared whole with the message-box text, \r\n breaks included, so a change in spacing or line
// breaks fails the first test.
const std::string kNotice = "如安装了SQL 或 Oracle \r\n但服务都是无服务状态\r\n请退出软件用管理员权限运行";

// No SQL Server or Oracle service exists under Wine.
std::string StatusWithListener(const std::string& listener) {
  // Builds the exact text of the status box: a leading \r\n, then four lines, each followed by a
  // blank line. Only the third line varies; with an empty `listener` it reads "Oracle——-无服务".
  return "\r\nSQL——MSSQLSERVER-无服务\r\n\r\n"
         "SQL——MSSQL$SQLEXPRESS-无服务\r\n\r\n"
         "Oracle——" + listener + "-无服务\r\n\r\n"
         "Oracle——OracleServiceORCL-无服务\r\n\r\n";
}

// Returns the first child whose class is "Button" and whose caption matches exactly, or nullptr
// when none does. Most callers assert the result before using it.
HWND ButtonWithCaption(HWND parent, const std::string& caption) {
  for (HWND child : gui::Children(parent))
    if (gui::ClassOf(child) == "Button" && gui::TextOf(child) == caption) return child;
  return nullptr;
}

// The window with the keyboard focus in the tool's GUI thread.
HWND FocusIn(HWND window) {
  // The struct is zeroed and cbSize is set before the call, because GetGUIThreadInfo rejects a
  // struct without it.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Asks about the thread that owns `window`, so it also works for the tool's own process. It
  // gives nullptr when the call fails or when no window of that thread has the focus.
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) != FALSE ? info.hwndFocus : nullptr;
}

// A key pressed and released on `target`, posted as the keyboard's own
// messages are (a posted Shift would change no key state: Shift+Tab is
// tested in the Linux tests).
void PressKey(HWND target, UINT key) {
  // The scan code goes in bits 16 to 23 of lParam, where keyboard messages carry it.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
  // The low word holds a repeat count of 1.
  PostMessageA(target, WM_KEYDOWN, key, scan | 1);
  // Bits 30 (the key was down) and 31 (it is being released) are set, as on a real key-up.
  PostMessageA(target, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
}

// Has is true only when every bit of `bits` is set: Has(style, A | B) is false when only A is set.
// HasNone is true only when none of them is set.
bool Has(LONG style, LONG bits) { return (style & bits) == bits; }
bool HasNone(LONG style, LONG bits) { return (style & bits) == 0; }

// The process and the two windows it finds are static, so each test builds on what the tests
// before it found. Each test asserts the handle it needs first, so a failed earlier step ends the
// later tests at once and none acts on nullptr.
class Startup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // KORVANE_EXE_PATH is a host path. Wine shows the host's root as drive Z:, so the prefix makes
    // it a path the tool can open.
    const std::string exe = std::string("Z:") + KORVANE_EXE_PATH;
    // The quotes keep a path with spaces as one argument. No other arguments are passed.
    tool = new gui::Process("\"" + exe + "\"", "");
  }
  static void TearDownTestSuite() {
    delete tool;
    tool = nullptr;
  }

  // Matches on the title alone, so it also finds MainWindow while it is still hidden behind the
  // notice, as the first two tests need.
  static HWND HiddenOrShownMainWindow() {
    for (HWND window : gui::TopLevelWindows(tool->Id(), false))
      if (gui::TextOf(window) == kTitle) return window;
    return nullptr;
  }
  // The first Edit child. The control table below expects exactly one Edit in MainWindow.
  static HWND StatusBox(HWND mainWindow) {
    for (HWND child : gui::Children(mainWindow))
      if (gui::ClassOf(child) == "Edit") return child;
    return nullptr;
  }

  static gui::Process* tool;
  // Set inside the first test's wait predicate. The next tests use it to check that the notice was
  // seen and to press its button.
  static HWND notice;
  // Set once the notice is closed. Every later test asserts it before use.
  static HWND mainWindow;
};

gui::Process* Startup::tool = nullptr;
HWND Startup::notice = nullptr;
HWND Startup::mainWindow = nullptr;

TEST_F(Startup, AtFirstOnlyTheNoticeIsOnScreen) {
  ASSERT_TRUE(tool->Started()) << KORVANE_EXE_PATH;
  // Assigning inside the predicate keeps the handle that ended the wait. The long timeout covers
  // the emulated start.
  ASSERT_TRUE(gui::WaitFor([] { return (notice = gui::FindMessageBox(tool->Id())) != nullptr; }, kAppearTimeoutMs))
      << "no start-up notice";
  const gui::MessageBoxView box = gui::ReadMessageBox(notice);
  EXPECT_EQ(box.caption, "提示");
  EXPECT_EQ(box.text, kNotice);
  EXPECT_TRUE(box.iconShown) << "the notice shows an icon";
  // The large-icon width is the size the notice's icon is searched for at.
  const int large = GetSystemMetrics(SM_CXICON);
  // The search is limited to the notice's own screen area.
  const RECT noticeArea = gui::OuterRect(notice);
  // The box is found before it is painted on a busy machine.
  EXPECT_TRUE(gui::WaitFor(
      [&] { return gui::ScreenShowsIcon(LoadIconA(nullptr, IDI_INFORMATION), large, noticeArea); }, kChangeTimeoutMs))
      << "information icon";
  // Checked only after the information icon was found, so the notice is known to be painted and
  // the absence of this icon means something.
  EXPECT_FALSE(gui::ScreenShowsIcon(LoadIconA(nullptr, IDI_EXCLAMATION), large, noticeArea)) << "exclamation icon";
  // ASSERT rather than EXPECT, because the next-but-one test presses buttons.at(0).
  ASSERT_EQ(box.buttons.size(), 1u) << "an OK button only";
  // Exactly one shown top-level window, the notice.
  EXPECT_EQ(gui::TopLevelWindows(tool->Id(), true), std::vector<HWND>{notice}) << "MainWindow is not shown yet";

  const HWND hidden = HiddenOrShownMainWindow();
  ASSERT_NE(hidden, nullptr) << "MainWindow exists, hidden, while the notice is open";
  EXPECT_FALSE(gui::IsShown(hidden));
  EXPECT_FALSE(IsWindowEnabled(hidden)) << "a task-modal notice disables the thread's windows";
  // Unlike the main-window screenshot, the result of this capture is not checked.
  gui::TakeScreenshot("startup-notice", noticeArea, 16, kChangeTimeoutMs);
}

// Before the notice is closed, the status box already holds the report, with an empty listener
// name on its third line.
TEST_F(Startup, TheStatusReportRunsBehindTheNoticeBeforeTheListenerIsKnown) {
  ASSERT_NE(notice, nullptr);
  // MainWindow is still hidden here, so it can only be found by its title.
  const HWND box = StatusBox(HiddenOrShownMainWindow());
  ASSERT_NE(box, nullptr);
  // The report may not be written yet when the box is found, so this waits. On timeout the message
  // shows what the box holds instead.
  EXPECT_TRUE(gui::WaitFor([&] { return gui::TextOf(box) == StatusWithListener(""); }, kChangeTimeoutMs))
      << "status box holds: " << gui::TextOf(box);
}

TEST_F(Startup, MainWindowAppearsOnceTheNoticeIsClosed) {
  ASSERT_NE(notice, nullptr);
  // The notice was asserted to have exactly one button, so at(0) is its OK.
  gui::Press(gui::ReadMessageBox(notice).buttons.at(0).handle);
  // Looked up by class and title together, and stored as the handle every later test uses.
  ASSERT_TRUE(gui::WaitFor([] { return (mainWindow = gui::FindTopLevel(tool->Id(), "KorvaneMainWindow", &kTitle)) != nullptr; },
                           kChangeTimeoutMs));
  // Pressing OK must close the notice, not replace it with another box.
  EXPECT_EQ(gui::FindMessageBox(tool->Id()), nullptr);
  EXPECT_EQ(gui::TopLevelWindows(tool->Id(), true), std::vector<HWND>{mainWindow});
  // Enabled again now that the task-modal notice is gone.
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
}

TEST_F(Startup, NoButtonHasTheFocusAtStartSoAnEnterByHabitPressesNothing) {
  ASSERT_NE(mainWindow, nullptr);
  const HWND focus = FocusIn(mainWindow);
  // The focus may rest on MainWindow itself or on nothing. Otherwise the message names the class
  // and caption of the control that took it.
  EXPECT_TRUE(focus == mainWindow || focus == nullptr) << "focus on " << gui::ClassOf(focus) << " " << gui::TextOf(focus);
  // With no focused window, Enter goes to MainWindow itself.
  PressKey(focus != nullptr ? focus : mainWindow, VK_RETURN);
  // No box should appear, so there is nothing to wait for. A fixed 3 s pause gives the tool time
  // to react before the check.
  Sleep(3000);
  EXPECT_EQ(gui::FindMessageBox(tool->Id()), nullptr) << "Enter pressed a button";
}

TEST_F(Startup, TheWindowHasItsSizePlaceTitleAndFrame) {
  ASSERT_NE(mainWindow, nullptr);
  // Screen coordinates of the whole frame, title bar included.
  const RECT outer = gui::OuterRect(mainWindow);
  EXPECT_EQ(outer.right - outer.left, 713);
  EXPECT_EQ(outer.bottom - outer.top, 200);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Centred with integer division. On a 1024 × 768 screen, the left edge is (1024 − 713) / 2 = 155
  // and the top is (768 − 200) / 2 = 284.
  EXPECT_EQ(outer.left, (screenWidth - 713) / 2) << "screen " << screenWidth;
  EXPECT_EQ(outer.top, (screenHeight - 200) / 2) << "screen " << screenHeight;
  EXPECT_EQ(gui::TextOf(mainWindow), "Korvane");

  const LONG style = gui::StyleOf(mainWindow);
  // WS_CLIPCHILDREN and WS_VISIBLE are checked along with the caption, system-menu and minimize
  // bits.
  EXPECT_TRUE(Has(style, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE)) << std::hex << style;
  // No sizing frame and no maximize box, so the size checked above cannot change. It must also be
  // neither a child nor a popup.
  EXPECT_TRUE(HasNone(style, WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD | WS_POPUP)) << std::hex << style;
  EXPECT_TRUE(HasNone(gui::ExStyleOf(mainWindow), WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE))
      << std::hex << gui::ExStyleOf(mainWindow);
  EXPECT_EQ(GetWindow(mainWindow, GW_OWNER), nullptr) << "an unowned window with a taskbar button";

  // The small icon in the title bar is DEFAULT_ICON (another process's
  // icon handles cannot be read, so the screen is looked at).
  const std::string exe = std::string("Z:") + KORVANE_EXE_PATH;
  // The executable must carry this icon at exactly 16, 32 and 48 pixels, in that order.
  EXPECT_EQ(gui::IconSizesInExecutable(exe, "DEFAULT_ICON"), (std::vector<int>{16, 32, 48}));
  // The title bar shows the small-icon size, so that is the size loaded and searched for.
  const int small = GetSystemMetrics(SM_CXSMICON);
  HICON icon = gui::LoadIconFromExecutable(exe, "DEFAULT_ICON", small);
  ASSERT_NE(icon, nullptr);
  // The search area starts from the frame's rectangle.
  RECT titleStart = outer;
  // Only the frame's first 48 pixels across.
  titleStart.right = outer.left + 48;
  // Down to one caption height plus 8 pixels, which leaves room for the frame above the caption.
  titleStart.bottom = outer.top + GetSystemMetrics(SM_CYCAPTION) + 8;
  EXPECT_TRUE(gui::ScreenShowsIcon(icon, small, titleStart)) << "no DEFAULT_ICON in the title bar";
  // The icon was loaded for this test alone, so it is destroyed here.
  DestroyIcon(icon);
}

// One row of the control table: a class to expect, a caption, and a rectangle.
struct ExpectedControl {
  // "timer" rows check only that the child is neither Button nor Edit and is not shown.
  const char* kind;  // "Button", "Edit", or "timer" for an invisible child
  const char* text;
  // Compared field by field with RectInParent, so an off-by-one in any edge fails the test.
  RECT place;        // left, top, right, bottom in the client area
};

TEST_F(Startup, TheControlsStandInTheirPlacesAndStackingOrder) {
  ASSERT_NE(mainWindow, nullptr);
  // Topmost first.
  const ExpectedControl expected[] = {
      {"timer", "", {8, 8, 32, 24}},
      {"Button", "修复监听 启动Oracle服务", {528, 8, 688, 56}},
      {"Button", "停止Oracle服务", {398, 8, 510, 56}},
      {"Button", "停止SQL服务", {138, 8, 250, 56}},
      {"Button", "启动SQL服务", {8, 8, 120, 56}},
      {"Edit", nullptr, {-8, 60, 688, 172}},
      {"Button", "启动Oracle服务", {268, 8, 380, 56}},
      {"timer", "", {0, 25, 24, 41}},
  };
  const std::vector<HWND> children = gui::Children(mainWindow);
  // The counts must match before the table is indexed in parallel with the children.
  ASSERT_EQ(children.size(), std::size(expected));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ExpectedControl& want = expected[i];
    const HWND child = children[i];
    const std::string kind = gui::ClassOf(child);
    // Failures are labelled with the child's index and its actual class.
    SCOPED_TRACE("control " + std::to_string(i) + " (" + kind + ")");
    // The rectangle is checked for every row, timer rows included.
    const RECT place = gui::RectInParent(child);
    EXPECT_EQ(place.left, want.place.left);
    EXPECT_EQ(place.top, want.place.top);
    EXPECT_EQ(place.right, want.place.right);
    EXPECT_EQ(place.bottom, want.place.bottom);
    const LONG style = gui::StyleOf(child);
    // Timer rows stop here: neither caption nor style is read for them.
    if (std::string(want.kind) == "timer") {
      EXPECT_NE(kind, "Button");
      EXPECT_NE(kind, "Edit");
      EXPECT_FALSE(gui::IsShown(child)) << "a timer never appears";
      continue;
    }
    // From here on, a row's class must match the control's class exactly.
    EXPECT_EQ(kind, want.kind);
    EXPECT_TRUE(gui::IsShown(child));
    if (kind == "Button") {
      // Captions are compared exactly, with the space in the repair button's caption included.
      EXPECT_EQ(gui::TextOf(child), want.text);
      EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "a push button that is not the default one";
      // Centred, multi-line captions, a tab stop and clipped siblings are all required.
      EXPECT_TRUE(Has(style, BS_CENTER | BS_VCENTER | BS_MULTILINE | WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP))
          << std::hex << style;
      // Every button must be enabled, and each must show a text caption rather than a bitmap or an
      // icon.
      EXPECT_TRUE(HasNone(style, WS_DISABLED | BS_BITMAP | BS_ICON)) << std::hex << style;
    } else {
      // Every remaining control that is not a timer row lands here. It must be a read-only,
      // centred, multi-line box that keeps its Enter presses.
      EXPECT_TRUE(Has(style, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY | ES_CENTER | WS_CHILD |
                                 WS_CLIPSIBLINGS))
          << std::hex << style;
      // No border, no scroll bars and no tab stop: the Tab test therefore never reaches this box,
      // and the Ctrl+C test has to click into it.
      EXPECT_TRUE(HasNone(style, WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL | WS_TABSTOP | ES_NOHIDESEL))
          << std::hex << style;
      // None of the three edge ex-styles may be set.
      EXPECT_TRUE(HasNone(gui::ExStyleOf(child), WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE))
          << std::hex << gui::ExStyleOf(child);
    }
  }
}

TEST_F(Startup, TheStatusBoxShowsTheFourServicesWithTheListenerFound) {
  ASSERT_NE(mainWindow, nullptr);
  const HWND box = StatusBox(mainWindow);
  ASSERT_NE(box, nullptr);
  // No listener service exists, so discovery ends on its last candidate.
  const std::string status = StatusWithListener("OracleOraDb12c_home2TNSListener");
  // The report is refreshed on a timer, so the test waits for the full text rather than reading it
  // once.
  EXPECT_TRUE(gui::WaitFor([&] { return gui::TextOf(box) == status; }, kChangeTimeoutMs))
      << "status box holds: " << gui::TextOf(box);
  // The failure message names the variable and script the capture depends on.
  EXPECT_TRUE(gui::TakeScreenshot("main-window", gui::OuterRect(mainWindow), 16, kChangeTimeoutMs))
      << "no screenshot (KORVANE_SCREENSHOT_DIR, scripts/wine-gui.sh)";
}

TEST_F(Startup, AButtonsMessageBoxHoldsTheWindowWhileTheStatusKeepsRefreshing) {
  ASSERT_NE(mainWindow, nullptr);
  // The repair button, found by its exact caption.
  const HWND repair = ButtonWithCaption(mainWindow, "修复监听 启动Oracle服务");
  const HWND box = StatusBox(mainWindow);
  ASSERT_TRUE(repair != nullptr && box != nullptr);
  // Pressing it makes the tool open a message box from its handler.
  gui::Press(repair);
  HWND question = nullptr;
  ASSERT_TRUE(gui::WaitFor([&] { return (question = gui::FindMessageBox(tool->Id())) != nullptr; }, kChangeTimeoutMs))
      << "按钮5 opened no message box";
  // While the handler's box is open, MainWindow is disabled.
  EXPECT_FALSE(IsWindowEnabled(mainWindow)) << "a handler's box is task-modal";

  // A tick rewrites the box even with the same text, which clears its
  // modified flag: so the timer runs inside the box's own loop.
  DWORD_PTR flag = 0;
  // The modified flag is set by hand. Each call has a 5 s bound and aborts if the tool hangs, so
  // the test itself cannot hang.
  SendMessageTimeoutA(box, EM_SETMODIFY, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &flag);
  // The send must succeed (non-zero) and report the flag as cleared. Only a rewrite of the box's
  // text by a refresh clears it.
  EXPECT_TRUE(gui::WaitFor(
      [&] { return SendMessageTimeoutA(box, EM_GETMODIFY, 0, 0, SMTO_ABORTIFHUNG, 5000, &flag) != 0 && flag == 0; },
      kChangeTimeoutMs))
      << "no status refresh while the box is open";

  const gui::MessageBoxView view = gui::ReadMessageBox(question);
  // `back()` on an empty list would be undefined, so this is asserted first.
  ASSERT_FALSE(view.buttons.empty());
  HWND answer = view.buttons.back().handle;  // Cancel when the box asks, else its only button
  for (const auto& button : view.buttons)
    if (GetDlgCtrlID(button.handle) == IDCANCEL) answer = button.handle;
  // The box must then close, and MainWindow must be enabled again.
  gui::Press(answer);
  EXPECT_TRUE(gui::WaitFor([&] { return gui::FindMessageBox(tool->Id()) == nullptr && IsWindowEnabled(mainWindow); },
                           kChangeTimeoutMs))
      << "the box stayed or the window stayed disabled";
}

TEST_F(Startup, TabReachesEveryButtonInScreenOrderAndSpacePressesIt) {
  ASSERT_NE(mainWindow, nullptr);
  // The screen order, left to right, that Tab must follow.
  const std::vector<std::string> order = {"启动SQL服务", "停止SQL服务", "启动Oracle服务", "停止Oracle服务",
                                          "修复监听 启动Oracle服务"};
  // From wherever an earlier press left the focus, Tab to the first button.
  for (int step = 0; step < 6 && gui::TextOf(FocusIn(mainWindow)) != order[0]; ++step) {
    // At most six Tabs, one more than the five buttons, so the loop ends even if the focus cycles
    // without reaching the first button.
    HWND focus = FocusIn(mainWindow);
    PressKey(focus != nullptr ? focus : mainWindow, VK_TAB);
    // The wait's result is ignored. A Tab that moves nothing only uses up a step, and the ASSERT
    // below reports it.
    gui::WaitFor([&] { return FocusIn(mainWindow) != focus; }, kChangeTimeoutMs, 50);
  }
  ASSERT_EQ(gui::TextOf(FocusIn(mainWindow)), order[0]);
  const HWND first = FocusIn(mainWindow);
  const RECT firstArea = gui::OuterRect(first);
  // The focus mark, on the face's left edge halfway down; a resting button
  // shows its face there.
  const POINT mark{firstArea.left + 2, (firstArea.top + firstArea.bottom) / 2};
  // The last button is at rest here, so its pixel at the same spot gives the colour of a face with
  // no mark.
  const RECT lastArea = gui::OuterRect(ButtonWithCaption(mainWindow, order[4]));
  const POINT restingMark{lastArea.left + 2, (lastArea.top + lastArea.bottom) / 2};
  // The two pixels differ only once the first button draws its focus mark.
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(mark) != gui::ScreenPixel(restingMark); }, kChangeTimeoutMs))
      << "no focus mark once the keyboard is used";

  // Four more Tabs, each sent to whichever control holds the focus now, must visit the buttons in
  // screen order.
  for (std::size_t step = 1; step < order.size(); ++step) {
    const HWND before = FocusIn(mainWindow);
    PressKey(before, VK_TAB);
    EXPECT_TRUE(gui::WaitFor([&] { return gui::TextOf(FocusIn(mainWindow)) == order[step]; }, kChangeTimeoutMs))
        << "Tab " << step << " from " << gui::TextOf(before) << " reached " << gui::TextOf(FocusIn(mainWindow));
  }
  // The second button is now at rest, so it serves as the reference.
  const RECT secondArea = gui::OuterRect(ButtonWithCaption(mainWindow, order[1]));
  const POINT secondMark{secondArea.left + 2, (secondArea.top + secondArea.bottom) / 2};
  // Once the focus has moved away, the first button's spot must look like a resting one.
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(mark) == gui::ScreenPixel(secondMark); }, kChangeTimeoutMs))
      << "the first button kept its focus mark";
  // The last button now has the focus, so its spot must differ from a resting face.
  EXPECT_NE(gui::ScreenPixel(restingMark), gui::ScreenPixel(secondMark)) << "按钮5 shows no focus mark";
  gui::TakeScreenshot("keyboard-focus", gui::OuterRect(mainWindow), 16, kChangeTimeoutMs);

  // After four Tabs the focus should be on the repair button.
  const HWND repair = FocusIn(mainWindow);
  ASSERT_EQ(gui::TextOf(repair), order[4]);
  // Space on a focused push button presses it, just as a click does.
  PressKey(repair, VK_SPACE);
  HWND question = nullptr;
  ASSERT_TRUE(gui::WaitFor([&] { return (question = gui::FindMessageBox(tool->Id())) != nullptr; }, kChangeTimeoutMs))
      << "Space on 按钮5 asked nothing";
  const gui::MessageBoxView view = gui::ReadMessageBox(question);
  EXPECT_EQ(view.caption, "询问？");
  EXPECT_EQ(view.text, "是否要更改监听配置并重启服务？");
  // The question is closed with Cancel, so the repair itself never runs.
  HWND cancel = nullptr;
  for (const auto& button : view.buttons)
    if (GetDlgCtrlID(button.handle) == IDCANCEL) cancel = button.handle;
  ASSERT_NE(cancel, nullptr) << "the repair's question has a Cancel";
  gui::Press(cancel);
  ASSERT_TRUE(gui::WaitFor([&] { return gui::FindMessageBox(tool->Id()) == nullptr && IsWindowEnabled(mainWindow); },
                           kChangeTimeoutMs));
  // Once the box is closed, the focus must be back on the button that opened it. On failure, the
  // message shows where the focus and the foreground went.
  EXPECT_TRUE(gui::WaitFor([&] { return FocusIn(mainWindow) == repair; }, kChangeTimeoutMs))
      << "the box took the focus and did not give it back to 按钮5; the focus is on \"" << gui::TextOf(FocusIn(mainWindow))
      << "\", the foreground window is \"" << gui::TextOf(GetForegroundWindow()) << "\"";

  // Enter presses the focused button too.
  PressKey(repair, VK_RETURN);
  // Enter must also open the same question.
  ASSERT_TRUE(gui::WaitFor([&] { return (question = gui::FindMessageBox(tool->Id())) != nullptr; }, kChangeTimeoutMs))
      << "Enter on 按钮5 asked nothing";
  // Only a Cancel button is pressed. If there is none, nothing is pressed and the wait below
  // fails.
  for (const auto& button : gui::ReadMessageBox(question).buttons)
    if (GetDlgCtrlID(button.handle) == IDCANCEL) gui::Press(button.handle);
  EXPECT_TRUE(gui::WaitFor([&] { return gui::FindMessageBox(tool->Id()) == nullptr && IsWindowEnabled(mainWindow); },
                           kChangeTimeoutMs));
}

// A point on a button's face below its caption, in screen coordinates.
POINT LowerFace(HWND button) {
  // Uses the whole frame, in screen coordinates.
  const RECT r = gui::OuterRect(button);
  // Horizontal centre, 7 pixels above the bottom edge. A button spanning y = 100 to 148 gives the
  // point (centre, 141).
  return {(r.left + r.right) / 2, r.bottom - 7};
}

TEST_F(Startup, TheSkinDrawsRestingHotAndPressedButtonsApart) {
  ASSERT_NE(mainWindow, nullptr);
  const HWND hovered = ButtonWithCaption(mainWindow, "启动SQL服务");
  const HWND pressed = ButtonWithCaption(mainWindow, "启动Oracle服务");
  const HWND resting = ButtonWithCaption(mainWindow, "停止SQL服务");
  ASSERT_TRUE(hovered != nullptr && pressed != nullptr && resting != nullptr);
  // The resting look is read from a button that neither the mouse nor the test touches.
  const COLORREF restingFace = gui::ScreenPixel(LowerFace(resting));
  // A skinned face must differ from the system's button-face colour.
  EXPECT_NE(restingFace, GetSysColor(COLOR_BTNFACE)) << "the face is the skin's, not the system's";

  // A real mouse move over the first button should give it the hot look.
  gui::MoveMouse(LowerFace(hovered));
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(hovered)) != restingFace; }, kChangeTimeoutMs))
      << "no hot look under the mouse";
  DWORD_PTR ignored = 0;
  // BM_SETSTATE TRUE draws the pressed look without a click, so no handler runs and no box opens.
  SendMessageTimeoutA(pressed, BM_SETSTATE, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  EXPECT_TRUE(gui::WaitFor(
      [&] {
        const COLORREF face = gui::ScreenPixel(LowerFace(pressed));
        // The pressed face must differ from both the resting and the hot face.
        return face != restingFace && face != gui::ScreenPixel(LowerFace(hovered));
      },
      kChangeTimeoutMs))
      << "no pressed look of its own";
  // The untouched button must keep its resting look through both changes.
  EXPECT_EQ(gui::ScreenPixel(LowerFace(resting)), restingFace);
  gui::TakeScreenshot("button-looks", gui::OuterRect(mainWindow), 16, kChangeTimeoutMs);

  // Sets the state back to released.
  SendMessageTimeoutA(pressed, BM_SETSTATE, FALSE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  // Moves the mouse to a point near the screen's corner, off the buttons, so the hot button should
  // get its leave.
  gui::MoveMouse({2, 2});
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(hovered)) == restingFace; }, kChangeTimeoutMs))
      << "the hot look stays after the mouse has left";
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(pressed)) == restingFace; }, kChangeTimeoutMs))
      << "released, the button rests again";
}

// A busy tool may take a move that came while the mouse was over a button
// only after the mouse has left it: no leave will follow, so the button
// must not turn hot.
TEST_F(Startup, AMoveTakenAfterTheMouseHasLeftLeavesNoHotLook) {
  // Uses the same three buttons as the skin test.
  ASSERT_NE(mainWindow, nullptr);
  const HWND hovered = ButtonWithCaption(mainWindow, "启动SQL服务");
  const HWND pressed = ButtonWithCaption(mainWindow, "启动Oracle服务");
  const HWND resting = ButtonWithCaption(mainWindow, "停止SQL服务");
  ASSERT_TRUE(hovered != nullptr && pressed != nullptr && resting != nullptr);
  const COLORREF restingFace = gui::ScreenPixel(LowerFace(resting));
  // Starts from a state with no hot button.
  gui::MoveMouse({2, 2});
  // Asserted, so every button is known to be resting before the late move is posted.
  ASSERT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(hovered)) == restingFace; }, kChangeTimeoutMs));

  POINT inside = LowerFace(hovered);
  // WM_MOUSEMOVE carries client coordinates, so the point on the face is converted first.
  ScreenToClient(hovered, &inside);
  // Posted, not sent: the tool sees a move over the button while the real mouse is elsewhere.
  PostMessageA(hovered, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
  // Taken in the order posted: once the pressed look shows, the move has
  // been handled.
  PostMessageA(pressed, BM_SETSTATE, TRUE, 0);
  // Once the pressed look shows, the earlier move has been handled too.
  ASSERT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(pressed)) != restingFace; }, kChangeTimeoutMs));
  // The move arrived without the mouse over the button, so the button must stay at rest.
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(hovered)) == restingFace; }, kChangeTimeoutMs))
      << "a hot look that no leave will end";
  DWORD_PTR ignored = 0;
  // Releases the button again so the later tests start from rest.
  SendMessageTimeoutA(pressed, BM_SETSTATE, FALSE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  EXPECT_TRUE(gui::WaitFor([&] { return gui::ScreenPixel(LowerFace(pressed)) == restingFace; }, kChangeTimeoutMs));
}

// Empty when the clipboard cannot be opened or holds no Unicode text. The clipboard is closed on
// every path after a successful open.
std::wstring ClipboardText() {
  std::wstring text;
  if (OpenClipboard(nullptr) == FALSE) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text is copied while the memory is locked. The pointer is no longer usable after
      // GlobalUnlock.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Out of the tab order, the status box still copies what the user selected
// there: the dialog keys of the message loop leave its Ctrl+C to it.
TEST_F(Startup, TheStatusBoxCopiesItsSelectionWithCtrlC) {
  ASSERT_NE(mainWindow, nullptr);
  const HWND box = StatusBox(mainWindow);
  ASSERT_NE(box, nullptr);
  // Emptying the clipboard first means no earlier copy can satisfy the wait below.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  // What a click and a drag in the box do, and the Ctrl+C they are followed
  // by (a posted Ctrl changes no key state, so the character itself).
  PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 20));
  // Both clicks land at client point (40, 20), inside the box.
  PostMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(40, 20));
  // The box is out of the tab order, so a click is the only way the focus reaches it.
  EXPECT_TRUE(gui::WaitFor([&] { return FocusIn(mainWindow) == box; }, kChangeTimeoutMs)) << "a click gives it the focus";
  // Posted one after the other, both come before the next tick rewrites the box.
  PostMessageA(box, EM_SETSEL, 0, -1);
  // Character code 3 is what Ctrl+C produces. lParam 1 is a repeat count of 1.
  PostMessageA(box, WM_CHAR, 0x03, 1);
  // Read now, before a refresh could change it. GbkOfWide turns the clipboard's wide text into the
  // same narrow form that TextOf returns.
  const std::string status = gui::TextOf(box);
  EXPECT_TRUE(gui::WaitFor([&] { return gui::GbkOfWide(ClipboardText()) == status; }, kChangeTimeoutMs))
      << "the clipboard holds: " << gui::GbkOfWide(ClipboardText());
}

TEST_F(Startup, ClosingTheWindowEndsTheProcessWithExitCodeZero) {
  ASSERT_NE(mainWindow, nullptr);
  // Closes MainWindow as the user would.
  gui::Close(mainWindow);
  // Starts at a non-zero value, so an exit code that is never written cannot pass as 0.
  DWORD exitCode = 1234;
  // A timeout here means the process outlived its window.
  ASSERT_TRUE(tool->WaitForExit(kChangeTimeoutMs, &exitCode)) << "still running after the window was closed";
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
