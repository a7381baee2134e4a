// The Win32 side of the platform: Windows Sockets, the host name, the
// adapters' addresses, and the name lookups and connections of the repair's
// watch. Nothing of the watch's waits: the GUI thread asks, and polls on its
// next tick.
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

// --- name lookups and connections of the repair's watch ---------------------

namespace {

// Windows 8 and later; MinGW declares neither, so both are bound at run time.
using OverlappedResultFn = INT(WSAAPI*)(LPOVERLAPPED);
using CancelFn = INT(WSAAPI*)(LPHANDLE);

template <typename Function>
Function SocketsExport(const char* name) {
  HMODULE sockets = GetModuleHandleW(L"ws2_32.dll");
  return sockets == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(sockets, name)));
}

// One lookup in the background. Windows writes into `overlapped` and
// `result` until it completes, whatever a cancel did (Wine's is a stub), so
// a lookup given up before then is kept, and freed once it has completed.
struct BackgroundLookup {
  OVERLAPPED overlapped{};
  ADDRINFOEXW* result = nullptr;
  HANDLE cancelHandle = nullptr;
  ScopedEvent done;
  bool givenUp = false;
};

// Every lookup begun and not yet freed; the watch has at most a few.
std::vector<BackgroundLookup*> lookups;

bool StillRunning(BackgroundLookup* lookup, OverlappedResultFn overlappedResult) {
  return overlappedResult(&lookup->overlapped) == WSAEINPROGRESS;
}

void Free(BackgroundLookup* lookup) {
  if (lookup->result != nullptr) FreeAddrInfoExW(lookup->result);
  delete lookup;
}

// Frees the lookups given up that Windows has completed since.
void FreeCompletedGivenUp(OverlappedResultFn overlappedResult) {
  std::vector<BackgroundLookup*> kept;
  for (BackgroundLookup* lookup : lookups) {
    if (lookup->givenUp && !StillRunning(lookup, overlappedResult))
      Free(lookup);
    else
      kept.push_back(lookup);
  }
  lookups.swap(kept);
}

BackgroundLookup* Find(NativeHandle handle) {
  for (BackgroundLookup* lookup : lookups)
    if (reinterpret_cast<NativeHandle>(lookup) == handle && !lookup->givenUp) return lookup;
  return nullptr;
}

void AddAddress(const sockaddr* raw, std::size_t length, std::vector<NetworkAddress>* addresses) {
  if (raw == nullptr) return;
  NetworkAddress address{};
  if (raw->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    address[10] = 0xFF;
    address[11] = 0xFF;
    CopyMemory(address.data() + 12, &reinterpret_cast<const sockaddr_in*>(raw)->sin_addr, 4);
  } else if (raw->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    CopyMemory(address.data(), &reinterpret_cast<const sockaddr_in6*>(raw)->sin6_addr, 16);
  } else {
    return;
  }
  for (const NetworkAddress& known : *addresses)
    if (known == address) return;
  addresses->push_back(address);
}

}  // namespace

std::int32_t Win32Platform::ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses) {
  addresses->clear();
  WideText name;
  if (!NameWide(host, &name)) return WSAHOST_NOT_FOUND;
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* result = nullptr;
  const int error = GetAddrInfoW(name.c_str(), nullptr, &hints, &result);
  if (error != 0) return error;
  for (const ADDRINFOW* entry = result; entry != nullptr; entry = entry->ai_next)
    AddAddress(entry->ai_addr, entry->ai_addrlen, addresses);
  FreeAddrInfoW(result);
  return addresses->empty() ? WSAHOST_NOT_FOUND : 0;
}

std::int32_t Win32Platform::BeginNameLookup(TextView host, NativeHandle* lookup) {
  *lookup = 0;
  // Windows 7 has GetAddrInfoExW, but only without an OVERLAPPED: there
  // a lookup would hold the GUI thread for as long as DNS takes.
  const auto overlappedResult = SocketsExport<OverlappedResultFn>("GetAddrInfoExOverlappedResult");
  if (overlappedResult == nullptr) return kLookupNotInBackground;
  FreeCompletedGivenUp(overlappedResult);
  WideText name;
  if (!NameWide(host, &name)) return WSAHOST_NOT_FOUND;
  auto* started = new BackgroundLookup;
  // A manual-reset event: Windows signals it when no completion routine is given.
  started->done.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!started->done) {
    delete started;
    return WSA_NOT_ENOUGH_MEMORY;
  }
  started->overlapped.hEvent = started->done.Get();
  ADDRINFOEXW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  const INT error = GetAddrInfoExW(name.c_str(), nullptr, NS_ALL, nullptr, &hints, &started->result, nullptr,
                                   &started->overlapped, nullptr, &started->cancelHandle);
  if (error != WSA_IO_PENDING && error != NO_ERROR) {
    Free(started);
    return error;
  }
  lookups.push_back(started);
  *lookup = reinterpret_cast<NativeHandle>(started);
  return 0;
}

std::int32_t Win32Platform::PollNameLookup(NativeHandle handle, std::vector<NetworkAddress>* addresses) {
  addresses->clear();
  const auto overlappedResult = SocketsExport<OverlappedResultFn>("GetAddrInfoExOverlappedResult");
  BackgroundLookup* lookup = Find(handle);
  if (overlappedResult == nullptr || lookup == nullptr) return WSAEINVAL;
  const INT error = overlappedResult(&lookup->overlapped);
  if (error != NO_ERROR) return error;
  // MinGW declares ai_next with another spelling of the same structure.
  for (const ADDRINFOEXW* entry = lookup->result; entry != nullptr;
       entry = reinterpret_cast<const ADDRINFOEXW*>(entry->ai_next))
    AddAddress(entry->ai_addr, entry->ai_addrlen, addresses);
  return addresses->empty() ? WSAHOST_NOT_FOUND : 0;
}

void Win32Platform::EndNameLookup(NativeHandle handle) {
  const auto overlappedResult = SocketsExport<OverlappedResultFn>("GetAddrInfoExOverlappedResult");
  BackgroundLookup* lookup = Find(handle);
  if (overlappedResult == nullptr || lookup == nullptr) return;
  lookup->givenUp = true;
  if (StillRunning(lookup, overlappedResult)) {
    const auto cancel = SocketsExport<CancelFn>("GetAddrInfoExCancel");
    if (cancel != nullptr) cancel(&lookup->cancelHandle);
  }
  FreeCompletedGivenUp(overlappedResult);
}

std::int32_t Win32Platform::BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socketOut) {
  *socketOut = static_cast<NativeHandle>(INVALID_SOCKET);
  sockaddr_storage target{};
  int length = 0;
  const bool mapped = address[10] == 0xFF && address[11] == 0xFF &&
                      [&] {
                        for (int i = 0; i < 10; ++i)
                          if (address[static_cast<std::size_t>(i)] != 0) return false;
                        return true;
                      }();
  if (mapped) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&target);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    CopyMemory(&v4->sin_addr, address.data() + 12, 4);
    length = sizeof(sockaddr_in);
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&target);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    CopyMemory(&v6->sin6_addr, address.data(), 16);
    length = sizeof(sockaddr_in6);
  }
  ScopedSocket connection(socket(target.ss_family, SOCK_STREAM, IPPROTO_TCP));
  if (!connection) return WSAGetLastError();
  u_long nonBlocking = 1;
  if (ioctlsocket(connection.Get(), FIONBIO, &nonBlocking) != 0) return WSAGetLastError();
  if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&target), length) != 0) {
    const int error = WSAGetLastError();
    // Under way: WSAEWOULDBLOCK on Windows, WSAEINPROGRESS on some stacks.
    if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) return error;
  }
  *socketOut = static_cast<NativeHandle>(connection.Release());
  return 0;
}

std::int32_t Win32Platform::PollConnect(NativeHandle handle) {
  const auto connection = static_cast<SOCKET>(handle);
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(connection, &writable);
  FD_SET(connection, &failed);
  timeval now{0, 0};
  const int ready = select(0, nullptr, &writable, &failed, &now);
  if (ready == SOCKET_ERROR) return WSAGetLastError();
  if (ready == 0) return kWsaInProgress;
  // Windows reports a refusal in the exception set, Wine in the write set:
  // SO_ERROR tells which it was.
  int error = 0;
  int size = sizeof error;
  if (getsockopt(connection, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
    return WSAGetLastError();
  if (error == 0 && FD_ISSET(connection, &failed)) return WSAECONNREFUSED;
  return error;
}

void Win32Platform::CloseSocket(NativeHandle handle) { ScopedSocket closed(static_cast<SOCKET>(handle)); }
