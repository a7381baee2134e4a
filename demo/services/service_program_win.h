// What the demo machine's service programs share: the service dispatcher of
// an own-process service, the status reports and the log of the control
// codes received ("control N" lines, so that a scenario can tell what
// reached the service). Each program supplies what its service does.
#pragma once

#include <windows.h>

namespace service_program {

struct Behaviour {
  // Runs in ServiceMain once the control handler is registered; returns
  // after it has reported SERVICE_STOPPED.
  void (*run)();
  // Answers a control code (already logged). SERVICE_CONTROL_INTERROGATE
  // never reaches it: the last report is sent again.
  DWORD (*control)(DWORD code);
};

// Reports `state` with the controls it accepts. Pending states count their
// check point up and ask for `waitHintMs` plus a second.
void Report(DWORD state, DWORD controlsAccepted, DWORD waitHintMs = 0);
// Reports STOPPED because the service could not do its work: exit code
// ERROR_SERVICE_SPECIFIC_ERROR with `code`, which the service manager keeps
// for whoever asks why it stopped.
void ReportFailed(DWORD code);
// The state last reported.
DWORD CurrentState();
// The name the service was started under (empty before ServiceMain).
const char* ServiceName();

// Runs the service dispatcher; every control code is appended to `logPath`
// (none when null), and as "<service name> control N" to requests.log in
// the same folder, which all services share; so is "<service name> start"
// when the service begins to run. The program's exit code: 0 when the dispatcher ran.
// An own-process service: the dispatcher ignores the name, so one program
// serves under whatever name it was installed.
int Run(const Behaviour& behaviour, const char* logPath);

}  // namespace service_program
