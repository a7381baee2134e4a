/*
 * Tests for the IP address module. ParseIpAddress turns IPv4 and IPv6 texts into an IpAddress that
 * compares equal for every writing of one address, and leaves its output alone on failure.
 * IsLoopback, IsWildcard and IsLinkLocal classify a parsed address. CountedAddresses decides
 * whether the computer's address list counts as known, and AddressText and ReachableAddressTexts
 * write addresses back out as text.
 */
#include "listener/ip_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fails the current test when the text does not parse, then returns whatever address holds, so
// later comparisons in that test mean nothing.
IpAddress Parsed(const std::string& text) {
  IpAddress address;
  EXPECT_TRUE(ParseIpAddress(text, &address)) << text;
  return address;
}

// A dotted quad equals its ::ffff: mapped form in dotted or hex writing, so IPv4 and mapped IPv6
// share one value. Brackets and a zone, numeric or named, do not take part in the value.
TEST(ParseIpAddress, ReadsAddressesAsAddressesNotTexts) {
  // Each row: writings of one address.
  const std::vector<std::vector<std::string>> same = {
      {"192.0.2.5", "::ffff:192.0.2.5", "::FFFF:c000:205", "[::ffff:192.0.2.5]", "0:0:0:0:0:ffff:192.0.2.5"},
      {"2001:db8::17", "2001:DB8::17", "2001:db8:0:0::17", "2001:0db8:0000:0000:0000:0000:0000:0017",
       "[2001:db8::17]", "2001:db8::17%4", "[2001:db8::17%eth0]"},
      {"::1", "0:0:0:0:0:0:0:1", "[::1]"},
      {"::", "0::0", "[::]"},
      {"0.0.0.0", "::ffff:0.0.0.0"},
      {"fe80::1c2b:3a4d", "FE80:0:0:0:0:0:1c2b:3a4d%11"},
      {"1::", "1:0:0:0:0:0:0:0"},
      {"255.255.255.255"},
  };
  for (const auto& row : same)
    for (const std::string& writing : row) EXPECT_EQ(Parsed(writing), Parsed(row.front())) << writing;
  EXPECT_NE(Parsed("192.0.2.5"), Parsed("192.0.2.50"));
  EXPECT_NE(Parsed("::192.0.2.5"), Parsed("::ffff:192.0.2.5")) << "IPv4-compatible is not IPv4-mapped";
  EXPECT_EQ(Parsed("198.51.100.23"), Ipv4Address(198, 51, 100, 23));
}

// Rejected texts: a port, too few or too many parts, an octet over 255, leading zeros, spaces, a
// sign, brackets or a zone on IPv4, two double colons, a group over four hex digits, an empty
// zone, unbalanced or empty brackets, and names.
TEST(ParseIpAddress, TakesNothingElseForAnAddress) {
  const char* const notAddresses[] = {
      "",          "198.51.100.23:1521", "1.2.3",         "1.2.3.4.5",     "256.1.1.1",   "010.0.0.1",
      "1.2.3.04",  "1..2.3",             "1.2.3.",        " 1.2.3.4",      "1.2.3.4 ",    "+1.2.3.4",
      "[1.2.3.4]", "1.2.3.4%1",          "2001:db8::17::1", "2001:db8:::17", "12345::1",   "2001:db8::g",
      "fe80::1%",  ":1::2",              "1::2:",         "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7",
      "1:2:3:4:5:6:7::8", "::ffff:1.2.3", "::1.2.3.4:5", "1.2.3.4::",    "[::1",        "::1]",
      "[]",        "localhost",          "NEWPC",         "db1.corp.example", "::ffff:010.0.0.1", ":",
  };
  for (const char* text : notAddresses) {
    // Seeded with a known address so the next check can see that a failed parse leaves the output
    // untouched.
    IpAddress address = Ipv4Address(9, 9, 9, 9);
    EXPECT_FALSE(ParseIpAddress(text, &address)) << text;
    EXPECT_EQ(address, Ipv4Address(9, 9, 9, 9)) << text << ": left unchanged";
  }
}

TEST(IpAddressKinds, LoopbackWildcardAndLinkLocal) {
  struct Case {
    const char* text;
    bool loopback, wildcard, linkLocal;
  };
  const Case cases[] = {
      {"127.0.0.1", true, false, false},     {"127.255.0.9", true, false, false},
      {"::1", true, false, false},           {"::ffff:127.0.0.1", true, false, false},
      {"0.0.0.0", false, true, false},       {"::", false, true, false},
      {"169.254.10.20", false, false, true}, {"fe80::1", false, false, true},
      {"febf::1", false, false, true},       {"fec0::1", false, false, false},
      {"169.255.0.1", false, false, false},  {"192.0.2.5", false, false, false},
      {"::2", false, false, false},          {"128.0.0.1", false, false, false},
  };
  for (const Case& c : cases) {
    const IpAddress address = Parsed(c.text);
    EXPECT_EQ(IsLoopback(address), c.loopback) << c.text;
    EXPECT_EQ(IsWildcard(address), c.wildcard) << c.text;
    EXPECT_EQ(IsLinkLocal(address), c.linkLocal) << c.text;
  }
}

// The list is known only when the lookup succeeded, the computer is no cluster node, and at least
// one address is neither loopback nor link-local. An IPv6 address alone is enough.
TEST(CountedAddresses, AreUnknownWithoutARealAddressOnAClusterNodeOrWhenTheLookupFails) {
  const std::vector<IpAddress> ordinary = {Parsed("127.0.0.1"), Parsed("::1"), Parsed("fe80::5"), Parsed("192.0.2.5")};
  const std::vector<IpAddress> cableUnplugged = {Parsed("127.0.0.1"), Parsed("::1"), Parsed("fe80::5"),
                                                 Parsed("169.254.7.8")};
  struct Case {
    const char* name;
    bool lookedUp;
    bool clusterNode;
    std::vector<IpAddress> addresses;
    bool known;
  };
  const Case cases[] = {
      {"an ordinary computer", true, false, ordinary, true},
      {"an IPv6 address only", true, false, {Parsed("::1"), Parsed("2001:db8::17")}, true},
      {"a cable unplugged, no DHCP lease yet", true, false, cableUnplugged, false},
      {"no adapters", true, false, {}, false},
      {"a cluster node", true, true, ordinary, false},
      {"the lookup failed", false, false, ordinary, false},
  };
  for (const Case& c : cases) {
    const ComputerAddresses counted = CountedAddresses(c.lookedUp, c.clusterNode, c.addresses);
    EXPECT_EQ(counted.known, c.known) << c.name;
    // An unknown result carries no addresses, and a known one keeps every address given, loopback
    // and link-local included.
    EXPECT_EQ(counted.addresses.size(), c.known ? c.addresses.size() : 0u) << c.name;
  }
}

// Mapped IPv4 is written as a dotted quad. IPv6 is written in lowercase without leading zeros,
// with the longest run of two or more zero groups as a double colon (the first run on a tie), and
// without brackets or zone.
TEST(AddressText, WritesAnAddressAsIpconfigShowsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.5", "192.0.2.5"},
      {"::ffff:172.25.48.1", "172.25.48.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"2001:DB8:0:0:0:0:0:17", "2001:db8::17"},
      {"2001:db8:0:1:0:0:0:1", "2001:db8:0:1::1"},
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},  // the first of two equal runs
      {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // one zero group is not shortened
      {"fe80:0:0:0:5efe:a00:11:0", "fe80::5efe:a00:11:0"},
      {"::1", "::1"},
      {"::", "::"},
      {"fe80::", "fe80::"},
      {"[2001:db8::abcd%4]", "2001:db8::abcd"},
  };
  for (const auto& [written, shown] : cases) {
    EXPECT_EQ(AddressText(Parsed(written)), shown) << written;
    // The written form must itself parse back to the same address, so AddressText output is always
    // valid input for ParseIpAddress.
    EXPECT_EQ(Parsed(AddressText(Parsed(written)).c_str()), Parsed(written)) << written << " reads back";
  }
}

// Loopback, link-local and wildcard addresses are left out, and so is a repeat of an address
// already listed, even in another writing such as the mapped 172.25.48.1. The rest keep the order
// in which they first appear.
TEST(ReachableAddressTexts, LeaveOutLoopbackLinkLocalAndRepeats) {
  ComputerAddresses addresses;
  addresses.known = true;
  for (const char* text : {"127.0.0.1", "::1", "fe80::5efe:a00:11", "172.25.48.1", "169.254.3.4", "2001:db8::17",
                           "::ffff:172.25.48.1", "0.0.0.0", "10.0.0.17"})
    addresses.addresses.push_back(Parsed(text));
  EXPECT_EQ(ReachableAddressTexts(addresses), (std::vector<Text>{"172.25.48.1", "2001:db8::17", "10.0.0.17"}));
}

}  // namespace
