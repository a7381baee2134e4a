// The Win32 side of the platform: Windows Sockets, the host name and the
// adapters' addresses.
#include "platform/platform_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

#include "platform/platform_calls_win.h"
#include "platform/scoped_handles_win.h"

using namespace win32;

namespace {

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

std::int32_t Win32Platform::WsaStartup(std::uint16_t version) {
  WSADATA data;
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
    if (getHostNameW(wide, static_cast<int>(size)) != 0) return SOCKET_ERROR;
    size = static_cast<DWORD>(lstrlenW(wide));
  } else if (GetComputerNameExW(ComputerNameDnsHostname, wide, &size) == FALSE) {
    return SOCKET_ERROR;
  }
  Text name;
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
