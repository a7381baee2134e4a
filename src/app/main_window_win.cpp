#include "app/main_window_win.h"

#include "app/close_question.h"
#include "app/display_scale.h"
#include "app/keyboard_navigation.h"
#include "platform/code_page_win.h"

namespace {

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kButtonStyle =
    BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE | WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
// No border, no scroll bars, no ES_AUTOHSCROLL (long lines wrap), not a tab
// stop, no ES_NOHIDESEL.
constexpr DWORD kStatusBoxStyle =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY | ES_CENTER | WS_CHILD | WS_CLIPSIBLINGS;
constexpr COLORREF kStatusText = RGB(255, 255, 0);
constexpr COLORREF kStatusBackground = RGB(0, 136, 255);
constexpr std::int32_t kStatusFontHeight = 12;  // pixels at 96 DPI

NativeHandle Native(HWND window) { return reinterpret_cast<NativeHandle>(window); }

// The class's icon, at the system's size.
HICON LoadSharedToolIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON", IMAGE_ICON, size, size, LR_SHARED));
}

// The window's icon at the size `dpi` asks for; not shared, since a shared
// icon keeps the first size loaded whatever size is asked later.
HICON LoadToolIcon(int sizeMetric, std::uint32_t dpi) {
  int size = Sys().SystemMetricForDpi(sizeMetric, dpi);
  if (size <= 0) size = GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
}

HFONT StatusFont(std::uint32_t dpi) {
  LOGFONTW font{};
  font.lfHeight = -ScaleForDpi(kStatusFontHeight, dpi);
  font.lfWeight = FW_BOLD;
  // A face with Chinese under any code page; under 936 the face that
  // DEFAULT_CHARSET gives there.
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  return CreateFontIndirectW(&font);  // empty face name: the system picks one
}

// DEFAULT_GUI_FONT as it would be at `dpi`: the stock font is made for the
// system DPI, so it is scaled from there. None when the stock font itself
// fits.
HFONT ButtonFont(std::uint32_t dpi) {
  std::uint32_t system = Sys().SystemDpi();
  if (system == 0) system = kBaseDpi;
  if (dpi == system) return nullptr;
  LOGFONTW font{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) return nullptr;
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
  font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(system));
  return CreateFontIndirectW(&font);
}

void SetFont(HWND window, HGDIOBJ font, bool redraw = false) {
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

MonitorArea MonitorOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info) == FALSE)
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
          info.rcMonitor.bottom - info.rcMonitor.top};
}

NavigationKey NavigationKeyOf(WPARAM key) {
  switch (key) {
    case VK_TAB: return NavigationKey::Tab;
    case VK_LEFT: return NavigationKey::Left;
    case VK_RIGHT: return NavigationKey::Right;
    case VK_UP: return NavigationKey::Up;
    case VK_DOWN: return NavigationKey::Down;
    default: return NavigationKey::Other;
  }
}

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

}  // namespace

bool MainWindow::Load() {
  // Created at its place and size at 96 DPI; once the window knows the DPI
  // of its monitor, it takes the size and place for that.
  const WindowOrigin origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  ClassLook look;
  look.icon = LoadSharedToolIcon(SM_CXICON);
  look.smallIcon = LoadSharedToolIcon(SM_CXSMICON);
  look.background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  if (!CreateWindowOf("KorvaneMainWindow", look, kWindowStyle, kMainWindowTitle, origin.left, origin.top,
                      kMainWindowWidth, kMainWindowHeight, nullptr, 0))
    return false;
  dpi_ = WindowDpi(Native(Handle()));

  // The outer size is what counts, whatever frame this system draws.
  const WindowSize size = MainWindowSizeAtDpi(dpi_);
  const WindowOrigin place = CentredOn(MonitorOf(Handle()), size);
  RECT outer{};
  GetWindowRect(Handle(), &outer);
  if (outer.left != place.left || outer.top != place.top || outer.right - outer.left != size.width ||
      outer.bottom - outer.top != size.height)
    MoveWindow(Handle(), place.left, place.top, size.width, size.height, FALSE);
  SetIcons();
  MakeFonts();
  statusBrush_.Reset(CreateSolidBrush(kStatusBackground));

  // Created from the last row up, then restacked into the layout's order.
  for (std::size_t row = kControlLayout.size(); row-- > 0;)
    if (!CreateControl(kControlLayout[row])) return false;
  HWND above = HWND_TOP;
  for (HWND control : controls_) {
    SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = control;
  }
  for (std::size_t row = 0; row < kControlLayout.size(); ++row)
    if (kControlLayout[row].kind != ControlKind::Timer) ShowWindow(controls_[row], SW_SHOWNA);

  // As in Windows' own dialogs, the focus mark stays hidden until the
  // keyboard is used, unless the user has asked to see it always.
  BOOL cuesAlways = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cuesAlways, 0);
  if (cuesAlways == FALSE) SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  return true;
}

void MainWindow::MakeFonts() {
  buttonFont_.Reset(ButtonFont(dpi_));
  statusFont_.Reset(StatusFont(dpi_));
  SetFont(Handle(), buttonFont_ ? buttonFont_.Get() : GetStockObject(DEFAULT_GUI_FONT));
}

void MainWindow::SetIcons() {
  ScopedIcon icon(LoadToolIcon(SM_CXICON, dpi_));
  ScopedIcon smallIcon(LoadToolIcon(SM_CXSMICON, dpi_));
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.Get()));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.Get()));
  // The window no longer shows the old ones: they may go now.
  icon_.Reset(icon.Release());
  smallIcon_.Reset(smallIcon.Release());
}

bool MainWindow::CreateControl(const ControlLayout& layout) {
  const std::size_t row = static_cast<std::size_t>(&layout - kControlLayout.data());
  const ControlPlace place = PlaceAtDpi(layout, dpi_);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id));
  HWND control = nullptr;
  switch (layout.kind) {
    case ControlKind::Timer: {
      const bool first = layout.event == ShellEvent::Clock1Tick;
      TimerWindow& timer = first ? clock1_ : clock2_;
      ControlLayout scaled = layout;
      scaled.x = place.x;
      scaled.y = place.y;
      scaled.width = place.width;
      scaled.height = place.height;
      if (!timer.Create(Handle(), scaled, first ? kClock1Period : kClock2Period)) return false;
      control = timer.Handle();
      break;
    }
    case ControlKind::PushButton:
      control = CreateWindowExW(0, L"BUTTON", ShownWide(layout.caption).c_str(), kButtonStyle, place.x, place.y,
                                place.width, place.height, Handle(), id, instance, nullptr);
      if (control != nullptr) SetFont(control, buttonFont_ ? buttonFont_.Get() : GetStockObject(DEFAULT_GUI_FONT));
      break;
    case ControlKind::EditBox:
      control = CreateWindowExW(0, L"EDIT", L"", kStatusBoxStyle, place.x, place.y, place.width, place.height,
                                Handle(), id, instance, nullptr);
      if (control != nullptr) {
        statusBox_ = control;
        SendMessageW(control, EM_LIMITTEXT, 0, 0);  // the system's maximum
        SetFont(control, statusFont_.Get());
        SendMessageW(control, EM_SETSEL, 0, 0);
        SendMessageW(control, EM_SCROLLCARET, 0, 0);
      }
      break;
  }
  controls_[row] = control;
  return control != nullptr;
}

void MainWindow::ApplyDpi(std::uint32_t dpi) {
  dpi_ = dpi;
  ScopedGdiObject oldButtonFont(buttonFont_.Release());
  ScopedGdiObject oldStatusFont(statusFont_.Release());
  MakeFonts();
  SetIcons();
  for (std::size_t row = 0; row < kControlLayout.size(); ++row) {
    if (controls_[row] == nullptr) continue;
    if (kControlLayout[row].kind == ControlKind::PushButton)
      SetFont(controls_[row], buttonFont_ ? buttonFont_.Get() : GetStockObject(DEFAULT_GUI_FONT), true);
    else if (kControlLayout[row].kind == ControlKind::EditBox)
      SetFont(controls_[row], statusFont_.Get(), true);
  }
  PlaceControls();
  // The old fonts go only now that no control draws with them.
}

void MainWindow::PlaceControls() {
  for (std::size_t row = 0; row < kControlLayout.size(); ++row) {
    if (controls_[row] == nullptr) continue;
    const ControlPlace place = PlaceAtDpi(kControlLayout[row], dpi_);
    SetWindowPos(controls_[row], nullptr, place.x, place.y, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(Handle(), nullptr, TRUE);
}

void MainWindow::Show() {
  if (Handle() != nullptr) ShowWindow(Handle(), SW_SHOW);
}

bool MainWindow::IsOwnButton(HWND window) const {
  const std::optional<std::size_t> row = RowOf(window);
  return row && kControlLayout[*row].kind == ControlKind::PushButton;
}

std::optional<std::size_t> MainWindow::RowOf(HWND control) const {
  if (control == nullptr) return std::nullopt;
  for (std::size_t row = 0; row < kControlLayout.size(); ++row)
    if (controls_[row] == control) return row;
  return std::nullopt;
}

bool MainWindow::TakeKeyboardMessage(MSG& message) {
  if (Handle() == nullptr || (message.hwnd != Handle() && IsChild(Handle(), message.hwnd) == FALSE)) return false;
  if (message.message == WM_KEYDOWN) {
    KeyPress press;
    press.key = NavigationKeyOf(message.wParam);
    press.shift = KeyHeld(VK_SHIFT);
    press.control = KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU);
    if (const std::optional<std::size_t> next = FocusAfter(RowOf(GetFocus()), press)) {
      // The keyboard is in use: from now on the focus mark shows.
      SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      SetFocus(controls_[*next]);
      return true;
    }
  }
  // Enter comes back as IDOK (OnCommand); Space is the focused button's own.
  return IsDialogMessageW(Handle(), &message) != FALSE;
}

void MainWindow::RememberFocus() {
  HWND focused = GetFocus();
  if (RowOf(focused)) focusToRestore_ = focused;
}

void MainWindow::RestoreFocus() {
  if (focusToRestore_ != nullptr && IsWindow(focusToRestore_) != FALSE && GetFocus() != focusToRestore_)
    SetFocus(focusToRestore_);
}

void MainWindow::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return;
  std::optional<std::size_t> pressed;
  if (id == IDOK) {
    // Enter, from the dialog keys: no button is the default one, so it
    // presses the focused button, and nothing when none has the focus.
    HWND focused = GetFocus();
    if (EventForEnter(RowOf(focused)) && IsWindowEnabled(focused) != FALSE) pressed = RowOf(focused);
  } else {
    for (std::size_t row = 0; row < kControlLayout.size(); ++row)
      if (kControlLayout[row].kind == ControlKind::PushButton && kControlLayout[row].id == id) pressed = row;
  }
  if (!pressed || !kControlLayout[*pressed].event) return;
  // Taken now: a message box of the handler disables the window, and a
  // disabled window loses the focus before it hears that it is inactive.
  RememberFocus();
  DeliverEvent(kControlLayout[*pressed].event.value_or(ShellEvent::MainWindowCreated));
  if (Handle() == nullptr || IsWindowVisible(Handle()) == FALSE || IsWindowEnabled(Handle()) == FALSE) return;
  // A task-modal box that closes while this window is still disabled leaves
  // the thread with no active window (so Wine does): the window is made
  // active again, which gives the focus back. A tool in the background stays
  // there: SetActiveWindow does not bring it to the front.
  if (GetActiveWindow() == nullptr) SetActiveWindow(Handle());
  if (GetActiveWindow() == Handle()) RestoreFocus();
}

void MainWindow::OnDestroy() {
  statusBox_ = nullptr;
  if (loopStarted_) PostQuitMessage(0);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:  // a read-only edit box asks with this one
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == statusBox_ && statusBox_ != nullptr) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kStatusText);
        SetBkColor(dc, kStatusBackground);
        return reinterpret_cast<LRESULT>(statusBrush_.Get());
      }
      break;
    case WM_CLOSE:
      // A start still owed is asked about first; Cancel keeps the window.
      if (!LoadingGuardUp() && !MayCloseMainWindow()) return 0;
      break;
    case WM_SETCURSOR:
      if (IsOwnButton(reinterpret_cast<HWND>(wParam)) && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the control keeps its focus while another window
      // (a message box of its own) is active.
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus();
      } else if (focusToRestore_ != nullptr && HIWORD(wParam) == 0 /* not minimized */) {
        RestoreFocus();
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale, or the scale changed: Windows
      // suggests the place and size for the new DPI.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      const std::uint32_t dpi = LOWORD(wParam);
      if (suggested != nullptr)
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (dpi != 0 && dpi != dpi_) ApplyDpi(dpi);
      return 0;
    }
    default:
      break;
  }
  return BaseWindow::OnMessage(message, wParam, lParam);
}
