// The Win32 side of the platform: the process, its libraries, the clock and
// the fatal report.
#include "platform/platform_win.h"

#include <windows.h>

#include "platform/platform_calls_win.h"

using namespace win32;

namespace {

// The longest path Windows has (\\?\ paths), in characters.
constexpr DWORD kLongestPath = 32768;

}  // namespace

Text Win32Platform::ModuleFileName() {
  // Grown until the whole path fits: a folder of Chinese names passes
  // MAX_PATH bytes long before it passes MAX_PATH characters.
  WideText buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) return Text();
    if (length < buffer.size()) {
      Text path;
      return NameGbk(buffer.data(), length, &path) ? path : Text();
    }
    if (buffer.size() >= kLongestPath) return Text();
    buffer.assign(buffer.size() * 2, L'\0');
  }
}

void Win32Platform::SetCurrentFolder(TextView path) {
  const WideName wide(path);
  if (wide.ok) SetCurrentDirectoryW(wide.get());
}

bool Win32Platform::IsGbkLeadByte(unsigned char byte) { return ::IsGbkLeadByte(byte); }

void Win32Platform::ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) {
  // The heap may be what failed: converted in place, without allocating.
  static wchar_t wideText[2048];
  static wchar_t wideCaption[64];
  ShownWideInto(text, wideText, sizeof wideText / sizeof wideText[0]);
  ShownWideInto(caption, wideCaption, sizeof wideCaption / sizeof wideCaption[0]);
  MessageBoxW(nullptr, wideText, wideCaption, style);
}

void Win32Platform::EndProcess(std::int32_t exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

Text Win32Platform::SystemDirectory() {
  wchar_t buffer[MAX_PATH] = {0};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  Text folder;
  if (length == 0 || length >= MAX_PATH || !NameGbk(buffer, length, &folder)) return Text();
  return folder;
}

void Win32Platform::RestrictLibrarySearchToSystemDirectory() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto restrict = kernel == nullptr ? nullptr
      : reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (restrict != nullptr) restrict(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}

NativeHandle Win32Platform::LoadLibraryFile(TextView file) {
  const WideName wide(file);
  return wide.ok ? ValueOf(LoadLibraryW(wide.get())) : Refused<NativeHandle>(0);
}

ProcAddress Win32Platform::FindExport(NativeHandle module, TextView name) {
  // Export names are ASCII: GetProcAddress has no wide form.
  return reinterpret_cast<ProcAddress>(
      reinterpret_cast<void*>(GetProcAddress(HandleOf<HMODULE>(module), Text(name).c_str())));
}

void Win32Platform::ReleaseLibrary(NativeHandle module) { ::FreeLibrary(HandleOf<HMODULE>(module)); }

void Win32Platform::CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source,
                                      std::uint32_t length) {
  using MoveMemoryFn = void(WINAPI*)(void*, const void*, SIZE_T);
  As<MoveMemoryFn>(proc)(destination, source, length);
}

CalendarTime Win32Platform::LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return CalendarOf(now);
}
