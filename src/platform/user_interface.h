// The user-interface seam: the five operations that the shell offers the
// handlers, and the message-box flags and answers they use.
//
// Handlers reach the user only through these five operations; the Win32
// shell (src/app) implements them on the real window, tests put a recording
// double behind them. Texts are GBK bytes shown exactly as given. Nothing
// here shows a box by itself: every call goes to the installed shell.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/text.h"

// The two timers of MainWindow.
enum class TimerId { Clock1, Clock2 };  // 时钟1, 时钟2

// ShowMessage flags, as MessageBoxA takes them: the buttons, the icon and
// the default button.
constexpr std::int32_t kOkPlain = 0;                 // OK, no icon
constexpr std::int32_t kOkStop = 16;                 // OK, stop icon
constexpr std::int32_t kOkExclamation = 48;          // OK, exclamation icon
constexpr std::int32_t kOkCancelExclamation = 49;    // OK and Cancel, exclamation icon
constexpr std::int32_t kOkInformation = 64;          // OK, information icon
constexpr std::int32_t kSecondButtonDefault = 0x100; // MB_DEFBUTTON2: Cancel of OK and Cancel

// ShowMessage answers.
constexpr std::int32_t kAnswerOk = 0;
constexpr std::int32_t kAnswerCancel = 1;
// What UserInterface::ShowMessage gives for a box that could not be shown.
// The ShowMessage functions below turn it into kAnswerOk; only
// ConfirmWithOk tells it apart.
constexpr std::int32_t kAnswerNotShown = -1;

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // A message box; the answer is 0 OK, 1 Cancel, 2 Abort, 3 Retry,
  // 4 Ignore, 5 Yes, 6 No, and kAnswerNotShown when the box could not be
  // shown. Handlers call the free functions below, not this.
  virtual std::int32_t ShowMessage(TextView text, std::int32_t flags, TextView caption, NativeHandle owner) = 0;
  virtual void SetWaitCursor() = 0;
  virtual void RestoreCursor() = 0;
  // Period in milliseconds; negative counts as 0 (stopped); the period the
  // timer has already changes nothing.
  virtual void SetTimerPeriod(TimerId timer, std::int32_t period) = 0;
  // Replaces the whole content of the status box, also with the same text.
  virtual void SetStatusText(TextView text) = 0;
};

// The shell the handlers talk to. Installed at start (or by a test).
UserInterface& Ui();
void InstallUserInterface(UserInterface* ui);

// The caption of a message box when none is given.
constexpr const char* kDefaultMessageCaption = "信息：";

// ShowMessage with the defaults: no caption given means "信息：", no owner.
// A box that could not be shown answers 0, the same as OK.
std::int32_t ShowMessage(TextView text, std::int32_t flags);
std::int32_t ShowMessage(TextView text, std::int32_t flags, TextView caption);

// A question whose OK lets something happen that cannot be taken back
// (flags with OK and Cancel, no owner): true only when the user chose OK in
// a box that was shown. Cancel, Esc, closing the box and a box that could
// not be shown all give false.
bool ConfirmWithOk(TextView text, std::int32_t flags, TextView caption);

// True while a box of the tool (one of the functions above) is open: its
// own message loop runs the ticks, and what a tick would show waits for it.
bool MessageBoxOpen();
