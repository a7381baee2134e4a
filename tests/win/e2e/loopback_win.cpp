#include "loopback_win.h"

#include <ws2tcpip.h>

namespace e2e {

namespace {

// Winsock stays started for the whole program.
bool Started() {
  // The static local runs WSAStartup once; a failure stays cached, so every later call sees false.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// The caller owns the returned list and must call freeaddrinfo; nullptr means failure, and an
// empty port looks up addresses alone.
addrinfo* Lookup(const std::string& host, const std::string& port, int flags) {
  if (!Started()) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.empty() ? nullptr : port.c_str(), &hints, &found) != 0) return nullptr;
  return found;
}

}  // namespace

std::vector<std::string> Resolve(const std::string& host) {
  std::vector<std::string> addresses;
  addrinfo* found = Lookup(host, std::string(), 0);
  for (const addrinfo* one = found; one != nullptr; one = one->ai_next) {
    char text[NI_MAXHOST] = {0};
    // An entry getnameinfo cannot render is left out.
    if (getnameinfo(one->ai_addr, static_cast<int>(one->ai_addrlen), text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
      addresses.push_back(text);
  }
  if (found != nullptr) freeaddrinfo(found);
  return addresses;
}

bool Accepts(const std::string& address, const std::string& port, int* error) {
  if (error != nullptr) *error = 0;
  // AI_NUMERICHOST makes a name such as "NEWPC" fail the lookup, and then the call returns false
  // with `error` left at 0.
  addrinfo* found = Lookup(address, port, AI_NUMERICHOST);
  if (found == nullptr) return false;
  bool accepted = false;
  // Only the first lookup result is tried.
  const SOCKET socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (socket != INVALID_SOCKET) {
    // On loopback a refusal comes at once.
    accepted = connect(socket, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
    if (!accepted && error != nullptr) *error = WSAGetLastError();
    closesocket(socket);
  }
  freeaddrinfo(found);
  return accepted;
}

PortHolder::PortHolder(const std::string& address, const std::string& port) {
  addrinfo* found = Lookup(address, port, AI_NUMERICHOST | AI_PASSIVE);
  if (found == nullptr) {
    // Any failed lookup is reported as WSAHOST_NOT_FOUND.
    error_ = WSAHOST_NOT_FOUND;
    return;
  }
  socket_ = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (socket_ != INVALID_SOCKET && (bind(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0 ||
                                    listen(socket_, SOMAXCONN) != 0)) {
    error_ = WSAGetLastError();
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  freeaddrinfo(found);
}

PortHolder::~PortHolder() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

}  // namespace e2e
