/*
 * Ties each C++ window object to its Win32 window. CreateWindowOf registers the class on first use
 * and passes the object as the creation parameter. Procedure stores it in the window's user data
 * at WM_NCCREATE, routes messages to its virtual handlers and detaches it at WM_NCDESTROY.
 */
#include "app/base_window_win.h"

#include "platform/code_page_win.h"

BaseWindow::~BaseWindow() {
  // handle_ is cleared at WM_NCDESTROY, so a window already destroyed is not destroyed twice.
  if (handle_ != nullptr) DestroyWindow(handle_);
}

bool BaseWindow::CreateWindowOf(const char* className, const ClassLook& look, DWORD style, const char* title, int x,
                                int y, int width, int height, HWND parent, int childId) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const WideText wideClass = ShownWide(className);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // A class already registered in this module is reused with the look it was first given.
  if (GetClassInfoExW(instance, wideClass.c_str(), &existing) == FALSE) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = look.icon;
    windowClass.hIconSm = look.smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = look.background;
    windowClass.lpszClassName = wideClass.c_str();
    if (RegisterClassExW(&windowClass) == 0) return false;
  }
  // For a child window the menu argument carries the control id; a top-level window gets no menu.
  HMENU menuOrId = parent != nullptr ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)) : nullptr;
  return CreateWindowExW(0, wideClass.c_str(), ShownWide(title).c_str(), style, x, y, width, height, parent, menuOrId, instance, this) !=
         nullptr;
}

LRESULT BaseWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK BaseWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no object attached and get the default handling.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_TIMER:
      self->OnTimer(wParam);
      return 0;
    case WM_DESTROY:
      self->OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      // The default handling runs first; detaching afterwards keeps later messages from the object
      // and makes Handle return null.
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->handle_ = nullptr;
      return result;
    }
    default:
      return self->OnMessage(message, wParam, lParam);
  }
}
