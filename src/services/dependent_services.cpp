#include "services/dependent_services.h"

#include <algorithm>

#include "platform/user_interface.h"
#include "services/owed_work.h"
#include "services/service_control.h"

namespace {

// SQL Server Agent: SQLSERVERAGENT for the default instance, SQLAgent$name
// for a named one.
bool IsSqlAgent(TextView name) {
  constexpr TextView kNamedAgent = "SQLAgent$";
  return SameIgnoringCase(name, "SQLSERVERAGENT") ||
         (name.size() > kNamedAgent.size() && StartsWithIgnoringCase(name, kNamedAgent));
}

// The Agent of the SQL Server instance whose service this is, or the empty
// text: SQLSERVERAGENT for MSSQLSERVER, SQLAgent$name for MSSQL$name.
Text AgentOf(TextView service) {
  constexpr TextView kNamedInstance = "MSSQL$";
  if (SameIgnoringCase(service, "MSSQLSERVER")) return "SQLSERVERAGENT";
  if (service.size() > kNamedInstance.size() && StartsWithIgnoringCase(service, kNamedInstance))
    return JoinTexts("SQLAgent$", service.substr(kNamedInstance.size()));
  return Text();
}

std::ptrdiff_t IndexOf(const std::vector<Text>& names, TextView name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameIgnoringCase(names[i], name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

Text JoinNames(const std::vector<Text>& names, TextView separator) {
  Text joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) joined += separator;
    joined += names[i];
  }
  return joined;
}

void Remember(TextView service, TextView dependent, std::vector<Text> needs) {
  for (StoppedDependent& known : dependentsStoppedByTool) {
    if (SameIgnoringCase(known.name, dependent)) {
      known.service = Text(service);
      known.needs = std::move(needs);
      return;
    }
  }
  dependentsStoppedByTool.push_back({Text(service), Text(dependent), std::move(needs)});
}

void Forget(TextView dependent) {
  dependentsStoppedByTool.erase(
      std::remove_if(dependentsStoppedByTool.begin(), dependentsStoppedByTool.end(),
                     [&](const StoppedDependent& known) { return SameIgnoringCase(known.name, dependent); }),
      dependentsStoppedByTool.end());
}

// For each dependent, the other dependents it needs running: those whose
// own active dependents list it. Asked only when there are several.
std::vector<std::vector<Text>> NeedsAmong(const std::vector<Text>& dependents) {
  std::vector<std::vector<Text>> needs(dependents.size());
  if (dependents.size() < 2) return needs;
  for (const Text& needed : dependents) {
    std::vector<Text> above;
    ListActiveDependents(needed, above);
    for (const Text& dependent : above) {
      const std::ptrdiff_t at = IndexOf(dependents, dependent);
      if (at >= 0) needs[static_cast<std::size_t>(at)].push_back(needed);
    }
  }
  return needs;
}

// --- the owed work, item by item ---------------------------------------------
// Each works on a copy: starting or owing work changes the list.

void StartOnceStopped(const OwedWork item) {
  if (QueryServiceState(item.service) != kServiceStopped) return;
  EndOwedWork(item.id);
  StartWithDependents(item.pair, item.service);
}

void StartOnceNeededRun(const OwedWork item) {
  for (const Text& needed : item.needed)
    if (QueryServiceState(needed) != kServiceRunning) return;
  const ServiceState state = QueryServiceState(item.service);
  if (state == kServiceStopped) {
    EndOwedWork(item.id);
    Forget(item.service);
    StartServiceByName(item.service);
  } else if (state == kServiceRunning || state == 0) {
    // Already back, or gone: nothing is left to start.
    EndOwedWork(item.id);
    Forget(item.service);
  }
}

// The dependents of the item's service that have not stopped: those the
// manager lists, and those stopped for it that do not report stopped yet
// (a manager may list fewer than there are). False when the manager could
// not list them.
bool StillRunning(const OwedWork& item, std::vector<Text>& running) {
  const bool listed = ListActiveDependents(item.service, running);
  for (const Text& dependent : item.dependents) {
    if (IndexOf(running, dependent) >= 0) continue;
    const ServiceState state = QueryServiceState(dependent);
    if (state != 0 && state != kServiceStopped) running.push_back(dependent);
  }
  return listed;
}

// A stop the tool gave up: the service and the dependents seen running.
struct GivenUpStop {
  Text service;
  Text runningDependents;
};

// Ends the owed stop and what was owed on its account; what the box that
// says so names.
GivenUpStop GiveUpStop(const OwedWork& item) {
  EndOwedWork(item.id);
  for (const OwedWork& other : owedWork) {
    if (other.kind == OwedKind::StartWhenStopped && SameIgnoringCase(other.service, item.service)) {
      EndOwedWork(other.id);  // a start owed once it stops would come whenever someone else stops it
      break;
    }
  }
  // Only those seen running are named: where the manager names none, the
  // text says that services depending on it run, which Windows' refusal says.
  std::vector<Text> running;
  StillRunning(item, running);
  return {item.service, JoinNames(running, "、")};
}

void ReportGivenUpStop(const GivenUpStop& stop) {
  ShowMessage(JoinTexts(stop.service, "无法停止：依赖它的服务", stop.runningDependents, "仍在运行。"), kOkStop, "警告");
}

void StopOnceFree(OwedWork& owed, std::vector<GivenUpStop>& reports) {
  ++owed.ticks;
  const OwedWork item = owed;
  std::vector<Text> active;
  const bool listed = StillRunning(item, active);
  if (active.empty()) {
    // None seen running: the stop again. Where the manager cannot list the
    // dependents, only Windows' answer to it tells whether they have gone.
    const ControlOutcome outcome = SendServiceControlWithRefusal(item.service, kServiceControlStop);
    if (outcome.refusal != kErrorDependentServicesRunning) {
      EndOwedWork(item.id);  // taken, or refused for a reason waiting will not mend
      return;
    }
    if (listed) {
      reports.push_back(GiveUpStop(item));  // refused although no dependent ran
      return;
    }
  }
  if (item.ticks >= kDependentStopTicks) reports.push_back(GiveUpStop(item));
}

}  // namespace

StopOutcome StopWithDependents(ServicePair pair, TextView name) {
  StopOutcome outcome;
  std::vector<Text> dependents;
  ListActiveDependents(name, dependents);
  // The instance's Agent is one of "the SQL services" even where the
  // manager names no dependents (Wine's names none, nor what a service
  // needs): it goes unless its configuration says it needs other services
  // and not this one.
  const Text agent = AgentOf(name);
  if (!agent.empty() && IndexOf(dependents, agent) < 0) {
    const ServiceState state = QueryServiceState(agent);
    std::vector<Text> needs;
    if (state != 0 && state != kServiceStopped &&
        (!ListDependencies(agent, needs) || needs.empty() || IndexOf(needs, name) >= 0))
      dependents.push_back(agent);
  }
  std::vector<Text> others;
  for (const Text& dependent : dependents)
    if (!IsSqlAgent(dependent)) others.push_back(dependent);
  if (!others.empty() &&
      !ConfirmWithOk(JoinTexts("以下服务依赖于", name, "，将一并停止：\r\n", JoinNames(others, "\r\n")),
                     kOkCancelExclamation, "询问？")) {
    outcome.cancelled = true;
    return outcome;
  }

  const std::vector<std::vector<Text>> needs = NeedsAmong(dependents);
  bool every = true;
  for (std::size_t i = 0; i < dependents.size(); ++i) {
    const ControlOutcome stopped = SendServiceControlWithRefusal(dependents[i], kServiceControlStop);
    if (stopped.result != 1) {
      every = false;
      continue;
    }
    // Only a stop the tool made is undone by the tool: one already under
    // way (refused as pending) was someone else's.
    if (stopped.refusal == 0 || stopped.refusal == kErrorDependentServicesRunning)
      Remember(name, dependents[i], needs[i]);
    if (stopped.refusal == kErrorDependentServicesRunning)  // a dependent of its own is still stopping
      OweWork(pair, OwedKind::StopWhenFree, dependents[i]);
  }
  const ControlOutcome own = SendServiceControlWithRefusal(name, kServiceControlStop);
  if (own.refusal == kErrorDependentServicesRunning) OweWork(pair, OwedKind::StopWhenFree, name, {}, dependents);
  outcome.result = own.result;
  outcome.everyRequestHandedOver = every && own.result == 1;
  return outcome;
}

std::int32_t StartWithDependents(ServicePair pair, TextView name) {
  const std::int32_t result = StartServiceByName(name);
  // Shallowest first: the reverse of the order they were stopped in.
  std::vector<StoppedDependent> toStart;
  for (auto known = dependentsStoppedByTool.rbegin(); known != dependentsStoppedByTool.rend(); ++known)
    if (SameIgnoringCase(known->service, name)) toStart.push_back(*known);
  for (const StoppedDependent& dependent : toStart) {
    std::vector<Text> needed = {Text(name)};
    needed.insert(needed.end(), dependent.needs.begin(), dependent.needs.end());
    OweWork(pair, OwedKind::StartWhenRunning, dependent.name, std::move(needed));
  }
  return result;
}

void RunOwedWork() {
  std::vector<std::int32_t> ids;
  for (const OwedWork& item : owedWork) ids.push_back(item.id);
  std::vector<GivenUpStop> reports;
  for (const std::int32_t id : ids) {
    OwedWork* item = FindOwedWork(id);
    if (item == nullptr) continue;  // ended by an item before it
    switch (item->kind) {
      case OwedKind::StartWhenStopped: StartOnceStopped(*item); break;
      case OwedKind::StartWhenRunning: StartOnceNeededRun(*item); break;
      case OwedKind::StopWhenFree: StopOnceFree(*item, reports); break;
    }
  }
  if (owedWork.empty()) {
    // Also when 时钟2 ran without anything owed.
    owedPollArmed = false;
    Ui().SetTimerPeriod(TimerId::Clock2, 0);
  } else {
    SyncOwedPoll();
  }
  // Last, with every item already settled: each box runs ticks of its own.
  for (const GivenUpStop& report : reports) ReportGivenUpStop(report);
}
