// The service program standing in for the Oracle listener: it listens where
// listener.ora tells it to, and stops when it cannot, as TNSLSNR does.
//
// Oracle registers its listener with the bare program path
// (...\dbhome_1\BIN\TNSLSNR, no arguments). So this program takes the test
// service's "<start ms> <stop ms> <log file>" (the delays, and the log of
// the control codes it receives) from the file beside it with the extension
// .args.
//
// At start (after <start ms>) it finds listener.ora where the listener looks
// for it, first found first taken:
//   1. TNS_ADMIN in the service's Environment value (its registry key);
//   2. TNS_ADMIN in the machine's environment;
//   3. TNS_ADMIN of the home's key HKLM\SOFTWARE\ORACLE\KEY_* (the one whose
//      ORACLE_HOME is this home);
//   4. a read-only home (install\orabasetab): <base>\homes\<name>\network\admin;
//   5. <home>\network\admin,
// where <home> is the parent of this program's folder. It takes the TCP and
// TCPS addresses of the listener the service is named after, resolves each
// HOST and binds and listens on every address it resolves to, at PORT. When
// one cannot be resolved or bound it writes why, with the Winsock error, to
// its listener log and ends the service with a service-specific exit code
// (TNS-12545 for a name, TNS-12542 for an address): the service manager
// shows it stopped. Connections are accepted, logged and closed at once.
//
// The listener log lies where Oracle keeps it:
// <ADR base>\diag\tnslsnr\<host>\<listener>\trace\<listener>.log, the ADR
// base being ADR_BASE_<listener> in listener.ora or the home's ORACLE_BASE;
// with neither, <home>\network\log\<listener>.log.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "listener_addresses.h"
#include "service_program_win.h"

namespace {

constexpr DWORD kCannotResolve = 12545;  // TNS-12545: the host is unknown
constexpr DWORD kCannotListen = 12542;   // TNS-12542: the address is in use
constexpr DWORD kNoConfiguration = 12560;

DWORD startDelay = 0;
DWORD stopDelay = 0;
HANDLE stopRequested = nullptr;
std::string listenerLog;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool SamePath(const std::string& a, const std::string& b) {
  auto bare = [](std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return Lower(path);
  };
  return bare(a) == bare(b);
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolders(const std::string& path) {
  if (path.size() <= 3 || IsFolder(path)) return;
  MakeFolders(Folder(path));
  CreateDirectoryA(path.c_str(), nullptr);
}

std::string ReadFileBytes(const std::string& path, bool* read) {
  *read = false;
  std::string bytes;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
  *read = std::ferror(in) == 0;
  std::fclose(in);
  return bytes;
}

void Log(const std::string& line) {
  if (listenerLog.empty()) return;
  MakeFolders(Folder(listenerLog));
  FILE* log = std::fopen(listenerLog.c_str(), "ab");
  if (log == nullptr) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::fprintf(log, "%04u-%02u-%02u %02u:%02u:%02u.%03u %s\r\n", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute, now.wSecond, now.wMilliseconds, line.c_str());
  std::fclose(log);
}

// A REG_SZ or REG_EXPAND_SZ value (expanded), empty when missing.
std::string RegistryText(HKEY root, const std::string& key, const char* name, REGSAM view = 0) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) return std::string();
  char value[4096] = {0};
  DWORD type = 0, size = sizeof value - 1;
  const bool read = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                        ERROR_SUCCESS &&
                    (type == REG_SZ || type == REG_EXPAND_SZ);
  RegCloseKey(opened);
  if (!read) return std::string();
  if (type == REG_SZ) return value;
  char expanded[4096] = {0};
  const DWORD length = ExpandEnvironmentStringsA(value, expanded, sizeof expanded);
  return length > 0 && length <= sizeof expanded ? std::string(expanded) : std::string(value);
}

// 1. TNS_ADMIN=... among the NAME=value texts of the service's Environment.
std::string ServiceTnsAdmin(const std::string& service) {
  HKEY opened = nullptr;
  const std::string key = "SYSTEM\\CurrentControlSet\\Services\\" + service;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return std::string();
  std::vector<char> value(32768, '\0');
  DWORD type = 0, size = static_cast<DWORD>(value.size() - 2);
  const bool read = RegQueryValueExA(opened, "Environment", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_MULTI_SZ;
  RegCloseKey(opened);
  if (!read) return std::string();
  for (const char* entry = value.data(); *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string text = entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos && Lower(text.substr(0, equals)) == "tns_admin") return text.substr(equals + 1);
  }
  return std::string();
}

// 2. The machine's environment, as the service manager hands it on.
std::string MachineTnsAdmin() {
  return RegistryText(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                      "TNS_ADMIN");
}

// The home's key: the KEY_* under SOFTWARE\ORACLE (the 64-bit registry,
// where a 64-bit Oracle writes it) whose ORACLE_HOME is `home`.
std::string HomeKey(const std::string& home) {
  HKEY oracle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORACLE", 0, KEY_ENUMERATE_SUB_KEYS | KEY_WOW64_64KEY, &oracle) !=
      ERROR_SUCCESS)
    return std::string();
  std::string found;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(oracle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string key = std::string("SOFTWARE\\ORACLE\\") + name;
    if (Lower(name).compare(0, 4, "key_") == 0 &&
        SamePath(RegistryText(HKEY_LOCAL_MACHINE, key, "ORACLE_HOME", KEY_WOW64_64KEY), home)) {
      found = key;
      break;
    }
  }
  RegCloseKey(oracle);
  return found;
}

// install\orabasetab: lines <home>:<base>:<home name>:<Y when read-only>:,
// the paths written without drive letters or with them.
struct BaseTab {
  std::string base;
  std::string homeName;
  bool readOnly = false;
};

BaseTab ReadBaseTab(const std::string& home) {
  BaseTab tab;
  bool read = false;
  const std::string bytes = ReadFileBytes(home + "\\install\\orabasetab", &read);
  const std::string drive = home.size() >= 2 && home[1] == ':' ? home.substr(0, 2) : std::string();
  auto withDrive = [&](const std::string& path) { return path.size() >= 2 && path[1] == ':' ? path : drive + path; };
  std::size_t begin = 0;
  while (read && begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Split at ':' but keep a drive letter ("C:\...") with its path.
    std::vector<std::string> fields(1);
    for (std::size_t at = 0; at < line.size(); ++at) {
      const bool drivePart = line[at] == ':' && fields.back().size() == 1 && at + 1 < line.size() && line[at + 1] == '\\';
      if (line[at] == ':' && !drivePart) {
        fields.emplace_back();
      } else {
        fields.back() += line[at];
      }
    }
    if (fields.size() < 4 || !SamePath(withDrive(fields[0]), home)) continue;
    tab.base = withDrive(fields[1]);
    tab.homeName = fields[2];
    tab.readOnly = fields[3] == "Y" || fields[3] == "y";
  }
  return tab;
}

struct Configuration {
  std::string folder;  // where listener.ora is read
  std::string oracleBase;
};

Configuration FindConfiguration(const std::string& service, const std::string& home) {
  Configuration found;
  const std::string homeKey = HomeKey(home);
  const BaseTab tab = ReadBaseTab(home);
  found.oracleBase = homeKey.empty() ? std::string() : RegistryText(HKEY_LOCAL_MACHINE, homeKey, "ORACLE_BASE", KEY_WOW64_64KEY);
  if (found.oracleBase.empty()) found.oracleBase = tab.base;
  const std::string candidates[] = {
      ServiceTnsAdmin(service),
      MachineTnsAdmin(),
      homeKey.empty() ? std::string() : RegistryText(HKEY_LOCAL_MACHINE, homeKey, "TNS_ADMIN", KEY_WOW64_64KEY),
      tab.readOnly && !tab.base.empty() ? tab.base + "\\homes\\" + tab.homeName + "\\network\\admin" : std::string(),
      home + "\\network\\admin",
  };
  for (const std::string& candidate : candidates) {
    if (!candidate.empty()) {
      found.folder = candidate;
      break;
    }
  }
  return found;
}

std::string ComputerName() {
  char name[256] = {0};
  if (gethostname(name, sizeof name) != 0) return "localhost";
  return name;
}

std::string ListenerLogPath(const std::string& listener, const std::string& adrBase, const std::string& home) {
  const std::string name = Lower(listener);
  if (adrBase.empty()) return home + "\\network\\log\\" + name + ".log";
  std::string base = adrBase;
  while (!base.empty() && base.back() == '\\') base.pop_back();
  return base + "\\diag\\tnslsnr\\" + Lower(ComputerName()) + "\\" + name + "\\trace\\" + name + ".log";
}

std::string Numeric(const sockaddr* address, int length) {
  char host[NI_MAXHOST] = {0};
  char port[NI_MAXSERV] = {0};
  if (getnameinfo(address, length, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  return address->sa_family == AF_INET6 ? "[" + std::string(host) + "]:" + port : std::string(host) + ":" + port;
}

std::vector<SOCKET> listening;
std::vector<WSAEVENT> acceptEvents;

void CloseListening() {
  for (SOCKET socket : listening) closesocket(socket);
  for (WSAEVENT event : acceptEvents) WSACloseEvent(event);
  listening.clear();
  acceptEvents.clear();
}

// Opens every address of listener.ora; 0 when all listen, else the
// service-specific exit code, the reason logged.
DWORD Listen() {
  char program[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  const std::string home = Folder(Folder(program));
  const std::string service = service_program::ServiceName();
  const std::string listener = stand_in::ListenerOfService(service);
  const Configuration configuration = FindConfiguration(service, home);
  const std::string path = configuration.folder + "\\listener.ora";
  bool read = false;
  const std::string text = ReadFileBytes(path, &read);
  std::string adrBase = read ? stand_in::Parameter(text, "ADR_BASE_" + listener) : std::string();
  if (adrBase.empty()) adrBase = configuration.oracleBase;
  listenerLog = ListenerLogPath(listener, adrBase, home);
  Log("Starting " + listener + " of service " + service + ": parameter file " + path);
  if (!read) {
    Log("TNS-12560: cannot read " + path);
    return kNoConfiguration;
  }
  for (const stand_in::Address& address : stand_in::ListenerAddresses(text, listener)) {
    const std::string named = address.host + ":" + address.port;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
    if (resolved != 0 || found == nullptr) {
      Log("TNS-12545: cannot resolve the host " + address.host + " of " + named + " (Winsock error " +
          std::to_string(resolved != 0 ? resolved : WSAHOST_NOT_FOUND) + ")");
      return kCannotResolve;
    }
    for (const addrinfo* one = found; one != nullptr; one = one->ai_next) {
      const std::string where = Numeric(one->ai_addr, static_cast<int>(one->ai_addrlen));
      const SOCKET socket = ::socket(one->ai_family, one->ai_socktype, one->ai_protocol);
      int error = 0;
      if (socket == INVALID_SOCKET) {
        error = WSAGetLastError();
      } else if (bind(socket, one->ai_addr, static_cast<int>(one->ai_addrlen)) != 0 || listen(socket, SOMAXCONN) != 0) {
        error = WSAGetLastError();
        closesocket(socket);
      }
      if (error != 0) {
        Log("TNS-12542: cannot listen on " + where + " (" + named + ", Winsock error " + std::to_string(error) + ")");
        freeaddrinfo(found);
        return kCannotListen;
      }
      const WSAEVENT event = WSACreateEvent();
      WSAEventSelect(socket, event, FD_ACCEPT);
      listening.push_back(socket);
      acceptEvents.push_back(event);
      Log("Listening on " + address.protocol + " " + where + " (" + named + ")");
    }
    freeaddrinfo(found);
  }
  return 0;
}

// Each connection is closed at once, with a reset: the port leaves nothing
// behind that would keep the next start from binding it.
void AcceptAndClose(SOCKET from) {
  for (;;) {
    sockaddr_storage peer{};
    int length = sizeof peer;
    const SOCKET connection = accept(from, reinterpret_cast<sockaddr*>(&peer), &length);
    if (connection == INVALID_SOCKET) return;
    Log("Connection accepted from " + Numeric(reinterpret_cast<const sockaddr*>(&peer), length));
    const linger now{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
    closesocket(connection);
  }
}

void Run() {
  service_program::Report(SERVICE_START_PENDING, 0, startDelay);
  Sleep(startDelay);
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const DWORD failed = Listen();
  if (failed != 0) {
    CloseListening();
    Log("Listener stopped");
    service_program::ReportFailed(failed);
    return;
  }
  service_program::Report(SERVICE_RUNNING, SERVICE_ACCEPT_STOP);
  std::vector<HANDLE> waits{stopRequested};
  waits.insert(waits.end(), acceptEvents.begin(), acceptEvents.end());
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
    const std::size_t which = woken - WAIT_OBJECT_0 - 1;
    if (which >= listening.size()) break;
    WSAResetEvent(acceptEvents[which]);
    // A non-blocking socket since WSAEventSelect: accept until none waits.
    AcceptAndClose(listening[which]);
  }
  CloseListening();
  Log("Listener stopped on request");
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

// <program>.args beside the program: "<start ms> <stop ms> <log file>".
bool ReadArguments(std::string* controlLog) {
  char program[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string path = program;
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && path.find('\\', dot) == std::string::npos) path.resize(dot);
  bool read = false;
  const std::string line = ReadFileBytes(path + ".args", &read);
  if (!read) return false;
  char start[32] = {0}, stop[32] = {0};
  int logAt = 0;
  if (std::sscanf(line.c_str(), "%31s %31s %n", start, stop, &logAt) < 2) return false;
  startDelay = static_cast<DWORD>(std::strtoul(start, nullptr, 10));
  stopDelay = static_cast<DWORD>(std::strtoul(stop, nullptr, 10));
  *controlLog = line.substr(static_cast<std::size_t>(logAt));
  while (!controlLog->empty() && (controlLog->back() == '\r' || controlLog->back() == '\n' || controlLog->back() == ' '))
    controlLog->pop_back();
  return true;
}

}  // namespace

int main() {
  static std::string controlLog;
  if (!ReadArguments(&controlLog)) return 2;
  stopRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return service_program::Run({Run, Control}, controlLog.empty() ? nullptr : controlLog.c_str());
}
