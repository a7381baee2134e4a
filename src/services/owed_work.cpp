#include "services/owed_work.h"

#include <algorithm>

#include "platform/user_interface.h"
#include "runtime/program_values.h"
#include "services/dependent_services.h"
#include "services/repair_hold.h"
#include "services/service_control.h"

namespace {

constexpr std::int32_t kPollPeriod = 100;

std::vector<OwedWork> owedWork;
// The tool has set 时钟2's period to kPollPeriod for the list.
bool owedPollArmed = false;
std::int32_t lastOwedId = 0;
// The watch that runs on the same ticks, if any.
void (*watchTick)() = nullptr;
void (*watchEndedByButton)() = nullptr;

bool IsStart(OwedKind kind) { return kind != OwedKind::StopWhenFree; }

// The one place that starts and stops 时钟2: it runs while work is owed or
// a watch runs. A tick that found neither stops it too, whoever had
// started it.
void SyncOwedPoll(bool afterTick = false) {
  const bool needed = !owedWork.empty() || watchTick != nullptr;
  if (needed && !owedPollArmed) {
    owedPollArmed = true;
    Ui().SetTimerPeriod(TimerId::Clock2, kPollPeriod);
  } else if (!needed && (owedPollArmed || afterTick)) {
    owedPollArmed = false;
    Ui().SetTimerPeriod(TimerId::Clock2, 0);
  }
  // A repair's hold lasts as long as the work owed for its restart.
  SettleRepairHold(afterTick);
}

OwedWork* FindOwedWork(std::int32_t id) {
  for (OwedWork& item : owedWork)
    if (item.id == id) return &item;
  return nullptr;
}

// Ends the item of that id, if still owed; 时钟2 is settled after the pass.
void EndOwedWork(std::int32_t id) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(), [&](const OwedWork& item) { return item.id == id; }),
                 owedWork.end());
}

void CancelOwed(ServicePair pair, bool starts) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(),
                                [&](const OwedWork& item) { return item.pair == pair && IsStart(item.kind) == starts; }),
                 owedWork.end());
  if (pair == ServicePair::Oracle && watchEndedByButton != nullptr) watchEndedByButton();
  SyncOwedPoll();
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
    ForgetStoppedDependent(item.service);
    StartServiceByName(item.service);
  } else if (state == kServiceRunning || state == 0) {
    // Already back, or gone: nothing is left to start.
    EndOwedWork(item.id);
    ForgetStoppedDependent(item.service);
  }
}

// A stop the tool gave up: the service and the dependents seen running.
struct GivenUpStop {
  Text service;
  Text runningDependents;
};

// Ends an owed stop that was never taken, and the start owed on its
// account: it would come whenever someone else stops the service.
void EndStopNotTaken(const OwedWork& item) {
  EndOwedWork(item.id);
  for (const OwedWork& other : owedWork) {
    if (other.kind == OwedKind::StartWhenStopped && SameIgnoringCase(other.service, item.service)) {
      EndOwedWork(other.id);
      break;
    }
  }
  // Not stopped by the tool after all: no start is owed for it as a
  // dependent, and what was stopped for it comes back as it runs on.
  ForgetStoppedDependent(item.service);
  OweStartsOfStoppedDependents(item.pair, item.service);
}

// Ends the owed stop and what was owed on its account; what the box that
// says so names.
GivenUpStop GiveUpStop(const OwedWork& item) {
  EndStopNotTaken(item);
  // Only those seen running are named: where the manager names none, the
  // text says that services depending on it run, which Windows' refusal says.
  std::vector<Text> running;
  DependentsStillRunning(item.service, item.dependents, running);
  return {item.service, JoinNames(running, "、")};
}

void ReportGivenUpStop(const GivenUpStop& stop) {
  ShowMessage(JoinTexts(stop.service, "无法停止：依赖它的服务", stop.runningDependents, "仍在运行。"), kOkStop, "警告");
}

void StopOnceFree(OwedWork& owed, std::vector<GivenUpStop>& reports) {
  ++owed.ticks;
  const OwedWork item = owed;
  std::vector<Text> active;
  const bool listed = DependentsStillRunning(item.service, item.dependents, active);
  if (active.empty()) {
    // None seen running: the stop again. Where the manager cannot list the
    // dependents, only Windows' answer to it tells whether they have gone.
    const ControlOutcome outcome = SendServiceControlWithRefusal(item.service, kServiceControlStop);
    if (StopTaken(outcome)) {
      EndOwedWork(item.id);
      return;
    }
    if (outcome.refusal != kErrorDependentServicesRunning) {
      EndStopNotTaken(item);  // refused for a reason waiting will not mend, or not sent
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

std::int32_t OweWork(ServicePair pair, OwedKind kind, TextView service, std::vector<Text> needed,
                     std::vector<Text> dependents) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(),
                                [&](const OwedWork& item) { return item.kind == kind && SameIgnoringCase(item.service, service); }),
                 owedWork.end());
  OwedWork item;
  item.id = ++lastOwedId;
  item.pair = pair;
  item.kind = kind;
  item.service = Text(service);
  item.needed = std::move(needed);
  item.dependents = std::move(dependents);
  owedWork.push_back(std::move(item));
  SyncOwedPoll();
  return lastOwedId;
}

void ArmDeferredStart(bool listenerStartOwed) {
  OweWork(ServicePair::Oracle, OwedKind::StartWhenStopped, databaseServiceName);
  if (listenerStartOwed) OweWork(ServicePair::Oracle, OwedKind::StartWhenStopped, listenerServiceName);
}

const std::vector<OwedWork>& OwedWorkList() { return owedWork; }

void CancelOwedStarts(ServicePair pair) { CancelOwed(pair, true); }

void CancelOwedStops(ServicePair pair) { CancelOwed(pair, false); }

void StartDatabaseWhenStopped() {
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
  SyncOwedPoll(true);
  // Last, with every item already settled: each box runs ticks of its own.
  for (const GivenUpStop& report : reports) ReportGivenUpStop(report);
  // After the items, so that it sees the starts this tick made.
  if (watchTick != nullptr) watchTick();
}

void RunWatchOnClock2(void (*tick)(), void (*endedByButton)()) {
  watchTick = tick;
  watchEndedByButton = endedByButton;
  SyncOwedPoll();
}

void StopWatchOnClock2() {
  watchTick = nullptr;
  watchEndedByButton = nullptr;
  SyncOwedPoll();
}

bool WatchRunsOnClock2() { return watchTick != nullptr; }

bool StartOwed() {
  for (const OwedWork& item : owedWork)
    if (IsStart(item.kind)) return true;
  return false;
}

void ResetOwedWork() {
  watchTick = nullptr;
  watchEndedByButton = nullptr;
  owedWork.clear();
  owedPollArmed = false;
  lastOwedId = 0;
}
