// A simulated Windows behind the platform seam, for the Linux tests.
//
// It holds a registry with typed values, environment variables, a file
// system, a library loader with chosen exports, a service manager, a host
// name and whether the process is elevated. Constructing one installs it as
// the platform; destroying it uninstalls it and fails the test if any handle
// it gave out is still open.
//
// It fails loudly (ADD_FAILURE) on anything a well-behaved caller never does:
// a handle it did not give out, a call through an address that belongs to
// another function, a library released twice.
//
// Paths and names compare without regard to ASCII case, as on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/simulated_files.h"
#include "support/simulated_network.h"
#include "support/simulated_services.h"

// Thrown by EndProcess so that a test can watch the process end.
struct ProcessEnded {
  std::int32_t exitCode;
};

struct FatalBox {
  std::string text;
  std::string caption;
  std::uint32_t style;
};

// Registry value types.
constexpr std::uint32_t kSimRegSz = 1;
constexpr std::uint32_t kSimRegExpandSz = 2;
constexpr std::uint32_t kSimRegBinary = 3;
constexpr std::uint32_t kSimRegDword = 4;
constexpr std::uint32_t kSimRegMultiSz = 7;

// Lower-cases ASCII letters: the key of every case-blind map here.
std::string FoldCase(const std::string& text);

class SimulatedWindows : public Platform {
 public:
  SimulatedWindows();
  SimulatedWindows(const SimulatedWindows&) = delete;
  SimulatedWindows& operator=(const SimulatedWindows&) = delete;
  ~SimulatedWindows() override;

  // --- what the test sets up -------------------------------------------
  std::string moduleFileName = "C:\\Tools\\korvane.exe";
  std::string systemDirectory = "C:\\windows\\system32";
  bool elevated = true;
  std::string hostName = "NEWPC";
  bool winsockStartFails = false;
  // This computer's unicast addresses, in the order GetAdaptersAddresses
  // gives them: an ordinary server's, with a link-local address. Each must
  // be a valid address. With `adapterLookupFails` the lookup fails, as when
  // iphlpapi.dll cannot be loaded.
  std::vector<std::string> adapterAddresses = {"127.0.0.1", "::1", "fe80::5efe:a00:11", "10.0.0.17"};
  bool adapterLookupFails = false;
  // The display scale as each source reports it; 0 stands for a function
  // this Windows lacks (GetDpiForWindow before Windows 10 1607,
  // GetDpiForMonitor before 8.1) or one that failed.
  std::uint32_t windowDpi = 96;
  std::uint32_t monitorDpi = 96;
  std::uint32_t systemDpi = 96;
  std::map<std::string, std::string> environment;  // name (any case) -> value
  // Stands for characters GBK cannot hold: a registry text, a subkey name
  // or an expanded text holding it is one the Win32 side cannot convert.
  static constexpr const char* kOutsideGbk = "\x01<not GBK>";
  // What GetLocalTime gives, and the time files are written at. It moves
  // only when a test moves it.
  CalendarTime localTime{2026, 12, 12, 16, 30, 45};
  // What GetTickCount64 gives: the one clock of the simulation's elapsed
  // time. SimulatedServiceManager::AdvanceTime moves it, and the services
  // and the network follow it. Far from 0, as on a server that has run a
  // while.
  std::uint64_t tickCountMs = 86'400'000;

  // Registry: root HKEY value, key path, value name.
  void SetRegistryValue(std::uint32_t root, const std::string& key, const std::string& name, std::uint32_t type,
                        const std::string& data);
  // A text value stored with its terminating zero, as Windows stores it.
  void SetRegistryText(std::uint32_t root, const std::string& key, const std::string& name, const std::string& text,
                       std::uint32_t type = kSimRegSz);
  // A key that exists but cannot be opened for reading.
  void DenyRegistryKey(std::uint32_t root, const std::string& key);
  // A key without values. Every key made here, or by setting a value, makes
  // the keys above it too; RegEnumKeyExA lists subkeys in the order they
  // were made (reversed when enumerateBackwards is set, so that a test can
  // show that no choice rests on that order).
  void AddRegistryKey(std::uint32_t root, const std::string& key);
  bool enumerateBackwards = false;
  // The process is 32-bit on 64-bit Windows, as the shipped tool is: an open
  // under HKEY_LOCAL_MACHINE\SOFTWARE without KEY_WOW64_64KEY reads
  // SOFTWARE\WOW6432Node. KEY_WOW64_32KEY reads it whatever this says.
  bool wow64Process = true;

  // GetDriveTypeW by root ("X:\\", any letter case): a drive not named
  // here is a fixed disk (DRIVE_FIXED, 3).
  std::map<std::string, std::uint32_t> driveTypes;

  // Libraries: full path -> exported function names. The constructor puts
  // the six system libraries with their real exports into the system folder.
  std::map<std::string, std::set<std::string>> libraries;  // key: FoldCase(path)
  void AddLibrary(const std::string& path, std::set<std::string> exports);

  // The service manager and the file system; the service and file calls
  // below are theirs.
  SimulatedServiceManager serviceManager;
  SimulatedFileSystem fileSystem;
  // The network; its time moves with the service manager's.
  SimulatedNetwork network;

  // --- what the test observes ------------------------------------------
  std::vector<std::string> calls;  // every seam call, in order, with arguments
  std::vector<std::string> loadedLibraries;  // paths asked of LoadLibraryA
  std::vector<std::string> releasedLibraries;
  std::vector<FatalBox> fatalBoxes;
  std::string currentFolder;
  std::set<NativeHandle> openHandles;  // service, file and registry handles
  int winsockStarts = 0;
  int winsockCleanups = 0;

  // Calls whose log line starts with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  // --- the mutexes that every session shares ---------------------------
  // Object names compare with letter case, as Windows compares them. What
  // another tool (another process) does with one is set here; this
  // process's handles and ownership follow its own calls. The simulation
  // fails the test when the process asks for a mutex it has a handle on
  // already, waits on one it owns (a mutex is recursive, so a second wait
  // would pass for a first), or closes one it still owns.
  struct SharedMutex {
    bool openElsewhere = false;   // another process has a handle on it
    bool ownedElsewhere = false;  // ... and owns it
    bool abandoned = false;       // its owner ended without releasing it
    bool refusedHere = false;     // it exists, and its security refuses this account
  };
  std::map<std::string, SharedMutex> sharedMutexes;
  // This process owns the mutex now; it has a handle on it.
  bool MutexOwnedHere(const std::string& name) const;
  bool MutexOpenHere(const std::string& name) const;

  // --- the tool ended from outside -------------------------------------
  // Called after every call that changes something outside the process
  // and succeeded (a file created, written, flushed, moved, replaced,
  // deleted or given attributes, a folder made or removed, a service
  // control or start), with its log line. It may throw to end the tool
  // right there (a test's stand-in for TerminateProcess or a power cut).
  std::function<void(const std::string&)> afterChange;
  // Windows ends the process: every handle it held is closed without a
  // call, and a mutex it owned becomes abandoned for the processes that
  // still have a handle on it (and is gone when none has).
  void EndProcessFromOutside();

  // --- Platform --------------------------------------------------------
  Text ModuleFileName() override;
  void SetCurrentFolder(TextView path) override;
  bool IsGbkLeadByte(unsigned char byte) override;
  void ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) override;
  void EndProcess(std::int32_t exitCode) override;

  Text SystemDirectory() override;
  void RestrictLibrarySearchToSystemDirectory() override;
  NativeHandle LoadLibraryFile(TextView file) override;
  ProcAddress FindExport(NativeHandle module, TextView name) override;
  void ReleaseLibrary(NativeHandle module) override;

  NativeHandle CallOpenSCManagerW(ProcAddress proc, const char* machine, const char* database,
                                  std::uint32_t access) override;
  NativeHandle CallOpenServiceW(ProcAddress proc, NativeHandle manager, const char* name,
                                std::uint32_t access) override;
  std::int32_t CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                  ServiceStatusWords* status) override;
  std::int32_t CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) override;
  std::int32_t CallStartServiceW(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                 const char** arguments) override;
  std::int32_t CallQueryServiceStatus(ProcAddress proc, NativeHandle service, ServiceStatusWords* status) override;
  NativeHandle CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) override;
  std::int32_t CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                            std::uint32_t* read, void* overlapped) override;
  std::int32_t CallCloseHandle(ProcAddress proc, NativeHandle handle) override;
  NativeHandle CallCreateFileW(ProcAddress proc, const char* path, std::uint32_t access, std::uint32_t share,
                               void* security, std::uint32_t disposition, std::uint32_t attributes,
                               NativeHandle templateFile) override;
  void CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source, std::uint32_t length) override;
  std::int32_t CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer, std::uint32_t toWrite,
                             std::uint32_t* written, void* overlapped) override;

  std::int32_t CreateFolder(TextView path) override;
  std::int32_t FlushFile(NativeHandle file) override;
  std::int32_t MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) override;
  std::int32_t DeleteFileAt(TextView path) override;
  std::uint32_t GetAttributesOf(TextView path, std::uint32_t* error) override;
  std::int32_t SetAttributesOf(TextView path, std::uint32_t attributes) override;
  std::uint32_t MakeTemporaryFile(TextView folder, TextView prefix, Text* name) override;
  std::int32_t ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup, std::uint32_t flags,
                                        std::uint32_t* error) override;
  std::int32_t ListFolder(TextView folder, std::vector<FolderEntry>* entries) override;
  std::int32_t RemoveFolder(TextView path) override;
  std::uint32_t DriveTypeOf(TextView root) override;
  CalendarTime LocalTimeNow() override;
  std::uint64_t MonotonicMilliseconds() override;

  std::int32_t EnumerateDependentServices(NativeHandle service, std::uint32_t state,
                                          std::vector<Text>* names) override;
  std::int32_t QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) override;
  std::uint32_t LastServiceError() override;

  std::int32_t OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                               NativeHandle* key) override;
  std::int32_t QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type, unsigned char* data,
                                  std::uint32_t* size) override;
  std::int32_t QueryRegistryStrings(NativeHandle key, const char* name, std::vector<RegistryString>* strings) override;
  void CloseRegistryKey(NativeHandle key) override;
  std::int32_t EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) override;
  std::uint32_t ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) override;

  std::int32_t WsaStartup(std::uint16_t version) override;
  std::int32_t GetHostNameCall(char* buffer, std::int32_t length) override;
  void WsaCleanup() override;

  std::int32_t ListUnicastAddresses(std::vector<AdapterAddress>* addresses) override;
  std::uint32_t DpiOfWindow(NativeHandle window) override;
  std::uint32_t DpiOfMonitorOf(NativeHandle window) override;
  std::uint32_t SystemDpi() override;
  // The logic never asks for a metric: a call fails the test.
  std::int32_t SystemMetricForDpi(std::int32_t index, std::uint32_t dpi) override;

  std::int32_t ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses) override;
  std::int32_t BeginNameLookup(TextView host, NativeHandle* lookup) override;
  std::int32_t PollNameLookup(NativeHandle lookup, std::vector<NetworkAddress>* addresses) override;
  void EndNameLookup(NativeHandle lookup) override;
  std::int32_t BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socket) override;
  std::int32_t PollConnect(NativeHandle socket) override;
  void CloseSocket(NativeHandle socket) override;
  NativeHandle CreateSharedMutex(TextView name, std::uint32_t* error) override;
  std::uint32_t TryToOwnMutex(NativeHandle mutex) override;
  std::int32_t ReleaseOwnedMutex(NativeHandle mutex) override;

  // --- shared by the parts of the simulation ---------------------------
  NativeHandle NewHandle();
  // Checks that `handle` is open, logging a failure otherwise.
  bool ExpectOpen(NativeHandle handle, const char* function);
  void Close(NativeHandle handle);
  // Checks that `proc` is the address FindExport gave for `function`.
  bool ExpectProc(ProcAddress proc, const char* function);
  void Log(std::string line);
  // Runs afterChange for the last logged call when `succeeded`.
  void Changed(bool succeeded);

 private:
  // This process's mutex handles -> name; the handle that owns each.
  std::map<NativeHandle, std::string> mutexHandles_;
  std::map<std::string, NativeHandle> mutexOwners_;
  void DropMutexHandle(NativeHandle handle);

  struct RegistryValue {
    std::uint32_t type;
    std::string data;
  };
  struct RegistryKey {
    bool denied = false;
    std::map<std::string, RegistryValue> values;  // key: FoldCase(name)
    std::vector<std::string> subkeys;             // names as made, in the order made
  };
  std::map<std::string, RegistryKey> registry_;  // key: FoldCase(root + "\\" + path)
  std::map<NativeHandle, std::string> openKeys_;

  struct LoadedModule {
    std::string path;
    int references = 0;
  };
  std::map<NativeHandle, LoadedModule> modules_;
  std::map<ProcAddress, std::string> procs_;  // address -> function name
  ProcAddress nextProc_ = 0x7000;
  NativeHandle nextHandle_ = 0x100;

  static std::string RegistryKeyName(std::uint32_t root, const std::string& key);
  // The key, made with the keys above it when missing.
  RegistryKey& MakeRegistryKey(std::uint32_t root, const std::string& key);
  // The path a registry open reaches in the view its access flags choose.
  std::string ViewedPath(std::uint32_t root, const std::string& subKey, std::uint32_t access) const;
};
