/*
 * Runs one own-process service. Run stores the program's Behaviour and log path, then hands a
 * one-entry table to the dispatcher, which calls ServiceMain; ServiceMain records the service
 * name, registers Handler and runs the behaviour. Handler logs each control code and passes all
 * but interrogate to the behaviour. Report and ReportFailed rewrite the shared status_ under
 * statusLock_, because the run thread and the handler's dispatcher thread both report.
 */
#include "service_program_win.h"

#include <cstdio>
#include <string>

namespace service_program {

namespace {

// Set once by Run before the dispatcher starts, then only read.
Behaviour behaviour_{};
const char* logPath_ = nullptr;
SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
CRITICAL_SECTION statusLock_;
SERVICE_STATUS status_{};
DWORD checkPoint_ = 0;

// 256 characters plus the terminator; lstrcpynA in ServiceMain truncates a longer name.
char serviceName_[257] = "";

void Append(const std::string& path, const std::string& line) {
  FILE* log = std::fopen(path.c_str(), "a");
  if (log == nullptr) return;
  std::fputs(line.c_str(), log);
  std::fclose(log);
}

// The requests of every service in one log beside the service's own, in
// the order they came.
void LogRequest(const std::string& request) {
  // Both callers check logPath_ first, since a string cannot be built from a null pointer.
  const std::string path = logPath_;
  const std::string::size_type folder = path.find_last_of('\\');
  // Without a backslash in the path, no requests.log is written.
  if (folder != std::string::npos) Append(path.substr(0, folder) + "\\requests.log", serviceName_ + (" " + request));
}

void LogControl(DWORD control) {
  if (logPath_ == nullptr) return;
  const std::string code = "control " + std::to_string(control) + "\n";
  Append(logPath_, code);
  LogRequest(code);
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
  if (argc > 0 && argv[0] != nullptr) lstrcpynA(serviceName_, argv[0], sizeof serviceName_);
  if (logPath_ != nullptr) LogRequest("start\n");
  // Reports sent before registration would have no handle, so run, which reports first, starts
  // only after this succeeds.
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
  // checkPoint_ is never reset. A start delay of 3000 ms gives a hint of 4000 ms and the next
  // check point, while RUNNING and STOPPED send 0 for both.
  status_.dwCheckPoint = pending ? ++checkPoint_ : 0;
  status_.dwWaitHint = pending ? waitHintMs + 1000 : 0;
  SetServiceStatus(statusHandle_, &status_);
  LeaveCriticalSection(&statusLock_);
}

void ReportFailed(DWORD code) {
  EnterCriticalSection(&statusLock_);
  status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status_.dwCurrentState = SERVICE_STOPPED;
  status_.dwControlsAccepted = 0;
  status_.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
  status_.dwServiceSpecificExitCode = code;
  status_.dwCheckPoint = 0;
  status_.dwWaitHint = 0;
  SetServiceStatus(statusHandle_, &status_);
  LeaveCriticalSection(&statusLock_);
}

const char* ServiceName() { return serviceName_; }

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
  // CurrentState answers STOPPED until the first report.
  status_.dwCurrentState = SERVICE_STOPPED;
  char noName[] = "";
  SERVICE_TABLE_ENTRYA table[] = {{noName, ServiceMain}, {nullptr, nullptr}};
  // Blocks until the service ends, and fails with exit code 1 when the service manager did not
  // start the process.
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}

}  // namespace service_program
