// IP addresses as HOST values write them, and this computer's own, compared
// as addresses rather than texts: 2001:DB8::17 is 2001:db8:0:0::17, and
// ::ffff:192.0.2.5 is 192.0.2.5.
//
// All are pure functions of their arguments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/text.h"

// An address as 16 bytes in network order. An IPv4 address is held in its
// IPv4-mapped form ::ffff:a.b.c.d, so that both writings are one value.
struct IpAddress {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const IpAddress& other) const { return bytes == other.bytes; }
  bool operator!=(const IpAddress& other) const { return bytes != other.bytes; }
};

// The address a HOST value writes, or false (`address` unchanged) when it
// writes none. IPv4: four decimal numbers from 0 to 255 without leading
// zeros (010.0.0.1 is octal to Windows), separated by dots. IPv6: the text
// forms of RFC 4291 (groups of 1 to 4 hex digits, one "::", an IPv4 tail),
// in any letter case, optionally in square brackets and with a "%zone"
// after it, neither of which matters. Anything else, a port after the
// address (198.51.100.23:1521) included, is no address.
bool ParseIpAddress(TextView host, IpAddress* address);

// The address of an IPv4 address given as four bytes.
IpAddress Ipv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

// The address as a text: an IPv4 (or IPv4-mapped) address as four decimal
// numbers, an IPv6 address in lower-case hex with the longest run of two or
// more zero groups (the first of equal runs) written "::" (RFC 5952), as
// ipconfig shows them.
Text AddressText(const IpAddress& address);

bool IsLoopback(const IpAddress& address);   // 127.0.0.0/8, ::1
bool IsWildcard(const IpAddress& address);   // 0.0.0.0, ::
bool IsLinkLocal(const IpAddress& address);  // 169.254.0.0/16, fe80::/10

// This computer's addresses as the repair counts them.
struct ComputerAddresses {
  // False when they cannot be had: every IP address then counts as this
  // computer's, as it always did.
  bool known = false;
  std::vector<IpAddress> addresses;
};

// The adapters' unicast addresses as the repair counts them. They cannot be
// had when the lookup failed (`lookedUp` false); when the computer is a
// failover cluster node, where a virtual address is held by one node at a
// time; and when the list holds nothing but loopback and link-local
// addresses (a cable unplugged, no DHCP lease yet), which must not make the
// real address look stale.
// The addresses of `addresses` an administrator knows the computer by: not
// loopback, link-local or a wildcard; each once, in their order, as texts.
std::vector<Text> ReachableAddressTexts(const ComputerAddresses& addresses);

ComputerAddresses CountedAddresses(bool lookedUp, bool clusterNode, const std::vector<IpAddress>& adapterAddresses);
