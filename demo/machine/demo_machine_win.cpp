/*
 * Sets up and takes down the demo machine's Windows services, files and registry values, all
 * shaped by the layout that Machine() returns. Services are created through the service manager
 * with image paths that carry each service's delays and log file; the listener instead reads these
 * from an .args file beside its program. Install order matters: earlier services are removed in
 * reverse layout order, programs are copied, the log folder is made, then the four main services
 * are created, and after them the further ones, which may depend on them. The start, stop and
 * state helpers poll the service manager every 20 ms.
 */
#include "demo_machine_win.h"

#include <cstdio>
#include <iterator>

namespace demo {

// Every service of the layout logs to <name>.log here; ClearLogs deletes these files along with
// the Agent's log and requests.log.
const char kLogFolder[] = "C:\\korvane-demo\\logs";
const char kAgentName[] = "SQLSERVERAGENT";

namespace {

// The test service program is copied to this path, so the SQL services run it under the name and
// instance argument a real setup would use.
const char kSqlProgram[] = "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Binn\\sqlservr.exe";
// Filled only when Programs names a pausable service; UsePausableProgram points a service at it.
const char kPausableProgram[] = "C:\\korvane-demo\\bin\\pausable_service.exe";

// The Oracle programs live in the layout's Oracle home; the listener
// stand-in reads its arguments from a file beside it.
std::string DatabaseProgram() { return std::string(Machine().oracleHome) + "\\BIN\\ORACLE.EXE"; }
std::string ListenerProgram() { return std::string(Machine().listenerImagePath) + ".exe"; }
// WriteListenerArguments writes the delays and log path into this file.
std::string ListenerArguments() { return std::string(Machine().listenerImagePath) + ".args"; }

// How long RemoveService lets a running service take to stop before it gives up on deleting it.
constexpr DWORD kStopWaitMs = 30000;

// The further SQL Server services start and stop in a second, as the
// instances a scenario does not watch.
constexpr Delays kMoreServiceDelays = {1000, 1000};

// Owns one service-manager handle opened with full access and closes it on destruction; get() is
// null when opening failed. It is not copyable, so the handle is closed exactly once.
class Manager {
 public:
  // Opens the service manager of the local machine's active database.
  Manager() : handle_(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {}
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  ~Manager() {
    if (handle_ != nullptr) CloseServiceHandle(handle_);
  }
  SC_HANDLE get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

// Opens one service by name with full access, through a service-manager handle of its own. get()
// is null when either open fails, and GetLastError then tells which.
class Service {
 public:
  explicit Service(const char* name) {
    // With no manager handle the service handle stays null, so callers see the same failure as for
    // a missing service.
    if (manager_.get() != nullptr) handle_ = OpenServiceA(manager_.get(), name, SERVICE_ALL_ACCESS);
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  ~Service() {
    if (handle_ != nullptr) CloseServiceHandle(handle_);
  }
  SC_HANDLE get() const { return handle_; }

 private:
  // Declared before handle_, so the manager outlives the service handle: the destructor body
  // closes handle_ first, and only then is manager_ destroyed.
  Manager manager_;
  SC_HANDLE handle_ = nullptr;
};

// For example "X" gives C:\korvane-demo\logs\X.log.
std::string LogPath(const char* name) { return std::string(kLogFolder) + "\\" + name + ".log"; }

// Everything before the last backslash. A path with no backslash comes back whole, because npos as
// the length takes the rest of the string.
std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Adds the thread's last error code, as it stands when Fail runs, to `what`, and returns false so
// callers can write `return Fail(...)`. A null `error` is allowed.
bool Fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}

bool CopyInto(const std::string& from, const std::string& to, std::string* error) {
  // Creates the target folder chain first, because CopyFileA does not create folders.
  if (!MakeFolders(Folder(to))) return Fail(error, "cannot create the folder of " + to);
  // The source may be a Unix path, so it is turned into a Z: path. FALSE lets an earlier copy be
  // overwritten.
  if (CopyFileA(WindowsPath(from).c_str(), to.c_str(), FALSE) == FALSE) return Fail(error, "cannot copy " + from + " to " + to);
  return true;
}

// Quotes a path so that spaces in it, as in the Program Files path, stay in one command-line
// argument.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Delays {3000, 2000} for service "X" give "3000 2000 C:\korvane-demo\logs\X.log".
std::string DelaysAndLog(const Delays& delays, const char* name) {
  return std::to_string(delays.startMs) + " " + std::to_string(delays.stopMs) + " " + LogPath(name);
}

// What SQL Server setup puts after the program: -s and the instance name,
// which is the service's without MSSQL$ (MSSQLSERVER for the default one).
std::string InstanceArgument(const std::string& service) {
  // "MSSQL$SQLEXPRESS" gives "-sSQLEXPRESS"; a name without the prefix, such as "MSSQLSERVER",
  // gives "-sMSSQLSERVER".
  const std::string named = "MSSQL$";
  return "-s" + (service.compare(0, named.size(), named) == 0 ? service.substr(named.size()) : service);
}

// What the service manager starts: the program and, but for the listener,
// its delays and log file on the command line.
std::string ImagePath(ServiceIndex which, const Delays& delays) {
  const char* name = Machine().serviceNames[which];
  const std::string arguments = " " + DelaysAndLog(delays, name);
  // Each ServiceIndex has a case; the empty string after the switch is returned only for a value
  // outside them.
  switch (which) {
    case kSqlServer:
    case kSqlExpress:
      return Quoted(kSqlProgram) + " " + InstanceArgument(name) + arguments;
    case kListener:
      return Machine().listenerImagePath;
    case kDatabase:
      return DatabaseProgram() + arguments;
  }
  return std::string();
}

bool WriteListenerArguments(const Delays& delays) {
  // One line ended by CR LF: start delay, stop delay and log path, in the same order DelaysAndLog
  // uses for the other services.
  return WriteBytes(ListenerArguments(), std::to_string(delays.startMs) + " " + std::to_string(delays.stopMs) + " " +
                                            LogPath(Machine().serviceNames[kListener]) + "\r\n");
}

}  // namespace

std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

namespace {

bool InstallMoreService(const MoreService& more, std::string* error) {
  Manager manager;
  if (manager.get() == nullptr) return Fail(error, "cannot open the service manager");
  // Built as program, the layout's own arguments if any, then delays and log path, so the shape
  // matches the one ImagePath gives the main services.
  std::string imagePath = Quoted(more.program) + " ";
  if (more.arguments[0] != '\0') imagePath += std::string(more.arguments) + " ";
  imagePath += DelaysAndLog(kMoreServiceDelays, more.name);
  // lpDependencies: a list of names, each ended by a zero, and an empty one.
  const std::string dependencies = more.dependsOn != nullptr ? std::string(more.dependsOn) + '\0' : std::string();
  // Display name and service name are the same. SERVICE_ERROR_IGNORE keeps a failed start of this
  // service from being treated as a boot error.
  SC_HANDLE service = CreateServiceA(manager.get(), more.name, more.name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     more.startType, SERVICE_ERROR_IGNORE, imagePath.c_str(), nullptr, nullptr,
                                     more.dependsOn != nullptr ? dependencies.c_str() : nullptr, nullptr, nullptr);
  if (service == nullptr) return Fail(error, std::string("cannot create the service ") + more.name);
  CloseServiceHandle(service);
  return true;
}

}  // namespace

// Stops at the first failure, so a failure can leave the machine partly installed. An install that
// runs to the end removes every earlier service of the layout first, so running it twice gives the
// same machine.
bool InstallServices(const Programs& programs, const Delays (&delays)[4], std::string* error) {
  // Dependents first: an Agent goes before its instance.
  const std::vector<const char*> services = LayoutServices();
  // LayoutServices lists the main services first and the further ones after them, so walking it
  // backwards removes services that depend on others before the services they depend on.
  for (auto name = services.rbegin(); name != services.rend(); ++name)
    if (!RemoveService(*name)) return Fail(error, std::string("cannot remove the earlier service ") + *name);
  // One test service program stands in for the SQL program, the database program and every further
  // service; only the listener gets a program of its own.
  if (!CopyInto(programs.testService, kSqlProgram, error) || !CopyInto(programs.testService, DatabaseProgram(), error) ||
      !CopyInto(programs.listenerStandIn, ListenerProgram(), error))
    return false;
  for (const MoreService& more : Machine().moreServices)
    if (!CopyInto(programs.testService, more.program, error)) return false;
  // Skipped when no pausable program is given, as in the command-line install, which passes an
  // empty string.
  if (!programs.pausableService.empty() && !CopyInto(programs.pausableService, kPausableProgram, error)) return false;
  if (!MakeFolders(kLogFolder)) return Fail(error, "cannot create the log folder");
  // delays is indexed by ServiceIndex, so delays[i] belongs to serviceNames[i].
  for (int i = 0; i < 4; ++i)
    if (!InstallService(static_cast<ServiceIndex>(i), delays[i], error)) return false;
  // Created after the four main services because a further service may name one of them in
  // dependsOn.
  for (const MoreService& more : Machine().moreServices)
    if (!InstallMoreService(more, error)) return false;
  return true;
}

// The four main names in ServiceIndex order, then the further services in layout order. Install,
// start, remove and ClearLogs all rely on this order.
std::vector<const char*> LayoutServices() {
  std::vector<const char*> names(std::begin(Machine().serviceNames), std::end(Machine().serviceNames));
  for (const MoreService& more : Machine().moreServices) names.push_back(more.name);
  return names;
}

bool StartLayoutServices(DWORD timeoutMs, std::string* error) {
  for (const char* name : LayoutServices()) {
    bool disabled = false;
    // Only a further service can count as disabled here; the four main ones are always started.
    for (const MoreService& more : Machine().moreServices)
      disabled = disabled || (std::string(more.name) == name && more.startType == SERVICE_DISABLED);
    // StartAndWait returns quickly when the service already runs, so this also serves after a
    // prefix restart that has already started the automatic services.
    if (disabled || StartAndWait(name, timeoutMs)) continue;
    // The listener stops again when its files name a host it cannot listen
    // on, as on the server before the repair: that is the machine's state.
    if (name == std::string(Machine().serviceNames[kListener]) && ExitCodeOf(name) != 0) continue;
    if (error != nullptr) *error = std::string(name) + " did not start";
    return false;
  }
  return true;
}

bool InstallService(ServiceIndex which, const Delays& delays, std::string* error) {
  const char* name = Machine().serviceNames[which];
  // Removing first lets CreateServiceA succeed when a service of this name was left from an
  // earlier layout.
  if (!RemoveService(name)) return Fail(error, std::string("cannot remove the earlier service ") + name);
  if (which == kListener && !WriteListenerArguments(delays))
    return Fail(error, "cannot write the listener's arguments");
  Manager manager;
  if (manager.get() == nullptr) return Fail(error, "cannot open the service manager");
  const std::string imagePath = ImagePath(which, delays);
  // The SQL services take their start type from the layout, indexed by ServiceIndex, so a layout
  // can set them to demand start or disabled; the listener and the database always start
  // automatically.
  const DWORD startType = which == kSqlServer || which == kSqlExpress ? Machine().sqlStartTypes[which] : SERVICE_AUTO_START;
  SC_HANDLE service = CreateServiceA(manager.get(), name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     startType, SERVICE_ERROR_IGNORE, imagePath.c_str(), nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
  if (service == nullptr) return Fail(error, std::string("cannot create the service ") + name);
  CloseServiceHandle(service);
  return true;
}

// Recreates SQLSERVERAGENT as a test service that depends on the layout's kSqlServer service. It
// is not part of LayoutServices, so only ClearLogs touches its log.
bool InstallAgent(const Delays& delays, std::string* error) {
  if (!RemoveService(kAgentName)) return Fail(error, "cannot remove the earlier SQLSERVERAGENT");
  Manager manager;
  if (manager.get() == nullptr) return Fail(error, "cannot open the service manager");
  const std::string imagePath = Quoted(kSqlProgram) + " " + DelaysAndLog(delays, kAgentName);
  // lpDependencies: a list of names, each ended by a zero, and an empty one.
  const std::string dependencies = std::string(Machine().serviceNames[kSqlServer]) + '\0';
  SC_HANDLE service = CreateServiceA(manager.get(), kAgentName, "SQL Server Agent (MSSQLSERVER)", SERVICE_ALL_ACCESS,
                                     SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_IGNORE,
                                     imagePath.c_str(), nullptr, nullptr, dependencies.c_str(), nullptr, nullptr);
  if (service == nullptr) return Fail(error, "cannot create the service SQLSERVERAGENT");
  CloseServiceHandle(service);
  return true;
}

// Switches a service's program in place: the pausable program takes only the log path, and
// switching back rebuilds the usual image path from `delays`. Every other setting stays as it is
// through SERVICE_NO_CHANGE, and the service manager uses the new program from the service's next
// start on.
bool UsePausableProgram(ServiceIndex which, bool pausable, const Delays& delays, std::string* error) {
  const char* name = Machine().serviceNames[which];
  Service service(name);
  if (service.get() == nullptr) return Fail(error, std::string("cannot open the service ") + name);
  const std::string imagePath = pausable ? Quoted(kPausableProgram) + " " + LogPath(name) : ImagePath(which, delays);
  if (ChangeServiceConfigA(service.get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, imagePath.c_str(),
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == FALSE)
    return Fail(error, std::string("cannot change the program of ") + name);
  return true;
}

// True when the service is gone, including when it never existed. A running service is stopped
// first, because a service that is still running stays in the service manager after it is marked
// for deletion.
bool RemoveService(const char* name) {
  {
    Service service(name);
    // The last error comes from OpenServiceA, or from OpenSCManagerA when the manager could not be
    // opened; only a missing service counts as success.
    if (service.get() == nullptr) return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    if (StateOf(name) != SERVICE_STOPPED && !StopAndWait(name, kStopWaitMs)) return false;
    if (DeleteService(service.get()) == FALSE) return false;
  }
  // Deleted once the last handle is closed.
  for (int i = 0; i < 100; ++i) {
    Service again(name);
    if (again.get() == nullptr) return true;
    Sleep(50);
  }
  return false;
}

// Returns the current SERVICE_* state, or 0 when the service does not exist or five tries in a row
// failed. 0 is never a real state, because the states start at SERVICE_STOPPED = 1.
DWORD StateOf(const char* name) {
  // Wine's service manager now and then fails a call when the machine is
  // busy; only a service that does not exist counts as none.
  for (int attempt = 0;; ++attempt) {
    {
      Service service(name);
      SERVICE_STATUS status{};
      if (service.get() != nullptr && QueryServiceStatus(service.get(), &status) != FALSE) return status.dwCurrentState;
      // After the fifth failed try (attempt 4), the call gives up rather than looping forever.
      if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST || attempt == 4) return 0;
    }
    Sleep(20);
  }
}

bool WaitForState(const char* name, DWORD state, DWORD timeoutMs) {
  // Unsigned subtraction of tick counts stays right even when GetTickCount wraps around.
  const DWORD begin = GetTickCount();
  for (;;) {
    if (StateOf(name) == state) return true;
    if (GetTickCount() - begin >= timeoutMs) return false;
    Sleep(20);
  }
}

// True once the service runs. False when it cannot be opened or started, stops again, or is not
// running after timeoutMs.
bool StartAndWait(const char* name, DWORD timeoutMs) {
  if (StateOf(name) == SERVICE_RUNNING) return true;
  Service service(name);
  if (service.get() == nullptr) return false;
  // Already running counts as started; the service can get there between the state check above and
  // this call.
  if (StartServiceA(service.get(), 0, nullptr) == FALSE && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
    return false;
  // A service that stops again on its way (the listener that cannot listen)
  // is not waited for: stopped once it was seen starting, or still stopped
  // after two seconds.
  const DWORD begin = GetTickCount();
  bool seenStarting = false;
  for (;;) {
    const DWORD state = StateOf(name);
    if (state == SERVICE_RUNNING) return true;
    // Any state other than stopped, such as start pending, shows that the start was taken up.
    if (state != SERVICE_STOPPED) seenStarting = true;
    const DWORD waited = GetTickCount() - begin;
    // A stop seen after the service started means it ended on its own. A stop that lasts two
    // seconds covers a service that stopped between two polls. In both cases the function fails at
    // once rather than waiting out a 60 s timeout.
    if (state == SERVICE_STOPPED && (seenStarting || waited >= 2000)) return false;
    if (waited >= timeoutMs) return false;
    Sleep(20);
  }
}

// The service-specific code that a service reports when it stops with
// ERROR_SERVICE_SPECIFIC_ERROR, such as the listener's TNS code that Install prints; 0 in every
// other case, including when the service cannot be queried.
DWORD ExitCodeOf(const char* name) {
  Service service(name);
  SERVICE_STATUS status{};
  if (service.get() == nullptr || QueryServiceStatus(service.get(), &status) == FALSE) return 0;
  return status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR ? status.dwServiceSpecificExitCode : 0;
}

bool StopAndWait(const char* name, DWORD timeoutMs) {
  const DWORD state = StateOf(name);
  if (state == SERVICE_STOPPED) return true;
  // A service still starting accepts no stop yet.
  if (state == SERVICE_START_PENDING && !WaitForState(name, SERVICE_RUNNING, timeoutMs)) return false;
  // A service already stopping is only waited for. The result of the stop control is not checked,
  // because the final wait for SERVICE_STOPPED decides the outcome.
  if (state != SERVICE_STOP_PENDING) {
    Service service(name);
    SERVICE_STATUS status{};
    if (service.get() == nullptr) return false;
    ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
  }
  return WaitForState(name, SERVICE_STOPPED, timeoutMs);
}

// Sends any control code, such as pause or continue. False when the service cannot be opened or
// the service manager rejects the control.
bool Control(const char* name, DWORD control) {
  Service service(name);
  SERVICE_STATUS status{};
  return service.get() != nullptr && ControlService(service.get(), control, &status) != FALSE;
}

std::string LogOf(const char* name) {
  // Written in text mode: CR LF line ends.
  std::string log;
  // A missing log reads as empty, so a service that has not written yet gives "".
  for (char c : ReadBytes(LogPath(name)))
    if (c != '\r') log += c;
  return log;
}

std::string RequestLog() {
  std::string log;
  for (char c : ReadBytes(std::string(kLogFolder) + "\\requests.log"))
    if (c != '\r') log += c;
  return log;
}

void ClearLogs() {
  // Files that are already gone make DeleteFileA fail, which is ignored, so clearing twice does no
  // harm.
  for (const char* name : LayoutServices()) DeleteFileA(LogPath(name).c_str());
  DeleteFileA(LogPath(kAgentName).c_str());
  DeleteFileA((std::string(kLogFolder) + "\\requests.log").c_str());
}

// Reads the whole file in 4 KB chunks. *ok stays false when the file cannot be opened or a read
// fails; an existing empty file gives "" with *ok true.
std::string ReadBytes(const std::string& path, bool* ok) {
  if (ok != nullptr) *ok = false;
  std::string bytes;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (ok != nullptr) *ok = !failed;
  return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  // "wb" truncates any earlier content and writes the bytes unchanged, so CR LF line ends pass
  // through as given.
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closes even after a short write. True only when every byte was written and the close, which
  // flushes the buffer, succeeded.
  return std::fclose(out) == 0 && written;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Deletes a file or a whole folder tree; every failure is ignored, and a path that does not exist
// is left alone.
void RemoveTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Clears read-only and other attributes, which would otherwise make DeleteFileA fail.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // "." and ".." are skipped, since recursing into them would climb out of the tree or loop on
      // the same folder.
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(search, &found) != FALSE);
    FindClose(search);
  }
  // The folder is removed last, once its contents are gone, because RemoveDirectoryA only removes
  // empty folders.
  RemoveDirectoryA(path.c_str());
}

// Creates the folder and any missing parents. For "C:\a\b" it recurses to "C:\a"; there the
// backslash sits at index 2, so the recursion stops and does not try to create the drive root
// "C:".
bool MakeFolders(const std::string& path) {
  if (IsFolder(path)) return true;
  const std::size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos && slash > 2 && !MakeFolders(path.substr(0, slash))) return false;
  // A folder that another caller has just created counts as success.
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE || IsFolder(path);
}

bool WriteConfig(const std::string& listenerOra, const std::string& tnsnamesOra) {
  const Layout& machine = Machine();
  // The folders are made before either file is written; the && chain stops at the first step that
  // fails.
  return MakeFolders(Folder(machine.listenerOraPath)) && MakeFolders(Folder(machine.tnsnamesOraPath)) &&
         WriteBytes(machine.listenerOraPath, listenerOra) && WriteBytes(machine.tnsnamesOraPath, tnsnamesOra);
}

// Written by InstallOracleSettings only when the layout names a decoyFile; Install prints it as a
// file the listener does not read.
std::string DecoyPath() { return std::string(Machine().oracleHome) + "\\NETWORK\\ADMIN\\listener.ora"; }

namespace {

// A path as Oracle's Windows example writes it in orabasetab: no drive.
std::string WithoutDrive(const char* path) {
  const std::string text = path;
  // "C:\app\db" gives "\app\db"; anything shorter than two characters, or without ':' in second
  // place, is returned unchanged.
  return text.size() >= 2 && text[1] == ':' ? text.substr(2) : text;
}

bool SetText(HKEY key, const char* name, const std::string& value) {
  // The size counts the terminating zero, as REG_SZ data should include it.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// The key a 32-bit Oracle client writes: in the 32-bit registry, which a
// 64-bit Windows keeps under WOW6432Node.
const char kClientKeyParent[] = "SOFTWARE\\ORACLE\\";
// The client key that a layout of this prefix may have written; a layout without a client deletes
// it.
const char kDemoClientKey[] = "KEY_OraClient11g_home1";

bool InstallClientHome(const std::string& filesFolder, std::string* error) {
  const Layout& machine = Machine();
  if (machine.clientKey == nullptr) {
    // Left by another layout in this prefix, it would add a client to this one.
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, (std::string(kClientKeyParent) + kDemoClientKey).c_str(), KEY_WOW64_32KEY, 0);
    return true;
  }
  const std::string path = std::string(kClientKeyParent) + machine.clientKey;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return Fail(error, "cannot create HKLM\\" + path + " (32-bit)");
  const bool written = SetText(key, "ORACLE_HOME", machine.clientHome) &&
                       SetText(key, "ORACLE_HOME_NAME", std::string(machine.clientKey).substr(4));
  RegCloseKey(key);
  if (!written) return Fail(error, "cannot write the values of HKLM\\" + path);
  bool read = false;
  const std::string names = ReadBytes(WindowsPath(filesFolder) + "\\" + machine.clientFile, &read);
  if (!read) return Fail(error, std::string("cannot read ") + machine.clientFile + " in " + filesFolder);
  // The client's tnsnames.ora is written under the client home, apart from the file WriteConfig
  // writes.
  if (!MakeFolders(Folder(ClientTnsnamesPath())) || !WriteBytes(ClientTnsnamesPath(), names))
    return Fail(error, "cannot write " + ClientTnsnamesPath());
  return true;
}

}  // namespace

// "" when the layout has no client home.
std::string ClientTnsnamesPath() {
  const char* home = Machine().clientHome;
  return home != nullptr ? std::string(home) + "\\NETWORK\\ADMIN\\tnsnames.ora" : std::string();
}

bool InstallOracleSettings(const std::string& filesFolder, std::string* error) {
  const Layout& machine = Machine();
  // Only layouts with a home name get the KEY_<homeName> registry key.
  if (machine.homeName != nullptr) {
    const std::string path = std::string("SOFTWARE\\ORACLE\\KEY_") + machine.homeName;
    HKEY key = nullptr;
    // The 64-bit registry, where a 64-bit Oracle installer writes it.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      return Fail(error, "cannot create HKLM\\" + path);
    bool written = SetText(key, "ORACLE_HOME", machine.oracleHome) && SetText(key, "ORACLE_HOME_NAME", machine.homeName);
    if (machine.tnsAdmin != nullptr) written = written && SetText(key, "TNS_ADMIN", machine.tnsAdmin);
    // Removed when the layout sets none, so a TNS_ADMIN left by another layout in this prefix does
    // not stay in effect.
    if (machine.tnsAdmin == nullptr) RegDeleteValueA(key, "TNS_ADMIN");
    RegCloseKey(key);
    if (!written) return Fail(error, "cannot write the values of HKLM\\" + path);
  }
  if (machine.oracleBase != nullptr) {
    const std::string orabasetab = std::string(machine.oracleHome) + "\\install\\orabasetab";
    // Fields are home, base and home name, separated by colons and ended by ":Y:"; for example
    // home "C:\app\db", base "C:\app" and name "H" give "\app\db:\app:H:Y:".
    const std::string line = WithoutDrive(machine.oracleHome) + ":" + WithoutDrive(machine.oracleBase) + ":" +
                             (machine.homeName != nullptr ? machine.homeName : "") + ":Y:\r\n";
    if (!MakeFolders(Folder(orabasetab)) ||
        !WriteBytes(orabasetab, "#orabasetab file is used to track Oracle Home associated with Oracle Base\r\n" + line))
      return Fail(error, "cannot write " + orabasetab);
  }
  // Runs for every layout: a layout with a client writes its key and file, and a layout without
  // one removes the client key.
  if (!InstallClientHome(filesFolder, error)) return false;
  if (machine.decoyFile != nullptr) {
    bool read = false;
    const std::string decoy = ReadBytes(WindowsPath(filesFolder) + "\\" + machine.decoyFile, &read);
    if (!read) return Fail(error, std::string("cannot read ") + machine.decoyFile + " in " + filesFolder);
    if (!MakeFolders(Folder(DecoyPath())) || !WriteBytes(DecoyPath(), decoy)) return Fail(error, "cannot write " + DecoyPath());
  }
  return true;
}

// --- an English Windows ------------------------------------------------------

const wchar_t kWideChineseRunFolder[] = L"C:\\工具\\数据库 Korvane 誠";
const char kChineseRunFolder[] = "C:\\工具\\数据库 Korvane 誠";

bool CopyToolIntoChineseFolder(const std::string& exe, std::string* error) {
  const std::wstring folder = kWideChineseRunFolder;
  // Creates each parent folder in turn. The search starts at index 3 so that it skips the
  // backslash of the drive root; a parent that already exists only makes CreateDirectoryW fail,
  // which is ignored.
  for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  // Widens each byte to one wide character.
  const std::wstring from(exe.begin(), exe.end());
  // The copy is always named korvane.exe, whatever the source file was called, and an earlier copy
  // is overwritten.
  if (CopyFileW(from.c_str(), (folder + L"\\korvane.exe").c_str(), FALSE) == FALSE) {
    *error = "cannot copy " + exe + " into the Chinese run folder: error " + std::to_string(GetLastError());
    return false;
  }
  return true;
}

bool LinkChineseFont(std::string* error) {
  const wchar_t key[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  // file,face; a list of such lines, ended by an empty one.
  const wchar_t link[] = L"wqy-microhei.ttc,WenQuanYi Micro Hei\0";
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    *error = "cannot open FontLink\\SystemLink";
    return false;
  }
  bool done = true;
  // Each face gets the same link. Because `done` stands last in the &&, every face is still
  // written after an earlier write has failed.
  for (const wchar_t* face : {L"Tahoma", L"MS Shell Dlg", L"MS Shell Dlg 2", L"Microsoft Sans Serif", L"Segoe UI"})
    done = RegSetValueExW(opened, face, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(link), sizeof link) ==
               ERROR_SUCCESS &&
           done;
  RegCloseKey(opened);
  if (!done) *error = "cannot write FontLink\\SystemLink";
  return done;
}

}  // namespace demo
