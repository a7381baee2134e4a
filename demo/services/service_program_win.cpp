#include "service_program_win.h"

#include <cstdio>

namespace service_program {

namespace {

Behaviour behaviour_{};
const char* logPath_ = nullptr;
SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
CRITICAL_SECTION statusLock_;
SERVICE_STATUS status_{};
DWORD checkPoint_ = 0;

void LogControl(DWORD control) {
  if (logPath_ == nullptr) return;
  FILE* log = std::fopen(logPath_, "a");
  if (log == nullptr) return;
  std::fprintf(log, "control %lu\n", static_cast<unsigned long>(control));
  std::fclose(log);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  LogControl(control);
  if (control == SERVICE_CONTROL_INTERROGATE) {
    EnterCriticalSection(&statusLock_);
    SetServiceStatus(statusHandle_, &status_);
    LeaveCriticalSection(&statusLock_);
    return NO_ERROR;
  }
  return behaviour_.control(control);
}

void WINAPI ServiceMain(DWORD argc, char** argv) {
  statusHandle_ = RegisterServiceCtrlHandlerExA(argc > 0 ? argv[0] : "", Handler, nullptr);
  if (statusHandle_ == nullptr) return;
  behaviour_.run();
}

}  // namespace

void Report(DWORD state, DWORD controlsAccepted, DWORD waitHintMs) {
  EnterCriticalSection(&statusLock_);
  status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status_.dwCurrentState = state;
  status_.dwControlsAccepted = controlsAccepted;
  status_.dwWin32ExitCode = NO_ERROR;
  status_.dwServiceSpecificExitCode = 0;
  const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
                       state == SERVICE_PAUSE_PENDING || state == SERVICE_CONTINUE_PENDING;
  status_.dwCheckPoint = pending ? ++checkPoint_ : 0;
  status_.dwWaitHint = pending ? waitHintMs + 1000 : 0;
  SetServiceStatus(statusHandle_, &status_);
  LeaveCriticalSection(&statusLock_);
}

DWORD CurrentState() {
  EnterCriticalSection(&statusLock_);
  const DWORD state = status_.dwCurrentState;
  LeaveCriticalSection(&statusLock_);
  return state;
}

int Run(const Behaviour& behaviour, const char* logPath) {
  behaviour_ = behaviour;
  logPath_ = logPath;
  InitializeCriticalSection(&statusLock_);
  status_.dwCurrentState = SERVICE_STOPPED;
  char noName[] = "";
  SERVICE_TABLE_ENTRYA table[] = {{noName, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}

}  // namespace service_program
