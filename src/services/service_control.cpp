#include "services/service_control.h"

#include "runtime/function_binding.h"

namespace {

constexpr std::uint32_t kManagerAllAccess = 0xF003F;
constexpr std::uint32_t kServiceAllAccess = 0xF01FF;

bool IsAcceptedControl(std::int32_t control) {
  return control == 1 || control == 2 || control == 3 || control == 5;
}

// The manager and the service, opened one right after the other: with a
// null manager the service open simply fails.
struct OpenedService {
  NativeHandle manager;
  NativeHandle service;
};

OpenedService OpenForFullAccess(TextView name) {
  const Text serviceName(name);
  const NativeHandle manager = BoundOpenSCManagerW(nullptr, nullptr, kManagerAllAccess);
  const NativeHandle service = BoundOpenServiceW(manager, serviceName.c_str(), kServiceAllAccess);
  return {manager, service};
}

void CloseBoth(const OpenedService& opened) {
  if (opened.service != 0) BoundCloseServiceHandle(opened.service);
  BoundCloseServiceHandle(opened.manager);
}

// Opens the manager and the service, gives the service to `use` and closes
// what was opened. `failed` when either cannot be opened (a manager that
// did not open is not closed).
template <typename Result, typename Use>
Result WithService(TextView name, Result failed, Use use) {
  const OpenedService opened = OpenForFullAccess(name);
  if (opened.manager == 0) return failed;
  if (opened.service == 0) {
    CloseBoth(opened);
    return failed;
  }
  const Result result = use(opened.service);
  CloseBoth(opened);
  return result;
}

}  // namespace

std::int32_t StartServiceByName(TextView name) {
  return WithService(name, std::int32_t{0}, [](NativeHandle service) {
    BoundStartServiceW(service, 0, nullptr);
    return std::int32_t{1};
  });
}

std::int32_t SendServiceControl(TextView name, std::int32_t control) {
  return SendServiceControlWithRefusal(name, control).result;
}

ControlOutcome SendServiceControlWithRefusal(TextView name, std::int32_t control) {
  return WithService(name, ControlOutcome{}, [control](NativeHandle service) {
    ControlOutcome outcome;
    if (!IsAcceptedControl(control)) return outcome;
    ServiceStatusWords status{};
    // The reason is read at once: closing the handles would overwrite it.
    if (BoundControlService(service, static_cast<std::uint32_t>(control), &status) == 0)
      outcome.refusal = Sys().LastServiceError();
    // Left zero-filled where Windows reports nothing: 0, no state.
    outcome.reported = static_cast<ServiceState>(status[kCurrentStateWord]);
    outcome.result = 1;
    return outcome;
  });
}

bool StopTaken(const ControlOutcome& stop) {
  if (stop.result != 1) return false;
  if (stop.refusal == 0) return true;
  return stop.reported == kServiceStopped || stop.reported == kServiceStopPending;
}

bool ListActiveDependents(TextView name, std::vector<Text>& dependents) {
  constexpr std::uint32_t kServiceActive = 1;  // SERVICE_ACTIVE: running or in a pending state
  const bool listed = WithService(name, false, [&dependents](NativeHandle service) {
    return Sys().EnumerateDependentServices(service, kServiceActive, &dependents) != 0;
  });
  if (!listed) dependents.clear();
  return listed;
}

ServiceState QueryServiceState(TextView name) {
  return WithService(name, ServiceState{0}, [](NativeHandle service) {
    ServiceStatusWords status{};
    BoundQueryServiceStatus(service, &status);
    return static_cast<ServiceState>(status[kCurrentStateWord]);
  });
}

bool ListDependencies(TextView name, std::vector<Text>& needs) {
  const bool read = WithService(name, false, [&needs](NativeHandle service) {
    return Sys().QueryServiceDependencies(service, &needs) != 0;
  });
  if (!read) needs.clear();
  return read;
}
