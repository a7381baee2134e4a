// The repair on configuration files as servers have them: written by hand,
// by templates and by Oracle's tools, with other servers in tnsnames.ora.
// Only the host that listener.ora names this computer by is replaced, in
// HOST values and comments; every other byte stays; a file with nothing to
// replace is not written; when neither has anything, the user is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"

namespace {

using namespace repair;

// How often a file was replaced by a write.
int WritesOf(const RepairWorld& world, const std::string& path) {
  // Counts calls whose text starts with ReplaceFileA(" followed by the path and its closing quote.
  // rfind at position 0 matches only at the start of the call, so a call that names the path later
  // (as a second argument, say) is not counted. The closing quote stops a path from matching a
  // longer one that begins with the same text.
  int writes = 0;
  for (const std::string& call : world.windows.calls)
    if (call.rfind("ReplaceFileA(\"" + path + "\"", 0) == 0) ++writes;
  return writes;
}

// Puts a \r before every \n and leaves all other bytes as they are, so "A\nB" (3 bytes) becomes
// "A\r\nB" (4 bytes). Text that already holds \r\n would come out with \r\r\n, so pass it LF-only
// text, as every caller here does.
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A tnsnames.ora with one entry, ORCL, on OLDPC. kNamesNew is the same bytes with OLDPC changed to
// NEWPC, and it is the expected result in every layout whose listener names OLDPC.
// NamesOn("OLDPC") produces exactly these bytes.
const std::string kNames =
    "ORCL =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
    "    (CONNECT_DATA = (SERVICE_NAME = orcl))\n  )\n";
const std::string kNamesNew =
    "ORCL =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
    "    (CONNECT_DATA = (SERVICE_NAME = orcl))\n  )\n";

// One case for the table-driven test. The first five fields are the inputs and the expected bytes.
// The defaulted trailing fields change which boxes are expected or how the simulation is set up,
// so most entries give only five values.
struct Layout {
  const char* name;
  std::string listener;
  std::string tnsnames;
  // When this equals listener, the test expects no write of listener.ora at all. The same holds
  // for newTnsnames and tnsnames.
  std::string newListener;  // as it is after the repair
  std::string newTnsnames;
  const char* listenedHosts = nullptr;  // nothing to change: the hosts the question names
  // When set, the test assigns it to listenerServiceName and registers it as a running service.
  // The expected requests then name this service instead of the usual one.
  const char* service = nullptr;        // the listener service, when not the 11g default
  // Empty keeps the simulation's adapters. The IPv6 cases need their own list so that a bracketed
  // or shortened address can match one of this computer's addresses.
  std::vector<std::string> adapters = {};  // this computer's addresses, when not the simulation's default
  const char* staleAddress = nullptr;  // an address judged stale: the question before the backup names it
};

// listener.ora on one address, and tnsnames.ora naming the listener there.
std::string OnAddress(const std::string& host, const std::string& comment = "") {
  // The comment is prepended byte for byte, so it must end with its own line end. With the default
  // empty comment the result starts directly at LISTENER.
  return comment + "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = " + host +
         ")(PORT = 1521)))\n  )\n";
}
// The same layout as kNames, with only the HOST value substituted. The stale-address cases use it
// to build input and output from a single host each.
std::string NamesOn(const std::string& host) {
  return "ORCL =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = " + host +
         ")(PORT = 1521))\n    (CONNECT_DATA = (SERVICE_NAME = orcl))\n  )\n";
}

// Built anew on each call, and it reads the fixture and demo files as it goes. Each entry pairs
// input bytes with the exact bytes expected afterwards. In every entry only HOST values or comment
// text differ between input and output: spacing, tabs, CRLF, a missing final line end, key case
// and parameter order all come through unchanged.
std::vector<Layout> Layouts() {
  return {
      {"compact",
       "LISTENER=(DESCRIPTION_LIST=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521))))\n",
       "orcl=(description=(address=(protocol=tcp)(host=oldpc)(port=1521))(connect_data=(service_name=orcl)))\n",
       "LISTENER=(DESCRIPTION_LIST=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=NEWPC)(PORT=1521))))\n",
       "orcl=(description=(address=(protocol=tcp)(host=NEWPC)(port=1521))(connect_data=(service_name=orcl)))\n"},
      {"lower case",
       "listener =\n  (description =\n    (address = (protocol = tcp)(host = oldpc)(port = 1572))\n  )\n", kNames,
       "listener =\n  (description =\n    (address = (protocol = tcp)(host = NEWPC)(port = 1572))\n  )\n", kNamesNew},
      {"mixed case", "Listener = (Address = (Protocol = Tcp)(Host = OldPc)(Port = 1521))\n",
       "Orcl = (Description = (Address = (Protocol = Tcp)(Host = oldPC)(Port = 1521)))\n",
       "Listener = (Address = (Protocol = Tcp)(Host = NEWPC)(Port = 1521))\n",
       "Orcl = (Description = (Address = (Protocol = Tcp)(Host = NEWPC)(Port = 1521)))\n"},
      {"one parameter per line",
       "LISTENER =\n  (ADDRESS =\n    (PROTOCOL = TCP)\n    (HOST = OLDPC)\n    (PORT = 1521)\n  )\n", kNames,
       "LISTENER =\n  (ADDRESS =\n    (PROTOCOL = TCP)\n    (HOST = NEWPC)\n    (PORT = 1521)\n  )\n", kNamesNew},
      {"tabs", "LISTENER\t=\n\t(ADDRESS\t=\t(PROTOCOL\t=\tTCP)\t(HOST\t=\tOLDPC)\t(PORT\t=\t1521))\n", kNames,
       "LISTENER\t=\n\t(ADDRESS\t=\t(PROTOCOL\t=\tTCP)\t(HOST\t=\tNEWPC)\t(PORT\t=\t1521))\n", kNamesNew},
      {"blanks inside the parentheses",
       "LISTENER = ( ADDRESS = ( PROTOCOL = TCP ) ( HOST = OLDPC ) ( PORT = 1521 ) )\n",
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST =OLDPC)(PORT = 1521)))\n",
       "LISTENER = ( ADDRESS = ( PROTOCOL = TCP ) ( HOST = NEWPC ) ( PORT = 1521 ) )\n",
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST =NEWPC)(PORT = 1521)))\n"},
      {"other parameter orders", "LISTENER = (ADDRESS = (HOST = OLDPC)(PORT = 1521)(PROTOCOL = tcp))\n",
       "ORCL = (DESCRIPTION = (ADDRESS = (PORT = 1521)(HOST = OLDPC)(PROTOCOL = TCP)))\n",
       "LISTENER = (ADDRESS = (HOST = NEWPC)(PORT = 1521)(PROTOCOL = tcp))\n",
       "ORCL = (DESCRIPTION = (ADDRESS = (PORT = 1521)(HOST = NEWPC)(PROTOCOL = TCP)))\n"},
      {"IPC first",
       "LISTENER =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n  )\n",
       kNames,
       "LISTENER =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n  )\n",
       kNamesNew},
      {"an IPC address carrying HOST",
       "LISTENER =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = IPC)(HOST = OLDPC)(KEY = EXTPROC1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n  )\n",
       kNames,
       "LISTENER =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = IPC)(HOST = NEWPC)(KEY = EXTPROC1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n  )\n",
       kNamesNew},
      {"TCPS", "LISTENER = (ADDRESS = (PROTOCOL = TCPS)(HOST = OLDPC)(PORT = 2484))\n",
       "ORCL_SSL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCPS)(HOST = OLDPC)(PORT = 2484)))\n",
       "LISTENER = (ADDRESS = (PROTOCOL = TCPS)(HOST = NEWPC)(PORT = 2484))\n",
       "ORCL_SSL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCPS)(HOST = NEWPC)(PORT = 2484)))\n"},
      {"a commented-out block before the live one",
       "LISTENER =\n  (DESCRIPTION =\n#    (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n  )\n",
       "# ORCL on OLDPC; the old one:\n#ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521)))\n" +
           kNames,
       "LISTENER =\n  (DESCRIPTION =\n#    (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n"
       "    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n  )\n",
       "# ORCL on NEWPC; the old one:\n#ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521)))\n" +
           kNamesNew},
      {"a padded host", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST =   OLDPC   )(PORT = 1521))\n", kNames,
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST =   NEWPC   )(PORT = 1521))\n", kNamesNew},
      {"an IP first and a name second",
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\n  )\n",
       "BYIP = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = 1521)))\n" + kNames,
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))\n  )\n",
       "BYIP = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = 1521)))\n" + kNamesNew},
      {"only IPs",
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = 1521)))\n  )\n",
       kNames,
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.168.1.20)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = 1521)))\n  )\n",
       kNames, "192.168.1.20、127.0.0.1", nullptr, {"127.0.0.1", "::1", "192.168.1.20"}},
      // A listener on an address this computer no longer has cannot start:
      // the address becomes the host name. (Its own are 10.0.0.17 and the
      // loopback, by the simulation's default.)
      {"a stale address alone", OnAddress("198.51.100.23"), NamesOn("198.51.100.23"), OnAddress("NEWPC"),
       NamesOn("NEWPC"), nullptr, nullptr, {}, "198.51.100.23"},
      {"loopback, then a stale address",
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521)))\n  )\n",
       NamesOn("198.51.100.23"),
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = "
       "1521)))\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))\n  )\n",
       NamesOn("NEWPC"), nullptr, nullptr, {}, "198.51.100.23"},
      {"the computer's own address", OnAddress("10.0.0.17"), NamesOn("10.0.0.17"), OnAddress("10.0.0.17"),
       NamesOn("10.0.0.17"), "10.0.0.17"},
      {"the computer's own IPv6 address, written otherwise", OnAddress("[2001:DB8:0::17]"),
       NamesOn("2001:db8::17"), OnAddress("[2001:DB8:0::17]"), NamesOn("2001:db8::17"), "[2001:DB8:0::17]", nullptr,
       {"127.0.0.1", "::1", "2001:db8::17"}},
      {"a stale address beside neighbouring addresses and another server's", OnAddress("198.51.100.23"),
       "NEXT = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.230)(PORT = 1521)))\n"
       "TYPO = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 1198.51.100.23)(PORT = 1521)))\n"
       "DG_STANDBY = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521)))\n" +
           NamesOn("198.51.100.23"),
       OnAddress("NEWPC"),
       "NEXT = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.230)(PORT = 1521)))\n"
       "TYPO = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 1198.51.100.23)(PORT = 1521)))\n"
       "DG_STANDBY = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521)))\n" +
           NamesOn("NEWPC"),
       nullptr, nullptr, {}, "198.51.100.23"},
      {"a stale address in comments",
       OnAddress("198.51.100.23", "# Listens on 198.51.100.23 (moved from 198.51.100.230), see 198.51.100.23:1521\n"),
       "# ORCL on 198.51.100.23\n" + NamesOn("198.51.100.23"),
       OnAddress("NEWPC", "# Listens on NEWPC (moved from 198.51.100.230), see 198.51.100.23:1521\n"),
       "# ORCL on NEWPC\n" + NamesOn("NEWPC"), nullptr, nullptr, {}, "198.51.100.23"},
      {"a stale IPv6 address in brackets", OnAddress("[2001:db8::99]"), NamesOn("2001:DB8:0:0::99"),
       OnAddress("NEWPC"), NamesOn("NEWPC"), nullptr, nullptr, {}, "[2001:db8::99]"},
      {"localhost", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n", kNames,
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n", kNames, "localhost"},
      {"the wildcard", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))\n", kNames,
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))\n", kNames, "0.0.0.0"},
      {"IPC only, one address carrying HOST",
       "LISTENER = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))(ADDRESS = (PROTOCOL = IPC)(HOST = "
       "OLDPC)(KEY = K)))\n",
       kNames,
       "LISTENER = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))(ADDRESS = (PROTOCOL = IPC)(HOST = "
       "OLDPC)(KEY = K)))\n",
       kNames, "无"},
      {"already this computer's name", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n",
       kNamesNew, "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n", kNamesNew, "NEWPC"},
      {"several listeners, the discovered one not first",
       "LISTENER =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = dbvip)(PORT = 1521))\n\n"
       "LISTENER_PROD =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1522))\n",
       "VIP = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = dbvip)(PORT = 1521)))\n"
       "PROD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1522)))\n",
       "LISTENER =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = dbvip)(PORT = 1521))\n\n"
       "LISTENER_PROD =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1522))\n",
       "VIP = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = dbvip)(PORT = 1521)))\n"
       "PROD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1522)))\n",
       nullptr, "OracleOraDB19Home1TNSListenerLISTENER_PROD"},
      {"an ADDRESS_LIST and a DESCRIPTION_LIST",
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION =\n      (ADDRESS_LIST =\n"
       "        (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
       "        (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1522))\n      )\n    )\n  )\n",
       "ORCL =\n  (DESCRIPTION =\n    (ADDRESS_LIST = (FAILOVER = on)\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521))\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\n    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n",
       "LISTENER =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION =\n      (ADDRESS_LIST =\n"
       "        (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
       "        (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1522))\n      )\n    )\n  )\n",
       "ORCL =\n  (DESCRIPTION =\n    (ADDRESS_LIST = (FAILOVER = on)\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521))\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))\n    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n"},
      {"an alias and a listener named after the host",
       "LISTENER_OLDPC =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n\n"
       "SID_LIST_LISTENER_OLDPC =\n  (SID_LIST = (SID_DESC = (GLOBAL_DBNAME = OLDPC)(SID_NAME = ORCL)))\n",
       "OLDPC =\n  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))"
       "(CONNECT_DATA = (SERVICE_NAME = OLDPC)))\n",
       "LISTENER_OLDPC =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n\n"
       "SID_LIST_LISTENER_OLDPC =\n  (SID_LIST = (SID_DESC = (GLOBAL_DBNAME = OLDPC)(SID_NAME = ORCL)))\n",
       "OLDPC =\n  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))"
       "(CONNECT_DATA = (SERVICE_NAME = OLDPC)))\n",
       nullptr, "OracleOraDb11g_home1TNSListenerLISTENER_OLDPC"},
      {"CRLF", Crlf("LISTENER =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"), Crlf(kNames),
       Crlf("LISTENER =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"), Crlf(kNamesNew)},
      {"no final line end", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))",
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))",
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))",
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))"},
      {"a full old host", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC.corp.example)(PORT = 1521))\n",
       "A = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\n"
       "B = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = oldpc.corp.example)(PORT = 1521)))\n"
       "C = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC.test.example)(PORT = 1521)))\n",
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n",
       "A = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))\n"
       "B = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521)))\n"
       "C = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC.test.example)(PORT = 1521)))\n"},
      // tnsnames.ora naming other servers first: only this computer's entries change.
      {"other servers first, by short names", Fixture("listener_typical.ora"),
       "SRVA = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521))(CONNECT_DATA = (SID = A)))\n"
       "SRVB = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = srvb)(PORT = 1521))(CONNECT_DATA = (SID = B)))\n" +
           kNames,
       Fixture("listener_typical.newpc.ora"),
       "SRVA = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521))(CONNECT_DATA = (SID = A)))\n"
       "SRVB = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = srvb)(PORT = 1521))(CONNECT_DATA = (SID = B)))\n" +
           kNamesNew},
      {"other servers first, by full names (a RAC's virtual addresses)", Fixture("listener_typical.ora"),
       "RAC =\n  (DESCRIPTION =\n    (ADDRESS_LIST = (LOAD_BALANCE = yes)\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = rac1-vip.corp.example)(PORT = 1521))\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = rac2-vip.corp.example)(PORT = 1521)))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = rac.corp.example)))\n"
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = oldpc.corp.example)(PORT = 1521)))\n",
       Fixture("listener_typical.newpc.ora"),
       "RAC =\n  (DESCRIPTION =\n    (ADDRESS_LIST = (LOAD_BALANCE = yes)\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = rac1-vip.corp.example)(PORT = 1521))\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = rac2-vip.corp.example)(PORT = 1521)))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = rac.corp.example)))\n"
       "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC.corp.example)(PORT = 1521)))\n"},
      {"other servers first, by IP addresses", Fixture("listener_typical.ora"),
       "DG_STANDBY = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.1.2.3)(PORT = 1521)))\n" + kNames,
       Fixture("listener_typical.newpc.ora"),
       "DG_STANDBY = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.1.2.3)(PORT = 1521)))\n" + kNamesNew},
      {"one-line entries", Fixture("listener_typical.ora"),
       "A1=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv1)(PORT=1521))(CONNECT_DATA=(SID=A1)))\n"
       "A2=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv2)(PORT=1521))(CONNECT_DATA=(SID=A2)))\n"
       "A3=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))\n"
       "A4=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv4)(PORT=1521))(CONNECT_DATA=(SID=A4)))\n",
       Fixture("listener_typical.newpc.ora"),
       "A1=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv1)(PORT=1521))(CONNECT_DATA=(SID=A1)))\n"
       "A2=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv2)(PORT=1521))(CONNECT_DATA=(SID=A2)))\n"
       "A3=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=NEWPC)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))\n"
       "A4=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=srv4)(PORT=1521))(CONNECT_DATA=(SID=A4)))\n"},
      {"the demo machine's compact layout", DemoFile("listener_compact.ora"), DemoFile("tnsnames_compact.ora"),
       Fixture("listener_compact.newpc.ora"), Fixture("tnsnames_compact.newpc.ora")},
      {"the demo machine's moved layout", DemoFile("listener_moved.ora"), DemoFile("tnsnames_moved.ora"),
       Fixture("listener_moved.newpc.ora"), Fixture("tnsnames_moved.newpc.ora"), nullptr, nullptr, {}, "198.51.100.23"},
      {"a client file with no entry for this computer", Fixture("listener_typical.ora"),
       "SRVA = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521)))\n"
       "SRVB = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = srvb.corp.example)(PORT = 1521)))\n",
       Fixture("listener_typical.newpc.ora"),
       "SRVA = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = SRVA)(PORT = 1521)))\n"
       "SRVB = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = srvb.corp.example)(PORT = 1521)))\n"},
  };
}

TEST(RepairListener, RepairsEachLayoutByteForByteAndWritesOnlyWhatChanges) {
  // SCOPED_TRACE tags every failure with the layout's name, since all layouts run in this one
  // test.
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    RepairWorld world(layout.listener, layout.tnsnames);
    // The adapters are replaced only when a layout lists its own. An empty list means the
    // simulation's default addresses.
    if (!layout.adapters.empty()) world.windows.adapterAddresses = layout.adapters;
    if (layout.service != nullptr) {
      listenerServiceName = layout.service;
      world.windows.serviceManager.AddService(layout.service, kSimRunning);
    }
    const std::string listener(listenerServiceName);
    // The expected boxes in order: kAsk, the optional stale-address question, kBackedUp, the
    // optional nothing-to-change box, then kWarning. A stale layout expects 4 boxes; a
    // nothing-to-change layout also expects 4, since it has no stale question.
    std::vector<std::string> boxes{kAsk};
    // The stale layouts keep the simulation's adapters: 10.0.0.17 is the one named.
    if (layout.staleAddress != nullptr) boxes.push_back(StaleAddressQuestion(layout.staleAddress, "10.0.0.17"));
    boxes.push_back(kBackedUp);
    if (layout.listenedHosts != nullptr) boxes.push_back(NothingToChange(layout.listenedHosts));
    boxes.push_back(kWarning);
    // One OK is queued per expected box. If a box appeared that the test did not expect, it would
    // find no OK left to answer it.
    for (std::size_t i = 0; i < boxes.size(); ++i) world.ui.QueueAnswers({kAnswerOk});
    // While each box is open the service manager's clock moves on by 300. Stops and starts
    // requested before a box can therefore finish while it is shown.
    world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
    RepairListener();

    EXPECT_EQ(Shown(world.ui), boxes);
    // The folder must hold exactly the two repaired files plus a backup of the original inputs.
    // Nothing else is allowed, not even for layouts where nothing changed.
    EXPECT_EQ(world.Files(), Joined({{kListenerOra, layout.newListener}, {kTnsnamesOra, layout.newTnsnames}},
                                    BackupOf(layout.listener, layout.tnsnames)));
    // A file whose expected bytes equal its input must not be replaced at all. One whose bytes
    // differ must be replaced exactly once.
    EXPECT_EQ(WritesOf(world, kListenerOra), layout.newListener != layout.listener ? 1 : 0);
    EXPECT_EQ(WritesOf(world, kTnsnamesOra), layout.newTnsnames != layout.tnsnames ? 1 : 0);
    // The same three requests in the same order for every layout, including those answered with OK
    // on the nothing-to-change box.
    EXPECT_EQ(world.Requests(),
              (std::vector<std::string>{"control 1 " + listener, "control 1 " + kDatabase, "start " + listener}));
    EXPECT_EQ(world.Clock2(), 100);
  }
}

TEST(RepairListener, NothingToChangeRestartsOnlyOnARealOk) {
  const std::string localhost = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\r\n";
  // Each answer other than OK on the nothing-to-change box must have the same effect. Both cases
  // here expect no restart.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"Cancel", kAnswerCancel},
      {"the box failed to appear", kAnswerNotShown},
  };
  for (const auto& [name, answer] : cases) {
    RepairWorld world(localhost);
    // The OKs answer kAsk and kBackedUp. The case's answer goes to the third box, the
    // nothing-to-change question.
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, answer});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("localhost")})) << name;
    // The backup is still taken before the question, but neither file is written, even though
    // tnsnames.ora names OLDPC.
    EXPECT_EQ(world.Files(), Joined({{kListenerOra, localhost}, {kTnsnamesOra, Fixture("tnsnames_aliases.ora")}},
                                    BackupOf(localhost, Fixture("tnsnames_aliases.ora"))))
        << name << ": tnsnames.ora names OLDPC, which listener.ora does not";
    // No control or start request reaches the service manager, and the clock reads 0.
    EXPECT_TRUE(world.Requests().empty()) << name;
    EXPECT_EQ(world.Clock2(), 0) << name;
  }
}

TEST(RepairListener, WithoutTnsnamesOraNothingToChangeIsAskedAfterTheNotice) {
  // The wildcard address changes nothing, so the question still follows the missing-file notice.
  const std::string wildcard = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))\n";
  RepairWorld world(wildcard);
  // Deleting the file makes the repair show its notice box, with icon 64, before the
  // nothing-to-change question.
  world.windows.fileSystem.DeleteFileAt(kTnsnamesOra);
  // Four answers: kAsk, kBackedUp, the notice, and Cancel on the nothing-to-change box. Cancel
  // leaves no requests.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  EXPECT_EQ(Shown(world.ui),
            (std::vector<std::string>{
                kAsk, kBackedUp, Box("未找到tnsnames.ora，本次只修改listener.ora。路径为\r\n" + kTnsnamesOra, 64, "提示"),
                NothingToChange("0.0.0.0")}));
  // BackupOf with nullptr: the backup holds listener.ora alone.
  EXPECT_EQ(world.Files(), Joined({{kListenerOra, wildcard}}, BackupOf(wildcard, nullptr)));
  EXPECT_TRUE(world.Requests().empty());
}

TEST(RepairListener, ASecondRepairFinishesOneCutShortAfterListenerOra) {
  // The listener names DBSRV in place of OLDPC. The expected result is the NEWPC fixture, so DBSRV
  // is the host being replaced.
  const std::string listener = Replaced(Fixture("listener_typical.ora"), "OLDPC", "DBSRV");
  RepairWorld world(listener, Fixture("tnsnames_neighbours.ora"));
  // Read-only makes the tnsnames.ora write fail. The first run then ends with kCreateFailed and
  // WriteBackFailed, leaving listener.ora repaired and tnsnames.ora as it was.
  world.windows.fileSystem.SetReadOnly(kTnsnamesOra);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kCreateFailed, WriteBackFailed(kTnsnamesOra)}));
  // ASSERT rather than EXPECT: the second run only makes sense from this half-repaired state.
  ASSERT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
  ASSERT_EQ(world.Files().at(kTnsnamesOra), Fixture("tnsnames_neighbours.ora"));

  // The administrator makes tnsnames.ora writable and repairs again: the
  // host comes from the copy the first repair took.
  world.windows.fileSystem.SetReadOnly(kTnsnamesOra, false);
  // Clearing the messages and the recorded calls makes Shown and WritesOf cover only the second
  // run.
  world.ui.messages.clear();
  world.windows.calls.clear();
  // Three OKs: kAsk, kBackedUp, kWarning. No nothing-to-change box is expected, because
  // tnsnames.ora still names DBSRV.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  // Two backups side by side: a numbered one of the files as the first run left them, and the
  // first run's backup of the original listener.ora and tnsnames.ora.
  EXPECT_EQ(world.Files(),
            Joined(Joined({{kListenerOra, Fixture("listener_typical.newpc.ora")},
                           {kTnsnamesOra, Fixture("tnsnames_neighbours.newpc.ora")}},
                          BackupOf(Fixture("listener_typical.newpc.ora"), Fixture("tnsnames_neighbours.ora"),
                                   Numbered("0002 2026-12-12 163045"))),
                   BackupOf(listener, Fixture("tnsnames_neighbours.ora"))))
      << "the second backup is of the files as the first repair left them";
  // listener.ora already names NEWPC, so it is not replaced. Only tnsnames.ora is written.
  EXPECT_EQ(WritesOf(world, kListenerOra), 0);
  EXPECT_EQ(WritesOf(world, kTnsnamesOra), 1);

  // A third finds nothing left to do: the copy now names this computer.
  world.ui.messages.clear();
  // The third run has nothing left to change; Cancel on its question leaves the services alone.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("NEWPC")}));
}

TEST(RepairListener, ARepairCutShortTwiceIsFinishedFromTheOlderNumberedCopy) {
  // The same half-repaired start as the test above, but this time it is cut short twice before
  // tnsnames.ora becomes writable.
  const std::string listener = Replaced(Fixture("listener_typical.ora"), "OLDPC", "DBSRV");
  RepairWorld world(listener, Fixture("tnsnames_neighbours.ora"));
  world.windows.fileSystem.SetReadOnly(kTnsnamesOra);
  // The second click, tnsnames.ora still read-only, leaves a latest copy of
  // listener.ora that already names this computer.
  for (const char* click : {"first", "second"}) {
    world.ui.messages.clear();
    // Four OKs per click: kAsk, kBackedUp, kCreateFailed, and the WriteBackFailed box for
    // tnsnames.ora.
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kCreateFailed, WriteBackFailed(kTnsnamesOra)}))
        << click;
  }
  // This is the state the test needs: the latest listener.ora copy already names NEWPC, so it
  // cannot tell the repair which host to replace.
  ASSERT_EQ(world.Files().at(kBackupListener), Fixture("listener_typical.newpc.ora"));

  world.windows.fileSystem.SetReadOnly(kTnsnamesOra, false);
  world.ui.messages.clear();
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  // No nothing-to-change box here: the repair finds DBSRV to replace, and tnsnames.ora is
  // rewritten.
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), Fixture("tnsnames_neighbours.newpc.ora"))
      << "the host comes from the first repair's numbered copy";
}

TEST(RepairListener, ABackupOfAnotherConfigurationFinishesNothing) {
  // The tool's folder was copied from another server with its backup; this
  // server's listener.ora names it already; its tnsnames.ora names SRVA.
  const std::string other = Replaced(Replaced(Fixture("listener_typical.ora"), "OLDPC", "SRVA"), "1521", "1530");
  const std::string names = Replaced(Fixture("tnsnames_aliases.ora"), "OLDPC", "SRVA");
  RepairWorld world(Fixture("listener_typical.newpc.ora"), names);
  // The copy is placed where the repair looks for its latest listener.ora backup.
  world.windows.fileSystem.AddFile(kBackupListener, other);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  // The foreign copy is not taken as the old host. The repair asks its question naming NEWPC, and
  // Cancel stops it.
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("NEWPC")}));
  // tnsnames.ora keeps its SRVA entries byte for byte.
  EXPECT_EQ(world.Files().at(kTnsnamesOra), names);
}

}  // namespace
