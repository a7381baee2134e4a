// The listener stand-in of the demo machine, on its own: where it finds
// listener.ora, where it listens, when it stops and what its log says. The
// repair scenarios trust it to behave as the listener does, so a fault here
// would let a wrong repair pass.
//
// Runs on the private loopback of scripts/newpc-loopback.sh, where NEWPC
// resolves to 127.27.0.1 and (KORVANE_EXTRA_HOSTS of the test's entry)
// 127.27.0.2 as well, and OLDPC to nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_machine_win.h"
#include "loopback_win.h"

namespace e2e {
namespace {

// One bound, in milliseconds, serves both every start and every stop wait, so a listener that
// never settles fails the step after 30 seconds.
constexpr DWORD kStartTimeoutMs = 30000;
const demo::Delays kQuick = {100, 100};
// Every folder a lookup rule or log case writes lies under this root, so CleanUp can remove them
// all with one RemoveTree.
const char kStandInRoot[] = "C:\\stand-in";
// Every use of this key passes KEY_WOW64_64KEY, so it is written and deleted in the 64-bit
// registry view.
const char kHomeKey[] = "SOFTWARE\\ORACLE\\KEY_OraStandIn";
const char kMachineEnvironment[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

const char* ListenerService() { return demo::Machine().serviceNames[demo::kListener]; }
std::string Home() { return demo::Machine().oracleHome; }

// Builds a listener.ora holding the single listener LISTENER with one TCP address and CRLF line
// ends; ("NEWPC", 1612) gives (HOST = NEWPC)(PORT = 1612).
std::string ListenerOn(const std::string& host, int port) {
  return "LISTENER =\r\n  (DESCRIPTION =\r\n    (ADDRESS = (PROTOCOL = TCP)(HOST = " + host + ")(PORT = " +
         std::to_string(port) + "))\r\n  )\r\n";
}

// The folders are made first, and the && skips the write when that fails.
bool WriteFileIn(const std::string& folder, const std::string& name, const std::string& bytes) {
  return demo::MakeFolders(folder) && demo::WriteBytes(folder + "\\" + name, bytes);
}

// The key is created under HKLM when missing; `view` is ORed into the access mask to choose a
// registry view, and 0 keeps the process's default view.
bool SetRegistryText(const char* key, const char* name, const std::string& value, REGSAM view = 0) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // The size counts the terminating zero of c_str(), which a REG_SZ value stores.
  const bool set = RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return set;
}

// The service's Environment: NAME=value texts, each ended by a zero, and an
// empty one.
bool SetServiceEnvironment(const std::string& entries) {
  // The key is opened, not created, so this fails unless InstallService has made the service.
  const std::string key = std::string("SYSTEM\\CurrentControlSet\\Services\\") + ListenerService();
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return false;
  // The size is the whole string with its embedded zeros, the final double zero included, so the
  // REG_MULTI_SZ list ends properly.
  const bool set = RegSetValueExA(opened, "Environment", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(entries.data()),
                                  static_cast<DWORD>(entries.size())) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return set;
}

// The log's place when neither an ADR base nor the home's ORACLE_BASE is set, the "neither" case
// of kLogs.
std::string ListenerLog() { return Home() + "\\network\\log\\listener.log"; }

class StandIn : public ::testing::Test {
 protected:
  // The service is installed before CleanUp, because CleanUp deletes a value under the service's
  // key; a failed ASSERT here skips the test body.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::InstallService(demo::kListener, kQuick, &error)) << error;
    CleanUp();
  }
  // The listener is stopped before its files and keys are removed; the stop's result is not
  // checked.
  void TearDown() override {
    demo::StopAndWait(ListenerService(), kStartTimeoutMs);
    CleanUp();
  }
  // Each removal ignores its own failure, so a value or folder that is already gone does no harm;
  // the table-driven tests also call this between cases.
  static void CleanUp() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMachineEnvironment, 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
      RegDeleteValueA(opened, "TNS_ADMIN");
      RegCloseKey(opened);
    }
    const std::string service = std::string("SYSTEM\\CurrentControlSet\\Services\\") + ListenerService();
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, service.c_str(), 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
      RegDeleteValueA(opened, "Environment");
      RegCloseKey(opened);
    }
    // RegDeleteKeyEx deletes no subkeys; this key only ever gets values.
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kHomeKey, KEY_WOW64_64KEY, 0);
    demo::RemoveTree(kStandInRoot);
    // The home's network folder holds rule 4's listener.ora and the default log, and the install
    // folder holds rule 3's orabasetab.
    demo::RemoveTree(Home() + "\\network");
    demo::RemoveTree(Home() + "\\install");
  }
  // Starts the listener; true when it runs.
  static bool Start() { return demo::StartAndWait(ListenerService(), kStartTimeoutMs); }
};

// Where each rule puts listener.ora, the first that applies being read.
// Every rule from `first` on applies, each with a listener on its own port.
struct LookupCase {
  // Label for SCOPED_TRACE only.
  const char* rule;
  // Index into PutRule's rules of the one that must win; rules first through kRules-1 are all put
  // in place.
  int first;
};

// Ordered by precedence, each entry's index matching the PutRule case it names, so entry i starts
// with rule i and every weaker rule present.
const LookupCase kLookups[] = {
    {"TNS_ADMIN in the service's Environment", 0},
    {"TNS_ADMIN in the machine's environment", 1},
    {"TNS_ADMIN of the home's registry key", 2},
    {"a read-only home's folder under ORACLE_BASE", 3},
    {"the home's network\\admin", 4},
};
// Must equal the entries of kLookups and the cases of PutRule, the default covering rule 4.
constexpr int kRules = 5;
// Rule r's file listens on kFirstPort + r, so rule 2 listens on 1612, and the open port shows
// which file was read.
constexpr int kFirstPort = 1610;

// Puts rule `rule` in place with its own listener.ora; false on failure.
bool PutRule(int rule) {
  const std::string root = kStandInRoot;
  const std::string file = ListenerOn("NEWPC", kFirstPort + rule);
  switch (rule) {
    case 0:
      return WriteFileIn(root + "\\service", "listener.ora", file) &&
             SetServiceEnvironment(std::string("ORACLE_SID=ORCL") + '\0' + "TNS_ADMIN=" + root + "\\service" + '\0' + '\0');
    case 1:
      return WriteFileIn(root + "\\machine", "listener.ora", file) &&
             SetRegistryText(kMachineEnvironment, "TNS_ADMIN", root + "\\machine");
    case 2:
      return WriteFileIn(root + "\\homekey", "listener.ora", file) &&
             SetRegistryText(kHomeKey, "ORACLE_HOME", Home(), KEY_WOW64_64KEY) &&
             SetRegistryText(kHomeKey, "TNS_ADMIN", root + "\\homekey", KEY_WOW64_64KEY);
    case 3: {
      // Written as Oracle's Windows example writes it: no drive letters.
      const std::string line = Home().substr(2) + ":\\stand-in\\base:OraStandIn:Y:\r\n";
      return WriteFileIn(root + "\\base\\homes\\OraStandIn\\network\\admin", "listener.ora", file) &&
             WriteFileIn(Home() + "\\install", "orabasetab", "#orabasetab\r\n" + line);
    }
    default:
      // Rule 4, and any index above it, writes into the home's own network\admin.
      return WriteFileIn(Home() + "\\network\\admin", "listener.ora", file);
  }
}

TEST_F(StandIn, ReadsListenerOraWhereTheFirstRuleThatAppliesPutsIt) {
  for (const LookupCase& lookup : kLookups) {
    SCOPED_TRACE(lookup.rule);
    // Each case starts bare, so the rules of an earlier case with a lower `first` are gone.
    CleanUp();
    // Every weaker rule also has its own file, so reading any but the first gives a port that is
    // not expected to open.
    for (int rule = lookup.first; rule < kRules; ++rule) ASSERT_TRUE(PutRule(rule)) << "rule " << rule;
    ASSERT_TRUE(Start()) << "exit code " << demo::ExitCodeOf(ListenerService());
    for (int rule = lookup.first; rule < kRules; ++rule) {
      const std::string port = std::to_string(kFirstPort + rule);
      // Only the winning rule's port may accept; each weaker rule's port must refuse.
      EXPECT_EQ(Accepts("127.27.0.1", port), rule == lookup.first) << "port " << port;
    }
    ASSERT_TRUE(demo::StopAndWait(ListenerService(), kStartTimeoutMs));
    // Stopping must also close the port it had listened on.
    EXPECT_FALSE(Accepts("127.27.0.1", std::to_string(kFirstPort + lookup.first))) << "closed when stopped";
  }
}

// Both are numeric texts as Accepts takes them.
struct Endpoint {
  const char* address;
  const char* port;
};

// One listener.ora in the home, and what the listener does with it.
struct ListenCase {
  const char* what;
  const char* listenerOra;
  // The held port makes the listener's own bind fail.
  bool holdPort;       // another program listens on 127.27.0.1:1620 first
  // The exit code the service must report; 0 only when the start succeeds.
  DWORD exitCode;      // 0: it runs
  std::vector<Endpoint> accepting;
  std::vector<Endpoint> refusing;
  const char* logSays;  // a line of its log holds this
};

const ListenCase kListens[] = {
    {"every TCP and TCPS address of its own listener, on every address its host resolves to",
     "# two listeners in one file\r\n"
     "LISTENER =\r\n"
     "  (DESCRIPTION_LIST =\r\n"
     "    (DESCRIPTION =\r\n"
     "      (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))\r\n"
     "      (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1620))\r\n"
     "    )\r\n"
     "    (DESCRIPTION =\r\n"
     "      (ADDRESS_LIST = (ADDRESS = (PROTOCOL = tcps)(HOST = 127.0.0.1)(PORT = 1621)))\r\n"
     "      (ADDRESS = (PROTOCOL = TCP)(HOST = ::1)(PORT = 1623))\r\n"
     "    )\r\n"
     "  )\r\n"
     "\r\n"
     "LISTENER2 = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1622))\r\n",
     false,
     0,
     {{"127.27.0.1", "1620"}, {"127.27.0.2", "1620"}, {"127.0.0.1", "1621"}, {"::1", "1623"}},
     {{"127.27.0.1", "1622"}, {"127.0.0.1", "1620"}},
     "Listening on TCP [::1]:1623"},
    {"a host that does not resolve: TNS-12545, and what it had opened is closed again",
     "LISTENER =\r\n"
     "  (DESCRIPTION_LIST =\r\n"
     "    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1620)))\r\n"
     "    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1620)))\r\n"
     "  )\r\n",
     false,
     12545,
     {},
     {{"127.27.0.1", "1620"}},
     "TNS-12545: cannot resolve the host OLDPC of OLDPC:1620"},
    {"an address this computer does not have: TNS-12542",
     "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1620))\r\n",
     false,
     12542,
     {},
     {},
     "TNS-12542: cannot listen on 198.51.100.23:1620 (198.51.100.23:1620, Winsock error 10049)"},
    {"a port another program holds: TNS-12542",
     "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1620))\r\n",
     true,
     12542,
     {},
     {{"127.27.0.2", "1620"}},
     "TNS-12542: cannot listen on 127.27.0.1:1620 (NEWPC:1620, Winsock error 10048)"},
};

TEST_F(StandIn, ListensOnEveryAddressOrStopsWithTheReasonInItsLog) {
  for (const ListenCase& listen : kListens) {
    SCOPED_TRACE(listen.what);
    CleanUp();
    ASSERT_TRUE(WriteFileIn(Home() + "\\network\\admin", "listener.ora", listen.listenerOra));
    // The holder lives until the end of the iteration, so the port stays held through the start
    // and every probe.
    std::unique_ptr<PortHolder> holder;
    if (listen.holdPort) {
      holder.reset(new PortHolder("127.27.0.1", "1620"));
      ASSERT_TRUE(holder->Holds()) << holder->Error();
    }
    const bool runs = Start();
    // A start counts as successful exactly when the expected exit code is 0.
    EXPECT_EQ(runs, listen.exitCode == 0);
    EXPECT_EQ(demo::ExitCodeOf(ListenerService()), listen.exitCode);
    if (!runs) {
      // A listener that failed must have stopped, not be left hanging in a pending state.
      EXPECT_EQ(demo::StateOf(ListenerService()), static_cast<DWORD>(SERVICE_STOPPED));
    }
    for (const Endpoint& endpoint : listen.accepting)
      EXPECT_TRUE(Accepts(endpoint.address, endpoint.port)) << endpoint.address << " port " << endpoint.port;
    for (const Endpoint& endpoint : listen.refusing)
      EXPECT_FALSE(Accepts(endpoint.address, endpoint.port)) << endpoint.address << " port " << endpoint.port;
    // On failure the whole log is printed, so the line actually written can be compared.
    EXPECT_NE(demo::ReadBytes(ListenerLog()).find(listen.logSays), std::string::npos) << demo::ReadBytes(ListenerLog());
    // The result is ignored, since the failing cases have already stopped.
    demo::StopAndWait(ListenerService(), kStartTimeoutMs);
  }
}

TEST_F(StandIn, AcceptsConnectionAfterConnectionAndClosesEach) {
  ASSERT_TRUE(WriteFileIn(Home() + "\\network\\admin", "listener.ora", ListenerOn("NEWPC", 1620)));
  ASSERT_TRUE(Start());
  // Each of the 20 probes opens and closes a connection, so a listener that stops accepting after
  // some count fails here.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Accepts("127.27.0.1", "1620")) << "connection " << i;
  // Stopped and started again at once: the closed connections leave nothing
  // that keeps it from listening on the port again.
  ASSERT_TRUE(demo::StopAndWait(ListenerService(), kStartTimeoutMs));
  ASSERT_TRUE(Start()) << "exit code " << demo::ExitCodeOf(ListenerService());
  EXPECT_TRUE(Accepts("127.27.0.1", "1620"));
}

TEST_F(StandIn, TakesTheListenerItsServiceIsNamedAfter) {
  // The service name is the listener service's name with "LISTENER2" appended; with LISTENER2
  // declared beside LISTENER in the file, only 1622 must open.
  const std::string service = std::string(ListenerService()) + "LISTENER2";
  const std::string program = Home() + "\\BIN\\TNSLSNR";
  ASSERT_TRUE(WriteFileIn(Home() + "\\network\\admin", "listener.ora",
                          ListenerOn("NEWPC", 1620) + "LISTENER2 = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1622))\r\n"));
  // A leftover service from an earlier run would make CreateServiceA fail, so it is removed first
  // and the result is ignored.
  demo::RemoveService(service.c_str());
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  SC_HANDLE created = CreateServiceA(manager, service.c_str(), service.c_str(), SERVICE_ALL_ACCESS,
                                     SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                     program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(created, nullptr) << GetLastError();
  CloseServiceHandle(created);
  CloseServiceHandle(manager);
  // EXPECT rather than ASSERT keeps the checks going to RemoveService, since TearDown stops only
  // the main listener service.
  EXPECT_TRUE(demo::StartAndWait(service.c_str(), kStartTimeoutMs));
  EXPECT_TRUE(Accepts("127.27.0.1", "1622"));
  EXPECT_FALSE(Accepts("127.27.0.1", "1620"));
  // LISTENER2 logs to its own file, named after the listener in lower case.
  EXPECT_NE(demo::ReadBytes(Home() + "\\network\\log\\listener2.log").find("Starting LISTENER2 of service " + service),
            std::string::npos);
  EXPECT_TRUE(demo::RemoveService(service.c_str()));
}

// Where the listener log is: under the ADR base (ADR_BASE_<listener>, else
// the home's ORACLE_BASE), host and listener in lower case; with neither,
// in the home.
struct LogCase {
  const char* what;
  // Written after a blank line as ADR_BASE_LISTENER = <path>.
  const char* adrBase;     // ADR_BASE_LISTENER in listener.ora, or null
  const char* oracleBase;  // ORACLE_BASE of the home's key, or null
  const char* log;         // relative to kStandInRoot, or null: in the home
};

// Host and listener appear in lower case in the path, as newpc and listener.
const LogCase kLogs[] = {
    {"ADR_BASE_LISTENER", "C:\\stand-in\\adr", "C:\\stand-in\\base", "\\adr\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log"},
    {"the home's ORACLE_BASE", nullptr, "C:\\stand-in\\base", "\\base\\diag\\tnslsnr\\newpc\\listener\\trace\\listener.log"},
    {"neither", nullptr, nullptr, nullptr},
};

TEST_F(StandIn, WritesItsLogWhereOracleDoes) {
  for (const LogCase& where : kLogs) {
    SCOPED_TRACE(where.what);
    CleanUp();
    // OLDPC does not resolve, so every start fails with TNS-12545 and writes that to the log, and
    // no case needs a running listener.
    std::string file = ListenerOn("OLDPC", 1620);
    if (where.adrBase != nullptr) file += std::string("\r\nADR_BASE_LISTENER = ") + where.adrBase + "\r\n";
    ASSERT_TRUE(WriteFileIn(Home() + "\\network\\admin", "listener.ora", file));
    if (where.oracleBase != nullptr) {
      // ORACLE_HOME is written beside ORACLE_BASE, as rule 2 does for TNS_ADMIN.
      ASSERT_TRUE(SetRegistryText(kHomeKey, "ORACLE_HOME", Home(), KEY_WOW64_64KEY));
      ASSERT_TRUE(SetRegistryText(kHomeKey, "ORACLE_BASE", where.oracleBase, KEY_WOW64_64KEY));
    }
    EXPECT_FALSE(Start());
    // A null log means the home's default log.
    const std::string log = where.log != nullptr ? kStandInRoot + std::string(where.log) : ListenerLog();
    EXPECT_NE(demo::ReadBytes(log).find("TNS-12545"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace e2e
