// A Windows service for the Wine tests and the demo machine: it stands in
// for SQL Server, the Oracle listener and the Oracle database under any
// service name.
//
// Command line (from the service's image path):
//   test_service.exe [-<switch> ...] <start ms> <stop ms> [<log file>]
// Leading switches, such as the -s<instance> that SQL Server's services
// carry, are passed over.
// It reports START_PENDING, waits <start ms>, reports RUNNING; on the stop
// control it reports STOP_PENDING, waits <stop ms>, reports STOPPED. The
// delays let a test see each pending state. Every control code it receives
// is appended to the log file, one "control N" line each, so that a test can
// tell what reached the service.
#include "test_service.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "service_program_win.h"

namespace {

DWORD startDelay = 0;
DWORD stopDelay = 0;
HANDLE stopRequested = nullptr;

void Run() {
  service_program::Report(SERVICE_START_PENDING, 0, startDelay);
  Sleep(startDelay);
  service_program::Report(SERVICE_RUNNING, SERVICE_ACCEPT_STOP);
  WaitForSingleObject(stopRequested, INFINITE);
  Sleep(stopDelay);
  service_program::Report(SERVICE_STOPPED, 0);
}

DWORD Control(DWORD control) {
  if (control != SERVICE_CONTROL_STOP) return ERROR_CALL_NOT_IMPLEMENTED;
  if (service_program::CurrentState() != SERVICE_RUNNING) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
  service_program::Report(SERVICE_STOP_PENDING, 0, stopDelay);
  SetEvent(stopRequested);
  return NO_ERROR;
}

}  // namespace

int TestServiceMain(int argc, char** argv) {
  while (argc > 1 && argv[1][0] == '-') {
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: test_service [-<switch> ...] <start ms> <stop ms> [<log file>]\n");
    return 2;
  }
  startDelay = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  stopDelay = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  stopRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return service_program::Run({Run, Control}, argc > 3 ? argv[3] : nullptr);
}
