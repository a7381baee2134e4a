#include "listener/listener_discovery.h"

#include <algorithm>

#include "listener/oracle_home.h"
#include "runtime/registry.h"
#include "runtime/program_values.h"
#include "runtime/system_operations.h"

namespace {

struct Candidate {
  const char* serviceName;
  const char* controlSet;
};

// Not a regular nesting: the 11g homes try ControlSet001 first, the 10g and
// 12c homes CurrentControlSet first; all of home 1 comes before home 2.
constexpr Candidate kCandidates[] = {
    {"OracleOraDb11g_home1TNSListener", "ControlSet001"},
    {"OracleOraDb11g_home1TNSListener", "ControlSet002"},
    {"OracleOraDb11g_home1TNSListener", "CurrentControlSet"},
    {"OracleOraDb10g_home1TNSListener", "CurrentControlSet"},
    {"OracleOraDb10g_home1TNSListener", "ControlSet001"},
    {"OracleOraDb10g_home1TNSListener", "ControlSet002"},
    {"OracleOraDb12c_home1TNSListener", "CurrentControlSet"},
    {"OracleOraDb12c_home1TNSListener", "ControlSet001"},
    {"OracleOraDb12c_home1TNSListener", "ControlSet002"},
    {"OracleOraDb11g_home2TNSListener", "ControlSet001"},
    {"OracleOraDb11g_home2TNSListener", "ControlSet002"},
    {"OracleOraDb11g_home2TNSListener", "CurrentControlSet"},
    {"OracleOraDb10g_home2TNSListener", "CurrentControlSet"},
    {"OracleOraDb10g_home2TNSListener", "ControlSet001"},
    {"OracleOraDb10g_home2TNSListener", "ControlSet002"},
    {"OracleOraDb12c_home2TNSListener", "CurrentControlSet"},
    {"OracleOraDb12c_home2TNSListener", "ControlSet001"},
    {"OracleOraDb12c_home2TNSListener", "ControlSet002"},
};

constexpr std::uint32_t kStartAutomatic = 2;
constexpr std::uint32_t kStartDemand = 3;
constexpr std::uint32_t kStartDisabled = 4;
constexpr const char* kDefaultDatabaseService = "OracleServiceORCL";
constexpr const char* kDatabaseServicePrefix = "OracleService";

Text ServiceKey(TextView service) { return JoinTexts(kServicesKey, "\\", service); }

std::uint32_t StartTypeOf(TextView service) { return ReadRegistryNumber(ServiceKey(service), "Start", kStartDemand); }

// The names of the service keys, read once per discovery and only when needed.
struct ServiceKeys {
  bool read = false;
  TextList names;
};

const TextList& NamesOf(ServiceKeys& services) {
  if (!services.read) {
    services.names = SubkeyNames(kServicesKey);
    services.read = true;
  }
  return services.names;
}

bool ProbesFindListener() {
  for (const Candidate& candidate : kCandidates) {
    const Text path =
        JoinTexts("SYSTEM\\", candidate.controlSet, "\\services\\", candidate.serviceName, "\\ImagePath");
    const WindowsText imagePath = ReadRegistryPathAt(kRootLocalMachine, path);
    listenerImagePath = imagePath.text;
    listenerServiceName = candidate.serviceName;
    listenerImagePathOutsideGbk = imagePath.outsideGbk;
    if (imagePath.outsideGbk || CompareText(listenerImagePath, "") != 0) return true;
  }
  return false;
}

struct ListenerService {
  Text name;
  Text imagePath;
  bool automatic;
  bool defaultListener;  // named LISTENER: no listener name after "TNSListener"
};

// Before the others: automatic start (after an upgrade the old home's
// listener is left on manual), then the default listener, then the name.
bool ComesFirst(const ListenerService& a, const ListenerService& b) {
  if (a.automatic != b.automatic) return a.automatic;
  if (a.defaultListener != b.defaultListener) return a.defaultListener;
  return CompareIgnoringCase(a.name, b.name) < 0;
}

// Any listener service of any home, when none of the candidates exists.
void FindListenerAmongServices(ServiceKeys& services) {
  bool found = false;
  ListenerService best;
  // A listener whose program lies in a folder GBK cannot name: taken only
  // when there is no other, so that the repair can say why it cannot work.
  Text unnamable;
  for (const Text& name : NamesOf(services)) {
    if (!StartsWithIgnoringCase(name, "Oracle") || FindText(name, "TNSListener", kFromFirstByte, true) == -1) continue;
    const WindowsText read = ReadRegistryPath(ServiceKey(name), "ImagePath");
    const Text& imagePath = read.text;
    if (read.outsideGbk && TextLength(unnamable) == 0 && StartTypeOf(name) != kStartDisabled) unnamable = name;
    if (!RunsListenerProgram(imagePath)) continue;
    const std::uint32_t start = StartTypeOf(name);
    if (start == kStartDisabled) continue;
    const ListenerService candidate{name, imagePath, start == kStartAutomatic, EndsWithIgnoringCase(name, "TNSListener")};
    if (!found || ComesFirst(candidate, best)) best = candidate;
    found = true;
  }
  if (!found && TextLength(unnamable) != 0) {
    listenerServiceName = unnamable;
    listenerImagePathOutsideGbk = true;
    return;
  }
  if (!found) return;
  listenerServiceName = best.name;
  listenerImagePath = best.imagePath;
}

bool LiesInHome(TextView imagePath, TextView home) {
  if (!imagePath.empty() && imagePath.front() == '"') imagePath.remove_prefix(1);
  return TextLength(home) != 0 && StartsWithIgnoringCase(imagePath, JoinTexts(home, "\\"));
}

// OracleServiceORCL when it is installed; else the one database service of
// the listener's home; else the only database service there is. Never a
// guess between several.
Text FindDatabaseService(ServiceKeys& services) {
  if (RegistryKeyExists(ServiceKey(kDefaultDatabaseService)) && StartTypeOf(kDefaultDatabaseService) != kStartDisabled)
    return Text(kDefaultDatabaseService);
  const Text home = OracleHomeOf(listenerImagePath);
  TextList all;
  TextList inHome;
  for (const Text& name : NamesOf(services)) {
    if (!StartsWithIgnoringCase(name, kDatabaseServicePrefix) ||
        TextLength(name) == TextLength(kDatabaseServicePrefix) || StartTypeOf(name) == kStartDisabled)
      continue;
    all.push_back(name);
    if (LiesInHome(ReadRegistryString(ServiceKey(name), "ImagePath"), home)) inHome.push_back(name);
  }
  if (inHome.size() == 1) return inHome.front();
  if (all.size() == 1) return all.front();
  return Text(kDefaultDatabaseService);
}

}  // namespace

void DiscoverListener() {
  ServiceKeys services;
  if (!ProbesFindListener()) FindListenerAmongServices(services);
  databaseServiceName = FindDatabaseService(services);
}
