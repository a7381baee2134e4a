// The display-scale members of the Win32 platform. The per-monitor
// functions came with Windows 8.1 and 10: they are found at run time, so
// that korvane.exe still starts on Windows 7, where the system DPI is all
// there is.
#include <windows.h>

#include "platform/platform_calls_win.h"
#include "platform/platform_win.h"
#include "platform/scoped_handles_win.h"

using namespace win32;

namespace {

template <typename Function>
Function ExportOf(HMODULE module, const char* name) {
  return module == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE User32() { return GetModuleHandleW(L"user32.dll"); }

}  // namespace

std::uint32_t Win32Platform::DpiOfWindow(NativeHandle window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = ExportOf<GetDpiForWindowFn>(User32(), "GetDpiForWindow");
  return getDpiForWindow == nullptr ? 0 : getDpiForWindow(HandleOf<HWND>(window));
}

std::uint32_t Win32Platform::DpiOfMonitorOf(NativeHandle window) {
  // shcore.dll is no known DLL: only the system folder may supply it to an
  // elevated tool. Windows without that flag refuses it, and falls back.
  ScopedLibrary shcore(LoadLibraryExW(L"shcore.dll", nullptr, 0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */));
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  const auto getDpiForMonitor = ExportOf<GetDpiForMonitorFn>(shcore.Get(), "GetDpiForMonitor");
  if (getDpiForMonitor == nullptr) return 0;
  HMONITOR monitor = MonitorFromWindow(HandleOf<HWND>(window), MONITOR_DEFAULTTONEAREST);
  UINT x = 0, y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  return monitor != nullptr && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) ? x : 0;
}

std::uint32_t Win32Platform::SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : 0;
}

std::int32_t Win32Platform::SystemMetricForDpi(std::int32_t index, std::uint32_t dpi) {
  using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto forDpi = ExportOf<GetSystemMetricsForDpiFn>(User32(), "GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, dpi);
  const std::uint32_t system = SystemDpi();
  const int metric = GetSystemMetrics(index);
  return system == 0 ? metric : MulDiv(metric, static_cast<int>(dpi), static_cast<int>(system));
}
