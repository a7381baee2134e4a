#include "support/simulated_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/simulated_windows.h"

namespace {

// The rights a process without elevation gets on the manager: connect,
// enumerate, query the lock status and read.
constexpr std::uint32_t kManagerReadRights = 0x20015;

constexpr std::uint32_t kServiceQueryConfig = 0x0001;
constexpr std::uint32_t kServiceQueryStatus = 0x0004;
constexpr std::uint32_t kServiceEnumerateDependents = 0x0008;
constexpr std::uint32_t kServiceStart = 0x0010;
constexpr std::uint32_t kServiceStop = 0x0020;
constexpr std::uint32_t kServicePauseContinue = 0x0040;
constexpr std::uint32_t kServiceInterrogate = 0x0080;

// Windows' error codes for a refused control or enumeration.
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorDependentServicesRunning = 1051;
constexpr std::uint32_t kErrorInvalidServiceControl = 1052;
constexpr std::uint32_t kErrorCannotAcceptControl = 1061;
constexpr std::uint32_t kErrorServiceNotActive = 1062;

constexpr std::uint32_t kOwnProcess = 0x10;        // SERVICE_WIN32_OWN_PROCESS
constexpr std::uint32_t kAcceptStopPause = 0x3;  // SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE

std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

std::string Quoted(const char* text) { return text == nullptr ? "NULL" : "\"" + std::string(text) + "\""; }

bool IsPending(std::int32_t state) {
  return state == kSimStartPending || state == kSimStopPending || state == kSimContinuePending ||
         state == kSimPausePending;
}

std::int32_t StateAfter(std::int32_t pending) {
  switch (pending) {
    case kSimStartPending: return kSimRunning;
    case kSimStopPending: return kSimStopped;
    case kSimContinuePending: return kSimRunning;
    default: return kSimPaused;  // pause pending
  }
}

bool IsZeroFilled(const ServiceStatusWords& status) {
  return std::all_of(status.begin(), status.end(), [](std::uint32_t word) { return word == 0; });
}

}  // namespace

// --- set-up and observation --------------------------------------------------

void SimulatedServiceManager::ForgetOpenHandles() {
  for (const auto& [handle, opened] : handles_) windows_.Close(handle);
  handles_.clear();
}

SimulatedService& SimulatedServiceManager::AddService(const std::string& name, std::int32_t state) {
  const std::string key = FoldCase(name);
  if (services_.count(key) == 0) order_.push_back(key);
  names_[key] = name;
  SimulatedService& service = services_[key];
  service = SimulatedService{};
  service.state = state;
  return service;
}

SimulatedService& SimulatedServiceManager::Service(const std::string& name) {
  const auto found = services_.find(FoldCase(name));
  if (found != services_.end()) return found->second;
  ADD_FAILURE() << "no simulated service " << name;
  static SimulatedService none;
  return none;
}

void SimulatedServiceManager::AddDependency(const std::string& dependent, const std::string& on) {
  Service(on);  // fails the test when there is none
  Service(dependent).dependsOn.push_back(on);
}

std::vector<std::string> SimulatedServiceManager::DependentsOf(const std::string& key) const {
  // Every service that needs `key`, directly or through others.
  std::vector<std::string> found;
  std::vector<std::string> queue = {key};
  while (!queue.empty()) {
    const std::string needed = queue.back();
    queue.pop_back();
    for (const std::string& candidate : order_) {
      const SimulatedService& service = services_.at(candidate);
      const bool needs = std::any_of(service.dependsOn.begin(), service.dependsOn.end(),
                                     [&](const std::string& on) { return FoldCase(on) == needed; });
      if (needs && candidate != key && std::find(found.begin(), found.end(), candidate) == found.end()) {
        found.push_back(candidate);
        queue.push_back(candidate);
      }
    }
  }
  // The reverse of a start order: a service comes once every service of the
  // list that needs it has come.
  std::vector<std::string> ordered;
  while (ordered.size() < found.size()) {
    for (const std::string& candidate : order_) {
      if (std::find(found.begin(), found.end(), candidate) == found.end() ||
          std::find(ordered.begin(), ordered.end(), candidate) != ordered.end())
        continue;
      const bool neededByPending = std::any_of(found.begin(), found.end(), [&](const std::string& other) {
        if (std::find(ordered.begin(), ordered.end(), other) != ordered.end()) return false;
        const auto& on = services_.at(other).dependsOn;
        return std::any_of(on.begin(), on.end(), [&](const std::string& n) { return FoldCase(n) == candidate; });
      });
      if (!neededByPending) {
        ordered.push_back(candidate);
        break;
      }
    }
  }
  return ordered;
}

bool SimulatedServiceManager::HasActiveDependent(const std::string& key) const {
  for (const std::string& dependent : DependentsOf(key))
    if (services_.at(dependent).state != kSimStopped) return true;
  return false;
}

void SimulatedServiceManager::Fail(std::uint32_t error) {
  lastError_ = error;
  lastErrorSet_ = true;
}

void SimulatedServiceManager::AdvanceTime(int ms) {
  windows_.tickCountMs += static_cast<std::uint64_t>(ms);
  for (auto& [name, service] : services_) {
    service.msInState = std::min(service.msInState + ms, kSimForever);
    const int delay =
        service.state == kSimStartPending && service.startDelay >= 0 ? service.startDelay : service.pendingDelay;
    if (IsPending(service.state) && service.msInState >= delay) {
      service.state = StateAfter(service.state);
      service.msInState = 0;
    } else if (service.state == kSimRunning && service.runsForMs >= 0 && service.msInState >= service.runsForMs) {
      service.state = kSimStopped;
      service.msInState = 0;
    }
  }
}

int SimulatedServiceManager::RequestsMade() const {
  int requests = 0;
  for (const auto& [name, service] : services_)
    requests += service.startRequests + static_cast<int>(service.controls.size());
  return requests;
}

// --- handles -------------------------------------------------------------------

void SimulatedServiceManager::Log(const std::string& line) {
  // Only a refused call, just made, explains itself through GetLastError.
  lastErrorSet_ = false;
  calls.push_back(line);
  windows_.Log(line);
}

NativeHandle SimulatedServiceManager::Give(OpenedHandle opened) {
  const NativeHandle handle = windows_.NewHandle();
  opened.label = "h" + std::to_string(++handlesGiven_);
  handles_[handle] = std::move(opened);
  return handle;
}

std::string SimulatedServiceManager::Label(NativeHandle handle) const {
  if (handle == 0) return "0";
  const auto found = handles_.find(handle);
  if (found != handles_.end()) return found->second.label;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "?0x%llX", static_cast<unsigned long long>(handle));
  return buffer;
}

SimulatedService* SimulatedServiceManager::ServiceBehind(NativeHandle handle, const char* function) {
  const auto found = handles_.find(handle);
  if (found == handles_.end() || !windows_.ExpectOpen(handle, function)) {
    if (found == handles_.end()) ADD_FAILURE() << function << " given a handle the manager did not give out";
    return nullptr;
  }
  if (found->second.isManager) {
    ADD_FAILURE() << function << " given the manager handle instead of a service handle";
    return nullptr;
  }
  return &services_[found->second.service];
}

void SimulatedServiceManager::WriteStatus(const SimulatedService& service, ServiceStatusWords* status) const {
  *status = ServiceStatusWords{kOwnProcess, static_cast<std::uint32_t>(service.state), kAcceptStopPause, 0, 0, 0,
                               IsPending(service.state) ? 3000u : 0u};
}

// --- the Windows functions -------------------------------------------------------

NativeHandle SimulatedServiceManager::OpenSCManagerA(const char* machine, const char* database,
                                                     std::uint32_t access) {
  NativeHandle handle = 0;
  const bool granted = windows_.elevated || (access & ~kManagerReadRights) == 0;
  if (granted) {
    OpenedHandle opened;
    opened.isManager = true;
    opened.access = access;
    handle = Give(std::move(opened));
  }
  Log("OpenSCManagerA(" + Quoted(machine) + ", " + Quoted(database) + ", " + Hex(access) + ") = " +
               Label(handle));
  return handle;
}

NativeHandle SimulatedServiceManager::OpenServiceA(NativeHandle manager, const char* name, std::uint32_t access) {
  NativeHandle handle = 0;
  const std::string managerLabel = Label(manager);
  namesOpened.push_back(name == nullptr ? "NULL" : name);
  if (manager != 0) {  // a null manager simply fails, as on Windows
    const auto found = handles_.find(manager);
    if (found == handles_.end() || !found->second.isManager || !windows_.ExpectOpen(manager, "OpenServiceA")) {
      ADD_FAILURE() << "OpenServiceA given " << managerLabel << ", not an open manager handle";
    } else if (name != nullptr && services_.count(FoldCase(name)) != 0 && !services_[FoldCase(name)].opensDenied) {
      OpenedHandle opened;
      opened.service = FoldCase(name);
      opened.name = name;
      opened.access = access;
      handle = Give(std::move(opened));
    }
  }
  Log("OpenServiceA(" + managerLabel + ", " + Quoted(name) + ", " + Hex(access) + ") = " + Label(handle));
  if (handle == 0) Fail(kErrorAccessDenied);
  return handle;
}

std::int32_t SimulatedServiceManager::StartServiceA(NativeHandle service, std::uint32_t argumentCount,
                                                    const char** arguments) {
  const std::string label = Label(service);
  SimulatedService* target = ServiceBehind(service, "StartServiceA");
  if (target != nullptr) requests.push_back("start " + handles_[service].name);
  std::int32_t result = 0;
  if (target != nullptr && target->state == kSimStopped) {
    for (const std::string& on : target->dependsOn)
      if (Service(on).state != kSimRunning)
        ADD_FAILURE() << "start asked of " << handles_[service].name << " while " << on
                      << ", which it depends on, does not run";
  }
  if (target != nullptr && (handles_[service].access & kServiceStart) != 0 && target->state == kSimStopped) {
    target->state = kSimStartPending;
    target->msInState = 0;
    ++target->startRequests;
    result = 1;
  }
  Log("StartServiceA(" + label + ", " + std::to_string(argumentCount) + ", " +
               (arguments == nullptr ? "NULL" : "args") + ") = " + std::to_string(result));
  return result;
}

std::int32_t SimulatedServiceManager::ControlService(NativeHandle service, std::uint32_t control,
                                                     ServiceStatusWords* status) {
  const std::string label = Label(service);
  if (status == nullptr || !IsZeroFilled(*status)) ADD_FAILURE() << "ControlService given no zero-filled status";
  SimulatedService* target = ServiceBehind(service, "ControlService");
  if (target != nullptr) requests.push_back("control " + std::to_string(control) + " " + handles_[service].name);
  std::int32_t result = 0;
  std::uint32_t error = kErrorInvalidServiceControl;
  if (target != nullptr && status != nullptr) {
    const std::uint32_t access = handles_[service].access;
    std::int32_t next = 0;  // the pending state the control starts; 0: refused
    switch (control) {
      case 1:
        if ((access & kServiceStop) == 0)
          error = kErrorAccessDenied;
        else if (target->state == kSimStopped)
          error = kErrorServiceNotActive;
        else if (HasActiveDependent(handles_[service].service))
          error = kErrorDependentServicesRunning;
        else if (target->state != kSimRunning && target->state != kSimPaused)
          error = kErrorCannotAcceptControl;
        else if (!target->refusesStop)
          next = kSimStopPending;
        break;
      case 2:
        if ((access & kServicePauseContinue) != 0 && target->state == kSimRunning) next = kSimPausePending;
        break;
      case 3:
        if ((access & kServicePauseContinue) != 0 && target->state == kSimPaused) next = kSimContinuePending;
        break;
      case 4:  // interrogate: answered by a running service, changes nothing
        if ((access & kServiceInterrogate) != 0 && target->state != kSimStopped) next = target->state;
        break;
      default:  // shutdown and unknown codes cannot be sent by a program
        break;
    }
    if (next != 0) {
      if (next != target->state) target->msInState = 0;
      target->state = next;
      target->controls.push_back(control);
      WriteStatus(*target, status);
      result = 1;
    }
  }
  // As Windows does, a refusal that concerns the service's state still
  // reports that state; the others leave the block as given.
  const bool reportsState = error == kErrorInvalidServiceControl || error == kErrorCannotAcceptControl ||
                            error == kErrorServiceNotActive;
  if (result == 0 && target != nullptr && status != nullptr && reportsState) WriteStatus(*target, status);
  Log("ControlService(" + label + ", " + std::to_string(control) + ") = " + std::to_string(result));
  if (result == 0) Fail(target == nullptr ? 6u /* ERROR_INVALID_HANDLE */ : error);
  return result;
}

std::int32_t SimulatedServiceManager::QueryServiceStatus(NativeHandle service, ServiceStatusWords* status) {
  const std::string label = Label(service);
  if (status == nullptr || !IsZeroFilled(*status))
    ADD_FAILURE() << "QueryServiceStatus given no zero-filled status";
  SimulatedService* target = ServiceBehind(service, "QueryServiceStatus");
  std::int32_t result = 0;
  if (target != nullptr && status != nullptr && (handles_[service].access & kServiceQueryStatus) != 0 &&
      !target->statusUnreadable) {
    WriteStatus(*target, status);
    result = 1;
  }
  Log("QueryServiceStatus(" + label + ") = " + std::to_string(result));
  return result;
}

std::int32_t SimulatedServiceManager::CloseServiceHandle(NativeHandle handle) {
  const std::string label = Label(handle);
  std::int32_t result = 0;
  if (handles_.count(handle) == 0) {
    ADD_FAILURE() << "CloseServiceHandle given " << label << ", not a handle of the manager";
  } else if (windows_.ExpectOpen(handle, "CloseServiceHandle")) {
    handles_.erase(handle);
    windows_.Close(handle);
    result = 1;
  }
  Log("CloseServiceHandle(" + label + ") = " + std::to_string(result));
  return result;
}

std::int32_t SimulatedServiceManager::EnumDependentServicesA(NativeHandle service, std::uint32_t state,
                                                             std::vector<Text>* names) {
  const std::string label = Label(service);
  names->clear();
  SimulatedService* target = ServiceBehind(service, "EnumDependentServicesA");
  std::int32_t result = 0;
  std::string listed;
  if (target != nullptr && (handles_[service].access & kServiceEnumerateDependents) != 0 && state >= 1 &&
      state <= 3) {
    for (const std::string& key :
         dependentsNeverListed ? std::vector<std::string>{} : DependentsOf(handles_[service].service)) {
      const bool stopped = services_.at(key).state == kSimStopped;
      if ((stopped && (state & 2) == 0) || (!stopped && (state & 1) == 0)) continue;
      names->emplace_back(names_.at(key));
      listed += (listed.empty() ? "" : ", ") + names_.at(key);
    }
    result = 1;
  }
  Log("EnumDependentServicesA(" + label + ", " + std::to_string(state) + ") = " + std::to_string(result) + " [" +
      listed + "]");
  if (result == 0) Fail(kErrorAccessDenied);
  return result;
}

std::uint32_t SimulatedServiceManager::GetLastError() {
  if (!lastErrorSet_) ADD_FAILURE() << "GetLastError asked after a service call that did not fail";
  return lastError_;
}

std::int32_t SimulatedServiceManager::QueryServiceConfigA(NativeHandle service, std::vector<Text>* dependencies) {
  const std::string label = Label(service);
  dependencies->clear();
  SimulatedService* target = ServiceBehind(service, "QueryServiceConfigA");
  std::int32_t result = 0;
  std::string listed;
  if (target != nullptr && (handles_[service].access & kServiceQueryConfig) != 0) {
    for (const std::string& on : target->dependsOn) {
      dependencies->emplace_back(on);
      listed += (listed.empty() ? "" : ", ") + on;
    }
    result = 1;
  }
  Log("QueryServiceConfigA(" + label + ") = " + std::to_string(result) + " [" + listed + "]");
  if (result == 0) Fail(kErrorAccessDenied);
  return result;
}
