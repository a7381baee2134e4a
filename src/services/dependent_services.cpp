#include "services/dependent_services.h"

#include <algorithm>

#include "platform/user_interface.h"
#include "services/service_control.h"
#include "services/sql_instances.h"

namespace {

// The dependents that the tool itself stopped in this run, deepest first
// (in the order stopped). One leaves the list when the tool starts it
// again, or finds it running (or gone) when it would.
struct StoppedDependent {
  Text service;             // the service it was stopped for
  Text name;
  std::vector<Text> needs;  // other dependents stopped with it that it needs running
};
std::vector<StoppedDependent> dependentsStoppedByTool;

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
  if (SameIgnoringCase(service, kSqlDefaultInstanceService)) return "SQLSERVERAGENT";
  if (service.size() > kSqlNamedInstancePrefix.size() && StartsWithIgnoringCase(service, kSqlNamedInstancePrefix))
    return JoinTexts("SQLAgent$", service.substr(kSqlNamedInstancePrefix.size()));
  return Text();
}

std::ptrdiff_t IndexOf(const std::vector<Text>& names, TextView name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameIgnoringCase(names[i], name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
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
    // Only a stop that was taken, or is owed, is undone: a dependent that
    // refused it (still starting, say) runs on and owes no start.
    const bool owed = stopped.refusal == kErrorDependentServicesRunning;  // a dependent of its own is still stopping
    if (StopTaken(stopped) || owed) Remember(name, dependents[i], needs[i]);
    if (owed) OweWork(pair, OwedKind::StopWhenFree, dependents[i]);
  }
  const ControlOutcome own = SendServiceControlWithRefusal(name, kServiceControlStop);
  const bool owed = own.refusal == kErrorDependentServicesRunning;
  if (owed) OweWork(pair, OwedKind::StopWhenFree, name, {}, dependents);
  outcome.result = own.result;
  outcome.stopTaken = StopTaken(own) || owed;
  // The service runs on: what was stopped for it comes back.
  if (!outcome.stopTaken) OweStartsOfStoppedDependents(pair, name);
  outcome.everyRequestHandedOver = every && own.result == 1;
  return outcome;
}

std::int32_t StartWithDependents(ServicePair pair, TextView name) {
  const std::int32_t result = StartServiceByName(name);
  OweStartsOfStoppedDependents(pair, name);
  return result;
}

void OweStartsOfStoppedDependents(ServicePair pair, TextView name) {
  // Shallowest first: the reverse of the order they were stopped in.
  std::vector<StoppedDependent> toStart;
  for (auto known = dependentsStoppedByTool.rbegin(); known != dependentsStoppedByTool.rend(); ++known)
    if (SameIgnoringCase(known->service, name)) toStart.push_back(*known);
  for (const StoppedDependent& dependent : toStart) {
    std::vector<Text> needed = {Text(name)};
    needed.insert(needed.end(), dependent.needs.begin(), dependent.needs.end());
    OweWork(pair, OwedKind::StartWhenRunning, dependent.name, std::move(needed));
  }
}

bool DependentsStillRunning(TextView service, const std::vector<Text>& stoppedForIt, std::vector<Text>& running) {
  const bool listed = ListActiveDependents(service, running);
  for (const Text& dependent : stoppedForIt) {
    if (IndexOf(running, dependent) >= 0) continue;
    const ServiceState state = QueryServiceState(dependent);
    if (state != 0 && state != kServiceStopped) running.push_back(dependent);
  }
  return listed;
}

void ForgetStoppedDependent(TextView dependent) {
  dependentsStoppedByTool.erase(
      std::remove_if(dependentsStoppedByTool.begin(), dependentsStoppedByTool.end(),
                     [&](const StoppedDependent& known) { return SameIgnoringCase(known.name, dependent); }),
      dependentsStoppedByTool.end());
}

void ResetStoppedDependents() { dependentsStoppedByTool.clear(); }
