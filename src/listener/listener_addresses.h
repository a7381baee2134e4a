// The TCP and TCPS addresses a listener listens on, as listener.ora writes
// them, and its top-level parameters: what the watch of a repair checks.
//
// All are pure functions of their arguments and return new values.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// Oracle's port when an address names none.
constexpr std::uint16_t kDefaultListenerPort = 1521;

struct ListenerAddress {
  Text host;  // the HOST value as written
  std::uint16_t port = kDefaultListenerPort;
};

// The TCP and TCPS addresses of the listener `listenerName` (letter case
// ignored), or of the whole file when it has none, in the order of the
// text, each HOST and PORT once (the host's letter case ignored). An
// address without PORT has Oracle's; one whose PORT is no number from 1 to
// 65535 is left out: the listener cannot listen there either.
std::vector<ListenerAddress> ListenerAddresses(TextView listenerText, TextView listenerName);

// "HOST:PORT" as the boxes write an address; an IPv6 address in brackets
// ([2001:db8::17]:1521), once.
Text AddressForShow(const ListenerAddress& address);

// The value of the top-level parameter `name` (ADR_BASE_LISTENER), letter
// case ignored: the rest of its line after "=", trimmed, without its quotes
// and its comment. A top-level parameter starts a line, as Oracle Net
// requires. Empty when it is not set.
Text TopLevelValue(TextView text, TextView name);
