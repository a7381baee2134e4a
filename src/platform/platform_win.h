// The Win32 side of the platform seam: every member calls the real function.
// Defined by area: process_win.cpp (the process, libraries, clock, fatal
// report), files_win.cpp, services_win.cpp, registry_win.cpp and
// network_win.cpp (sockets, host name, adapters).
// Not final: a Wine test may put a failure Wine cannot produce in front of
// one member and leave the rest real.
#pragma once

#include "platform/platform.h"

class Win32Platform : public Platform {
 public:
  // Starts with MAX_PATH wide characters and doubles the buffer until the path fits, up to 32768
  // (260, 520, … 33280). It returns empty Text if the call fails, the limit is passed, or the path
  // holds a character GBK cannot represent.
  Text ModuleFileName() override;
  void SetCurrentFolder(TextView path) override;
  bool IsGbkLeadByte(unsigned char byte) override;
  // Converts text and caption into static buffers of 2048 and 64 wide characters, so nothing is
  // allocated while showing the box.
  void ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) override;
  void EndProcess(std::int32_t exitCode) override;

  // Returns empty Text when the length is 0, when the directory needs MAX_PATH or more characters,
  // or when it is outside GBK.
  Text SystemDirectory() override;
  // Looks up SetDefaultDllDirectories in kernel32 at run time. Where that export is absent, the
  // call does nothing and the default search order stays.
  void RestrictLibrarySearchToSystemDirectory() override;
  // A name that cannot be widened to UTF-16 is never passed to LoadLibraryW and yields a refused
  // zero handle.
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
  // Calls `proc` as void(void*, const void*, SIZE_T), so `proc` must have exactly that signature.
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

  std::int32_t EnumerateDependentServices(NativeHandle service, std::uint32_t state, std::vector<Text>* names) override;
  std::int32_t QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) override;
  std::uint32_t LastServiceError() override;

  // Sets `*key` to zero before anything else, so it is defined even on failure. `root` is
  // sign-extended through LONG: 0x80000002 becomes 0xFFFFFFFF80000002 on 64-bit, the form of the
  // predefined root handles.
  std::int32_t OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access, NativeHandle* key) override;
  // Non-text types are passed through unchanged. Text types are read as UTF-16 and returned as
  // GBK, with `*size` set to the GBK byte count. With `data` null only that size is returned; a
  // smaller `*size` gives ERROR_MORE_DATA. A name that cannot be widened gives
  // ERROR_FILE_NOT_FOUND.
  std::int32_t QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type, unsigned char* data,
                               std::uint32_t* size) override;
  // Only REG_MULTI_SZ is accepted; any other type gives ERROR_INVALID_DATA. Reading stops at the
  // first empty string. A string that GBK cannot hold is kept as its GBK prefix with `outsideGbk`
  // set.
  std::int32_t QueryRegistryStrings(NativeHandle key, const char* name, std::vector<RegistryString>* strings) override;
  void CloseRegistryKey(NativeHandle key) override;
  // Reads into a 256-character buffer. A key name outside GBK gives kErrorNameOutsideGbk instead
  // of a name.
  std::int32_t EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) override;
  // Returns the GBK bytes needed, including the terminating zero: an expansion to "ab" returns 3.
  // It copies only when `buffer` is non-null and `size` is at least that. It returns 0 on failure
  // and kExpansionOutsideGbk when the expansion is not GBK.
  std::uint32_t ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) override;

  std::int32_t WsaStartup(std::uint16_t version) override;
  std::int32_t GetHostNameCall(char* buffer, std::int32_t length) override;
  void WsaCleanup() override;

  std::int32_t ListUnicastAddresses(std::vector<AdapterAddress>* addresses) override;

  // network_win.cpp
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
  std::uint32_t DpiOfWindow(NativeHandle window) override;
  std::uint32_t DpiOfMonitorOf(NativeHandle window) override;
  std::uint32_t SystemDpi() override;
  std::int32_t SystemMetricForDpi(std::int32_t index, std::uint32_t dpi) override;
};
