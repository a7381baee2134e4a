// The three operations through which Korvane talks to the Service Control
// Manager. Each opens its own manager and service handles, issues one
// request and closes every handle it obtained; none reports anything.
// A result of 1 means the request was handed to Windows, not that it took
// effect.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// A service's dwCurrentState (1 stopped ... 7 paused), or 0 when the manager
// or the service cannot be opened or its status cannot be read.
using ServiceState = std::int32_t;

constexpr ServiceState kServiceStopped = 1;
constexpr ServiceState kServiceStartPending = 2;
constexpr ServiceState kServiceStopPending = 3;
constexpr ServiceState kServiceRunning = 4;

constexpr std::int32_t kServiceControlStop = 1;

// Why Windows refused a stop: a service that depends on it has not stopped.
constexpr std::uint32_t kErrorDependentServicesRunning = 1051;

// 1 when the start request was issued, else 0.
std::int32_t StartServiceByName(TextView name);
// 1 when the control (1, 2, 3 or 5) was issued, else 0.
std::int32_t SendServiceControl(TextView name, std::int32_t control);
ServiceState QueryServiceState(TextView name);

// SendServiceControl with what Windows made of the request: `result` is
// SendServiceControl's own (1 when handed over, also when Windows refused
// it); `refusal` is Windows' error code when it refused the control, else 0;
// `reported` is the state the service reported with the answer, which
// Windows gives on success and with the refusals 1052, 1061 and 1062, and
// 0 where it gives none (1051, no access, not sent).
struct ControlOutcome {
  std::int32_t result = 0;
  std::uint32_t refusal = 0;
  ServiceState reported = 0;
};
ControlOutcome SendServiceControlWithRefusal(TextView name, std::int32_t control);

// Whether a stop so answered was taken, so that a start is owed after it:
// accepted, or refused from a service that reports itself stopped or
// stopping (1061 comes also for one already on its way down). Decided from
// the answer alone: a service that took the stop may still report RUNNING
// when asked right after.
bool StopTaken(const ControlOutcome& stop);

// The services that depend on `name`, directly or not, and have not
// stopped, deepest first (each before the services it needs). False, with
// `dependents` empty, when the manager or the service cannot be opened or
// Windows cannot list them. Opens and closes its own handles.
bool ListActiveDependents(TextView name, std::vector<Text>& dependents);

// The services that `name` needs running, as its configuration names them.
// False, with `needs` empty, when it cannot be opened or read.
bool ListDependencies(TextView name, std::vector<Text>& needs);
