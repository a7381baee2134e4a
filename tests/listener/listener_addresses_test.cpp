/*
 * Tests for reading listener details from a configuration text. ListenerAddresses collects the
 * named listener's TCP host and port pairs, and AddressForShow writes each pair as host:port.
 * TopLevelValue reads the plain value of a parameter that starts a line. ListenerLogCandidates
 * builds the ADR and old log paths, and NewerListenerLog picks one of them by file time from a
 * SimulatedWindows file system.
 */
#include "listener/listener_addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/listener_log.h"
#include "support/simulated_windows.h"

namespace {

// Turns addresses into host:port texts so that expectations can be written as plain strings, with
// IPv6 in brackets.
std::vector<std::string> Shown(const std::vector<ListenerAddress>& addresses) {
  std::vector<std::string> shown;
  for (const ListenerAddress& address : addresses) shown.emplace_back(AddressForShow(address));
  return shown;
}

// TCP or TCPS in any letter case and any field order counts, and a missing PORT gives 1521. A port
// of 0, over 65535, or not a number drops the address, while a quoted number is taken. Repeats are
// dropped ignoring letter case, and the first writing is kept. IPC and other listeners' addresses
// are skipped, unless the named listener has none; then every TCP address in the file is used.
TEST(ListenerAddresses, AreTheListenersTcpAddressesWithTheirPorts) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"port after the host, protocol last, TCPS too",
       "LISTENER = (DESCRIPTION_LIST = (DESCRIPTION = (ADDRESS = (HOST = a)(PORT = 1521)(PROTOCOL = TCP))\n"
       "  (ADDRESS = (PROTOCOL = tcps)(PORT = 2484)(HOST = b))))",
       {"a:1521", "b:2484"}},
      {"no PORT: Oracle's 1521", "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = a))", {"a:1521"}},
      {"a PORT that is no port is left out",
       "LISTENER = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 70000))"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 15x))(ADDRESS = (PROTOCOL = TCP)(HOST = c)(PORT = 0))"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = d)(PORT = \"1522\")))",
       {"d:1522"}},
      {"each HOST and PORT once, letter case ignored",
       "LISTENER = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = newpc)(PORT = 1521))(ADDRESS = (PROTOCOL = TCP)(HOST = newpc)(PORT = 1522)))",
       {"NEWPC:1521", "newpc:1522"}},
      {"IPC and another listener's addresses are not this listener's",
       "LISTENER = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))\n"
       "LISTENER2 = (ADDRESS = (PROTOCOL = TCP)(HOST = other)(PORT = 1530))\n"
       "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = mine)(PORT = 1521))",
       {"mine:1521"}},
      {"a listener of its own with none: those of the whole file",
       "LISTENER2 = (ADDRESS = (PROTOCOL = TCP)(HOST = other)(PORT = 1530))", {"other:1530"}},
      {"IPv6 in brackets, once", "LISTENER = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = 2001:db8::17)(PORT = 1521))"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = [::1])(PORT = 1521))(ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.5)(PORT = 1521)))",
       {"[2001:db8::17]:1521", "[::1]:1521", "192.0.2.5:1521"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(ListenerAddresses(c.text, "LISTENER")), c.expected) << c.name;
}

// Only a parameter at the start of a line counts, so commented and indented ones are skipped. The
// name matches in any letter case but never as a prefix of a longer name. Quotes, a trailing
// comment and the CR are stripped. A missing name or a value in parentheses gives an empty text.
TEST(ListenerAddresses, TopLevelValueReadsAParameterThatStartsALine) {
  const char* text =
      "# ADR_BASE_LISTENER = C:\\commented\n"
      "LISTENER =\n  (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1521))\n"
      "  ADR_BASE_LISTENER = C:\\continuation\n"
      "adr_base_listener = \"C:\\app\\oracle\"   # the ADR base\r\n"
      "ADR_BASE_LISTENER2 = D:\\other\n";
  EXPECT_EQ(TopLevelValue(text, "ADR_BASE_LISTENER"), "C:\\app\\oracle");
  EXPECT_EQ(TopLevelValue(text, "ADR_BASE_LISTENER2"), "D:\\other");
  EXPECT_EQ(TopLevelValue(text, "ADR_BASE_LISTENER3"), "");
  EXPECT_EQ(TopLevelValue(text, "LISTENER"), "") << "a value in parentheses is no plain value";
}

// A file takes windows.localTime when it is added. In the ADR-newer case the ADR log is added
// again in 2028, after the old log was added in 2027.
TEST(ListenerLog, IsTheNewerOfTheAdrAndTheOldLog) {
  const std::string kAdr = "C:\\app\\oracle\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log";
  const std::string kOld = "C:\\app\\oracle\\product\\19c\\network\\log\\listener.log";
  struct Case {
    const char* name;
    bool adr;
    bool old;
    bool oldNewer;
    std::string expected;
  };
  const Case cases[] = {
      {"neither", false, false, false, ""},
      {"the ADR one alone", true, false, false, kAdr},
      {"the old one alone", false, true, false, kOld},
      {"both, the ADR one newer", true, true, false, kAdr},
      {"both, the old one newer", true, true, true, kOld},
  };
  for (const Case& c : cases) {
    SimulatedWindows windows;
    if (c.adr) windows.fileSystem.AddFile(kAdr, "log");
    windows.localTime.year = 2027;
    if (c.old) windows.fileSystem.AddFile(kOld, "log");
    if (c.oldNewer == false && c.old && c.adr) {
      // Written again later: the ADR one is the newer.
      windows.localTime.year = 2028;
      windows.fileSystem.AddFile(kAdr, "log");
    }
    // The ADR path is the base, diag\tnslsnr, the host and the listener in lowercase, then trace
    // and the listener's log file. A trailing backslash on the base is not doubled.
    const ListenerLogFiles files = ListenerLogCandidates("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC))",
                                                         "LISTENER", "C:\\app\\oracle\\", "C:\\app\\oracle\\product\\19c",
                                                         "NEWPC");
    // Both paths come back whether or not the files exist. Only NewerListenerLog looks at the file
    // system, and it gives an empty text when neither file is there.
    EXPECT_EQ(std::string(files.adr), kAdr) << c.name;
    EXPECT_EQ(std::string(files.old), kOld) << c.name;
    EXPECT_EQ(std::string(NewerListenerLog(files)), c.expected) << c.name;
  }
}

// An ADR_BASE parameter for this listener in the text takes the place of the base passed in. The
// old log stays under the home, with the listener's file name in lowercase.
TEST(ListenerLog, TheAdrBaseOfListenerOraComesBeforeTheHomes) {
  const ListenerLogFiles files = ListenerLogCandidates(
      "ADR_BASE_LISTENER_ORCL = D:\\adr\n", "LISTENER_ORCL", "C:\\app\\oracle", "C:\\home", "DbSrv");
  EXPECT_EQ(files.adr, "D:\\adr\\diag\\tnslsnr\\dbsrv\\listener_orcl\\trace\\listener_orcl.log");
  EXPECT_EQ(files.old, "C:\\home\\network\\log\\listener_orcl.log");
}

}  // namespace
