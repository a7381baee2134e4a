#include "platform/platform_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <type_traits>
#include <vector>

#include "platform/scoped_handles_win.h"

static_assert(sizeof(ServiceStatusWords) == sizeof(SERVICE_STATUS), "status block must match SERVICE_STATUS");

namespace {

template <typename T>
T HandleOf(NativeHandle value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(value);
  else
    return static_cast<T>(value);
}

NativeHandle ValueOf(const void* handle) { return reinterpret_cast<NativeHandle>(handle); }

// A bound address as the function type it was looked up for.
template <typename Function>
Function As(ProcAddress proc) {
  return reinterpret_cast<Function>(proc);
}

Text Str(TextView text) { return Text(text); }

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
  SYSTEMTIME universal{};
  if (FileTimeToSystemTime(&fileTime, &universal) == FALSE) return CalendarTime();
  SYSTEMTIME local{};
  if (SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) == FALSE) return CalendarOf(universal);
  return CalendarOf(local);
}

FolderEntry EntryOf(const WIN32_FIND_DATAA& found) {
  FolderEntry entry;
  entry.name = Text(found.cFileName);
  entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.lastWrite = LocalCalendarOf(found.ftLastWriteTime);
  return entry;
}

bool IsDotEntry(const char* name) { return lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0; }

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
  char buffer[260] = {0};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, 260);
  return Text(buffer, length < 260 ? length : 260);
}

void Win32Platform::SetCurrentFolder(TextView path) { SetCurrentDirectoryA(Str(path).c_str()); }

bool Win32Platform::IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

void Win32Platform::ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) {
  MessageBoxA(nullptr, text, caption, style);
}

void Win32Platform::EndProcess(std::int32_t exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

Text Win32Platform::SystemDirectory() {
  char buffer[MAX_PATH] = {0};
  const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  return Text(buffer, length < MAX_PATH ? length : 0);
}

void Win32Platform::RestrictLibrarySearchToSystemDirectory() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto restrict = kernel == nullptr ? nullptr
      : reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (restrict != nullptr) restrict(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}

NativeHandle Win32Platform::LoadLibraryFile(TextView file) { return ValueOf(LoadLibraryA(Str(file).c_str())); }

ProcAddress Win32Platform::FindExport(NativeHandle module, TextView name) {
  return reinterpret_cast<ProcAddress>(
      reinterpret_cast<void*>(GetProcAddress(HandleOf<HMODULE>(module), Str(name).c_str())));
}

void Win32Platform::ReleaseLibrary(NativeHandle module) { ::FreeLibrary(HandleOf<HMODULE>(module)); }

NativeHandle Win32Platform::CallOpenSCManagerA(ProcAddress proc, const char* machine, const char* database,
                                               std::uint32_t access) {
  return ValueOf(As<decltype(&OpenSCManagerA)>(proc)(machine, database, access));
}

NativeHandle Win32Platform::CallOpenServiceA(ProcAddress proc, NativeHandle manager, const char* name,
                                             std::uint32_t access) {
  return ValueOf(As<decltype(&OpenServiceA)>(proc)(HandleOf<SC_HANDLE>(manager), name, access));
}

std::int32_t Win32Platform::CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                               ServiceStatusWords* status) {
  return As<decltype(&ControlService)>(proc)(HandleOf<SC_HANDLE>(service), control,
                                             reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

std::int32_t Win32Platform::CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseServiceHandle)>(proc)(HandleOf<SC_HANDLE>(handle));
}

std::int32_t Win32Platform::CallStartServiceA(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                              const char** arguments) {
  return As<decltype(&StartServiceA)>(proc)(HandleOf<SC_HANDLE>(service), argumentCount, arguments);
}

std::int32_t Win32Platform::CallQueryServiceStatus(ProcAddress proc, NativeHandle service,
                                                   ServiceStatusWords* status) {
  return As<decltype(&QueryServiceStatus)>(proc)(HandleOf<SC_HANDLE>(service),
                                                 reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

NativeHandle Win32Platform::CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) {
  const HFILE file = As<decltype(&_lopen)>(proc)(path, mode);
  return static_cast<NativeHandle>(static_cast<std::intptr_t>(file));
}

std::int32_t Win32Platform::CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                                         std::uint32_t* read, void* overlapped) {
  return As<decltype(&ReadFile)>(proc)(HandleOf<HANDLE>(file), buffer, toRead, reinterpret_cast<DWORD*>(read),
                                       static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CallCloseHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseHandle)>(proc)(HandleOf<HANDLE>(handle));
}

NativeHandle Win32Platform::CallCreateFileA(ProcAddress proc, const char* path, std::uint32_t access,
                                            std::uint32_t share, void* security, std::uint32_t disposition,
                                            std::uint32_t attributes, NativeHandle templateFile) {
  return ValueOf(As<decltype(&CreateFileA)>(proc)(path, access, share, static_cast<SECURITY_ATTRIBUTES*>(security),
                                                  disposition, attributes, HandleOf<HANDLE>(templateFile)));
}

void Win32Platform::CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source,
                                      std::uint32_t length) {
  using MoveMemoryFn = void(WINAPI*)(void*, const void*, SIZE_T);
  As<MoveMemoryFn>(proc)(destination, source, length);
}

std::int32_t Win32Platform::CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer,
                                          std::uint32_t toWrite, std::uint32_t* written, void* overlapped) {
  return As<decltype(&WriteFile)>(proc)(HandleOf<HANDLE>(file), buffer, toWrite, reinterpret_cast<DWORD*>(written),
                                        static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CreateFolder(TextView path) { return CreateDirectoryA(Str(path).c_str(), nullptr); }

std::int32_t Win32Platform::FlushFile(NativeHandle file) { return FlushFileBuffers(HandleOf<HANDLE>(file)); }

std::int32_t Win32Platform::MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) {
  return MoveFileExA(Str(from).c_str(), Str(to).c_str(), flags);
}

std::int32_t Win32Platform::DeleteFileAt(TextView path) { return DeleteFileA(Str(path).c_str()); }

std::uint32_t Win32Platform::GetAttributesOf(TextView path, std::uint32_t* error) {
  const DWORD attributes = GetFileAttributesA(Str(path).c_str());
  if (error != nullptr) *error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  return attributes;
}

std::int32_t Win32Platform::SetAttributesOf(TextView path, std::uint32_t attributes) {
  return SetFileAttributesA(Str(path).c_str(), attributes);
}

std::uint32_t Win32Platform::MakeTemporaryFile(TextView folder, TextView prefix, Text* name) {
  char buffer[MAX_PATH + 1] = {0};
  const UINT unique = GetTempFileNameA(Str(folder).c_str(), Str(prefix).c_str(), 0, buffer);
  if (unique != 0 && name != nullptr) *name = Text(buffer);
  return unique;
}

std::int32_t Win32Platform::ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup,
                                                     std::uint32_t flags, std::uint32_t* error) {
  const BOOL done =
      ReplaceFileA(Str(replaced).c_str(), Str(replacement).c_str(), Str(backup).c_str(), flags, nullptr, nullptr);
  if (error != nullptr) *error = done != FALSE ? 0 : GetLastError();
  return done;
}

std::int32_t Win32Platform::ListFolder(TextView folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  Text pattern = Str(folder);
  pattern += "\\*";
  WIN32_FIND_DATAA found{};
  ScopedFind search(FindFirstFileA(pattern.c_str(), &found));
  if (!search) {
    // An existing folder with nothing in it, not even "." (a drive's root).
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return 0;
    const DWORD attributes = GetFileAttributesA(Str(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  }
  do {
    if (!IsDotEntry(found.cFileName)) entries->push_back(EntryOf(found));
  } while (FindNextFileA(search.Get(), &found) != FALSE);
  if (GetLastError() == ERROR_NO_MORE_FILES) return 1;
  entries->clear();
  return 0;
}

std::int32_t Win32Platform::RemoveFolder(TextView path) { return RemoveDirectoryA(Str(path).c_str()); }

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
  std::vector<ENUM_SERVICE_STATUSA> entries;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD size = static_cast<DWORD>(entries.size() * sizeof(ENUM_SERVICE_STATUSA));
    if (EnumDependentServicesA(HandleOf<SC_HANDLE>(service), state, entries.empty() ? nullptr : entries.data(), size,
                               &needed, &count) != FALSE) {
      for (DWORD i = 0; i < count && i < entries.size(); ++i)
        if (entries[i].lpServiceName != nullptr) names->emplace_back(entries[i].lpServiceName);
      return 1;
    }
    if (GetLastError() != ERROR_MORE_DATA) return 0;
    entries.assign(needed / sizeof(ENUM_SERVICE_STATUSA) + 1, ENUM_SERVICE_STATUSA{});
  }
  return 0;
}

std::int32_t Win32Platform::QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) {
  names->clear();
  DWORD needed = 0;
  QueryServiceConfigA(HandleOf<SC_HANDLE>(service), nullptr, 0, &needed);
  if (needed == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  // QUERY_SERVICE_CONFIGA holds pointers: the buffer is kept aligned for them.
  std::vector<QUERY_SERVICE_CONFIGA> buffer(needed / sizeof(QUERY_SERVICE_CONFIGA) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(QUERY_SERVICE_CONFIGA));
  if (QueryServiceConfigA(HandleOf<SC_HANDLE>(service), buffer.data(), size, &needed) == FALSE) return 0;
  // A list of zero-ended names, ended by an empty one.
  for (const char* name = buffer[0].lpDependencies; name != nullptr && *name != 0; name += lstrlenA(name) + 1)
    if (*name != SC_GROUP_IDENTIFIERA) names->emplace_back(name);
  return 1;
}

std::uint32_t Win32Platform::LastServiceError() { return GetLastError(); }

std::int32_t Win32Platform::OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                                         NativeHandle* key) {
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyExA(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))), subKey,
                                    0, access, &opened);
  *key = ValueOf(opened);
  return result;
}

std::int32_t Win32Platform::QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type,
                                            unsigned char* data, std::uint32_t* size) {
  return RegQueryValueExA(HandleOf<HKEY>(key), name, nullptr, reinterpret_cast<DWORD*>(type), data,
                          reinterpret_cast<DWORD*>(size));
}

void Win32Platform::CloseRegistryKey(NativeHandle key) { ::RegCloseKey(HandleOf<HKEY>(key)); }

std::int32_t Win32Platform::EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) {
  // A key name is at most 255 characters.
  char buffer[256] = {0};
  DWORD size = sizeof buffer;
  const LONG result =
      RegEnumKeyExA(HandleOf<HKEY>(key), index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_SUCCESS) name->assign(buffer, size < sizeof buffer ? size : 0);
  return result;
}

std::uint32_t Win32Platform::ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) {
  return ExpandEnvironmentStringsA(source, buffer, size);
}

std::int32_t Win32Platform::WsaStartup(std::uint16_t version) {
  WSADATA data;
  return WSAStartup(version, &data);
}

std::int32_t Win32Platform::GetHostNameCall(char* buffer, std::int32_t length) { return gethostname(buffer, length); }

void Win32Platform::WsaCleanup() { WSACleanup(); }

std::int32_t Win32Platform::ListUnicastAddresses(std::vector<AdapterAddress>* addresses) {
  addresses->clear();
  using GetAdaptersAddressesFn = ULONG(WINAPI*)(ULONG, ULONG, void*, IP_ADAPTER_ADDRESSES*, ULONG*);
  // Windows without LOAD_LIBRARY_SEARCH_SYSTEM32 refuses the flag: then the
  // addresses cannot be had, rather than be loaded from anywhere else.
  ScopedLibrary library(LoadLibraryExW(L"iphlpapi.dll", nullptr, 0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */));
  if (!library) return 0;
  const auto getAdaptersAddresses = reinterpret_cast<GetAdaptersAddressesFn>(
      reinterpret_cast<void*>(GetProcAddress(library.Get(), "GetAdaptersAddresses")));
  if (getAdaptersAddresses == nullptr) return 0;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // Asked again when an adapter comes up between the size and the list.
  ULONG size = 16 * 1024;
  std::vector<IP_ADAPTER_ADDRESSES> buffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    buffer.assign(size / sizeof(IP_ADAPTER_ADDRESSES) + 1, IP_ADAPTER_ADDRESSES{});
    size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_ADDRESSES));
    const ULONG result = getAdaptersAddresses(AF_UNSPEC, flags, nullptr, buffer.data(), &size);
    if (result == ERROR_NO_DATA) return 1;
    if (result == ERROR_BUFFER_OVERFLOW) continue;
    if (result != ERROR_SUCCESS) return 0;
    for (const IP_ADAPTER_ADDRESSES* adapter = buffer.data(); adapter != nullptr; adapter = adapter->Next)
      for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
           unicast = unicast->Next) {
        AdapterAddress address{};
        if (AddressOf(unicast->Address, &address)) addresses->push_back(address);
      }
    return 1;
  }
  return 0;
}
