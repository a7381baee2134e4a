// The Win32 side of the platform: the service manager.
#include "platform/platform_win.h"

#include <windows.h>

#include <vector>

#include "platform/platform_calls_win.h"

static_assert(sizeof(ServiceStatusWords) == sizeof(SERVICE_STATUS), "status block must match SERVICE_STATUS");

using namespace win32;

NativeHandle Win32Platform::CallOpenSCManagerW(ProcAddress proc, const char* machine, const char* database,
                                               std::uint32_t access) {
  const WideName wideMachine(machine);
  const WideName wideDatabase(database);
  if (!wideMachine.ok || !wideDatabase.ok) return Refused<NativeHandle>(0);
  return ValueOf(As<decltype(&OpenSCManagerW)>(proc)(wideMachine.get(), wideDatabase.get(), access));
}

NativeHandle Win32Platform::CallOpenServiceW(ProcAddress proc, NativeHandle manager, const char* name,
                                             std::uint32_t access) {
  const WideName wide(name);
  if (!wide.ok) return Refused<NativeHandle>(0);
  return ValueOf(As<decltype(&OpenServiceW)>(proc)(HandleOf<SC_HANDLE>(manager), wide.get(), access));
}

std::int32_t Win32Platform::CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                               ServiceStatusWords* status) {
  return As<decltype(&ControlService)>(proc)(HandleOf<SC_HANDLE>(service), control,
                                             reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

std::int32_t Win32Platform::CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseServiceHandle)>(proc)(HandleOf<SC_HANDLE>(handle));
}

std::int32_t Win32Platform::CallStartServiceW(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                              const char** arguments) {
  std::vector<WideText, RuntimeAllocator<WideText>> wide;
  std::vector<const wchar_t*, RuntimeAllocator<const wchar_t*>> pointers;
  for (std::uint32_t i = 0; arguments != nullptr && i < argumentCount; ++i) {
    wide.emplace_back();
    if (!NameWide(arguments[i], &wide.back())) return Refused<std::int32_t>(0);
  }
  for (const WideText& argument : wide) pointers.push_back(argument.c_str());
  return As<decltype(&StartServiceW)>(proc)(HandleOf<SC_HANDLE>(service), argumentCount,
                                            pointers.empty() ? nullptr : pointers.data());
}

std::int32_t Win32Platform::CallQueryServiceStatus(ProcAddress proc, NativeHandle service,
                                                   ServiceStatusWords* status) {
  return As<decltype(&QueryServiceStatus)>(proc)(HandleOf<SC_HANDLE>(service),
                                                 reinterpret_cast<SERVICE_STATUS*>(status->data()));
}

std::int32_t Win32Platform::EnumerateDependentServices(NativeHandle service, std::uint32_t state,
                                                       std::vector<Text>* names) {
  names->clear();
  // Asked for the size first; a dependent that starts in between can make
  // the list grow once more, so the size is asked again a few times.
  DWORD needed = 0;
  DWORD count = 0;
  std::vector<ENUM_SERVICE_STATUSW> entries;
  for (int attempt = 0; attempt < 4; ++attempt) {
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
    entries.assign(needed / sizeof(ENUM_SERVICE_STATUSW) + 1, ENUM_SERVICE_STATUSW{});
  }
  return 0;
}

std::int32_t Win32Platform::QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) {
  names->clear();
  DWORD needed = 0;
  QueryServiceConfigW(HandleOf<SC_HANDLE>(service), nullptr, 0, &needed);
  if (needed == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  // QUERY_SERVICE_CONFIGW holds pointers: the buffer is kept aligned for them.
  std::vector<QUERY_SERVICE_CONFIGW> buffer(needed / sizeof(QUERY_SERVICE_CONFIGW) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(QUERY_SERVICE_CONFIGW));
  if (QueryServiceConfigW(HandleOf<SC_HANDLE>(service), buffer.data(), size, &needed) == FALSE) return 0;
  // A list of zero-ended names, ended by an empty one; a name GBK cannot
  // hold is left out.
  Text converted;
  for (const wchar_t* name = buffer[0].lpDependencies; name != nullptr && *name != 0; name += lstrlenW(name) + 1)
    if (*name != SC_GROUP_IDENTIFIERW && NameGbk(name, &converted)) names->push_back(converted);
  return 1;
}

std::uint32_t Win32Platform::LastServiceError() { return GetLastError(); }
