// The platform seam: every Windows function that the logic of Korvane calls.
//
// The logic above this seam is the same in every build. The Win32 side
// (platform_win.h, defined one file per area) calls the real functions; the
// Linux tests put a simulated Windows behind it. Nothing here includes
// <windows.h> or uses Windows types: handles, addresses and texts are the
// project's own.
//
// Contract for every member:
// - Texts on this side are GBK bytes, in and out, whatever code page the
//   system uses for non-Unicode programs. The Win32 side calls the wide
//   form of each function, named below as it is called (CreateDirectoryW),
//   and converts at the call with code page 936, never the system's
//   (code_page_win.h). A null `const char*` stands for NULL. The simulated
//   Windows of the Linux tests (tests/support) logs each call under the
//   ANSI name the tests were first written against (RegQueryValueExA(...));
//   only those logs keep the A names.
// - Lead bytes: a path or name handed to Windows is walked as Windows walks
//   it, by IsGbkLeadByte (0x81 to 0xFE, code page 936); the text operations
//   of runtime/text.h walk by StartsDoubleByteCharacter (0x80 and up), the
//   rule they have always had, so that positions and matches stay as they
//   were. Only the Win32 side and what converts for it use the first.
// - A name handed back (a path, a folder entry, a registry text, a service
//   or host name) is converted strictly: one that GBK cannot hold is never
//   given shortened or altered. Each member says what it does instead; a
//   listing leaves such an entry out.
// - Other arguments are passed unchanged. Results are the Windows
//   function's own; failure is reported the way that function reports it (a
//   zero handle, -1, a non-zero error code). Nothing here shows a message or
//   throws.
// - A handle returned is owned by the caller, who closes it with the matching
//   member. Returned texts are owned by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/text.h"

// An opaque Windows handle value. 0 is "none"; kInvalidHandle is the -1 that
// _lopen and CreateFileW give on failure.
using NativeHandle = std::uintptr_t;
constexpr NativeHandle kInvalidHandle = static_cast<NativeHandle>(-1);

// What GetFileAttributesW gives on failure, and the error that says the file
// does not exist.
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr std::uint32_t kErrorFileNotFound = 2;

// What GetDriveTypeW gives for a network drive (DRIVE_REMOTE).
constexpr std::uint32_t kDriveRemote = 4;

// The address of a function found by GetProcAddress; 0 when not found.
using ProcAddress = std::uintptr_t;

// A local date and time as Windows gives it (SYSTEMTIME without the weekday
// and the milliseconds): year 1601 and up, month 1 to 12, day 1 to 31, hour
// 0 to 23, minute and second 0 to 59.
struct CalendarTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// What a registry member gives for a text or a key name that GBK cannot
// hold (ERROR_NO_UNICODE_TRANSLATION), and what ExpandEnvironment gives for
// an expansion that GBK cannot hold.
constexpr std::int32_t kErrorNameOutsideGbk = 1113;
constexpr std::uint32_t kExpansionOutsideGbk = 0xFFFFFFFFu;

// One string of a REG_MULTI_SZ value. One that GBK cannot hold is marked,
// and `text` holds only its part before the first character GBK cannot
// hold: enough to tell whose it is ("TNS_ADMIN=..."), never the string
// altered.
struct RegistryString {
  Text text;
  bool outsideGbk = false;
};

// One entry of a folder listing: a file or a folder in it.
struct FolderEntry {
  Text name;               // its own name, without the folder's path
  bool isFolder = false;   // FILE_ATTRIBUTE_DIRECTORY
  CalendarTime lastWrite;  // its last-write time in local time
};

// An IP address of a network adapter: 16 bytes in network order, an IPv4
// address in its IPv4-mapped form ::ffff:a.b.c.d.
using AdapterAddress = std::array<std::uint8_t, 16>;
// An address a name lookup gives, or a connection goes to: the same 16 bytes.
using NetworkAddress = AdapterAddress;

// Winsock's answers that the watch of a repair tells apart.
constexpr std::int32_t kWsaInProgress = 10036;     // WSAEINPROGRESS: a lookup or connect still runs
constexpr std::int32_t kWsaTimedOut = 10060;       // WSAETIMEDOUT
constexpr std::int32_t kWsaConnectRefused = 10061; // WSAECONNREFUSED
constexpr std::int32_t kWsaHostNotFound = 11001;   // WSAHOST_NOT_FOUND
// What BeginNameLookup gives where Windows cannot look a name up in the
// background (Windows 7: no GetAddrInfoExOverlappedResult):
// ERROR_PROC_NOT_FOUND.
constexpr std::int32_t kLookupNotInBackground = 127;

// The seven 32-bit words of a service status block; the current state is
// word 1.
using ServiceStatusWords = std::array<std::uint32_t, 7>;
constexpr std::size_t kCurrentStateWord = 1;

class Platform {
 public:
  virtual ~Platform() = default;

  // --- process -----------------------------------------------------------
  // GetModuleFileNameW(NULL, ...): the executable's full path, however long
  // (a Chinese folder name passes MAX_PATH bytes long before MAX_PATH
  // characters); the empty text when GBK cannot hold it.
  virtual Text ModuleFileName() = 0;
  // SetCurrentDirectoryW(path); its result is not used.
  virtual void SetCurrentFolder(TextView path) = 0;
  // IsDBCSLeadByteEx(936, byte): is the byte a lead byte of GBK. Never the
  // system's code page: under 1252 it would cut 誠 (D5 5C) at its 5C.
  virtual bool IsGbkLeadByte(unsigned char byte) = 0;
  // MessageBoxW(NULL, text, caption, style) for the fatal report; converted
  // without allocating, since the heap may be what failed.
  virtual void ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) = 0;
  // Ends the process at once with the code; exit handlers do not run.
  // Never returns (a simulation may unwind instead).
  virtual void EndProcess(std::int32_t exitCode) = 0;

  // --- libraries ---------------------------------------------------------
  // GetSystemDirectoryW: the Windows system folder, without trailing backslash.
  virtual Text SystemDirectory() = 0;
  // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where present.
  virtual void RestrictLibrarySearchToSystemDirectory() = 0;
  // LoadLibraryW(file): a module handle, or 0.
  virtual NativeHandle LoadLibraryFile(TextView file) = 0;
  // GetProcAddress(module, name): the address, or 0.
  virtual ProcAddress FindExport(NativeHandle module, TextView name) = 0;
  // FreeLibrary(module).
  virtual void ReleaseLibrary(NativeHandle module) = 0;

  // --- functions reached through the function binding --------------------
  // Each calls the function at `proc` (found by FindExport for that function
  // name) with exactly the arguments given and returns its result.
  virtual NativeHandle CallOpenSCManagerW(ProcAddress proc, const char* machine, const char* database,
                                          std::uint32_t access) = 0;
  virtual NativeHandle CallOpenServiceW(ProcAddress proc, NativeHandle manager, const char* name,
                                        std::uint32_t access) = 0;
  virtual std::int32_t CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                          ServiceStatusWords* status) = 0;
  virtual std::int32_t CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) = 0;
  virtual std::int32_t CallStartServiceW(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                         const char** arguments) = 0;
  virtual std::int32_t CallQueryServiceStatus(ProcAddress proc, NativeHandle service,
                                              ServiceStatusWords* status) = 0;
  // The binding resolves the wide forms (OpenSCManagerW, OpenServiceW,
  // StartServiceW, CreateFileW); these convert the names for them. _lopen
  // has no wide form: CallLOpen opens with CreateFileW (at `proc`), for the
  // OF_* mode's access and OF_SHARE_* sharing, an existing file only.
  // Returns kInvalidHandle (-1) on failure.
  virtual NativeHandle CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) = 0;
  virtual std::int32_t CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                                    std::uint32_t* read, void* overlapped) = 0;
  virtual std::int32_t CallCloseHandle(ProcAddress proc, NativeHandle handle) = 0;
  virtual NativeHandle CallCreateFileW(ProcAddress proc, const char* path, std::uint32_t access,
                                       std::uint32_t share, void* security, std::uint32_t disposition,
                                       std::uint32_t attributes, NativeHandle templateFile) = 0;
  virtual void CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source,
                                 std::uint32_t length) = 0;
  virtual std::int32_t CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer,
                                     std::uint32_t toWrite, std::uint32_t* written, void* overlapped) = 0;

  // --- files, called directly --------------------------------------------
  // CreateDirectoryW(path, NULL): non-zero when created.
  virtual std::int32_t CreateFolder(TextView path) = 0;
  // FlushFileBuffers(file): non-zero on success.
  virtual std::int32_t FlushFile(NativeHandle file) = 0;
  // MoveFileExW(from, to, flags): non-zero on success.
  virtual std::int32_t MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) = 0;
  // DeleteFileW(path): non-zero on success.
  virtual std::int32_t DeleteFileAt(TextView path) = 0;
  // GetFileAttributesW(path): the attributes, or kInvalidFileAttributes with
  // GetLastError() in *error (kErrorFileNotFound for a file that does not
  // exist in an existing folder). The error is taken at once, before any
  // other call can overwrite it.
  virtual std::uint32_t GetAttributesOf(TextView path, std::uint32_t* error) = 0;
  // SetFileAttributesW(path, attributes): non-zero on success.
  virtual std::int32_t SetAttributesOf(TextView path, std::uint32_t attributes) = 0;
  // GetTempFileNameW(folder, prefix, 0, buffer of MAX_PATH): creates an empty
  // file with a new unique name in `folder` and puts its full path in *name;
  // the unique number, or 0 when no file could be made.
  virtual std::uint32_t MakeTemporaryFile(TextView folder, TextView prefix, Text* name) = 0;
  // ReplaceFileW(replaced, replacement, backup, flags, NULL, NULL): non-zero
  // on success, else 0 with GetLastError() in *error (1175 to 1177 tell
  // where the files were left).
  virtual std::int32_t ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup,
                                                std::uint32_t flags, std::uint32_t* error) = 0;
  // FindFirstFileW(folder + "\\*"), FindNextFileW to the end, FindClose:
  // what the folder holds, "." and ".." and names GBK cannot hold left out, in the order Windows gives
  // (which no caller may rely on). Each last-write time is turned into local
  // time by the time-zone rules of its own date (FileTimeToSystemTime, then
  // SystemTimeToTzSpecificLocalTime; UTC if that fails), so that a file
  // written in summer keeps its summer hour in winter. Non-zero on success,
  // also for an empty folder; 0 when the folder cannot be listed (missing,
  // not a folder, denied) or the listing breaks off. `entries` is replaced,
  // and left empty on failure.
  virtual std::int32_t ListFolder(TextView folder, std::vector<FolderEntry>* entries) = 0;
  // RemoveDirectoryW(path): non-zero when removed; only an empty folder is.
  virtual std::int32_t RemoveFolder(TextView path) = 0;
  // GetDriveTypeW(root), `root` as "X:\\": kDriveRemote for a network
  // drive (a mapped share); 0 or 1 for a root that does not exist.
  virtual std::uint32_t DriveTypeOf(TextView root) = 0;

  // --- clock -------------------------------------------------------------
  // GetLocalTime: the local date and time now. It may go back (the clock set
  // by hand, a snapshot restored).
  virtual CalendarTime LocalTimeNow() = 0;
  // GetTickCount64: milliseconds since Windows started. Never goes back and
  // is not moved by setting the clock: what elapsed time is measured with.
  virtual std::uint64_t MonotonicMilliseconds() = 0;

  // --- services, called directly -----------------------------------------
  // EnumDependentServicesW(service, state, ...): the names of the services
  // that depend on `service`, directly or through others, in the state asked
  // for (1 SERVICE_ACTIVE, 2 SERVICE_INACTIVE, 3 SERVICE_STATE_ALL), in
  // Windows' order, the reverse of their start order: a dependent comes
  // before every service it depends on. The service handle needs
  // SERVICE_ENUMERATE_DEPENDENTS. A name GBK cannot hold is left out.
  // Non-zero on success; `names` is replaced,
  // and left empty on failure.
  virtual std::int32_t EnumerateDependentServices(NativeHandle service, std::uint32_t state,
                                                  std::vector<Text>* names) = 0;
  // QueryServiceConfigW(service, ...): the services named in the service's
  // lpDependencies, the services it needs running (load-order groups,
  // marked with '+', and names GBK cannot hold are left out). The handle needs SERVICE_QUERY_CONFIG.
  // Non-zero on success; `names` is replaced, and left empty on failure.
  virtual std::int32_t QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) = 0;
  // GetLastError(), asked right after a service call that failed, before any
  // other Windows call: why Windows refused it (1051
  // ERROR_DEPENDENT_SERVICES_RUNNING for a stop while a dependent runs).
  virtual std::uint32_t LastServiceError() = 0;

  // --- registry ----------------------------------------------------------
  // RegOpenKeyExW(root, subKey, 0, access, &key): 0 and *key on success.
  // access may carry KEY_WOW64_64KEY or KEY_WOW64_32KEY to choose the view
  // of HKEY_LOCAL_MACHINE\SOFTWARE that a 32-bit process sees.
  virtual std::int32_t OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                                    NativeHandle* key) = 0;
  // RegQueryValueExW(key, name, NULL, type, data, size): 0 on success.
  // type and data may be null. A text value (REG_SZ, REG_EXPAND_SZ,
  // REG_MULTI_SZ) is given as GBK, its size the GBK size;
  // kErrorNameOutsideGbk when GBK cannot hold it.
  virtual std::int32_t QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type,
                                       unsigned char* data, std::uint32_t* size) = 0;
  // RegQueryValueExW(key, name, ...) of a REG_MULTI_SZ value (a service's
  // Environment), string by string, so that one string GBK cannot hold
  // hides none of the others: 0 and `strings` (see RegistryString) on
  // success; 2 (ERROR_FILE_NOT_FOUND) when there is no such value, 13
  // (ERROR_INVALID_DATA) when it is of another type. `strings` is replaced,
  // and left empty on failure.
  virtual std::int32_t QueryRegistryStrings(NativeHandle key, const char* name,
                                            std::vector<RegistryString>* strings) = 0;
  virtual void CloseRegistryKey(NativeHandle key) = 0;
  // RegEnumKeyExW(key, index, name, &size, NULL, NULL, NULL, NULL) with room
  // for any key name: 0 and *name on success, kErrorNameOutsideGbk for a
  // name GBK cannot hold (the next index goes on), 259 (ERROR_NO_MORE_ITEMS)
  // past the last subkey. The order is the registry's own.
  virtual std::int32_t EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) = 0;
  // ExpandEnvironmentStringsW(source, buffer, size): the size needed,
  // terminating zero included; 0 on failure; kExpansionOutsideGbk when GBK
  // cannot hold the expanded text. buffer may be null when size is 0.
  virtual std::uint32_t ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) = 0;

  // --- Windows Sockets ---------------------------------------------------
  // WSAStartup(version, &data): 0 on success.
  virtual std::int32_t WsaStartup(std::uint16_t version) = 0;
  // The host name (GetHostNameW where Windows has it, else
  // GetComputerNameExW(ComputerNameDnsHostname); not gethostname, which
  // answers in the system's ANSI code page) into buffer: 0, or -1
  // (SOCKET_ERROR), also when GBK cannot hold it.
  virtual std::int32_t GetHostNameCall(char* buffer, std::int32_t length) = 0;
  virtual void WsaCleanup() = 0;

  // --- network adapters --------------------------------------------------
  // GetAdaptersAddresses(AF_UNSPEC, ...) of iphlpapi.dll, which is loaded
  // from the system folder only (LoadLibraryExW with
  // LOAD_LIBRARY_SEARCH_SYSTEM32: it is not a known DLL, and the folder of
  // the elevated executable must never supply it or its dependencies) and
  // released again: every unicast IPv4 and IPv6 address of every adapter,
  // in Windows' order. Non-zero on success, also when there is none; 0 when
  // the library or the function cannot be had or the call fails, which
  // never ends the process. `addresses` is replaced, and left empty on
  // failure.
  virtual std::int32_t ListUnicastAddresses(std::vector<AdapterAddress>* addresses) = 0;

  // --- name lookups and connections --------------------------------------
  // None of these waits: each returns at once, and what runs on is polled.
  // Windows Sockets must have been started. `addresses` is replaced; an
  // IPv4 address comes in its IPv4-mapped form, each address once.
  //
  // GetAddrInfoW(host, NULL, {AF_UNSPEC, SOCK_STREAM}) for a name Windows
  // answers locally, without DNS: this computer's own name, localhost.
  // 0 and the addresses, or the Winsock error (kWsaHostNotFound ...).
  virtual std::int32_t ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses) = 0;
  // GetAddrInfoExW with an OVERLAPPED, for a name that may wait on DNS: 0
  // and *lookup, to be polled and then ended; kLookupNotInBackground where
  // GetAddrInfoExOverlappedResult does not exist; another Winsock error when
  // the lookup failed at once (nothing to end then).
  virtual std::int32_t BeginNameLookup(TextView host, NativeHandle* lookup) = 0;
  // GetAddrInfoExOverlappedResult: kWsaInProgress while the lookup runs; 0
  // and the addresses when it has ended with some; else its error.
  virtual std::int32_t PollNameLookup(NativeHandle lookup, std::vector<NetworkAddress>* addresses) = 0;
  // Gives the lookup up (GetAddrInfoExCancel while it runs). Its OVERLAPPED
  // and result stay alive until Windows has completed it: a cancel may not
  // stop it (Wine's does nothing).
  virtual void EndNameLookup(NativeHandle lookup) = 0;
  // socket(), FIONBIO, connect(address, port): 0 and *socket with the
  // connect under way (or made); else the Winsock error, and no socket.
  virtual std::int32_t BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socket) = 0;
  // select() with a zero timeout on the write and the exception set (a
  // refusal shows in the one on Windows, in the other on Wine), then
  // SO_ERROR: kWsaInProgress while neither is set; 0 when connected; else
  // the error (kWsaConnectRefused ...).
  virtual std::int32_t PollConnect(NativeHandle socket) = 0;
  // closesocket(): at once, nothing sent.
  virtual void CloseSocket(NativeHandle socket) = 0;

  // --- a mutex shared by every session -----------------------------------
  // CreateMutexExW(security, name, 0, SYNCHRONIZE | MUTEX_MODIFY_STATE),
  // not owned: the rights asked for are only those to wait on it and
  // release it, and the security gives exactly those to every interactive
  // user (the INTERACTIVE group), so that a tool of another account in
  // another session can open what this one made. A handle (closed with
  // CloseHandle through the binding), *error then ERROR_ALREADY_EXISTS
  // (183) when the mutex existed and 0 when it is new; or 0 with
  // GetLastError() in *error: ERROR_ACCESS_DENIED (5) when it exists and
  // this account is refused it. Creating an object under Global\ needs no
  // privilege.
  virtual NativeHandle CreateSharedMutex(TextView name, std::uint32_t* error) = 0;
  // WaitForSingleObject(mutex, 0): kWaitObject0 (this thread now owns it),
  // kWaitAbandoned (owns it; the owner before ended without releasing it),
  // kWaitTimeout (another owns it), or kWaitFailed. Never waits.
  virtual std::uint32_t TryToOwnMutex(NativeHandle mutex) = 0;
  // ReleaseMutex(mutex): non-zero when this thread owned it.
  virtual std::int32_t ReleaseOwnedMutex(NativeHandle mutex) = 0;

  // --- display scale -----------------------------------------------------
  // Functions that older Windows lacks are found at run time; each member
  // gives 0 when its function is missing or fails, and the caller falls back
  // to the next (app/display_scale.h).
  // GetDpiForWindow(window) of user32 (Windows 10 1607 and later).
  virtual std::uint32_t DpiOfWindow(NativeHandle window) = 0;
  // GetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
  // MDT_EFFECTIVE_DPI) of shcore.dll (Windows 8.1 and later), loaded from the
  // system folder only.
  virtual std::uint32_t DpiOfMonitorOf(NativeHandle window) = 0;
  // GetDeviceCaps(screen DC, LOGPIXELSX): the system DPI, which every
  // Windows has.
  virtual std::uint32_t SystemDpi() = 0;
  // GetSystemMetricsForDpi(index, dpi) of user32 (Windows 10 1607 and
  // later); where it is missing, GetSystemMetrics(index), which is at the
  // system DPI, scaled to `dpi` (MulDiv). 0 when neither answers.
  virtual std::int32_t SystemMetricForDpi(std::int32_t index, std::uint32_t dpi) = 0;
};

// What TryToOwnMutex gives (WaitForSingleObject's results).
constexpr std::uint32_t kWaitObject0 = 0;
constexpr std::uint32_t kWaitAbandoned = 0x80;
constexpr std::uint32_t kWaitTimeout = 0x102;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;
// The errors CreateSharedMutex reports: ERROR_ACCESS_DENIED and
// ERROR_ALREADY_EXISTS.
constexpr std::uint32_t kMutexRefused = 5;
constexpr std::uint32_t kMutexExisted = 183;

// The platform the program runs on. Installed once at start (or by a test);
// using it before installation is a programming error.
Platform& Sys();
void InstallPlatform(Platform* platform);
