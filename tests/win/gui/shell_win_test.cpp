// The Win32 shell in this process, under Wine: the real timers, cursor and
// status box operations, message boxes, and the control skin's subclassing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/control_skin_win.h"
#include "app/event_binding.h"
#include "app/main_window_win.h"
#include "app/win32_user_interface_win.h"
#include "platform/platform_win.h"

namespace {

// The window asks the platform for its DPI, as in korvane.exe.
Win32Platform platform;
// The comma expression runs InstallPlatform during static initialisation, before any test creates
// a window. The bool exists only to hold that call.
const bool platformInstalled = (InstallPlatform(&platform), true);

// Dispatches this thread's messages until `done` or the (generous) time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  // DWORD subtraction stays correct when GetTickCount wraps.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    // Drains every pending message, then sleeps 5 ms so the loop does not spin. Returns false only
    // on timeout.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
  return true;
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  // The extra second keeps PumpUntil's own limit from cutting the wait short. The result is
  // ignored.
  PumpUntil([&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

// Global, because the bound handler takes no arguments. SetUp resets it for each test.
int clock2Ticks = 0;
void CountClock2Tick() { ++clock2Ticks; }

class Win32Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears handlers bound by an earlier test before a fresh window is loaded. ui is declared
    // after window, so it is built from an already constructed window.
    ResetEventBinding();
    clock2Ticks = 0;
    ASSERT_TRUE(window.Load());
  }
  void TearDown() override { ResetEventBinding(); }

  MainWindow window;
  Win32UserInterface ui{window};
};

TEST_F(Win32Shell, LoadsHiddenWithOnlyClock1Running) {
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
  EXPECT_TRUE(window.Timer(TimerId::Clock1).State().running);
  EXPECT_EQ(window.Timer(TimerId::Clock1).State().period, 100);
  EXPECT_FALSE(window.Timer(TimerId::Clock2).State().running);
  for (HWND child = GetWindow(window.Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[64] = {0};
    GetClassNameA(child, kind, sizeof kind);
    const bool isTimer = child == window.Timer(TimerId::Clock1).Handle() || child == window.Timer(TimerId::Clock2).Handle();
    // Checks the WS_VISIBLE style bit instead of IsWindowVisible, because the hidden parent makes
    // IsWindowVisible false for every child.
    EXPECT_EQ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, !isTimer) << kind;
  }
}

TEST_F(Win32Shell, Clock2TicksOnceArmedAndNotAfterANegativePeriod) {
  BindHandler(ShellEvent::Clock2Tick, CountClock2Tick);
  ui.SetTimerPeriod(TimerId::Clock2, 100);
  EXPECT_TRUE(window.Timer(TimerId::Clock2).State().running);
  EXPECT_TRUE(PumpUntil([] { return clock2Ticks > 0; })) << "no tick of the armed timer";

  // A negative period stops the timer and is stored as 0.
  ui.SetTimerPeriod(TimerId::Clock2, -5);
  EXPECT_FALSE(window.Timer(TimerId::Clock2).State().running);
  EXPECT_EQ(window.Timer(TimerId::Clock2).State().period, 0);
  PumpFor(100);  // a tick already posted may still come
  // Counts from here on, so a tick posted before the stop is not taken for a fault.
  const int ticks = clock2Ticks;
  PumpFor(800);
  EXPECT_EQ(clock2Ticks, ticks) << "the stopped timer still ticks";
}

TEST_F(Win32Shell, TheWaitCursorGivesBackThePointerFromBeforeTheFirstCall) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  // The first call remembers the arrow. A second call in a row must keep that and not remember the
  // wait pointer, so the restore below brings back the arrow.
  ui.SetWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  ui.SetWaitCursor();  // must not remember the wait pointer
  ui.RestoreCursor();
  EXPECT_EQ(GetCursor(), arrow);
  SetCursor(wait);
  ui.RestoreCursor();  // nothing remembered: only the mouse moves on the spot
  EXPECT_EQ(GetCursor(), wait);
}

TEST_F(Win32Shell, TheStatusTextIsRewrittenAlsoWhenUnchanged) {
  const HWND box = window.StatusBox();
  ui.SetStatusText("\r\nSQL——MSSQLSERVER-已启动\r\n\r\n");
  char shown[128] = {0};
  GetWindowTextA(box, shown, sizeof shown);
  EXPECT_STREQ(shown, "\r\nSQL——MSSQLSERVER-已启动\r\n\r\n");
  // Setting an edit control's text clears its modify flag. The flag is raised by hand, so FALSE
  // afterwards shows the unchanged text was written again.
  SendMessageA(box, EM_SETMODIFY, TRUE, 0);
  ui.SetStatusText("\r\nSQL——MSSQLSERVER-已启动\r\n\r\n");
  EXPECT_EQ(SendMessageA(box, EM_GETMODIFY, 0, 0), FALSE) << "the same text was not written again";
  ui.SetStatusText(TextView());
  EXPECT_EQ(GetWindowTextLengthA(box), 0);
}

TEST_F(Win32Shell, TheHandPointerShowsOverTheButtonsOnly) {
  HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  HWND button = nullptr;
  for (HWND child = GetWindow(window.Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[16] = {0};
    GetClassNameA(child, kind, sizeof kind);
    // Keeps the last child of class "Button"; any button will do.
    if (std::string(kind) == "Button") button = child;
  }
  ASSERT_NE(button, nullptr);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // WM_SETCURSOR carries the window under the pointer in wParam, and the hit-test code with the
  // mouse message in lParam. TRUE means the window set the cursor itself.
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  SendMessageA(window.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.StatusBox()), overClient);
  EXPECT_NE(GetCursor(), hand) << "over the status box";
  EXPECT_EQ(SendMessageA(window.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(button), overClient), TRUE);
  EXPECT_EQ(GetCursor(), hand) << "over a button";
}

// --- message boxes --------------------------------------------------------

struct OpenBox {
  // A thread timer callback takes no user data, so the watch is reached through the global
  // openBox. Once box is set, whileOpen does not run again.
  std::function<void(HWND box)> whileOpen;
  HWND box = nullptr;
};
OpenBox* openBox = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char kind[16] = {0};
  GetClassNameA(window, kind, sizeof kind);
  // #32770 is the dialog class that message boxes use. Returning FALSE stops the enumeration at
  // the first visible one.
  if (std::string(kind) == "#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the box's own message loop.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&box));
  // Waits for the next tick while the box is not up yet, while no watch is active, or once the box
  // has been handled.
  if (box == nullptr || openBox == nullptr || openBox->box != nullptr) return;
  KillTimer(nullptr, timer);
  openBox->box = box;
  openBox->whileOpen(box);
}

// Shows a box through the shell and lets `whileOpen` look at it and close it.
std::int32_t ShowAndAnswer(Win32UserInterface& ui, std::int32_t flags, const std::function<void(HWND)>& whileOpen) {
  OpenBox watch{whileOpen};
  openBox = &watch;
  // ShowMessage blocks in the box's modal loop, which still dispatches this thread timer every 100
  // ms. After the box closes, clearing openBox makes any late tick return at once.
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtTheBox);
  const std::int32_t answer = ui.ShowMessage("正文", flags, "标题", 0);
  KillTimer(nullptr, timer);
  openBox = nullptr;
  EXPECT_NE(watch.box, nullptr) << "the box never opened";
  return answer;
}

// Posted, not sent, so the box handles the click in its own loop after whileOpen returns.
void PressButton(HWND box, int id) { PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(Win32Shell, AMessageBoxIsTaskModalUnlessSystemModalAndItsAnswerIsMapped) {
  struct Case {
    std::int32_t flags;
    int pressed;
    std::int32_t answer;
    bool windowDisabled;
  };
  // 49 is MB_OKCANCEL with MB_ICONEXCLAMATION, and 0x1000 is MB_SYSTEMMODAL. For example, Cancel
  // on flags 49 must come back as 1 and OK as 0, with the main window disabled only while a
  // task-modal box is open.
  const Case cases[] = {
      {49, IDCANCEL, 1, true},
      {49, IDOK, 0, true},
      {0x1000 | 48, IDOK, 0, false},  // system-modal: not task-modal
  };
  for (const Case& c : cases) {
    bool disabled = false;
    std::string caption, text;
    const std::int32_t answer = ShowAndAnswer(ui, c.flags, [&](HWND box) {
      disabled = IsWindowEnabled(window.Handle()) == FALSE;
      char buffer[64] = {0};
      GetWindowTextA(box, buffer, sizeof buffer);
      caption = buffer;
      PressButton(box, c.pressed);
    });
    EXPECT_EQ(answer, c.answer) << c.flags;
    EXPECT_EQ(disabled, c.windowDisabled) << c.flags;
    EXPECT_EQ(caption, "标题");
    EXPECT_TRUE(IsWindowEnabled(window.Handle())) << "enabled again once the box is closed";
  }
}

TEST_F(Win32Shell, AMessageBoxThatCannotAppearIsToldApartFromOk) {
  // An owner that is no window makes MessageBoxA fail without showing a box.
  const NativeHandle noWindow = 0x7FFF0;
  ASSERT_FALSE(IsWindow(reinterpret_cast<HWND>(noWindow)));
  // The shell's answer for a box that never appeared must differ from OK's 0.
  EXPECT_EQ(ui.ShowMessage("正文", 49, "标题", noWindow), kAnswerNotShown);
}

// --- the control skin -----------------------------------------------------

// Read in the wide view, as the skin takes and gives back the procedures.
LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }

class Skin : public Win32Shell {
 protected:
  // Unicode windows, as the tool's controls and its message boxes' are.
  HWND Child(const char* kind, DWORD style, HWND parent) {
    // Widens by copying each char, which is enough for the ASCII class names used here.
    const std::wstring wideKind(kind, kind + std::strlen(kind));
    return CreateWindowExW(0, wideKind.c_str(), L"x", WS_CHILD | style, 0, 0, 50, 20, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }
  ControlSkin skin;
};

TEST_F(Skin, TakesTheListedKindsIncludingNestedOnesAndGivesThemBack) {
  const HWND push = Child("BUTTON", BS_PUSHBUTTON, window.Handle());
  const HWND ownerDrawn = Child("BUTTON", BS_OWNERDRAW, window.Handle());
  const HWND label = Child("STATIC", 0, window.Handle());
  const HWND framedEdit = Child("EDIT", WS_BORDER, window.Handle());
  const HWND group = Child("BUTTON", BS_GROUPBOX, window.Handle());
  const HWND nested = Child("BUTTON", BS_DEFPUSHBUTTON, group);  // a grandchild of the window
  // The status box is taken, along with a nested button whose parent is a group box, not the
  // window. The owner-drawn button, the static label and the main window itself must keep their
  // procedures.
  const std::vector<HWND> taken = {push, framedEdit, group, nested, window.StatusBox()};
  const std::vector<HWND> left = {ownerDrawn, label, window.Handle()};
  std::vector<LONG_PTR> before;
  for (HWND w : taken) before.push_back(ProcOf(w));
  std::vector<LONG_PTR> leftBefore;
  for (HWND w : left) leftBefore.push_back(ProcOf(w));

  skin.SetControlSkin(3);
  // After the repeated install, scheme 0 must restore the original procedures exactly. If the
  // first skin had been wrapped, it would come back instead.
  skin.SetControlSkin(3);  // again: the first skin must be removed, not wrapped
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_NE(ProcOf(taken[i]), before[i]) << "not skinned: " << i;
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(ProcOf(left[i]), leftBefore[i]) << "skinned: " << i;
  PumpFor(50);  // painting through the skin must not fall over

  skin.SetControlSkin(0);
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(ProcOf(taken[i]), before[i]) << "not given back: " << i;
}

TEST_F(Skin, ReachesControlsMadeLaterOnlyWhileInstalled) {
  const HWND reference = Child("BUTTON", BS_PUSHBUTTON, window.Handle());
  const LONG_PTR systemProc = ProcOf(reference);
  skin.SetControlSkin(3);
  const LONG_PTR skinProc = ProcOf(reference);
  ASSERT_NE(skinProc, systemProc);

  // A button made after the install already has the skin's procedure.
  EXPECT_EQ(ProcOf(Child("BUTTON", BS_PUSHBUTTON, window.Handle())), skinProc) << "the hook missed a new button";
  std::vector<LONG_PTR> boxButtons;
  ShowAndAnswer(ui, 49, [&](HWND box) {
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      char kind[16] = {0};
      GetClassNameA(c, kind, sizeof kind);
      if (std::string(kind) == "Button") boxButtons.push_back(ProcOf(c));
    }
    PressButton(box, IDOK);
  });
  // Flags 49 give an OK and a Cancel button, and both must carry the skin.
  ASSERT_EQ(boxButtons.size(), 2u) << "OK and Cancel";
  for (const LONG_PTR proc : boxButtons) EXPECT_EQ(proc, skinProc) << "a message box button kept the system look";

  skin.SetControlSkin(4);  // no such scheme: the skin only goes
  EXPECT_EQ(ProcOf(reference), systemProc);
  // After the skin goes, a newly made button keeps the system procedure.
  EXPECT_EQ(ProcOf(Child("BUTTON", BS_PUSHBUTTON, window.Handle())), systemProc) << "the hook stayed";
}

}  // namespace
