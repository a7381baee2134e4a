/*
 * Turns HOST texts into 16-byte IpAddress values and back, and classifies them. IPv4 is kept in
 * the mapped layout, with bytes 10 and 11 set to 0xFF and the four bytes last. IsMappedIpv4 checks
 * that layout so the classifiers and AddressText treat such values as IPv4. ParseIpAddress sends
 * text without a colon to ParseIpv4, and everything else, with brackets and zone removed, to
 * ParseIpv6. ParseIpv6 splits at "::" and fills the groups from both ends. CountedAddresses
 * decides whether this computer's addresses count as known, and ReachableAddressTexts formats
 * them.
 */
#include "listener/ip_address.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four decimal numbers from 0 to 255 without leading zeros, separated by dots.
bool ParseIpv4(TextView text, std::uint8_t* out) {
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    const std::size_t start = at;
    int value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - start < 3) value = value * 10 + (text[at++] - '0');
    const std::size_t digits = at - start;
    // Leading zeros are refused: 010 fails, while 0 alone passes.
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
    out[part] = static_cast<std::uint8_t>(value);
  }
  return at == text.size();
}

// The 16-bit groups of a colon-separated run (one side of "::"); an IPv4
// tail counts as two groups where `ipv4Tail` allows it.
bool ParseGroups(TextView text, bool ipv4Tail, std::vector<std::uint16_t>& groups) {
  if (text.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const TextView piece = text.substr(start, colon == TextView::npos ? TextView::npos : colon - start);
    if (colon == TextView::npos && ipv4Tail && piece.find('.') != TextView::npos) {
      std::uint8_t v4[4];
      if (!ParseIpv4(piece, v4)) return false;
      groups.push_back(static_cast<std::uint16_t>(v4[0] << 8 | v4[1]));
      groups.push_back(static_cast<std::uint16_t>(v4[2] << 8 | v4[3]));
      return true;
    }
    if (piece.empty() || piece.size() > 4) return false;
    unsigned value = 0;
    for (const char c : piece) {
      const int digit = HexValue(c);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    groups.push_back(static_cast<std::uint16_t>(value));
    // A ninth group fails at once, whatever follows it.
    if (groups.size() > 8) return false;
    if (colon == TextView::npos) return true;
    start = colon + 1;
  }
}

bool ParseIpv6(TextView text, IpAddress* address) {
  std::vector<std::uint16_t> head;
  std::vector<std::uint16_t> tail;
  const std::size_t gap = text.find("::");
  if (gap == TextView::npos) {
    if (!ParseGroups(text, true, head) || head.size() != 8) return false;
  } else {
    // The second search starts at the gap's second colon, so ":::" counts as two gaps and fails.
    if (text.find("::", gap + 1) != TextView::npos) return false;
    if (!ParseGroups(text.substr(0, gap), false, head) || !ParseGroups(text.substr(gap + 2), true, tail)) return false;
    // The gap stands for at least one zero group, so at most seven groups may be written around
    // it.
    if (head.size() + tail.size() > 7) return false;
  }
  IpAddress parsed;
  std::size_t at = 0;
  for (const std::uint16_t group : head) {
    parsed.bytes[at++] = static_cast<std::uint8_t>(group >> 8);
    parsed.bytes[at++] = static_cast<std::uint8_t>(group & 0xFF);
  }
  // Tail groups fill the last bytes: in fe80::1, fe80 goes to bytes 0 and 1 and the 1 to bytes 14
  // and 15. The bytes between are not written here.
  at = 16 - tail.size() * 2;
  for (const std::uint16_t group : tail) {
    parsed.bytes[at++] = static_cast<std::uint8_t>(group >> 8);
    parsed.bytes[at++] = static_cast<std::uint8_t>(group & 0xFF);
  }
  *address = parsed;
  return true;
}

bool IsMappedIpv4(const IpAddress& address) {
  for (int i = 0; i < 10; ++i)
    if (address.bytes[i] != 0) return false;
  return address.bytes[10] == 0xFF && address.bytes[11] == 0xFF;
}

bool IsAllZeroUpTo(const IpAddress& address, int end) {
  for (int i = 0; i < end; ++i)
    if (address.bytes[i] != 0) return false;
  return true;
}

bool IsReachable(const IpAddress& address) {
  return !IsLoopback(address) && !IsLinkLocal(address) && !IsWildcard(address);
}

void AppendDecimal(Text& text, unsigned value) {
  // Three digits are enough, because only address bytes, at most 255, are passed.
  char digits[3];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) text.push_back(digits[--count]);
}

}  // namespace

Text AddressText(const IpAddress& address) {
  Text text;
  if (IsMappedIpv4(address)) {
    for (int i = 12; i < 16; ++i) {
      if (i > 12) text.push_back('.');
      AppendDecimal(text, address.bytes[i]);
    }
    return text;
  }
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = static_cast<unsigned>(address.bytes[2 * i] << 8 | address.bytes[2 * i + 1]);
  int gapStart = -1;
  int gapLength = 1;  // a single zero group is written, not shortened
  for (int i = 0; i < 8;) {
    int run = 0;
    while (i + run < 8 && groups[i + run] == 0) ++run;
    // Only a strictly longer run replaces the best, so the first of equal runs is shortened:
    // 2001:db8:0:0:1:0:0:1 becomes 2001:db8::1:0:0:1.
    if (run > gapLength) {
      gapStart = i;
      gapLength = run;
    }
    i += run == 0 ? 1 : run;
  }
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == gapStart) {
      text.append("::");
      i += gapLength - 1;
      continue;
    }
    // No colon is written right after the gap, since "::" already ends in one.
    if (i > 0 && i != gapStart + gapLength) text.push_back(':');
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = groups[i] >> shift & 0xF;
      // Leading zero digits are skipped but never the last digit, so a zero group prints as 0.
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      text.push_back(hex[digit]);
    }
  }
  return text;
}

IpAddress Ipv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  IpAddress address;
  address.bytes[10] = 0xFF;
  address.bytes[11] = 0xFF;
  address.bytes[12] = a;
  address.bytes[13] = b;
  address.bytes[14] = c;
  address.bytes[15] = d;
  return address;
}

bool ParseIpAddress(TextView host, IpAddress* address) {
  if (host.find(':') == TextView::npos) {
    std::uint8_t v4[4];
    if (!ParseIpv4(host, v4)) return false;
    *address = Ipv4Address(v4[0], v4[1], v4[2], v4[3]);
    return true;
  }
  // Brackets and a zone belong to IPv6 only.
  if (!host.empty() && host.front() == '[') {
    // A lone "[" or a "[" without a closing "]" is not an address.
    if (host.size() < 2 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  }
  // The zone is dropped, so fe80::1%eth0 parses to the same bytes as fe80::1.
  const std::size_t percent = host.find('%');
  if (percent != TextView::npos) {
    if (percent + 1 == host.size()) return false;  // a "%" without a zone
    host = host.substr(0, percent);
  }
  return ParseIpv6(host, address);
}

bool IsLoopback(const IpAddress& address) {
  if (IsMappedIpv4(address)) return address.bytes[12] == 127;
  // Outside the mapped form, only ::1 is loopback.
  return IsAllZeroUpTo(address, 15) && address.bytes[15] == 1;
}

bool IsWildcard(const IpAddress& address) {
  if (IsMappedIpv4(address))
    return (address.bytes[12] | address.bytes[13] | address.bytes[14] | address.bytes[15]) == 0;
  return IsAllZeroUpTo(address, 16);
}

bool IsLinkLocal(const IpAddress& address) {
  if (IsMappedIpv4(address)) return address.bytes[12] == 169 && address.bytes[13] == 254;
  // The top ten bits are 1111111010, which covers first groups fe80 to febf.
  return address.bytes[0] == 0xFE && (address.bytes[1] & 0xC0) == 0x80;
}

ComputerAddresses CountedAddresses(bool lookedUp, bool clusterNode, const std::vector<IpAddress>& adapterAddresses) {
  ComputerAddresses counted;
  const bool anyReal = std::any_of(adapterAddresses.begin(), adapterAddresses.end(), IsReachable);
  // The result stays unknown when the addresses were not looked up, the computer is a cluster
  // node, or every address is loopback, link-local or wildcard.
  if (!lookedUp || clusterNode || !anyReal) return counted;
  counted.known = true;
  counted.addresses = adapterAddresses;
  return counted;
}

std::vector<Text> ReachableAddressTexts(const ComputerAddresses& addresses) {
  std::vector<Text> texts;
  for (std::size_t i = 0; i < addresses.addresses.size(); ++i) {
    const IpAddress& address = addresses.addresses[i];
    // An address seen earlier in the list is skipped, keeping the first. The search grows with the
    // square of the list length.
    const bool seen = std::find(addresses.addresses.begin(), addresses.addresses.begin() + static_cast<std::ptrdiff_t>(i),
                                address) != addresses.addresses.begin() + static_cast<std::ptrdiff_t>(i);
    if (IsReachable(address) && !seen) texts.push_back(AddressText(address));
  }
  return texts;
}
