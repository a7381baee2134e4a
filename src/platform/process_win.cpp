// The Win32 side of the platform: the process, its libraries, the clock, the
// fatal report and the mutex that every session shares.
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

std::uint64_t Win32Platform::MonotonicMilliseconds() { return ::GetTickCount64(); }
// --- the mutex that every session shares (Global\...) -----------------------

namespace {

// Only what waiting and releasing need: a mutex made by another account
// is then opened wherever its security lets every interactive user do so.
constexpr DWORD kMutexRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// A security descriptor whose DACL gives kMutexRights to INTERACTIVE, every
// user logged on at the console or through remote desktop. Built in place:
// nothing to free.
class InteractiveUsersMayWait {
 public:
  bool Build() {
    DWORD sidSize = sizeof sid_;
    if (!CreateWellKnownSid(WinInteractiveSid, nullptr, sid_, &sidSize)) return false;
    if (!InitializeAcl(reinterpret_cast<ACL*>(acl_), sizeof acl_, ACL_REVISION)) return false;
    if (!AddAccessAllowedAce(reinterpret_cast<ACL*>(acl_), ACL_REVISION, kMutexRights, sid_)) return false;
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION)) return false;
    return SetSecurityDescriptorDacl(&descriptor_, TRUE, reinterpret_cast<ACL*>(acl_), FALSE) != 0;
  }
  SECURITY_DESCRIPTOR* Descriptor() { return &descriptor_; }

 private:
  alignas(DWORD) unsigned char sid_[SECURITY_MAX_SID_SIZE];
  alignas(DWORD) unsigned char acl_[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
  SECURITY_DESCRIPTOR descriptor_;
};

}  // namespace

NativeHandle Win32Platform::CreateSharedMutex(TextView name, std::uint32_t* error) {
  const WideName wide(name);
  InteractiveUsersMayWait security;
  if (!wide.ok || !security.Build()) {
    *error = GetLastError();
    return 0;
  }
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = security.Descriptor();
  attributes.bInheritHandle = FALSE;
  const HANDLE mutex = CreateMutexExW(&attributes, wide.get(), 0, kMutexRights);
  // Taken at once: on success it tells a mutex that existed from a new one.
  *error = GetLastError();
  if (mutex != nullptr && *error != ERROR_ALREADY_EXISTS) *error = 0;
  return ValueOf(mutex);
}

std::uint32_t Win32Platform::TryToOwnMutex(NativeHandle mutex) {
  return WaitForSingleObject(HandleOf<HANDLE>(mutex), 0);
}

std::int32_t Win32Platform::ReleaseOwnedMutex(NativeHandle mutex) {
  return ReleaseMutex(HandleOf<HANDLE>(mutex)) ? 1 : 0;
}
