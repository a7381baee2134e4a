// What the listener stand-in reads in listener.ora: the TCP and TCPS
// addresses of one listener and the value of a plain parameter. Written
// apart from the tool's own reader, so that a fault there is not mirrored
// here and hidden. Portable: no Windows calls.
#pragma once

#include <string>
#include <vector>

namespace stand_in {

struct Address {
  std::string protocol;  // "TCP" or "TCPS", as written
  std::string host;
  std::string port;
};

// Every ADDRESS with PROTOCOL TCP or TCPS under the entry `listener` (names
// compared without regard to case), in the order written; the others (IPC,
// ...) are left out. Empty when there is no such entry.
std::vector<Address> ListenerAddresses(const std::string& listenerOra, const std::string& listener);

// The value of a top-level parameter written as NAME = value (say
// ADR_BASE_LISTENER), trimmed; empty when it is not set.
std::string Parameter(const std::string& listenerOra, const std::string& name);

// The listener's name for a service named after it: what follows
// "TNSListener" (any case), or LISTENER when nothing does.
std::string ListenerOfService(const std::string& serviceName);

}  // namespace stand_in
