// A service that can be paused, for the one scenario that needs a service
// really in the paused state (the test service program accepts only stop).
//
// Command line: pausable_service.exe [<log file>]
// It reports RUNNING at once and accepts stop, pause and continue; pause
// reports PAUSED, continue RUNNING, stop STOPPED. Every control code is
// appended to the log file as a "control N" line.
#include <windows.h>

#include "service_program_win.h"

namespace {

constexpr DWORD kAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
HANDLE stopped = nullptr;

void Run() {
  service_program::Report(SERVICE_RUNNING, kAccepted);
  WaitForSingleObject(stopped, INFINITE);
  service_program::Report(SERVICE_STOPPED, 0);
}

DWORD Control(DWORD control) {
  switch (control) {
    case SERVICE_CONTROL_PAUSE:
      service_program::Report(SERVICE_PAUSED, kAccepted);
      return NO_ERROR;
    case SERVICE_CONTROL_CONTINUE:
      service_program::Report(SERVICE_RUNNING, kAccepted);
      return NO_ERROR;
    case SERVICE_CONTROL_STOP:
      SetEvent(stopped);
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

}  // namespace

int main(int argc, char** argv) {
  stopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return service_program::Run({Run, Control}, argc > 1 ? argv[1] : nullptr);
}
