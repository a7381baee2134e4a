/*
 * Simulates a Windows platform for tests. Each Platform override logs a readable line into
 * `calls`, then answers from in-memory state (the registry map, library and export tables, mutex
 * tables, environment, clocks, DPI) or forwards to the service manager, file system and network
 * members, which hold a reference back to this object. File, service and registry handles come
 * from NewHandle and are tracked in openHandles; module and mutex handles take numbers from the
 * same counter but are not tracked there. A call through an export address must use an address
 * FindExport returned for that same name, so a caller has to load the library and look up the
 * export first. Calls that change outside state pass their success to Changed, which can run the
 * test's afterChange hook with the last log line.
 */
#include "support/simulated_windows.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "app/program.h"
#include "runtime/function_binding.h"

namespace {

// Uppercase hex with a 0x prefix, e.g. 260 becomes "0x104"; the 32-byte buffer holds the longest
// 64-bit value ("0x" plus 16 digits plus the terminator).
std::string Hex(std::uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
  return buffer;
}

// A null pointer is logged as a bare NULL, and any other text inside double quotes, so the log
// tells a missing argument from a given one.
std::string Quoted(const char* text) { return text == nullptr ? "NULL" : "\"" + std::string(text) + "\""; }

// Short root names for log lines and for the first part of every registry_ key; every unrecognised
// root maps to "?", so all such roots share one set of keys.
const char* RootName(std::uint32_t root) {
  switch (root) {
    case 0x80000000u: return "HKCR";
    case 0x80000001u: return "HKCU";
    case 0x80000002u: return "HKLM";
    case 0x80000003u: return "HKU";
    case 0x80000005u: return "HKCC";
    default: return "?";
  }
}

}  // namespace

// Only ASCII A–Z change; other bytes, GBK bytes included, pass through, so "C:\\WINDOWS" and
// "c:\\windows" fold to the same key.
std::string FoldCase(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return folded;
}

// The three subsystems take *this in their constructors; the libraries are keyed by
// systemDirectory as it stands here, so a test that changes systemDirectory afterwards must add
// its libraries again itself.
SimulatedWindows::SimulatedWindows() : serviceManager(*this), fileSystem(*this), network(*this) {
  // FindExport returns 0 for any name not listed in a library's set, so the logic can only bind
  // functions named here.
  const std::set<std::string> kernel32 = {"_lopen",       "ReadFile", "CloseHandle", "CreateFileA", "CreateFileW",
                                          "RtlMoveMemory", "WriteFile", "GetModuleFileNameA"};
  const std::set<std::string> advapi32 = {"OpenSCManagerA",     "OpenServiceA",      "ControlService",
                                          "CloseServiceHandle", "StartServiceA",     "QueryServiceStatus",
                                          "OpenSCManagerW",     "OpenServiceW",      "StartServiceW",
                                          "RegOpenKeyExA",      "RegQueryValueExA"};
  AddLibrary(systemDirectory + "\\kernel32.dll", kernel32);
  AddLibrary(systemDirectory + "\\advapi32.dll", advapi32);
  AddLibrary(systemDirectory + "\\gdi32.dll", {"CreateFontIndirectA"});
  AddLibrary(systemDirectory + "\\user32.dll", {"MessageBoxA"});
  AddLibrary(systemDirectory + "\\mpr.dll", {"WNetGetConnectionA"});
  AddLibrary(systemDirectory + "\\shell32.dll", {"ShellExecuteA"});
  // Installed last, once the library table is filled, so any platform call from here on sees the
  // full default setup.
  InstallPlatform(this);
}

SimulatedWindows::~SimulatedWindows() {
  // Each simulated Windows is one run of the process: nothing it bound or
  // set survives into the next test.
  ReleaseBoundLibraries();
  // Bound libraries are released before the program is reset and the platform uninstalled, so
  // their FreeLibrary calls still reach this object.
  ResetProgram();
  InstallPlatform(nullptr);
  // Only handles from NewHandle are counted here; loaded modules and mutex handles are not part of
  // openHandles.
  EXPECT_TRUE(openHandles.empty()) << openHandles.size() << " handle(s) left open";
}

// compare(0, n, prefix) on a call shorter than the prefix compares the whole call with the whole
// prefix and fails, so "Reg" matches "RegCloseKey" but "RegOpenKeyExA" does not match a call
// logged as "Reg".
std::vector<std::string> SimulatedWindows::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
  return matching;
}

void SimulatedWindows::Log(std::string line) { calls.push_back(std::move(line)); }

// With no hook set nothing runs; with an empty log the hook gets an empty string. The hook may
// throw, and callers invoke this after the change has already been made, so a thrown end leaves
// that change in place.
void SimulatedWindows::Changed(bool succeeded) {
  if (succeeded && afterChange) afterChange(calls.empty() ? std::string() : calls.back());
}

// Handles step by 4 from 0x100 (0x100, 0x104, …) and are not reused by this object; modules and
// mutexes draw from the same counter, so no two kinds of handle share a value.
NativeHandle SimulatedWindows::NewHandle() {
  const NativeHandle handle = nextHandle_;
  nextHandle_ += 4;
  openHandles.insert(handle);
  return handle;
}

// A false result has already failed the test; callers then return their own error code instead of
// touching state.
bool SimulatedWindows::ExpectOpen(NativeHandle handle, const char* function) {
  if (openHandles.count(handle) != 0) return true;
  ADD_FAILURE() << function << " given a handle that is not open: " << Hex(handle);
  return false;
}

// Erasing a handle that is not open does nothing.
void SimulatedWindows::Close(NativeHandle handle) { openHandles.erase(handle); }

// The address must be in procs_ and registered under exactly this name: calling ReadFile through
// the address FindExport gave for WriteFile fails.
bool SimulatedWindows::ExpectProc(ProcAddress proc, const char* function) {
  const auto found = procs_.find(proc);
  if (found != procs_.end() && found->second == function) return true;
  ADD_FAILURE() << function << " called through an address that is not its own: " << Hex(proc);
  return false;
}

// --- process ---------------------------------------------------------------

Text SimulatedWindows::ModuleFileName() {
  Log("GetModuleFileNameA(NULL)");
  return Text(moduleFileName);
}

void SimulatedWindows::SetCurrentFolder(TextView path) {
  currentFolder = std::string(path);
  Log("SetCurrentDirectoryA(\"" + currentFolder + "\")");
}

// Lead bytes run 0x81 through 0xFE inclusive; 0x80 and 0xFF are not lead bytes. Unlike most calls
// here, this one logs nothing.
bool SimulatedWindows::IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

void SimulatedWindows::ShowFatalErrorBox(const char* text, const char* caption, std::uint32_t style) {
  // The box is recorded before the log line, and FatalBox copies both texts, so a test can read
  // them after the caller's buffers are gone.
  fatalBoxes.push_back({text, caption, style});
  Log("MessageBoxA(NULL, fatal)");
}

void SimulatedWindows::EndProcess(std::int32_t exitCode) {
  Log("ExitProcess(" + std::to_string(exitCode) + ")");
  // The exception unwinds the caller, so no code after EndProcess runs; a test catches
  // ProcessEnded to read the exit code.
  throw ProcessEnded{exitCode};
}

// --- libraries -------------------------------------------------------------

void SimulatedWindows::AddLibrary(const std::string& path, std::set<std::string> exports) {
  // Adding the same path again, in any letter case, replaces its export set.
  libraries[FoldCase(path)] = std::move(exports);
}

Text SimulatedWindows::SystemDirectory() { return Text(systemDirectory); }

void SimulatedWindows::RestrictLibrarySearchToSystemDirectory() { Log("SetDefaultDllDirectories(SYSTEM32)"); }

// Every request is logged and kept in loadedLibraries, including ones that fail.
NativeHandle SimulatedWindows::LoadLibraryFile(TextView file) {
  const std::string path(file);
  loadedLibraries.push_back(path);
  Log("LoadLibraryA(\"" + path + "\")");
  // A path with no entry in `libraries` fails as LoadLibraryA does, with 0 and no module record.
  if (libraries.count(FoldCase(path)) == 0) return 0;
  // A module already loaded, even one released down to zero references, comes back with its old
  // handle and one more reference.
  for (auto& [handle, module] : modules_) {
    if (FoldCase(module.path) == FoldCase(path)) {
      ++module.references;
      return handle;
    }
  }
  // The new module's handle takes the next handle number but is not put in openHandles.
  const NativeHandle handle = nextHandle_;
  nextHandle_ += 4;
  modules_[handle] = {path, 1};
  return handle;
}

ProcAddress SimulatedWindows::FindExport(NativeHandle module, TextView name) {
  const auto found = modules_.find(module);
  // A module whose references have dropped to zero counts as unloaded.
  if (found == modules_.end() || found->second.references == 0) {
    ADD_FAILURE() << "GetProcAddress on a module that is not loaded";
    return 0;
  }
  const std::string function(name);
  Log("GetProcAddress(\"" + found->second.path + "\", \"" + function + "\")");
  // Export names compare with letter case, unlike library paths.
  if (libraries[FoldCase(found->second.path)].count(function) == 0) return 0;
  // The lookup is by name across all of procs_, so two libraries exporting the same name hand out
  // one address.
  for (const auto& [address, known] : procs_)
    if (known == function) return address;
  // Export addresses count up by 1 from 0x7000, apart from the handle numbers.
  const ProcAddress address = nextProc_++;
  procs_[address] = function;
  return address;
}

// The module record stays at zero references rather than being erased, so a second release fails
// the test and a later load reuses the handle.
void SimulatedWindows::ReleaseLibrary(NativeHandle module) {
  const auto found = modules_.find(module);
  if (found == modules_.end() || found->second.references == 0) {
    ADD_FAILURE() << "FreeLibrary on a module that is not loaded";
    return;
  }
  releasedLibraries.push_back(found->second.path);
  Log("FreeLibrary(\"" + found->second.path + "\")");
  --found->second.references;
}

// --- calls through the binding ----------------------------------------------

NativeHandle SimulatedWindows::CallOpenSCManagerW(ProcAddress proc, const char* machine, const char* database,
                                                  std::uint32_t access) {
  // Each Call* method first checks the address; on a mismatch it returns the call's failure value
  // without reaching the subsystem. The W-named calls forward to the service manager's A-named
  // methods with the same char text.
  if (!ExpectProc(proc, "OpenSCManagerW")) return 0;
  return serviceManager.OpenSCManagerA(machine, database, access);
}
NativeHandle SimulatedWindows::CallOpenServiceW(ProcAddress proc, NativeHandle manager, const char* name,
                                                std::uint32_t access) {
  if (!ExpectProc(proc, "OpenServiceW")) return 0;
  return serviceManager.OpenServiceA(manager, name, access);
}
std::int32_t SimulatedWindows::CallControlService(ProcAddress proc, NativeHandle service, std::uint32_t control,
                                                  ServiceStatusWords* status) {
  if (!ExpectProc(proc, "ControlService")) return 0;
  const std::int32_t result = serviceManager.ControlService(service, control, status);
  // A control or start counts as an outside change only when it returns nonzero.
  Changed(result != 0);
  return result;
}
std::int32_t SimulatedWindows::CallCloseServiceHandle(ProcAddress proc, NativeHandle handle) {
  if (!ExpectProc(proc, "CloseServiceHandle")) return 0;
  return serviceManager.CloseServiceHandle(handle);
}
std::int32_t SimulatedWindows::CallStartServiceW(ProcAddress proc, NativeHandle service, std::uint32_t argumentCount,
                                                 const char** arguments) {
  if (!ExpectProc(proc, "StartServiceW")) return 0;
  const std::int32_t result = serviceManager.StartServiceA(service, argumentCount, arguments);
  Changed(result != 0);
  return result;
}
std::int32_t SimulatedWindows::CallQueryServiceStatus(ProcAddress proc, NativeHandle service,
                                                      ServiceStatusWords* status) {
  if (!ExpectProc(proc, "QueryServiceStatus")) return 0;
  return serviceManager.QueryServiceStatus(service, status);
}
// These service queries and LastServiceError are plain platform calls, not calls through an export
// address, so no address is checked.
std::int32_t SimulatedWindows::EnumerateDependentServices(NativeHandle service, std::uint32_t state,
                                                          std::vector<Text>* names) {
  return serviceManager.EnumDependentServicesA(service, state, names);
}
std::int32_t SimulatedWindows::QueryServiceDependencies(NativeHandle service, std::vector<Text>* names) {
  return serviceManager.QueryServiceConfigA(service, names);
}
std::uint32_t SimulatedWindows::LastServiceError() { return serviceManager.GetLastError(); }
NativeHandle SimulatedWindows::CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) {
  if (!ExpectProc(proc, "CreateFileW")) return kInvalidHandle;  // _lopen's stand-in
  return fileSystem.LOpen(path, mode);
}
std::int32_t SimulatedWindows::CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                                            std::uint32_t* read, void* overlapped) {
  if (!ExpectProc(proc, "ReadFile")) return 0;
  return fileSystem.ReadFile(file, buffer, toRead, read, overlapped);
}
std::int32_t SimulatedWindows::CallCloseHandle(ProcAddress proc, NativeHandle handle) {
  if (!ExpectProc(proc, "CloseHandle")) return 0;
  // Mutex handles are looked at first, since the file system has no record of them.
  if (mutexHandles_.count(handle) != 0) {
    Log("CloseHandle(mutex " + mutexHandles_[handle] + ")");
    // Closing a mutex this process still owns fails the test, and its entry in mutexOwners_ is
    // kept.
    if (mutexOwners_.count(mutexHandles_[handle]) != 0 && mutexOwners_[mutexHandles_[handle]] == handle)
      ADD_FAILURE() << "a mutex closed while this process still owns it: it stays owned until the thread ends";
    DropMutexHandle(handle);
    return 1;
  }
  // Any other handle is the file system's to close or reject.
  return fileSystem.CloseHandle(handle);
}
NativeHandle SimulatedWindows::CallCreateFileW(ProcAddress proc, const char* path, std::uint32_t access,
                                               std::uint32_t share, void* security, std::uint32_t disposition,
                                               std::uint32_t attributes, NativeHandle templateFile) {
  if (!ExpectProc(proc, "CreateFileW")) return kInvalidHandle;
  const NativeHandle file = fileSystem.CreateFileA(path, access, share, security, disposition, attributes, templateFile);
  // Any handle other than kInvalidHandle counts as a change.
  Changed(file != kInvalidHandle);
  return file;
}
void SimulatedWindows::CallRtlMoveMemory(ProcAddress proc, void* destination, const void* source,
                                         std::uint32_t length) {
  if (!ExpectProc(proc, "RtlMoveMemory")) return;
  Log("RtlMoveMemory(" + std::to_string(length) + ")");
  // memmove allows overlapping ranges, as RtlMoveMemory does; a zero length skips the copy, so
  // null pointers with length 0 never reach memmove.
  if (length != 0) std::memmove(destination, source, length);
}
std::int32_t SimulatedWindows::CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer,
                                             std::uint32_t toWrite, std::uint32_t* written, void* overlapped) {
  if (!ExpectProc(proc, "WriteFile")) return 0;
  const std::int32_t result = fileSystem.WriteFile(file, buffer, toWrite, written, overlapped);
  // The change is judged by bytes written, not by the result: a null `written` or zero bytes
  // counts as no change.
  Changed(written != nullptr && *written != 0);
  return result;
}

// The file calls below convert their TextView arguments to std::string for the file system; those
// that alter files or folders report a nonzero result as a change.
std::int32_t SimulatedWindows::CreateFolder(TextView path) {
  const std::int32_t result = fileSystem.CreateFolder(std::string(path));
  Changed(result != 0);
  return result;
}
std::int32_t SimulatedWindows::FlushFile(NativeHandle file) {
  const std::int32_t result = fileSystem.FlushFile(file);
  Changed(result != 0);
  return result;
}
std::int32_t SimulatedWindows::MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) {
  const std::int32_t result = fileSystem.MoveFileWithFlags(std::string(from), std::string(to), flags);
  Changed(result != 0);
  return result;
}
std::int32_t SimulatedWindows::DeleteFileAt(TextView path) {
  const std::int32_t result = fileSystem.DeleteFileAt(std::string(path));
  Changed(result != 0);
  return result;
}
std::uint32_t SimulatedWindows::GetAttributesOf(TextView path, std::uint32_t* error) {
  // A read-only query, so no change is reported.
  return fileSystem.GetAttributesOf(std::string(path), error);
}
std::int32_t SimulatedWindows::SetAttributesOf(TextView path, std::uint32_t attributes) {
  const std::int32_t result = fileSystem.SetAttributesOf(std::string(path), attributes);
  Changed(result != 0);
  return result;
}
std::uint32_t SimulatedWindows::MakeTemporaryFile(TextView folder, TextView prefix, Text* name) {
  const std::uint32_t unique = fileSystem.MakeTemporaryFile(std::string(folder), std::string(prefix), name);
  // A nonzero unique number means a file was created, which counts as a change.
  Changed(unique != 0);
  return unique;
}
std::int32_t SimulatedWindows::ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup,
                                                        std::uint32_t flags, std::uint32_t* error) {
  const std::int32_t result = fileSystem.ReplaceFileKeepingBackup(std::string(replaced), std::string(replacement),
                                                                  std::string(backup), flags, error);
  Changed(result != 0);
  return result;
}

// A read-only listing, so no change is reported.
std::int32_t SimulatedWindows::ListFolder(TextView folder, std::vector<FolderEntry>* entries) {
  return fileSystem.ListFolder(std::string(folder), entries);
}
std::int32_t SimulatedWindows::RemoveFolder(TextView path) {
  const std::int32_t result = fileSystem.RemoveFolder(std::string(path));
  Changed(result != 0);
  return result;
}
// driveTypes keys may be in any letter case, so each is folded and compared in turn: with {"D:\\",
// 5} a query for "d:\\" gives 5.
std::uint32_t SimulatedWindows::DriveTypeOf(TextView root) {
  const std::string path(root);
  Log("GetDriveTypeW(" + Quoted(path.c_str()) + ")");
  for (const auto& [named, type] : driveTypes)
    if (FoldCase(named) == FoldCase(path)) return type;
  return 3;
}

// localTime moves only when the test moves it, so repeated calls give the same time.
CalendarTime SimulatedWindows::LocalTimeNow() {
  Log("GetLocalTime");
  return localTime;
}

std::uint64_t SimulatedWindows::MonotonicMilliseconds() {
  Log("GetTickCount64");
  return tickCountMs;
}

// --- registry --------------------------------------------------------------

std::string SimulatedWindows::RegistryKeyName(std::uint32_t root, const std::string& key) {
  // Builds the folded registry_ key: root 0x80000002 with "Software\\Tool" gives
  // "hklm\\software\\tool", and an empty key gives the root entry "hklm\\".
  return FoldCase(std::string(RootName(root)) + "\\" + key);
}

// An existing key returns at once, so a parent's subkey list gets no duplicate names.
SimulatedWindows::RegistryKey& SimulatedWindows::MakeRegistryKey(std::uint32_t root, const std::string& key) {
  const std::string full = RegistryKeyName(root, key);
  const auto found = registry_.find(full);
  if (found != registry_.end()) return found->second;
  // Splitting at the last backslash makes "A\\B\\C" first make "A\\B" (and, through it, "A"), then
  // append "C" to its subkeys as written.
  const std::size_t separator = key.rfind('\\');
  if (separator != std::string::npos)
    MakeRegistryKey(root, key.substr(0, separator)).subkeys.push_back(key.substr(separator + 1));
  else
    registry_[RegistryKeyName(root, "")].subkeys.push_back(key);
  // std::map references stay valid across inserts, so the recursive insertions above leave the
  // returned entry usable.
  return registry_[full];
}

void SimulatedWindows::AddRegistryKey(std::uint32_t root, const std::string& key) { MakeRegistryKey(root, key); }

std::string SimulatedWindows::ViewedPath(std::uint32_t root, const std::string& subKey, std::uint32_t access) const {
  constexpr std::uint32_t kWow64Key64 = 0x0100;
  constexpr std::uint32_t kWow64Key32 = 0x0200;
  // The 32-bit view applies when KEY_WOW64_32KEY is set, or when the process is WOW64 and
  // KEY_WOW64_64KEY is not set.
  const bool view32 = (access & kWow64Key32) != 0 || (wow64Process && (access & kWow64Key64) == 0);
  const std::string software = "software\\";
  const std::string folded = FoldCase(subKey);
  // Only HKLM paths starting with "software\\" (any case) that are not already under WOW6432Node
  // and name something after "software\\" are redirected; "Software" alone stays as it is.
  if (!view32 || root != 0x80000002u || folded.compare(0, software.size(), software) != 0 ||
      folded.compare(software.size(), 11, "wow6432node") == 0 || folded.size() == software.size())
    return subKey;
  // The first nine characters keep their original case: "SOFTWARE\\Tool" becomes
  // "SOFTWARE\\WOW6432Node\\Tool".
  return subKey.substr(0, software.size()) + "WOW6432Node\\" + subKey.substr(software.size());
}

void SimulatedWindows::SetRegistryValue(std::uint32_t root, const std::string& key, const std::string& name,
                                        std::uint32_t type, const std::string& data) {
  // Value names are folded, and setting the same name again replaces its type and data.
  MakeRegistryKey(root, key).values[FoldCase(name)] = {type, data};
}

void SimulatedWindows::SetRegistryText(std::uint32_t root, const std::string& key, const std::string& name,
                                       const std::string& text, std::uint32_t type) {
  // Exactly one zero is appended, so "abc" is stored as 4 bytes and a query reports size 4.
  SetRegistryValue(root, key, name, type, text + std::string(1, '\0'));
}

void SimulatedWindows::DenyRegistryKey(std::uint32_t root, const std::string& key) {
  // Making the key also makes its parents, which stay readable.
  MakeRegistryKey(root, key).denied = true;
}

std::int32_t SimulatedWindows::OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                                               NativeHandle* key) {
  Log(std::string("RegOpenKeyExA(") + RootName(root) + ", " + Quoted(subKey) + ", " + Hex(access) + ")");
  // A null subKey opens the root itself.
  const std::string path = ViewedPath(root, subKey == nullptr ? "" : subKey, access);
  const auto found = registry_.find(RegistryKeyName(root, path));
  const bool atRoot = path.empty();
  // The root can be opened even when registry_ has no entry for it; any other missing key gives 2.
  if (!atRoot && found == registry_.end()) return 2;  // ERROR_FILE_NOT_FOUND
  // Existence is checked before denial, so a denied key still reads as present but not openable.
  if (found != registry_.end() && found->second.denied) return 5;  // ERROR_ACCESS_DENIED
  *key = NewHandle();
  // The stored name is the viewed path, so later queries read the redirected key.
  openKeys_[*key] = RegistryKeyName(root, path);
  return 0;
}

std::int32_t SimulatedWindows::QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type,
                                                  unsigned char* data, std::uint32_t* size) {
  Log("RegQueryValueExA(" + Quoted(name) + (data == nullptr ? ", no data)" : ", data)"));
  if (!ExpectOpen(key, "RegQueryValueExA")) return 6;  // ERROR_INVALID_HANDLE
  // operator[] makes an empty entry for a root that was opened without one, so a value query on it
  // reports not found.
  const RegistryKey& opened = registry_[openKeys_[key]];
  const auto value = opened.values.find(FoldCase(name == nullptr ? "" : name));
  if (value == opened.values.end()) return 2;
  // The type is set before the GBK check, so a caller sees it even when the call fails with
  // kErrorNameOutsideGbk.
  if (type != nullptr) *type = value->second.type;
  if (value->second.data.find(kOutsideGbk) != std::string::npos) return kErrorNameOutsideGbk;
  const auto needed = static_cast<std::uint32_t>(value->second.data.size());
  if (data != nullptr) {
    // With no data buffer only the size is reported. Data of 4 bytes into a size of 3 sets size 4
    // and returns 234; a size of 8 copies 4 bytes and sets size 4.
    if (*size < needed) {
      *size = needed;
      return 234;  // ERROR_MORE_DATA
    }
    std::memcpy(data, value->second.data.data(), needed);
  }
  *size = needed;
  return 0;
}

std::int32_t SimulatedWindows::QueryRegistryStrings(NativeHandle key, const char* name,
                                                    std::vector<RegistryString>* strings) {
  Log("RegQueryValueExA(" + Quoted(name) + ", strings)");
  // Cleared before any check, so every failure leaves the list empty.
  strings->clear();
  if (!ExpectOpen(key, "RegQueryValueExA")) return 6;  // ERROR_INVALID_HANDLE
  const RegistryKey& opened = registry_[openKeys_[key]];
  const auto value = opened.values.find(FoldCase(name == nullptr ? "" : name));
  if (value == opened.values.end()) return 2;
  // Only REG_MULTI_SZ is accepted; a REG_SZ value gives 13.
  if (value->second.type != kSimRegMultiSz) return 13;  // ERROR_INVALID_DATA
  // A string holding kOutsideGbk is one GBK cannot hold: its part before it.
  const std::string& data = value->second.data;
  // Splits at zeros and stops at a string that starts with a zero or at the end of the data:
  // "a\0bc\0\0" gives "a" and "bc", and a last string without a terminator is still taken.
  for (std::size_t at = 0; at < data.size() && data[at] != '\0';) {
    std::size_t end = data.find('\0', at);
    if (end == std::string::npos) end = data.size();
    const std::string one = data.substr(at, end - at);
    const std::size_t outside = one.find(kOutsideGbk);
    RegistryString entry;
    entry.outsideGbk = outside != std::string::npos;
    // The kept text is the part before the marker, with outsideGbk set, so the caller knows it is
    // cut short.
    entry.text = Text(one.substr(0, outside).c_str(), outside == std::string::npos ? one.size() : outside);
    strings->push_back(entry);
    at = end + 1;
  }
  return 0;
}

void SimulatedWindows::CloseRegistryKey(NativeHandle key) {
  Log("RegCloseKey");
  // The call is logged even for a bad handle; a handle that is not open fails the test and changes
  // nothing.
  if (!ExpectOpen(key, "RegCloseKey")) return;
  openKeys_.erase(key);
  Close(key);
}

std::int32_t SimulatedWindows::EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) {
  Log("RegEnumKeyExA(" + std::to_string(index) + ")");
  if (!ExpectOpen(key, "RegEnumKeyExA")) return 6;  // ERROR_INVALID_HANDLE
  const std::vector<std::string>& subkeys = registry_[openKeys_[key]].subkeys;
  // An index past the end ends the listing with 259, whatever the order.
  if (index >= subkeys.size()) return 259;  // ERROR_NO_MORE_ITEMS
  *name = subkeys[enumerateBackwards ? subkeys.size() - 1 - index : index];
  // A name holding the marker is cleared and reported as an error, but its index is still used, so
  // the caller can go on with the next index.
  if (name->find(kOutsideGbk) != Text::npos) {
    name->clear();
    return kErrorNameOutsideGbk;
  }
  return 0;
}

std::uint32_t SimulatedWindows::ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) {
  Log("ExpandEnvironmentStringsA(" + Quoted(source) + ", " + std::to_string(size) + ")");
  // A folded copy lets "%Path%" match an entry named "PATH".
  std::map<std::string, std::string> folded;
  for (const auto& [name, value] : environment) folded[FoldCase(name)] = value;
  std::string expanded;
  const std::string text = source;
  for (std::size_t i = 0; i < text.size();) {
    // From a '%' the name runs to the next '%'; a known name replaces the whole reference and
    // scanning resumes after its closing '%'.
    const std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    const auto known = close == std::string::npos ? folded.end() : folded.find(FoldCase(text.substr(i + 1, close - i - 1)));
    if (known != folded.end()) {
      expanded += known->second;
      i = close + 1;
    } else {
      expanded += text[i++];  // an unknown reference stays as written, as on Windows
    }
  }
  if (expanded.find(kOutsideGbk) != std::string::npos) return kExpansionOutsideGbk;
  // The size counts the terminating zero and is returned whether or not anything was copied: an
  // expansion of 4 characters needs 5, so with size 4 nothing is written and 5 comes back.
  const auto needed = static_cast<std::uint32_t>(expanded.size() + 1);
  if (buffer != nullptr && size >= needed) std::memcpy(buffer, expanded.c_str(), needed);
  return needed;
}

// --- Windows Sockets ---------------------------------------------------------

std::int32_t SimulatedWindows::WsaStartup(std::uint16_t version) {
  Log("WSAStartup(" + Hex(version) + ")");
  // A failed start is not counted, so the caller must not pair it with a cleanup.
  if (winsockStartFails) return 10091;  // WSASYSNOTREADY
  ++winsockStarts;
  return 0;
}

std::int32_t SimulatedWindows::GetHostNameCall(char* buffer, std::int32_t length) {
  Log("gethostname(" + std::to_string(length) + ")");
  // Winsock counts as started while starts outnumber cleanups, so nested startups each need their
  // own cleanup.
  if (winsockStarts == winsockCleanups) return -1;  // WSANOTINITIALISED
  // The name needs room for its terminator: "NEWPC" needs 6, so a length of 5 fails.
  if (static_cast<std::int32_t>(hostName.size()) + 1 > length) return -1;  // WSAEFAULT
  std::memcpy(buffer, hostName.c_str(), hostName.size() + 1);
  return 0;
}

void SimulatedWindows::WsaCleanup() {
  Log("WSACleanup");
  ++winsockCleanups;
}

std::int32_t SimulatedWindows::ListUnicastAddresses(std::vector<AdapterAddress>* addresses) {
  Log("GetAdaptersAddresses");
  addresses->clear();
  // A failed lookup returns 0 with an empty list.
  if (adapterLookupFails) return 0;
  for (const std::string& text : adapterAddresses) {
    AdapterAddress address{};
    if (inet_pton(AF_INET, text.c_str(), address.data() + 12) == 1) {
      address[10] = 0xFF;
      address[11] = 0xFF;
    } else if (inet_pton(AF_INET6, text.c_str(), address.data()) != 1) {
      // Text that parses as neither family fails the test and is skipped; the other addresses are
      // still listed.
      ADD_FAILURE() << "not an adapter address: " << text;
      continue;
    }
    addresses->push_back(address);
  }
  return 1;
}

// The name lookup and connection calls go straight to the network simulation, whose time follows
// tickCountMs.
std::int32_t SimulatedWindows::ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses) {
  return network.ResolveLocalName(host, addresses);
}
std::int32_t SimulatedWindows::BeginNameLookup(TextView host, NativeHandle* lookup) {
  return network.BeginNameLookup(host, lookup);
}
std::int32_t SimulatedWindows::PollNameLookup(NativeHandle lookup, std::vector<NetworkAddress>* addresses) {
  return network.PollNameLookup(lookup, addresses);
}
void SimulatedWindows::EndNameLookup(NativeHandle lookup) { network.EndNameLookup(lookup); }
std::int32_t SimulatedWindows::BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socket) {
  return network.BeginConnect(address, port, socket);
}
std::int32_t SimulatedWindows::PollConnect(NativeHandle socket) { return network.PollConnect(socket); }
void SimulatedWindows::CloseSocket(NativeHandle socket) { network.CloseSocket(socket); }
// --- mutexes that every session shares ---------------------------------------

bool SimulatedWindows::MutexOwnedHere(const std::string& name) const { return mutexOwners_.count(name) != 0; }

// Scans this process's handles; names compare with letter case.
bool SimulatedWindows::MutexOpenHere(const std::string& name) const {
  for (const auto& [handle, known] : mutexHandles_)
    if (known == name) return true;
  return false;
}

NativeHandle SimulatedWindows::CreateSharedMutex(TextView name, std::uint32_t* error) {
  const std::string key(name);
  Log("CreateMutexExW(\"" + key + "\")");
  const bool existed = sharedMutexes.count(key) != 0;
  // Refusal applies only to an entry that already exists; it returns 0 with kMutexRefused and
  // makes no handle.
  if (existed && sharedMutexes[key].refusedHere) {
    *error = kMutexRefused;
    return 0;
  }
  // Asking twice fails the test but still hands out a second handle.
  if (MutexOpenHere(key)) ADD_FAILURE() << "the mutex " << key << " asked for again by the process that has it";
  // operator[] makes the entry with every flag false when it is new.
  sharedMutexes[key];
  const NativeHandle handle = nextHandle_;
  nextHandle_ += 4;
  mutexHandles_[handle] = key;
  *error = existed ? kMutexExisted : 0;
  return handle;
}

std::uint32_t SimulatedWindows::TryToOwnMutex(NativeHandle mutex) {
  const auto found = mutexHandles_.find(mutex);
  if (found == mutexHandles_.end()) {
    ADD_FAILURE() << "WaitForSingleObject given a handle that is no mutex of this process: " << Hex(mutex);
    return kWaitFailed;
  }
  const std::string name = found->second;
  Log("WaitForSingleObject(mutex " + name + ", 0)");
  // A second wait by the owner fails the test, and kWaitObject0 is returned, since a recursive
  // mutex would let it through.
  if (mutexOwners_.count(name) != 0) {
    ADD_FAILURE() << "a wait on the mutex " << name << " that this process owns: a mutex is recursive";
    return kWaitObject0;
  }
  SharedMutex& shared = sharedMutexes[name];
  // Owned by another process: the zero-timeout wait times out and no ownership is recorded.
  if (shared.ownedElsewhere) return kWaitTimeout;
  mutexOwners_[name] = mutex;
  // Abandonment is reported once, to the first process that takes the mutex, and ownership is
  // taken either way.
  if (!shared.abandoned) return kWaitObject0;
  shared.abandoned = false;
  return kWaitAbandoned;
}

std::int32_t SimulatedWindows::ReleaseOwnedMutex(NativeHandle mutex) {
  const auto found = mutexHandles_.find(mutex);
  Log("ReleaseMutex(mutex " + (found == mutexHandles_.end() ? Hex(mutex) : found->second) + ")");
  // Returns 0 for an unknown handle or a mutex this process does not own.
  if (found == mutexHandles_.end() || mutexOwners_.count(found->second) == 0) return 0;  // ERROR_NOT_OWNER
  mutexOwners_.erase(found->second);
  return 1;
}

void SimulatedWindows::DropMutexHandle(NativeHandle handle) {
  // The name is copied before the entry is erased, because the erase frees the stored string.
  const std::string name = mutexHandles_[handle];
  mutexHandles_.erase(handle);
  // With no handle left here and none elsewhere the entry goes away with all its flags, so the
  // next create finds nothing and reports no earlier mutex.
  if (!MutexOpenHere(name) && !sharedMutexes[name].openElsewhere) sharedMutexes.erase(name);
}

void SimulatedWindows::EndProcessFromOutside() {
  Log("TerminateProcess");
  // Owned mutexes are marked abandoned before their handles drop, so abandonment outlives only
  // mutexes another process still holds open.
  for (const auto& [name, owner] : mutexOwners_) sharedMutexes[name].abandoned = true;
  mutexOwners_.clear();
  while (!mutexHandles_.empty()) DropMutexHandle(mutexHandles_.begin()->first);
  // Tracking is cleared without close calls, as Windows closes handles itself; loaded modules are
  // left as they are.
  fileSystem.ForgetOpenHandles();
  serviceManager.ForgetOpenHandles();
  openKeys_.clear();
  openHandles.clear();
}

std::uint32_t SimulatedWindows::DpiOfWindow(NativeHandle window) {
  Log("GetDpiForWindow " + std::to_string(window));
  return windowDpi;
}

std::uint32_t SimulatedWindows::DpiOfMonitorOf(NativeHandle window) {
  Log("GetDpiForMonitor " + std::to_string(window));
  return monitorDpi;
}

std::uint32_t SimulatedWindows::SystemDpi() {
  Log("GetDeviceCaps LOGPIXELSX");
  return systemDpi;
}

// Returns 0 after failing the test.
std::int32_t SimulatedWindows::SystemMetricForDpi(std::int32_t index, std::uint32_t dpi) {
  ADD_FAILURE() << "unexpected GetSystemMetricsForDpi " << index << " " << dpi;
  return 0;
}
