/*
 * Win32Platform's calls take GBK text and project handles and turn them into what the wide Windows
 * API takes. Names go through WideName into UTF-16, results come back through NameGbk, and handles
 * cross as NativeHandle via ValueOf and HandleOf. A CallXxx method reaches Windows through an
 * address its caller looked up, cast by As to the wide function's type. A name that cannot be
 * converted fails the call with the API's usual failure value and ERROR_NO_UNICODE_TRANSLATION set
 * by Refused, so callers see an ordinary failure. Listings leave out names GBK cannot hold, and
 * size-then-fill queries retry a few times when the data grows in between.
 */
#include "platform/platform_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <type_traits>
#include <vector>

#include "platform/code_page_win.h"
#include "platform/scoped_handles_win.h"

// ControlService and QueryServiceStatus write a SERVICE_STATUS straight into a ServiceStatusWords
// block, so the block must be exactly that large for the write to stay inside it.
static_assert(sizeof(ServiceStatusWords) == sizeof(SERVICE_STATUS), "status block must match SERVICE_STATUS");

namespace {

// Pointer handle types (HANDLE, HKEY, HMODULE, SC_HANDLE) need reinterpret_cast from the integer
// value and integral types need static_cast; if constexpr picks one at compile time so only the
// valid cast is compiled.
template <typename T>
T HandleOf(NativeHandle value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(value);
  else
    return static_cast<T>(value);
}

// The inverse of HandleOf for pointer handles: a null handle becomes 0, which the methods below
// return as their failure value.
NativeHandle ValueOf(const void* handle) { return reinterpret_cast<NativeHandle>(handle); }

// A bound address as the function type it was looked up for.
template <typename Function>
Function As(ProcAddress proc) {
  return reinterpret_cast<Function>(proc);
}

// A name as Windows takes it. Bytes that are no GBK make the call fail, as
// a name Windows cannot find would.
struct WideName {
  // text is declared before ok, so it is already constructed when NameWide writes into it in ok's
  // initializer; reordering the members would pass NameWide an unconstructed string. From a
  // TextView, null stays false, so get() gives a string even when the text is empty.
  explicit WideName(TextView gbk) : ok(NameWide(gbk, &text)) {}
  // A null pointer counts as converted and is kept as null, so get() passes nullptr on to Windows
  // (for example OpenSCManagerW with no machine name) instead of an empty string.
  WideName(const char* gbk) : ok(gbk == nullptr || NameWide(gbk, &text)), null(gbk == nullptr) {}
  const wchar_t* get() const { return null ? nullptr : text.c_str(); }
  WideText text;
  bool ok = false;
  bool null = false;
};

// What a call on a name that cannot be converted gives.
template <typename Result>
Result Refused(Result result) {
  // The value is returned unchanged, so each caller hands back the failure value its own API uses
  // (0, FALSE, kInvalidHandle, INVALID_FILE_ATTRIBUTES), and GetLastError tells the reason.
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return result;
}

// Milliseconds and the day of the week are not carried over.
CalendarTime CalendarOf(const SYSTEMTIME& time) {
  CalendarTime calendar;
  calendar.year = time.wYear;
  calendar.month = time.wMonth;
  calendar.day = time.wDay;
  calendar.hour = time.wHour;
  calendar.minute = time.wMinute;
  calendar.second = time.wSecond;
  return calendar;
}

// A file time in local time by the rules of its own date; FileTimeToLocalFileTime
// would use today's daylight-saving bias for every date.
CalendarTime LocalCalendarOf(const FILETIME& fileTime) {
  // A file time that cannot be converted gives a default CalendarTime; if the local conversion
  // fails, the universal time is given instead of nothing.
  SYSTEMTIME universal{};
  if (FileTimeToSystemTime(&fileTime, &universal) == FALSE) return CalendarTime();
  SYSTEMTIME local{};
  if (SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) == FALSE) return CalendarOf(universal);
  return CalendarOf(local);
}

// False for a name GBK cannot hold: the listing leaves it out.
bool EntryOf(const WIN32_FIND_DATAW& found, FolderEntry* entry) {
  // The name is converted first, so a rejected entry leaves isFolder and lastWrite unwritten.
  if (!NameGbk(found.cFileName, &entry->name)) return false;
  entry->isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry->lastWrite = LocalCalendarOf(found.ftLastWriteTime);
  return true;
}

bool IsDotEntry(const wchar_t* name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

// The longest path Windows has (\\?\ paths), in characters.
constexpr DWORD kLongestPath = 32768;

// A text registry value's data: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ.
bool IsTextValue(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// How _lopen shares a file, by its OF_SHARE_* bits; compatibility mode is
// what _lopen itself turns into sharing both ways.
DWORD SharingOf(std::int32_t mode) {
  // The mask keeps only the OF_SHARE_* bits; OF_SHARE_DENY_NONE and compatibility mode both fall
  // to the default and share both ways.
  switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

DWORD AccessOf(std::int32_t mode) {
  // OF_READ and any other value in the low two bits open for reading only.
  switch (mode & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// An adapter's address as 16 bytes, IPv4 mapped; false for another family.
bool AddressOf(const SOCKET_ADDRESS& socketAddress, AdapterAddress* address) {
  const sockaddr* raw = socketAddress.lpSockaddr;
  if (raw == nullptr) return false;
  address->fill(0);
  if (raw->sa_family == AF_INET && socketAddress.iSockaddrLength >= static_cast<INT>(sizeof(sockaddr_in))) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(raw);
    (*address)[10] = 0xFF;
    (*address)[11] = 0xFF;
    CopyMemory(address->data() + 12, &v4->sin_addr, 4);
    return true;
  }
  if (raw->sa_family == AF_INET6 && socketAddress.iSockaddrLength >= static_cast<INT>(sizeof(sockaddr_in6))) {
    CopyMemory(address->data(), &reinterpret_cast<const sockaddr_in6*>(raw)->sin6_addr, 16);
    return true;
  }
  return false;
}

}  // namespace

Text Win32Platform::ModuleFileName() {
  // Grown until the whole path fits: a folder of Chinese names passes
  // MAX_PATH bytes long before it passes MAX_PATH characters.
  WideText buffer(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW returns the buffer size itself when the path was cut short, so only a
    // length below the size means the whole path fits.
    const DWORD length = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) return Text();
    if (length < buffer.size()) {
      Text path;
      return NameGbk(buffer.data(), length, &path) ? path : Text();
    }
    // Sizes run 260, 520, 1040, up to 16640 and then 33280; a path that still does not fit at
    // 33280 gives an empty text instead of looping forever.
    if (buffer.size() >= kLongestPath) return Text();
    buffer.assign(buffer.size() * 2, L'\0');
  }
}

void Win32Platform::SetCurrentFolder(TextView path) {
  const WideName wide(path);
  // A path that cannot be converted and a failed change are both ignored; nothing is reported.
  if (wide.ok) SetCurrentDirectoryW(wide.get());
}

bool Win32Platform::IsGbkLeadByte(unsigned char byte) { return ::IsGbkLeadByte(byte); }

void Win32Platform::ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) {
  // The heap may be what failed: converted in place, without allocating.
  static wchar_t wideText[2048];
  static wchar_t wideCaption[64];
  // The sizes passed are counts of wchar_t elements, not bytes. Both buffers are static and shared
  // by every call.
  ShownWideInto(text, wideText, sizeof wideText / sizeof wideText[0]);
  ShownWideInto(caption, wideCaption, sizeof wideCaption / sizeof wideCaption[0]);
  MessageBoxW(nullptr, wideText, wideCaption, style);
}

// A negative code becomes a large unsigned exit code; for example, -1 becomes 0xFFFFFFFF.
void Win32Platform::EndProcess(std::int32_t exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

Text Win32Platform::SystemDirectory() {
  wchar_t buffer[MAX_PATH] = {0};
  // When the buffer is too small, GetSystemDirectoryW returns the size it would need, so any
  // length of MAX_PATH or more means the path did not fit and an empty text is given.
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  Text folder;
  if (length == 0 || length >= MAX_PATH || !NameGbk(buffer, length, &folder)) return Text();
  return folder;
}

void Win32Platform::RestrictLibrarySearchToSystemDirectory() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  // SetDefaultDllDirectories is looked up at run time rather than linked; where kernel32 lacks it,
  // the search order stays as it was and nothing is reported.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto restrict = kernel == nullptr ? nullptr
      : reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (restrict != nullptr) restrict(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}

NativeHandle Win32Platform::LoadLibraryFile(TextView file) {
  const WideName wide(file);
  // A failed load and an unconvertible name both give 0.
  return wide.ok ? ValueOf(LoadLibraryW(wide.get())) : Refused<NativeHandle>(0);
}

ProcAddress Win32Platform::FindExport(NativeHandle module, TextView name) {
  // Export names are ASCII: GetProcAddress has no wide form.
  return reinterpret_cast<ProcAddress>(
      reinterpret_cast<void*>(GetProcAddress(HandleOf<HMODULE>(module), Text(name).c_str())));
}

void Win32Platform::ReleaseLibrary(NativeHandle module) { ::FreeLibrary(HandleOf<HMODULE>(module)); }

NativeHandle Win32Platform::CallOpenSCManagerA(ProcAddress proc, const char* machine, const char* database,
                                               std::uint32_t access) {
  // proc must be the address of OpenSCManagerW, despite the method's name; a null machine or
  // database goes through as null.
  const WideName wideMachine(machine);
  const WideName wideDatabase(database);
  if (!wideMachine.ok || !wideDatabase.ok) return Refused<NativeHandle>(0);
  return ValueOf(As<decltype(&OpenSCManagerW)>(proc)(wideMachine.get(), wideDatabase.get(), access));
}

NativeHandle Win32Platform::CallOpenServiceA(ProcAddress proc, NativeHandle manager, const char* name,
                                             std::uint32_t access) {
  const WideName wide(name);
  if (!wide.ok) return Refused<NativeHandle>(0);
  // proc must be OpenServiceW's address; manager is an SC_HANDLE value from CallOpenSCManagerA.
  return ValueOf(As<decltype(&OpenServiceW)>(proc)(HandleOf<SC_HANDLE>(manager), wide.get(), access));
}

std::int32_t Win32Platform::CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                               ServiceStatusWords* status) {
  // The status block is filled in place even when the control fails, as far as ControlService
  // writes it.
  return As<decltype(&ControlService)>(proc)(HandleOf<SC_HANDLE>(service), control,
                                             reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

std::int32_t Win32Platform::CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseServiceHandle)>(proc)(HandleOf<SC_HANDLE>(handle));
}

std::int32_t Win32Platform::CallStartServiceA(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                              const char** arguments) {
  // Conversions are kept in wide for the whole call, because StartServiceW reads them through
  // pointers.
  std::vector<WideText, RuntimeAllocator<WideText>> wide;
  std::vector<const wchar_t*, RuntimeAllocator<const wchar_t*>> pointers;
  for (std::uint32_t i = 0; arguments != nullptr && i < argumentCount; ++i) {
    wide.emplace_back();
    if (!NameWide(arguments[i], &wide.back())) return Refused<std::int32_t>(0);
  }
  // The pointers are taken only after every conversion, because emplace_back can reallocate wide
  // and move the strings, leaving earlier c_str() pointers dangling.
  for (const WideText& argument : wide) pointers.push_back(argument.c_str());
  return As<decltype(&StartServiceW)>(proc)(HandleOf<SC_HANDLE>(service), argumentCount,
                                            pointers.empty() ? nullptr : pointers.data());
}

std::int32_t Win32Platform::CallQueryServiceStatus(ProcAddress proc, NativeHandle service,
                                                   ServiceStatusWords* status) {
  return As<decltype(&QueryServiceStatus)>(proc)(HandleOf<SC_HANDLE>(service),
                                                 reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

NativeHandle Win32Platform::CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) {
  // _lopen has no wide form: CreateFileW (at `proc`) opens the same file
  // with the same access and sharing.
  const WideName wide(path);
  // OPEN_EXISTING means a missing file is never created, the same as _lopen; proc must be
  // CreateFileW's address.
  if (!wide.ok) return Refused(kInvalidHandle);
  return ValueOf(As<decltype(&CreateFileW)>(proc)(wide.get(), AccessOf(mode), SharingOf(mode), nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::int32_t Win32Platform::CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                                         std::uint32_t* read, void* overlapped) {
  // std::uint32_t and DWORD are both 32-bit on Windows, so the count pointer can be reinterpreted.
  return As<decltype(&ReadFile)>(proc)(HandleOf<HANDLE>(file), buffer, toRead, reinterpret_cast<DWORD*>(read),
                                       static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CallCloseHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseHandle)>(proc)(HandleOf<HANDLE>(handle));
}

NativeHandle Win32Platform::CallCreateFileA(ProcAddress proc, const char* path, std::uint32_t access,
                                            std::uint32_t share, void* security, std::uint32_t disposition,
                                            std::uint32_t attributes, NativeHandle templateFile) {
  const WideName wide(path);
  if (!wide.ok) return Refused(kInvalidHandle);
  return ValueOf(As<decltype(&CreateFileW)>(proc)(wide.get(), access, share, static_cast<SECURITY_ATTRIBUTES*>(security),
                                                  disposition, attributes, HandleOf<HANDLE>(templateFile)));
}

void Win32Platform::CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source,
                                      std::uint32_t length) {
  using MoveMemoryFn = void(WINAPI*)(void*, const void*, SIZE_T);
  // The 32-bit length is widened to SIZE_T for the call.
  As<MoveMemoryFn>(proc)(destination, source, length);
}

std::int32_t Win32Platform::CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer,
                                          std::uint32_t toWrite, std::uint32_t* written, void* overlapped) {
  return As<decltype(&WriteFile)>(proc)(HandleOf<HANDLE>(file), buffer, toWrite, reinterpret_cast<DWORD*>(written),
                                        static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CreateFolder(TextView path) {
  const WideName wide(path);
  // CreateDirectoryW's BOOL is returned as it is: nonzero on success, 0 on failure.
  return wide.ok ? CreateDirectoryW(wide.get(), nullptr) : Refused(0);
}

std::int32_t Win32Platform::FlushFile(NativeHandle file) { return FlushFileBuffers(HandleOf<HANDLE>(file)); }

std::int32_t Win32Platform::MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) {
  const WideName wideFrom(from);
  const WideName wideTo(to);
  return wideFrom.ok && wideTo.ok ? MoveFileExW(wideFrom.get(), wideTo.get(), flags) : Refused(0);
}

std::int32_t Win32Platform::DeleteFileAt(TextView path) {
  const WideName wide(path);
  return wide.ok ? DeleteFileW(wide.get()) : Refused(0);
}

std::uint32_t Win32Platform::GetAttributesOf(TextView path, std::uint32_t* error) {
  const WideName wide(path);
  const DWORD attributes = wide.ok ? GetFileAttributesW(wide.get()) : Refused(INVALID_FILE_ATTRIBUTES);
  // error is 0 whenever attributes are valid; otherwise it is the last error,
  // ERROR_NO_UNICODE_TRANSLATION included when the name was refused.
  if (error != nullptr) *error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  return attributes;
}

std::int32_t Win32Platform::SetAttributesOf(TextView path, std::uint32_t attributes) {
  const WideName wide(path);
  return wide.ok ? SetFileAttributesW(wide.get(), attributes) : Refused(0);
}

std::uint32_t Win32Platform::MakeTemporaryFile(TextView folder, TextView prefix, Text* name) {
  const WideName wideFolder(folder);
  const WideName widePrefix(prefix);
  if (!wideFolder.ok || !widePrefix.ok) return Refused(0u);
  wchar_t buffer[MAX_PATH + 1] = {0};
  // A unique value of 0 makes Windows choose the number and create the empty file, so on success a
  // file exists on disk. The buffer holds MAX_PATH+1 characters, which GetTempFileNameW needs.
  const UINT unique = GetTempFileNameW(wideFolder.get(), widePrefix.get(), 0, buffer);
  if (unique == 0) return 0;
  Text made;
  if (!NameGbk(buffer, &made)) {
    // Cannot happen for a folder given in GBK; the file is not left behind.
    DeleteFileW(buffer);
    return Refused(0u);
  }
  if (name != nullptr) *name = made;
  return unique;
}

std::int32_t Win32Platform::ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup,
                                                     std::uint32_t flags, std::uint32_t* error) {
  const WideName wideReplaced(replaced);
  const WideName wideReplacement(replacement);
  // A TextView never makes a null WideName, so an empty backup reaches ReplaceFileW as an empty
  // string rather than nullptr.
  const WideName wideBackup(backup);
  const BOOL done = wideReplaced.ok && wideReplacement.ok && wideBackup.ok
                        ? ReplaceFileW(wideReplaced.get(), wideReplacement.get(), wideBackup.get(), flags, nullptr,
                                       nullptr)
                        : Refused(FALSE);
  if (error != nullptr) *error = done != FALSE ? 0 : GetLastError();
  return done;
}

std::int32_t Win32Platform::ListFolder(TextView folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  const WideName wideFolder(folder);
  if (!wideFolder.ok) return Refused(0);
  // wideFolder.text is used directly, since a TextView-built WideName always holds its text.
  WideText pattern = wideFolder.text;
  pattern += L"\\*";
  WIN32_FIND_DATAW found{};
  ScopedFind search(FindFirstFileW(pattern.c_str(), &found));
  if (!search) {
    // An existing folder with nothing in it, not even "." (a drive's root).
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return 0;
    const DWORD attributes = GetFileAttributesW(wideFolder.get());
    // Returns 1 with an empty list when the path is an existing folder, and 0 otherwise.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  }
  do {
    FolderEntry entry;
    // A name GBK cannot hold is none of the program's: left out.
    if (!IsDotEntry(found.cFileName) && EntryOf(found, &entry)) entries->push_back(entry);
  } while (FindNextFileW(search.Get(), &found) != FALSE);
  // The loop ends when FindNextFileW fails. Only ERROR_NO_MORE_FILES means the listing is
  // complete; any other error clears the partial list so a caller never gets half a folder.
  if (GetLastError() == ERROR_NO_MORE_FILES) return 1;
  entries->clear();
  return 0;
}

std::int32_t Win32Platform::RemoveFolder(TextView path) {
  const WideName wide(path);
  return wide.ok ? RemoveDirectoryW(wide.get()) : Refused(0);
}

std::uint32_t Win32Platform::DriveTypeOf(TextView root) {
  const WideName wide(root);
  // An unconvertible root gives DRIVE_UNKNOWN with the last error set.
  return wide.ok ? GetDriveTypeW(wide.get()) : Refused(static_cast<UINT>(DRIVE_UNKNOWN));
}

CalendarTime Win32Platform::LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return CalendarOf(now);
}

std::int32_t Win32Platform::EnumerateDependentServices(NativeHandle service, std::uint32_t state,
                                                       std::vector<Text>* names) {
  names->clear();
  // Asked for the size first; a dependent that starts in between can make
  // the list grow once more, so the size is asked again a few times.
  DWORD needed = 0;
  DWORD count = 0;
  std::vector<ENUM_SERVICE_STATUSW> entries;
  // The first attempt passes no buffer and size 0. With no dependents it succeeds with count 0 and
  // returns 1 with an empty list; otherwise it fails with ERROR_MORE_DATA and sets needed.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The size is in bytes; the service names are stored in the same buffer after the array, which
    // is why needed counts bytes, not entries.
    const DWORD size = static_cast<DWORD>(entries.size() * sizeof(ENUM_SERVICE_STATUSW));
    if (EnumDependentServicesW(HandleOf<SC_HANDLE>(service), state, entries.empty() ? nullptr : entries.data(), size,
                               &needed, &count) != FALSE) {
      Text name;
      // A service whose name GBK cannot hold is left out.
      for (DWORD i = 0; i < count && i < entries.size(); ++i)
        if (entries[i].lpServiceName != nullptr && NameGbk(entries[i].lpServiceName, &name)) names->push_back(name);
      return 1;
    }
    if (GetLastError() != ERROR_MORE_DATA) return 0;
    // needed is rounded up to whole elements so the buffer stays aligned for the structures. For
    // example, needed = 100 with 48-byte elements gives 3 elements, 144 bytes. After four attempts
    // the call gives up with 0.
    entries.assign(needed / sizeof(ENUM_SERVICE_STATUSW) + 1, ENUM_SERVICE_STATUSW{});
  }
  return 0;
}

std::int32_t Win32Platform::QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) {
  names->clear();
  DWORD needed = 0;
  QueryServiceConfigW(HandleOf<SC_HANDLE>(service), nullptr, 0, &needed);
  // The first call must fail with ERROR_INSUFFICIENT_BUFFER and give a nonzero size; any other
  // outcome returns 0.
  if (needed == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  // QUERY_SERVICE_CONFIGW holds pointers: the buffer is kept aligned for them.
  std::vector<QUERY_SERVICE_CONFIGW> buffer(needed / sizeof(QUERY_SERVICE_CONFIGW) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(QUERY_SERVICE_CONFIGW));
  if (QueryServiceConfigW(HandleOf<SC_HANDLE>(service), buffer.data(), size, &needed) == FALSE) return 0;
  // A list of zero-ended names, ended by an empty one; a name GBK cannot
  // hold is left out.
  Text converted;
  // A null or empty dependency list returns 1 with no names.
  for (const wchar_t* name = buffer[0].lpDependencies; name != nullptr && *name != 0; name += lstrlenW(name) + 1)
    if (*name != SC_GROUP_IDENTIFIERW && NameGbk(name, &converted)) names->push_back(converted);
  return 1;
}

std::uint32_t Win32Platform::LastServiceError() { return GetLastError(); }

std::int32_t Win32Platform::OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                                         NativeHandle* key) {
  *key = 0;
  const WideName wide(subKey);
  if (!wide.ok) return ERROR_NO_UNICODE_TRANSLATION;
  HKEY opened = nullptr;
  // Casting through LONG sign-extends the 32-bit root, matching how windows.h forms predefined
  // keys such as HKEY_LOCAL_MACHINE on 64-bit builds.
  const LONG result = RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))),
                                    wide.get(), 0, access, &opened);
  *key = ValueOf(opened);
  return result;
}

std::int32_t Win32Platform::QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type,
                                            unsigned char* data, std::uint32_t* size) {
  const WideName wideName(name);
  // A name GBK bytes cannot be converted from names no value, so the call answers as for a missing
  // value.
  if (!wideName.ok) return ERROR_FILE_NOT_FOUND;  // no such value can exist
  HKEY opened = HandleOf<HKEY>(key);
  DWORD valueType = 0;
  DWORD wideSize = 0;
  // The first query gets only the type and the wide size; it fails for a missing value before
  // anything is written to the caller.
  LONG result = RegQueryValueExW(opened, wideName.get(), nullptr, &valueType, nullptr, &wideSize);
  if (result != ERROR_SUCCESS) return result;
  if (type != nullptr) *type = valueType;
  if (!IsTextValue(valueType))
    return RegQueryValueExW(opened, wideName.get(), nullptr, nullptr, data, reinterpret_cast<DWORD*>(size));
  // A text is read whole and handed over as GBK: its size is the GBK size.
  WideText value(wideSize / sizeof(wchar_t) + 1, L'\0');
  DWORD readSize = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  // If the value grew since the first query, this read fails and its error, such as
  // ERROR_MORE_DATA, is returned.
  result = RegQueryValueExW(opened, wideName.get(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value[0]), &readSize);
  if (result != ERROR_SUCCESS) return result;
  Text gbk;
  // readSize is the byte count actually read; halving it gives the number of characters converted.
  if (!NameGbk(value.data(), readSize / sizeof(wchar_t), &gbk)) return kErrorNameOutsideGbk;
  const std::uint32_t room = size != nullptr ? *size : 0;
  if (size != nullptr) *size = static_cast<std::uint32_t>(gbk.size());
  if (data == nullptr) return ERROR_SUCCESS;
  // size already holds the GBK size here. For example, room 4 with 6 GBK bytes sets size to 6 and
  // returns ERROR_MORE_DATA, leaving data untouched; a null data pointer only asks for the size.
  if (room < gbk.size()) return ERROR_MORE_DATA;
  for (std::size_t i = 0; i < gbk.size(); ++i) data[i] = static_cast<unsigned char>(gbk[i]);
  return ERROR_SUCCESS;
}

void Win32Platform::CloseRegistryKey(NativeHandle key) { ::RegCloseKey(HandleOf<HKEY>(key)); }

std::int32_t Win32Platform::EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) {
  // A key name is at most 255 characters.
  wchar_t buffer[256] = {0};
  // On input the size counts characters including the terminator; on success RegEnumKeyExW sets it
  // to the name's length without it.
  DWORD size = sizeof buffer / sizeof buffer[0];
  const LONG result = RegEnumKeyExW(HandleOf<HKEY>(key), index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
  // ERROR_NO_MORE_ITEMS, which ends an enumeration, passes through unchanged.
  if (result != ERROR_SUCCESS) return result;
  return NameGbk(buffer, size, name) ? ERROR_SUCCESS : kErrorNameOutsideGbk;
}

std::uint32_t Win32Platform::ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) {
  const WideName wideSource(source);
  if (!wideSource.ok) return 0;
  // The first call asks only for the wide size, terminator included.
  const DWORD needed = ExpandEnvironmentStringsW(wideSource.get(), nullptr, 0);
  if (needed == 0) return 0;
  WideText expanded(needed, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(wideSource.get(), &expanded[0], needed);
  // More characters than the first call gave means the environment changed between the two calls;
  // the call then fails with 0.
  if (written == 0 || written > needed) return 0;
  Text gbk;
  if (!NameGbk(expanded.c_str(), &gbk)) return kExpansionOutsideGbk;
  const std::uint32_t gbkNeeded = static_cast<std::uint32_t>(gbk.size()) + 1;
  if (buffer != nullptr && size >= gbkNeeded)
    for (std::uint32_t i = 0; i < gbkNeeded; ++i) buffer[i] = gbk.c_str()[i];
  // The return value always counts the GBK terminator, and the buffer is written only when it
  // holds everything. For example, an expansion "ab" returns 3; with size 2 nothing is written.
  return gbkNeeded;
}

std::int32_t Win32Platform::WsaStartup(std::uint16_t version) {
  WSADATA data;
  // The WSADATA is discarded; only WSAStartup's error code is returned.
  return WSAStartup(version, &data);
}

std::int32_t Win32Platform::GetHostNameCall(char* buffer, std::int32_t length) {
  // gethostname answers in the system's ANSI code page, with '?' for what
  // that cannot hold; the wide name is converted strictly instead. The
  // Windows Sockets one where it exists (Windows 8 and later: what
  // gethostname answers), else the computer's DNS host name.
  using GetHostNameWFn = int(WINAPI*)(PWSTR, int);
  HMODULE sockets = GetModuleHandleW(L"ws2_32.dll");
  const auto getHostNameW = sockets == nullptr ? nullptr
      : reinterpret_cast<GetHostNameWFn>(reinterpret_cast<void*>(GetProcAddress(sockets, "GetHostNameW")));
  wchar_t wide[256] = {0};
  DWORD size = sizeof wide / sizeof wide[0];
  if (getHostNameW != nullptr) {
    // On success the length comes from the terminated result, since GetHostNameW returns only a
    // status.
    if (getHostNameW(wide, static_cast<int>(size)) != 0) return SOCKET_ERROR;
    size = static_cast<DWORD>(lstrlenW(wide));
  } else if (GetComputerNameExW(ComputerNameDnsHostname, wide, &size) == FALSE) {
    return SOCKET_ERROR;
  }
  Text name;
  // length must leave room for the terminator: a name of 3 bytes needs a length of at least 4, or
  // the call fails with SOCKET_ERROR.
  if (!NameGbk(wide, size, &name) || name.empty() || static_cast<std::int32_t>(name.size()) + 1 > length)
    return SOCKET_ERROR;
  for (std::size_t i = 0; i <= name.size(); ++i) buffer[i] = name.c_str()[i];
  return 0;
}

void Win32Platform::WsaCleanup() { WSACleanup(); }

std::int32_t Win32Platform::ListUnicastAddresses(std::vector<AdapterAddress>* addresses) {
  addresses->clear();
  using GetAdaptersAddressesFn = ULONG(WINAPI*)(ULONG, ULONG, void*, IP_ADAPTER_ADDRESSES*, ULONG*);
  // Windows without LOAD_LIBRARY_SEARCH_SYSTEM32 refuses the flag: then the
  // addresses cannot be had, rather than be loaded from anywhere else.
  ScopedLibrary library(LoadLibraryExW(L"iphlpapi.dll", nullptr, 0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */));
  // library frees the DLL when the function returns; nothing read from the buffer points into the
  // library.
  if (!library) return 0;
  const auto getAdaptersAddresses = reinterpret_cast<GetAdaptersAddressesFn>(
      reinterpret_cast<void*>(GetProcAddress(library.Get(), "GetAdaptersAddresses")));
  if (getAdaptersAddresses == nullptr) return 0;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // Asked again when an adapter comes up between the size and the list.
  ULONG size = 16 * 1024;
  std::vector<IP_ADAPTER_ADDRESSES> buffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The buffer is made of whole IP_ADAPTER_ADDRESSES elements so it is aligned for them, and
    // size is then set to its real byte count.
    buffer.assign(size / sizeof(IP_ADAPTER_ADDRESSES) + 1, IP_ADAPTER_ADDRESSES{});
    size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_ADDRESSES));
    const ULONG result = getAdaptersAddresses(AF_UNSPEC, flags, nullptr, buffer.data(), &size);
    // No adapters with addresses is a success with an empty list.
    if (result == ERROR_NO_DATA) return 1;
    // On overflow GetAdaptersAddresses sets size to what it needs, which the next attempt
    // allocates.
    if (result == ERROR_BUFFER_OVERFLOW) continue;
    if (result != ERROR_SUCCESS) return 0;
    for (const IP_ADAPTER_ADDRESSES* adapter = buffer.data(); adapter != nullptr; adapter = adapter->Next)
      for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
           unicast = unicast->Next) {
        AdapterAddress address{};
        // AddressOf keeps IPv4 and IPv6 addresses and leaves out every other family.
        if (AddressOf(unicast->Address, &address)) addresses->push_back(address);
      }
    return 1;
  }
  return 0;
}
