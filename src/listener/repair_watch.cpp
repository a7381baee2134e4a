#include "listener/repair_watch.h"

#include <vector>

#include "listener/config_files.h"
#include "listener/host_choice.h"
#include "listener/ip_address.h"
#include "listener/listener_addresses.h"
#include "listener/listener_log.h"
#include "listener/oracle_home.h"
#include "listener/repair_verdict.h"
#include "platform/platform.h"
#include "platform/user_interface.h"
#include "runtime/program_values.h"
#include "runtime/system_operations.h"
#include "services/owed_work.h"
#include "services/service_control.h"

namespace {

// Elapsed time in milliseconds of Windows' monotonic clock, not ticks of
// 时钟2: a tick comes late when the machine is busy, and the limits are
// the administrator's seconds.
constexpr std::uint64_t kSteadyMs = 3000;    // a listener still running 3 s later stays up
constexpr std::uint64_t kStartMs = 120000;   // 120 s to come up
constexpr std::uint64_t kConnectMs = 5000;   // 5 s for a connection to be accepted
constexpr std::uint64_t kLookupMs = 60000;   // 60 s for DNS: longer than Windows' own retries

struct WatchedService {
  Text name;
  bool startMade = false;      // handed to Windows
  std::uint64_t sinceMs = 0;   // when its start was made (before that: when the watch began)
  bool seenRunning = false;    // on every look since runningSinceMs
  std::uint64_t runningSinceMs = 0;
  bool decided = false;
  ServiceOutcome outcome = ServiceOutcome::Good;
  ServiceState state = 0;     // as last reported
};

struct Connection {
  NativeHandle socket = 0;
  bool open = false;
  std::uint64_t begunMs = 0;
  std::int32_t error = 0;
};

enum class ProbeStage { Lookup, Connect, Done };

// One address of the listener on its way through lookup and connects.
struct Probe {
  CheckedAddress checked;
  ProbeStage stage = ProbeStage::Lookup;
  NativeHandle lookup = 0;  // a background lookup still running
  std::uint64_t lookupBegunMs = 0;
  std::vector<Connection> connections;
};

struct Watch {
  bool running = false;
  std::uint64_t nowMs = 0;  // the clock at this tick: every limit of the tick is measured from it
  bool filesChanged = true;
  Text listenerOra;
  std::vector<Text> closingLines;  // the repair's own, after the verdict's
  Text hostName;
  WatchedService listener;
  WatchedService database;
  bool probesBegun = false;
  bool listenerDown = false;  // the probes look for another program, not the listener
  std::vector<Probe> probes;
  bool addressesKnown = false;
  std::vector<IpAddress> ownAddresses;
};

Watch watch;

bool StartStillOwed(TextView service) {
  for (const OwedWork& item : OwedWorkList())
    if (item.kind == OwedKind::StartWhenStopped && SameIgnoringCase(item.service, service)) return true;
  return false;
}

WatchedService Watched(TextView name) {
  WatchedService service;
  service.name = Text(name);
  service.startMade = !StartStillOwed(name);
  service.sinceMs = watch.nowMs;
  return service;
}

bool Elapsed(std::uint64_t sinceMs, std::uint64_t limitMs) { return watch.nowMs - sinceMs >= limitMs; }

void Decide(WatchedService& service, ServiceOutcome outcome) {
  service.decided = true;
  service.outcome = outcome;
}

// One look at a service: `steadyMs` is how long it must keep running.
void Follow(WatchedService& service, std::uint64_t steadyMs) {
  if (!service.startMade && !StartStillOwed(service.name)) {
    service.startMade = true;
    service.sinceMs = watch.nowMs;
  }
  service.state = QueryServiceState(service.name);
  if (service.decided) {
    // A database that was up may stop again before the verdict.
    if (service.outcome == ServiceOutcome::Good && service.state == kServiceStopped && steadyMs == 0)
      Decide(service, ServiceOutcome::StoppedAfterStart);
    return;
  }
  if (!service.startMade) {
    if (Elapsed(service.sinceMs, kStartMs)) Decide(service, ServiceOutcome::NotStartedInTime);
    return;
  }
  if (service.state == kServiceRunning) {
    if (!service.seenRunning) {
      service.seenRunning = true;
      service.runningSinceMs = watch.nowMs;
    }
    if (Elapsed(service.runningSinceMs, steadyMs)) Decide(service, ServiceOutcome::Good);
    return;
  }
  service.seenRunning = false;
  if (service.state == kServiceStopped)
    Decide(service, ServiceOutcome::StoppedAfterStart);
  else if (Elapsed(service.sinceMs, kStartMs))
    Decide(service, ServiceOutcome::NotStartedInTime);
}

bool IsMapped(const IpAddress& address) {
  for (std::size_t i = 0; i < 10; ++i)
    if (address.bytes[i] != 0) return false;
  return address.bytes[10] == 0xFF && address.bytes[11] == 0xFF;
}

bool IsOwnAddress(const IpAddress& address) {
  if (IsLoopback(address) || !watch.addressesKnown) return true;
  for (const IpAddress& own : watch.ownAddresses)
    if (own == address) return true;
  return false;
}

void CloseConnection(Connection& connection) {
  if (!connection.open) return;
  Sys().CloseSocket(connection.socket);
  connection.open = false;
}

void EndLookup(Probe& probe) {
  if (probe.lookup == 0) return;
  Sys().EndNameLookup(probe.lookup);
  probe.lookup = 0;
}

void Finish(Probe& probe, AddressOutcome outcome, std::int32_t error = 0) {
  EndLookup(probe);
  for (Connection& connection : probe.connections) CloseConnection(connection);
  probe.checked.outcome = outcome;
  probe.checked.error = error;
  probe.stage = ProbeStage::Done;
}

// Connects to every address of this computer the HOST resolved to.
void Connect(Probe& probe, const std::vector<NetworkAddress>& resolved) {
  std::vector<IpAddress> own;
  for (const NetworkAddress& bytes : resolved) {
    IpAddress address;
    address.bytes = bytes;
    if (IsOwnAddress(address)) own.push_back(address);
  }
  if (resolved.empty()) return Finish(probe, AddressOutcome::NotResolved);
  if (own.empty()) return Finish(probe, AddressOutcome::NotLocal);
  probe.stage = ProbeStage::Connect;
  for (const IpAddress& address : own) {
    Connection connection;
    connection.error = Sys().BeginConnect(address.bytes, probe.checked.address.port, &connection.socket);
    connection.open = connection.error == 0;
    connection.begunMs = watch.nowMs;
    probe.connections.push_back(connection);
  }
}

void BeginProbe(Probe& probe) {
  const Text& host = probe.checked.address.host;
  IpAddress literal;
  if (ParseIpAddress(host, &literal)) {
    // A listener on every address is reached on the loopback of its family.
    if (IsWildcard(literal))
      literal = IsMapped(literal) ? Ipv4Address(127, 0, 0, 1) : [] {
        IpAddress loopback;
        loopback.bytes[15] = 1;
        return loopback;
      }();
    return Connect(probe, {literal.bytes});
  }
  std::vector<NetworkAddress> resolved;
  // Windows answers these itself, without DNS.
  if (SameIgnoringCase(host, watch.hostName) || SameIgnoringCase(host, "localhost")) {
    Sys().ResolveLocalName(host, &resolved);
    return Connect(probe, resolved);
  }
  const std::int32_t error = Sys().BeginNameLookup(host, &probe.lookup);
  probe.lookupBegunMs = watch.nowMs;
  if (error == kLookupNotInBackground) return Finish(probe, AddressOutcome::NotChecked);
  if (error != 0) {
    probe.lookup = 0;
    return Finish(probe, AddressOutcome::NotResolved);
  }
}

void PollLookup(Probe& probe) {
  std::vector<NetworkAddress> resolved;
  const std::int32_t error = Sys().PollNameLookup(probe.lookup, &resolved);
  if (error == kWsaInProgress) {
    if (Elapsed(probe.lookupBegunMs, kLookupMs)) Finish(probe, AddressOutcome::NotResolved);
    return;
  }
  EndLookup(probe);
  if (error != 0) resolved.clear();
  Connect(probe, resolved);
}

void PollConnects(Probe& probe) {
  bool anyOpen = false;
  for (Connection& connection : probe.connections) {
    if (!connection.open) continue;
    const std::int32_t result = Sys().PollConnect(connection.socket);
    if (result == 0) {
      // Taken: the address listens. Closed at once, nothing sent.
      return Finish(probe, watch.listenerDown ? AddressOutcome::HeldByOther : AddressOutcome::Reachable);
    }
    if (result == kWsaInProgress && !Elapsed(connection.begunMs, kConnectMs)) {
      anyOpen = true;
      continue;
    }
    connection.error = result == kWsaInProgress ? kWsaTimedOut : result;
    CloseConnection(connection);
  }
  if (anyOpen) return;
  const std::int32_t error = probe.connections.empty() ? 0 : probe.connections.front().error;
  Finish(probe, watch.listenerDown ? AddressOutcome::Free : AddressOutcome::Unreachable, error);
}

void PollProbes() {
  for (Probe& probe : watch.probes) {
    if (probe.stage == ProbeStage::Lookup && probe.lookup != 0) PollLookup(probe);
    if (probe.stage == ProbeStage::Connect) PollConnects(probe);
  }
}

Text ListenerText() {
  ByteBuffer bytes;
  if (!ReadWholeFile(watch.listenerOra, bytes)) return Text();
  return BytesToText(bytes);
}

void BeginProbes() {
  watch.probesBegun = true;
  std::vector<AdapterAddress> adapters;
  watch.addressesKnown = Sys().ListUnicastAddresses(&adapters) != 0;
  for (const AdapterAddress& bytes : adapters) {
    IpAddress address;
    address.bytes = bytes;
    watch.ownAddresses.push_back(address);
  }
  for (const ListenerAddress& address : ListenerAddresses(ListenerText(), ListenerNameOf(listenerServiceName))) {
    Probe probe;
    probe.checked.address = address;
    watch.probes.push_back(probe);
  }
  for (Probe& probe : watch.probes) BeginProbe(probe);
}

bool ProbesDone() {
  if (!watch.probesBegun) return false;
  for (const Probe& probe : watch.probes)
    if (probe.stage != ProbeStage::Done) return false;
  return true;
}

Verdict WatchVerdict() {
  WatchFindings findings;
  findings.filesChanged = watch.filesChanged;
  findings.listenerService = watch.listener.name;
  findings.listener = watch.listener.outcome;
  for (const Probe& probe : watch.probes) findings.addresses.push_back(probe.checked);
  findings.databaseService = watch.database.name;
  findings.database = watch.database.outcome;
  // Good only if still so now, on the tick the addresses have been checked.
  if (findings.database == ServiceOutcome::Good && watch.database.state != kServiceRunning)
    findings.database = ServiceOutcome::StoppedAfterStart;
  if (findings.listener == ServiceOutcome::Good && watch.listener.state == kServiceStopped) {
    // It went down while its addresses were checked: they were refused for that.
    findings.listener = ServiceOutcome::StoppedAfterStart;
    for (CheckedAddress& checked : findings.addresses)
      if (checked.outcome == AddressOutcome::Unreachable) checked.outcome = AddressOutcome::Free;
  }
  if (findings.listener != ServiceOutcome::Good) {
    const Text listenerName = ListenerNameOf(listenerServiceName);
    findings.listenerLog = NewerListenerLog(ListenerLogCandidates(
        ListenerText(), listenerName, HomeOracleBase(listenerServiceName, listenerImagePath),
        OracleHomeOf(listenerImagePath), watch.hostName));
  }
  Verdict verdict = JudgeRepair(findings);
  verdict.lines.insert(verdict.lines.end(), watch.closingLines.begin(), watch.closingLines.end());
  return verdict;
}

void WatchTick() {
  if (!watch.running) return;
  watch.nowMs = Sys().MonotonicMilliseconds();
  Follow(watch.listener, kSteadyMs);
  Follow(watch.database, 0);
  if (!watch.probesBegun && watch.listener.decided) {
    if (watch.listener.outcome == ServiceOutcome::Good) {
      BeginProbes();
    } else if (watch.listener.state == kServiceStopped) {
      watch.listenerDown = true;
      BeginProbes();
    } else {
      watch.probesBegun = true;  // failed without stopping: nothing to learn from its addresses
    }
  }
  PollProbes();
  if (!watch.listener.decided || !ProbesDone() || !watch.database.decided) return;
  // Never over another box of the tool: the verdict waits for it to close.
  if (MessageBoxOpen()) return;
  const Verdict verdict = WatchVerdict();
  EndRepairWatch();
  ShowVerdict(verdict);
}

}  // namespace

void StartRepairWatch(bool filesChanged, TextView listenerOra, const std::vector<Text>& closingLines) {
  EndRepairWatch();
  watch.running = true;
  watch.filesChanged = filesChanged;
  watch.listenerOra = Text(listenerOra);
  watch.closingLines = closingLines;
  watch.nowMs = Sys().MonotonicMilliseconds();
  // Also starts Windows Sockets, which the lookups and connects need.
  watch.hostName = GetHostName();
  watch.listener = Watched(listenerServiceName);
  watch.database = Watched(databaseServiceName);
  RunWatchOnClock2(WatchTick, EndRepairWatch);
}

void EndRepairWatch() {
  if (!watch.running) return;
  for (Probe& probe : watch.probes) {
    EndLookup(probe);
    for (Connection& connection : probe.connections) CloseConnection(connection);
  }
  watch = Watch{};
  StopWatchOnClock2();
}

bool RepairWatchRunning() { return watch.running; }

void ResetRepairWatch() { watch = Watch{}; }
