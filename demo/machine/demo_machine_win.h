// The demo machine: a Wine prefix made to look like a database server that
// has been given a new host name. SQL Server (MSSQLSERVER, MSSQL$SQLEXPRESS,
// or the named instances of a layout), an Oracle listener whose image path points into an Oracle home, and the
// Oracle database service, all played by the test service program; the
// Oracle home holds NETWORK\ADMIN\listener.ora and tnsnames.ora.
//
// What differs between database servers (service names, Oracle home, where
// the configuration files are) is a layout of the machine (layouts.cpp);
// one layout is in use at a time.
//
// Used by scripts/demo-machine.sh (through demo_machine_main.cpp), by the
// one-repair driver (demo/drive) and by the end-to-end scenarios, which
// rebuild parts of it between scenarios.
// Every function opens and closes its own handles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace demo {

// The four services in the order of the tool's status report.
enum ServiceIndex { kSqlServer, kSqlExpress, kListener, kDatabase };

// A SQL Server service of a layout beyond the two that the status report
// shows: an instance the tool leaves alone, or an instance's Agent. Played
// by the test service program, copied to `program`; started when the
// machine is installed unless it is disabled.
struct MoreService {
  const char* name;
  const char* program;
  const char* arguments;  // before the delays, as SQL Server writes them ("-sOLD2008"), or ""
  DWORD startType;        // SERVICE_AUTO_START, SERVICE_DEMAND_START or SERVICE_DISABLED
  const char* dependsOn;  // the service it needs running (an Agent its instance), or null
};

// How long a service takes to reach running and stopped: long enough that
// the status report shows the pending states.
struct Delays {
  int startMs;
  int stopMs;
};

// A layout of the demo machine.
struct Layout {
  const char* name;         // as korvane_demo_machine --layout takes it
  const char* description;  // one line, for the usage text
  const char* serviceNames[4];  // in the order of ServiceIndex
  const char* oracleHome;
  // The listener's image path as Oracle registers it: the bare program
  // path, no extension, no arguments (the tool derives the configuration
  // folder from it).
  const char* listenerImagePath;
  const char* listenerOraPath;
  const char* tnsnamesOraPath;
  // Files in demo/files put in place as listener.ora and tnsnames.ora (they
  // name the host OLDPC, or an address the computer no longer has).
  const char* listenerFile;
  const char* tnsnamesFile;
  Delays delays[4];
  // Where an Oracle server of today keeps what the listener reads, beyond
  // the home's NETWORK\ADMIN (null where the layout has none):
  // the home's key SOFTWARE\ORACLE\KEY_<homeName> (64-bit registry) with
  // ORACLE_HOME and, when set, TNS_ADMIN;
  const char* homeName = nullptr;
  const char* tnsAdmin = nullptr;
  // a read-only home: install\orabasetab names this ORACLE_BASE, written as
  // Oracle's Windows example writes it, without drive letters;
  const char* oracleBase = nullptr;
  // a file in demo/files left as <home>\NETWORK\ADMIN\listener.ora, which
  // the listener does not read (it must stay as it is).
  const char* decoyFile = nullptr;
  // How the two SQL Server services of the status report start (whatever
  // that is, the machine starts them when it is installed), and the layout's
  // further SQL Server services.
  DWORD sqlStartTypes[2] = {SERVICE_AUTO_START, SERVICE_AUTO_START};
  std::vector<MoreService> moreServices = {};
  // A 32-bit Oracle client home beside the database (null where the layout
  // has none): its key SOFTWARE\ORACLE\<clientKey> in the 32-bit registry
  // with ORACLE_HOME `clientHome`, and the file in demo/files left as
  // <clientHome>\NETWORK\ADMIN\tnsnames.ora (it names OLDPC).
  const char* clientKey = nullptr;
  const char* clientHome = nullptr;
  const char* clientFile = nullptr;
};

// <clientHome>\NETWORK\ADMIN\tnsnames.ora of the layout in use; empty when
// it has no client home.
std::string ClientTnsnamesPath();

// Every layout (layouts.cpp), the first being the one in use until another
// is chosen.
const std::vector<const Layout*>& Layouts();
// The layout in use.
const Layout& Machine();
// Chooses the layout in use by name; false (and no change) when there is
// no such layout.
bool UseLayout(const std::string& name);

extern const char kLogFolder[];

// The built programs, as paths Wine understands (a Unix path is taken as
// drive Z:).
struct Programs {
  std::string testService;       // demo/services/test_service.cpp
  std::string listenerStandIn;   // demo/services/listener_stand_in.cpp
  std::string pausableService;   // demo/services/pausable_service.cpp (may be empty)
};

// "Z:\\..." for "/...": the Unix root is Wine's drive Z:.
std::string WindowsPath(const std::string& path);

// Copies the programs into their places on drive C: and installs the four
// services of the layout in use (stopped; started automatically when the
// prefix boots, as on a database server, unless the layout starts one on
// demand) with `delays`, and the layout's further services, replacing any
// earlier installation. False with `error` set when something could not be done.
bool InstallServices(const Programs& programs, const Delays (&delays)[4], std::string* error);
// Installs one service again, with its program as InstallServices has
// copied it and these delays.
bool InstallService(ServiceIndex which, const Delays& delays, std::string* error);
// Points an installed service at the pausable service program (copied by
// InstallServices when given), or back at its usual program with `delays`.
bool UsePausableProgram(ServiceIndex which, bool pausable, const Delays& delays, std::string* error);
// SQL Server Agent of the default instance: SQLSERVERAGENT, played by the
// test service program, depending on MSSQLSERVER and started automatically,
// as SQL Server setup installs it. Not part of InstallServices: scenarios
// that want it install and remove it.
extern const char kAgentName[];
bool InstallAgent(const Delays& delays, std::string* error);
// Stops (waiting for stopped) and deletes the service; true once it is gone.
bool RemoveService(const char* name);
// Every service of the layout in use: the four, then the further ones.
std::vector<const char*> LayoutServices();
// Starts every service of the layout that is not disabled and waits up to
// `timeoutMs` for each to run. False, naming it in `error`, when one does
// not; but for the listener when it ends with an exit code of its own (its
// files name a host it cannot listen on, as before the repair).
bool StartLayoutServices(DWORD timeoutMs, std::string* error);

// The service manager's state of the service (SERVICE_STOPPED ...), 0 when
// it does not exist (or the manager fails five times in a row).
DWORD StateOf(const char* name);
// Requests and waits up to `timeoutMs` for `state`. True when reached.
// StartAndWait gives up as soon as the service has stopped again.
bool StartAndWait(const char* name, DWORD timeoutMs);
// The service-specific exit code the service last stopped with (the
// listener stand-in's TNS error number: 12545 a host it cannot resolve,
// 12542 an address it cannot listen on); 0 when none.
DWORD ExitCodeOf(const char* name);
bool StopAndWait(const char* name, DWORD timeoutMs);
bool WaitForState(const char* name, DWORD state, DWORD timeoutMs);
// Sends a control code (SERVICE_CONTROL_PAUSE ...); true when handed over.
bool Control(const char* name, DWORD control);

// The control codes the service program received, as its log holds them
// ("control 1\n" per stop); emptied by ClearLogs.
std::string LogOf(const char* name);
// The starts and controls of every service in the order they came
// ("MSSQL$SQL2019 start\n", "SQLSERVERAGENT control 1\n" ...); a start is
// logged when the service program begins to run. Emptied by ClearLogs.
std::string RequestLog();
void ClearLogs();

// Whole-file reads and writes; `ok` false when the file cannot be read.
std::string ReadBytes(const std::string& path, bool* ok = nullptr);
bool WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// Deletes a folder with everything in it (no error when it is missing).
void RemoveTree(const std::string& path);
// Creates every missing folder of `path`.
bool MakeFolders(const std::string& path);

// Puts both configuration files in place with these contents.
bool WriteConfig(const std::string& listenerOra, const std::string& tnsnamesOra);

// Where the layout has them: the home's registry key, install\orabasetab,
// the decoy listener.ora and the client home (its files read from
// `filesFolder`, demo/files); a layout without a client home has its key
// removed, so that every other layout runs as it always has. False
// with `error` set when something could not be done.
bool InstallOracleSettings(const std::string& filesFolder, std::string* error);
// <home>\NETWORK\ADMIN\listener.ora: where the decoy lies.
std::string DecoyPath();

// --- an English Windows (ANSI code page 1252) ------------------------------
// Where the tool is put there: a folder whose name has Chinese characters,
// 誠 (D5 5C in GBK) among them, named in UTF-16 (its GBK form is
// kChineseRunFolder).
extern const wchar_t kWideChineseRunFolder[];
extern const char kChineseRunFolder[];
// Copies `exe` (a Windows path, ASCII) as korvane.exe into that folder,
// made with its parents when missing. False with `error` set on failure.
bool CopyToolIntoChineseFolder(const std::string& exe, std::string* error);
// Windows links a Chinese face to the faces of its dialogs and controls
// (FontLink\SystemLink) under every code page; Wine does so only under a
// Chinese one. Links the Chinese face Linux has (WenQuanYi Micro Hei) to
// them in this prefix, read by every program started after it.
bool LinkChineseFont(std::string* error);

}  // namespace demo
