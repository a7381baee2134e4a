/*
 * Checks how the old host is picked out of listener configuration text, using this computer's name
 * and its adapter addresses. Table tests first cover the predicates: the listener name from a
 * service name, the shape of a host name, naming this computer, and stale addresses. ListenerHost
 * and ListenedHosts read hosts from the named listener's TCP addresses. ChooseOldHost and
 * HostOfUnfinishedRepair combine these with backup copies of the files. A ComputerAddresses built
 * by CountedAddresses from parsed adapter addresses decides whether an IP address is this
 * computer's or stale.
 */
#include "listener/host_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/fixtures.h"
#include "support/text_compare.h"

namespace {

// The name is whatever follows "TNSListener", matched in any case and kept as written. With
// nothing after it, or an empty service name, the name is LISTENER.
TEST(ListenerNameOf, IsWhatFollowsTnsListenerInTheServiceName) {
  const std::pair<const char*, const char*> cases[] = {
      {"OracleOraDb11g_home1TNSListener", "LISTENER"},
      {"OracleOraDB19Home1TNSListenerLISTENER_PROD", "LISTENER_PROD"},
      {"OracleXETNSListener", "LISTENER"},
      {"oracleoradb19home1tnslistenerlsnr2", "lsnr2"},
      {"", "LISTENER"},
  };
  for (const auto& [service, name] : cases) EXPECT_EQ(ListenerNameOf(service), name) << service;
}

TEST(IsHostName, TakesNamesAndLeavesLocalhostAndAddressesAlone) {
  // Names of up to 255 bytes pass. Plain localhost in any case is refused, but a longer name
  // starting with it passes. IP addresses, blanks, tabs, parentheses, '=', brackets, braces, '$',
  // '%' and quotes are refused.
  const std::pair<std::string, bool> cases[] = {
      {"DBSRV", true},
      {"dbsrv.corp.example", true},
      {"DESKTOP-1SDJMCL", true},
      {"db-node_01", true},
      {"服务器", true},
      {"localhost.corp.example", true},
      {std::string(255, 'h'), true},
      {std::string(256, 'h'), false},
      {"", false},
      {"DB SRV", false},
      {"DB\tSRV", false},
      {"OLDPC)\r\n(HOST = X", false},
      {"OLDPC) (PORT", false},
      {"HOST=OLDPC", false},
      {"localhost", false},
      {"LocalHost", false},
      {"127.0.0.1", false},
      {"127.0.1.1", false},
      {"::1", false},
      {"0.0.0.0", false},
      {"10.0.0.17", false},
      {"fe80::1c2b:3a4d", false},
      {"[::1]", false},
      {"{{ inventory_hostname }}", false},
      {"${HOSTNAME}", false},
      {"%COMPUTERNAME%", false},
      {"\"db1\"", false},
      {"db\xB0", false},
      // Found by fuzzing: a lead byte before a byte no GBK character ends in.
      {"A\x81)", false},
      {"ab\x81 cd", false},
      {"\x81\x7F", false},
      {"\x81\x40\xFE\xFE", true},
  };
  // The last byte cases require each multibyte lead byte to be followed by a byte that can end a
  // character, wherever it stands.
  for (const auto& [host, expected] : cases) EXPECT_EQ(IsHostName(host), expected) << host;
}

TEST(NamesComputer, IsTheNameOrAFullNameThatStartsWithIt) {
  const std::pair<const char*, bool> cases[] = {
      {"NEWPC", true},          {"newpc", true},          {"NEWPC.corp.example", true}, {"NewPc.", true},
      {"NEWPC9", false},        {"NEWPC-2.corp", false},  {"OLDPC", false},             {"", false},
      {"corp.NEWPC", false},    {"NEWPCX.corp", false},
  };
  // A host matches when it equals the computer name in any case, or is that name followed by a
  // dot. A longer first label, or the name after a dot, does not match, and an empty computer name
  // matches nothing.
  for (const auto& [host, expected] : cases) EXPECT_EQ(NamesComputer(host, "NEWPC"), expected) << host;
  EXPECT_FALSE(NamesComputer("", ""));
  EXPECT_FALSE(NamesComputer("NEWPC", ""));
}

struct HostCase {
  const char* name;
  std::string listener;
  const char* listenerName;
  const char* expected;
};

TEST(ListenerHost, IsTheFirstHostNameOfTheListenersTcpAddresses) {
  // The named listener, matched in any case, is searched first, and its first TCP or TCPS HOST
  // passing IsHostName wins, trimmed. Commented lines, IPC addresses and a HOST outside an ADDRESS
  // are skipped. When the listener has no such host or is absent, the other listeners are
  // searched.
  const HostCase cases[] = {
      {"the layout of Oracle's tools", Fixture("listener_typical.ora"), "LISTENER", "OLDPC"},
      {"compact, lower case", "listener=(address=(protocol=tcp)(host=db1)(port=1572))", "LISTENER", "db1"},
      {"no blanks", "L = (ADDRESS=(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521))", "L", "OLDPC"},
      {"spaced differently",
       "L = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC) (PORT = 1521))\r\n(ADDRESS = (PROTOCOL = TCP)(HOST = X)(PORT = 1))",
       "L", "OLDPC"},
      {"localhost first, a name second",
       "L = (DESCRIPTION_LIST = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521)))\n"
       "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = DESKTOP-1SDJMCL)(PORT = 1521))))",
       "L", "DESKTOP-1SDJMCL"},
      {"an IP first, a name second",
       "L = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.0.0.5)(PORT = 1))(ADDRESS = (PROTOCOL = TCP)(HOST = "
       "db1)(PORT = 1)))",
       "L", "db1"},
      {"only addresses", "L = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.0.0.5)(PORT = 1))"
                         "(ADDRESS = (PROTOCOL = TCP)(HOST = ::1)(PORT = 1)))",
       "L", ""},
      {"the wildcard", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))", "L", ""},
      {"localhost", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))", "L", ""},
      {"IPC only, one carrying HOST",
       "L = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))(ADDRESS = (PROTOCOL = IPC)(HOST = db1)(KEY "
       "= K)))",
       "L", ""},
      {"TCPS", "L = (ADDRESS = (PROTOCOL = TCPS)(HOST = db1)(PORT = 2484))", "L", "db1"},
      {"a commented-out block before the live one",
       "L =\n#  (ADDRESS = (PROTOCOL = TCP)(HOST = OLDHOST)(PORT = 1521))\n  (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT "
       "= 1521))",
       "L", "db1"},
      {"a padded host", "L = (ADDRESS = (PROTOCOL = TCP)(HOST =    db1\t )(PORT = 1521))", "L", "db1"},
      {"a HOST outside an address", "L = (DESCRIPTION = (HOST = db1)(PROTOCOL = TCP))", "L", ""},
      {"the discovered listener second",
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = dbvip)(PORT = 1521))\n"
       "LISTENER_PROD = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1522))",
       "listener_prod", "db1"},
      {"the discovered listener on localhost only, another on a name",
       "LISTENER_PROD = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1522))\n"
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))",
       "LISTENER_PROD", "db1"},
      {"the discovered listener not in the file",
       "LSNR1 = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.0.0.5)(PORT = 1))\nLSNR2 = (ADDRESS = (PROTOCOL = TCP)(HOST = "
       "db2)(PORT = 1))",
       "LISTENER", "db2"},
      {"empty", "", "LISTENER", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ListenerHost(c.listener, c.listenerName), c.expected) << c.name;
}

TEST(ListenedHosts, AreTheListenersTcpHostsEachOnce) {
  struct Case {
    const char* name;
    const char* listener;
    std::vector<std::string> expected;
  };
  // Unlike ListenerHost, localhost and the wildcard are kept. Duplicates in any case collapse to
  // the first spelling, in first-seen order. The whole file is used when the listener has none.
  const Case cases[] = {
      {"localhost and the wildcard",
       "LISTENER = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))"
       "(ADDRESS = (PROTOCOL = TCPS)(HOST = 0.0.0.0)(PORT = 2484)))",
       {"localhost", "0.0.0.0"}},
      {"the same host twice", "LISTENER = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))"
                              "(ADDRESS = (PROTOCOL = TCP)(HOST = newpc)(PORT = 1522)))",
       {"NEWPC"}},
      {"each in the place of its first, whatever their order by name",
       "LISTENER = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = b)(HOST = a)(HOST = B)(HOST = c)(HOST = A)"
       "(HOST = ab)(HOST = a)))",
       {"b", "a", "c", "ab"}},
      {"only the discovered listener's",
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1))\nX = (ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = "
       "1))",
       {"a"}},
      {"the file's when the listener has none",
       "X = (ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 1))\nLISTENER = (ADDRESS = (PROTOCOL = IPC)(KEY = K))",
       {"b"}},
      {"IPC only", "LISTENER = (ADDRESS = (PROTOCOL = IPC)(HOST = h)(KEY = K))", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> hosts;
    for (const Text& host : ListenedHosts(c.listener, "LISTENER")) hosts.emplace_back(host);
    EXPECT_EQ(hosts, c.expected) << c.name;
  }
}

// A computer called NEWPC with the adapters of an ordinary server.
std::vector<IpAddress> AdapterList(const std::vector<std::string>& texts) {
  std::vector<IpAddress> addresses;
  for (const std::string& text : texts) {
    IpAddress address;
    // Every text must parse, or the test fails already at set-up.
    EXPECT_TRUE(ParseIpAddress(text, &address)) << text;
    addresses.push_back(address);
  }
  return addresses;
}
const std::vector<IpAddress> kAdapters =
    AdapterList({"127.0.0.1", "::1", "192.0.2.10", "fe80::1c2b:3a4d:5e6f:7081", "2001:db8::17"});
// The adapters of the tests' ordinary server. kUnknown, built by default, stands for addresses
// that could not be had.
const ComputerAddresses kServer = CountedAddresses(true, false, kAdapters);
const ComputerAddresses kUnknown;

TEST(NamesThisComputer, TellsTheComputersHostsFromStaleAddressesAndOthers) {
  enum Kind { Own, Stale, Other };
  // Own covers an adapter's address in any spelling (case, zero runs, brackets, zone suffix,
  // IPv4-mapped), the loopback, the wildcards and this computer's names. Stale is a well-formed
  // address not on the adapters. Other covers other computers' names and anything malformed, which
  // is never stale. For example, 2001:0db8:0000:0000:0000:0000:0000:0017 equals 2001:db8::17.
  const std::pair<const char*, Kind> cases[] = {
      // IPv4
      {"192.0.2.10", Own},
      {"198.51.100.23", Stale},
      {"192.0.2.100", Stale},
      // IPv6, written every way
      {"2001:db8::17", Own},
      {"2001:DB8::17", Own},
      {"2001:db8:0:0::17", Own},
      {"2001:0db8:0000:0000:0000:0000:0000:0017", Own},
      {"2001:db8::17%12", Own},
      {"[2001:db8::17]", Own},
      {"[2001:db8::17%eth0]", Own},
      {"2001:db8::18", Stale},
      {"[2001:db8::18]", Stale},
      {"fe80::1c2b:3a4d:5e6f:7081%7", Own},
      {"fe80::99", Stale},
      {"::ffff:192.0.2.10", Own},
      {"::ffff:c000:20a", Own},
      {"::ffff:198.51.100.23", Stale},
      // the loopback and the wildcards, whatever the adapters say
      {"localhost", Own},
      {"LocalHost", Own},
      {"127.0.0.1", Own},
      {"127.0.1.1", Own},
      {"::1", Own},
      {"[::1]", Own},
      {"::ffff:127.0.0.1", Own},
      {"0.0.0.0", Own},
      {"::", Own},
      // host names
      {"NEWPC", Own},
      {"newpc.corp.example", Own},
      {"OLDPC", Other},
      {"localhost.corp.example", Other},
      // neither a host name nor an address: never the old host
      {"198.51.100.23:1521", Other},
      {"1.2.3", Other},
      {"256.1.1.1", Other},
      {"010.0.0.1", Other},
      {"2001:db8::17::1", Other},
      {"[198.51.100.23]", Other},
      {"fe80::1%", Other},
      {"", Other},
  };
  // Three address sets under which nothing is stale: only loopback and link-local adapters, a
  // cluster node, and a failed lookup.
  const ComputerAddresses notHad[] = {
      CountedAddresses(true, false, AdapterList({"127.0.0.1", "::1", "169.254.3.4", "fe80::1c2b:3a4d:5e6f:7081"})),
      CountedAddresses(true, true, kAdapters),  // a cluster node
      CountedAddresses(false, false, {}),       // the lookup failed
  };
  for (const auto& [host, kind] : cases) {
    EXPECT_EQ(NamesThisComputer(host, "NEWPC", kServer), kind == Own) << host;
    EXPECT_EQ(IsStaleAddress(host, kServer), kind == Stale) << host;
    // Without the addresses every IP address counts as this computer's.
    for (const ComputerAddresses& addresses : notHad) {
      EXPECT_EQ(NamesThisComputer(host, "NEWPC", addresses), kind != Other) << host;
      EXPECT_FALSE(IsStaleAddress(host, addresses)) << host;
    }
  }
}

// For example, Listening({"a"}) gives a DESCRIPTION_LIST holding one TCP address with HOST = a and
// PORT = 1521.
std::string Listening(const std::vector<std::string>& hosts, const char* name = "LISTENER") {
  std::string text = std::string(name) + " =\n  (DESCRIPTION_LIST =\n";
  for (const std::string& host : hosts)
    text += "    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = " + host + ")(PORT = 1521)))\n";
  return text + "  )\n";
}

TEST(ChooseOldHost, IsAHostNameElseAnUnfinishedRepairsElseAStaleAddress) {
  struct Case {
    const char* name;
    std::string listener;
    ComputerAddresses addresses;
    const char* expected;
  };
  // A host name of another computer beats a stale address. When this computer's name is listed, no
  // other name is chosen, though a stale address still is. Addresses are returned as written,
  // brackets and zone included, and the discovered listener's address comes first.
  const Case cases[] = {
      {"a stale address alone", Listening({"198.51.100.23"}), kServer, "198.51.100.23"},
      {"loopback, then a stale address", Listening({"127.0.0.1", "198.51.100.23"}), kServer, "198.51.100.23"},
      {"the computer's own address", Listening({"192.0.2.10"}), kServer, ""},
      {"its own address, written otherwise", Listening({"[2001:DB8:0::17%3]"}), kServer, ""},
      {"loopback and the wildcards", Listening({"localhost", "127.0.0.1", "::1", "0.0.0.0", "::"}), kServer, ""},
      {"a stale IPv6 address, as written", Listening({"::1", "[2001:db8::99%2]"}), kServer, "[2001:db8::99%2]"},
      {"its own address, then a stale one", Listening({"192.0.2.10", "198.51.100.23"}), kServer, "198.51.100.23"},
      {"a stale address before a host name", Listening({"198.51.100.23", "OLDPC"}), kServer, "OLDPC"},
      {"this computer's name before a stale address", Listening({"NEWPC", "198.51.100.23"}), kServer,
       "198.51.100.23"},
      {"a name and this computer's name", Listening({"NEWPC", "OLDPC"}), kServer, ""},
      {"malformed addresses", Listening({"198.51.100.23:1521", "1.2.3", "010.0.0.1", "2001:db8::17::1"}), kServer,
       ""},
      {"an IPC address's HOST", "LISTENER = (ADDRESS = (PROTOCOL = IPC)(HOST = 198.51.100.23)(KEY = K))\n", kServer,
       ""},
      {"the discovered listener's stale address before another's",
       Listening({"198.51.100.7"}, "OTHER") + Listening({"198.51.100.23"}), kServer, "198.51.100.23"},
      {"the addresses cannot be had", Listening({"198.51.100.23"}), kUnknown, ""},
  };
  for (const Case& c : cases) {
    ConfigTexts live;
    live.listener = c.listener;
    // With no backup copies, no unfinished repair can be found.
    EXPECT_EQ(ChooseOldHost(live, {}, "LISTENER", "NEWPC", c.addresses), c.expected) << c.name;
  }
}

// hasTnsnames is set only when a text is given, so nullptr stands for a folder without
// tnsnames.ora.
ConfigTexts Files(const std::string& listener, const std::string* tnsnames) {
  ConfigTexts files;
  files.listener = listener;
  if (tnsnames != nullptr) {
    files.tnsnames = *tnsnames;
    files.hasTnsnames = true;
  }
  return files;
}

TEST(HostOfUnfinishedRepair, IsTheBackupsHostOnlyWhenTheLiveFileIsWhatTheRepairMadeOfIt) {
  const std::string typical = Fixture("listener_typical.ora");
  const std::string repaired = Fixture("listener_typical.newpc.ora");
  const std::string names = Fixture("tnsnames_aliases.ora");
  const std::string namesRepaired = Fixture("tnsnames_aliases.newpc.ora");
  // GLOBAL_DBNAME also holds OLDPC, so an everywhere-replace changes it as well; the repair must
  // still be recognised.
  const std::string withGlobalName =
      Replaced(typical, "(SID_NAME = CLRExtProc)", "(SID_NAME = CLRExtProc)(GLOBAL_DBNAME = orcl.OLDPC)");
  const std::string byAddress = Listening({"198.51.100.23"});
  const std::string namesByAddress = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = "
                                     "1521)))\n";
  const std::string addedLater =
      namesRepaired + "OLDPC_ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\n";
  struct Case {
    const char* name;
    ConfigTexts live;
    ConfigTexts copy;
    const char* expected;
  };
  // A repair counts as cut short only when the live listener.ora is the copy's with OLDPC replaced
  // by NEWPC, both sides have a tnsnames.ora, the two are identical, and they still name the old
  // host. Any other difference gives the empty host.
  const Case cases[] = {
      {"cut short after listener.ora", Files(repaired, &names), Files(typical, &names), "OLDPC"},
      {"cut short under the earlier rule, which replaced the name everywhere",
       Files(Replaced(withGlobalName, "OLDPC", "NEWPC"), &names), Files(withGlobalName, &names), "OLDPC"},
      {"cut short on a stale address", Files(Listening({"NEWPC"}), &namesByAddress),
       Files(byAddress, &namesByAddress), "198.51.100.23"},
      {"finished: tnsnames.ora was rewritten too", Files(repaired, &namesRepaired), Files(typical, &names), ""},
      {"finished, then an entry added for the old host", Files(repaired, &addedLater), Files(typical, &names), ""},
      {"tnsnames.ora changed since", Files(repaired, &addedLater), Files(typical, &addedLater), "OLDPC"},
      {"nothing left to rename in tnsnames.ora", Files(repaired, &namesRepaired), Files(typical, &namesRepaired),
       ""},
      {"the folder has no tnsnames.ora", Files(repaired, &names), Files(typical, nullptr), ""},
      {"the computer has no tnsnames.ora", Files(repaired, nullptr), Files(typical, &names), ""},
      {"the live file changed since", Files(Replaced(repaired, "1521", "1522"), &names), Files(typical, &names), ""},
      {"a copy from another server", Files(repaired, &names),
       Files(Replaced(Replaced(typical, "OLDPC", "SRVA"), "1521", "1530"), &names), ""},
      {"the copy names this computer too", Files(repaired, &names), Files(repaired, &names), ""},
      {"the copy names no host", Files(repaired, &names),
       Files("LISTENER = (ADDRESS = (PROTOCOL = IPC)(KEY = K))", &names), ""},
      {"an empty copy", Files(repaired, &names), Files("", &names), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HostOfUnfinishedRepair(c.live, c.copy, "LISTENER", "NEWPC", kServer), c.expected) << c.name;
}

TEST(ChooseOldHost, TakesAnUnfinishedRepairBeforeAStaleAddressAndTheNewestCopyFirst) {
  const std::string names = Fixture("tnsnames_aliases.ora");
  // A name repair cut short after listener.ora, a stale address beside the name.
  const std::string before = Listening({"OLDPC", "198.51.100.23"});
  const std::string after = Listening({"NEWPC", "198.51.100.23"});
  const ConfigTexts live = Files(after, &names);
  // Copies come newest first.
  EXPECT_EQ(ChooseOldHost(live, {Files(before, &names)}, "LISTENER", "NEWPC", kServer), "OLDPC");
  // A newer copy that already names this computer is passed over for an older one.
  EXPECT_EQ(ChooseOldHost(live, {Files(after, &names), Files(before, &names)}, "LISTENER", "NEWPC", kServer), "OLDPC")
      << "a second repair cut short: its copy names this computer, an older one the old host";
  EXPECT_EQ(ChooseOldHost(live, {}, "LISTENER", "NEWPC", kServer), "198.51.100.23");
  EXPECT_EQ(ChooseOldHost(Files(Listening({"SRVB"}), &names), {Files(before, &names)}, "LISTENER", "NEWPC", kServer),
            "SRVB")
      << "a host name of another computer comes first";
}

}  // namespace
