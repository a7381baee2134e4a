#include "listener/host_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/fixtures.h"
#include "support/text_compare.h"

namespace {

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
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(IsHostName(host), expected) << host;
}

TEST(NamesComputer, IsTheNameOrAFullNameThatStartsWithIt) {
  const std::pair<const char*, bool> cases[] = {
      {"NEWPC", true},          {"newpc", true},          {"NEWPC.corp.example", true}, {"NewPc.", true},
      {"NEWPC9", false},        {"NEWPC-2.corp", false},  {"OLDPC", false},             {"", false},
      {"corp.NEWPC", false},    {"NEWPCX.corp", false},
  };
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

TEST(HostOfUnfinishedRepair, IsTheBackupsHostOnlyWhenTheLiveFileIsWhatTheRepairMadeOfIt) {
  const std::string typical = Fixture("listener_typical.ora");
  const std::string repaired = Fixture("listener_typical.newpc.ora");
  const std::string withGlobalName =
      Replaced(typical, "(SID_NAME = CLRExtProc)", "(SID_NAME = CLRExtProc)(GLOBAL_DBNAME = orcl.OLDPC)");
  struct Case {
    const char* name;
    std::string live;
    std::string backup;
    const char* expected;
  };
  const Case cases[] = {
      {"cut short after listener.ora", repaired, typical, "OLDPC"},
      {"cut short under the earlier rule, which replaced the name everywhere",
       Replaced(withGlobalName, "OLDPC", "NEWPC"), withGlobalName, "OLDPC"},
      {"the live file changed since", Replaced(repaired, "1521", "1522"), typical, ""},
      {"a copy from another server", repaired, Replaced(Replaced(typical, "OLDPC", "SRVA"), "1521", "1530"), ""},
      {"the copy names this computer too", repaired, repaired, ""},
      {"the copy names no host", repaired, "LISTENER = (ADDRESS = (PROTOCOL = IPC)(KEY = K))", ""},
      {"no copy", repaired, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HostOfUnfinishedRepair(c.live, c.backup, "LISTENER", "NEWPC"), c.expected) << c.name;
}

struct RewriteCase {
  const char* name;
  std::string text;
  const char* oldHost;
  std::string expected;
};

TEST(RewriteOldHost, ReplacesTheOldHostInHostValuesAndCommentsOnly) {
  const std::string spacedDifferently =
      "(ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC) (PORT = 1521))\r\n(ADDRESS = (PROTOCOL = TCP)(HOST = X)(PORT = 1))";
  const RewriteCase cases[] = {
      {"typical listener.ora", Fixture("listener_typical.ora"), "OLDPC", Fixture("listener_typical.newpc.ora")},
      {"tnsnames.ora with aliases and the host in a comment", Fixture("tnsnames_aliases.ora"), "OLDPC",
       Fixture("tnsnames_aliases.newpc.ora")},
      {"DBSRV beside DBSRV9", Fixture("tnsnames_neighbours.ora"), "DBSRV", Fixture("tnsnames_neighbours.newpc.ora")},
      {"longer than one read buffer", Fixture("tnsnames_long.ora"), "OLDPC", Fixture("tnsnames_long.newpc.ora")},
      {"spaced differently", spacedDifferently, "OLDPC", Replaced(spacedDifferently, "OLDPC", "NEWPC")},
      {"no blanks", "(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521)", "oldpc", "(PROTOCOL=TCP)(HOST=NEWPC)(PORT=1521)"},
      {"names, services and other values stay",
       "OLDPC =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = OLDPC)(SID = OLDPC)(GLOBAL_DBNAME = orcl.OLDPC)))\n"
       "LISTENER_OLDPC = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
       "SID_LIST_LISTENER_OLDPC = (SID_LIST = (SID_DESC = (ORACLE_HOME = C:\\OLDPC\\db)(SID_NAME = OLDPC)))\n",
       "OLDPC",
       "OLDPC =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = OLDPC)(SID = OLDPC)(GLOBAL_DBNAME = orcl.OLDPC)))\n"
       "LISTENER_OLDPC = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
       "SID_LIST_LISTENER_OLDPC = (SID_LIST = (SID_DESC = (ORACLE_HOME = C:\\OLDPC\\db)(SID_NAME = OLDPC)))\n"},
      {"every HOST value, IPC and quoted ones too, and comments",
       "# OLDPC's listener, moved from oldpc.\n(ADDRESS = (PROTOCOL = IPC)(HOST = OLDPC)(KEY = K))\n"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = \"OLDPC\")(PORT = 1)) # on OLDPC\n(HOST = OLDPC9)(HOST = OLDPC-2)",
       "OLDPC",
       "# NEWPC's listener, moved from NEWPC.\n(ADDRESS = (PROTOCOL = IPC)(HOST = NEWPC)(KEY = K))\n"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = \"NEWPC\")(PORT = 1)) # on NEWPC\n(HOST = OLDPC9)(HOST = OLDPC-2)"},
      {"a short old host keeps the domain of a full name",
       "(HOST = OLDPC.corp.example)(HOST = oldpc.other.example)", "OLDPC",
       "(HOST = NEWPC.corp.example)(HOST = NEWPC.other.example)"},
      {"a full old host and its first label standing alone",
       "# OLDPC.corp.example, OLDPC, OLDPC.\n(HOST = OLDPC.CORP.EXAMPLE)(HOST = OLDPC)(HOST = OLDPC.other.example)"
       "(HOST = app.OLDPC)",
       "OLDPC.corp.example",
       "# NEWPC, NEWPC, NEWPC.\n(HOST = NEWPC)(HOST = NEWPC)(HOST = OLDPC.other.example)(HOST = app.OLDPC)"},
      {"line ends, tabs and no final line end kept",
       "L =\r\n\t(ADDRESS =\n\t\t(PROTOCOL = TCP)\r\n\t\t(HOST =\tOLDPC\t)\r\n\t)", "OLDPC",
       "L =\r\n\t(ADDRESS =\n\t\t(PROTOCOL = TCP)\r\n\t\t(HOST =\tNEWPC\t)\r\n\t)"},
      {"double-byte comments", "# 旧服务器OLDPC 旧服务器 OLDPC\n(HOST = OLDPC)", "OLDPC",
       "# 旧服务器OLDPC 旧服务器 NEWPC\n(HOST = NEWPC)"},
      {"no old host", Fixture("listener_typical.ora"), "", Fixture("listener_typical.ora")},
  };
  for (const auto& c : cases) EXPECT_EQ(RewriteOldHost(c.text, c.oldHost, "NEWPC"), c.expected) << c.name;
}

TEST(RewriteOldHost, AnEmptyNewHostChangesNothing) {
  const std::string text = Fixture("listener_typical.ora");
  EXPECT_EQ(RewriteOldHost(text, "OLDPC", ""), text);
}

}  // namespace
