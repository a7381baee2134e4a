// MainWindow: the tool's one window with its five buttons, the status box
// 编辑框1 and the two timers, exactly as the layout gives them, at the
// display scale of the monitor it is on.
#pragma once

#include <array>
#include <optional>

#include "app/base_window_win.h"
#include "app/timer_window_win.h"
#include "platform/scoped_handles_win.h"

class MainWindow final : public BaseWindow {
 public:
  MainWindow() = default;

  // Creates the window and its controls, all hidden, centred on its monitor
  // at exactly the outer size for the monitor's DPI; 时钟1 runs from its
  // creation. False when the window cannot be created.
  bool Load();
  void Show();

  TimerWindow& Timer(TimerId timer) { return timer == TimerId::Clock1 ? clock1_ : clock2_; }
  // Null until loaded.
  HWND StatusBox() const { return statusBox_; }

  // From now on closing the window ends the message loop.
  void MessageLoopStarted() { loopStarted_ = true; }

  // The keyboard, for the message loop: takes a message of this window or
  // its controls (Tab and the arrows through the buttons in screen order,
  // Enter and Space on the focused button, the rest as in a dialog). True
  // when it was handled: then it must not be dispatched again.
  bool TakeKeyboardMessage(MSG& message);

  // The DPI the window and its controls are laid out for.
  std::uint32_t Dpi() const { return dpi_; }

 private:
  bool CreateControl(const ControlLayout& layout);
  bool IsOwnButton(HWND window) const;
  std::optional<std::size_t> RowOf(HWND control) const;
  // Fonts, icons and every control's place for `dpi`.
  void ApplyDpi(std::uint32_t dpi);
  void MakeFonts();
  void SetIcons();
  void PlaceControls();
  // The control that had the focus, given it back when the window is active
  // again: a message box takes the focus and does not return it.
  void RememberFocus();
  void RestoreFocus();

  void OnCommand(int id, int code, HWND control) override;
  void OnDestroy() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  TimerWindow clock1_{ShellEvent::Clock1Tick};
  TimerWindow clock2_{ShellEvent::Clock2Tick};
  std::array<HWND, kControlLayout.size()> controls_{};  // in layout order
  HWND statusBox_ = nullptr;
  std::uint32_t dpi_ = kBaseDpi;
  ScopedGdiObject buttonFont_;  // none while the stock font fits the DPI
  ScopedGdiObject statusFont_;
  ScopedGdiObject statusBrush_;
  ScopedIcon icon_;
  ScopedIcon smallIcon_;
  HWND focusToRestore_ = nullptr;
  bool loopStarted_ = false;
};
