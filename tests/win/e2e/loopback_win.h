// Connections as a client of the demo machine's listener makes them, and a
// port held as another program would hold it. Used on the private loopback
// of a scenario (scripts/newpc-loopback.sh) only.
#pragma once

#include <winsock2.h>

#include <string>
#include <vector>

namespace e2e {

// The numeric addresses `host` resolves to ("127.27.0.1", "::1"); empty when
// it does not resolve.
std::vector<std::string> Resolve(const std::string& host);

// Whether a TCP connection to `address` (numeric) at `port` is accepted; the
// connection is closed at once and nothing is sent. `error` receives the
// Winsock error of a refused one.
bool Accepts(const std::string& address, const std::string& port, int* error = nullptr);

// Listens on `address`:`port` while it lives, accepting nothing, as another
// program holding the listener's port.
class PortHolder {
 public:
  PortHolder(const std::string& address, const std::string& port);
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  ~PortHolder();
  // Whether it listens; the Winsock error when it does not.
  bool Holds() const { return socket_ != INVALID_SOCKET; }
  int Error() const { return error_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int error_ = 0;
};

}  // namespace e2e
