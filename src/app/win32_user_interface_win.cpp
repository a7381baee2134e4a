#include "app/win32_user_interface_win.h"

#include "platform/code_page_win.h"

std::int32_t Win32UserInterface::ShowMessage(TextView text, std::int32_t flags, TextView caption,
                                             NativeHandle owner) {
  // Converted leniently: a box that fails to appear would count as Cancel.
  const WideText shown = ShownWide(text);
  const WideText title = ShownWide(caption);
  const int result = MessageBoxW(reinterpret_cast<HWND>(owner), shown.c_str(), title.c_str(), MessageBoxStyleFor(flags));
  return AnswerOrNotShown(result);
}

void Win32UserInterface::SetWaitCursor() {
  HCURSOR before = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
  if (remembered_ == nullptr) remembered_ = before;
}

void Win32UserInterface::RestoreCursor() {
  if (remembered_ != nullptr) {
    SetCursor(remembered_);
    remembered_ = nullptr;
  }
  POINT point{};
  if (GetCursorPos(&point) != FALSE) SetCursorPos(point.x, point.y);
}

void Win32UserInterface::SetTimerPeriod(TimerId timer, std::int32_t period) { window_.Timer(timer).SetPeriod(period); }

void Win32UserInterface::SetStatusText(TextView text) {
  // Every call rewrites the box, also with the text it already shows.
  if (window_.StatusBox() != nullptr) SetWindowTextW(window_.StatusBox(), ShownWide(text).c_str());
}
