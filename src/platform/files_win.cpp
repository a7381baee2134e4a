// The Win32 side of the platform: files and folders.
#include "platform/platform_win.h"

#include <windows.h>

#include <vector>

#include "platform/platform_calls_win.h"
#include "platform/scoped_handles_win.h"

using namespace win32;

namespace {

// A file time in local time by the rules of its own date; FileTimeToLocalFileTime
// would use today's daylight-saving bias for every date.
CalendarTime LocalCalendarOf(const FILETIME& fileTime) {
  SYSTEMTIME universal{};
  if (FileTimeToSystemTime(&fileTime, &universal) == FALSE) return CalendarTime();
  SYSTEMTIME local{};
  // When the time-zone conversion fails, the UTC date is given; when the file time itself cannot
  // be read, a CalendarTime of all zeros is given.
  if (SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) == FALSE) return CalendarOf(universal);
  return CalendarOf(local);
}

// False for a name GBK cannot hold: the listing leaves it out.
bool EntryOf(const WIN32_FIND_DATAW& found, FolderEntry* entry) {
  // On false the entry's other fields are left as they were; the caller then drops the whole
  // entry.
  if (!NameGbk(found.cFileName, &entry->name)) return false;
  entry->isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry->lastWrite = LocalCalendarOf(found.ftLastWriteTime);
  return true;
}

bool IsDotEntry(const wchar_t* name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }


// How _lopen shares a file, by its OF_SHARE_* bits; compatibility mode is
// what _lopen itself turns into sharing both ways.
DWORD SharingOf(std::int32_t mode) {
  // Bits 0x70 hold the OF_SHARE_* value. OF_SHARE_COMPAT (0) and OF_SHARE_DENY_NONE (0x40) both
  // fall to the default. Example: OF_READ | OF_SHARE_DENY_WRITE (0x20) gives GENERIC_READ with
  // FILE_SHARE_READ.
  switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

DWORD AccessOf(std::int32_t mode) {
  // The low two bits hold the access: OF_READ (0), and also the unused value 3, fall to read
  // access.
  switch (mode & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

}  // namespace

NativeHandle Win32Platform::CallLOpen(ProcAddress proc, const char* path, std::int32_t mode) {
  // _lopen has no wide form: CreateFileW (at `proc`) opens the same file
  // with the same access and sharing.
  const WideName wide(path);
  // A path whose bytes are no GBK never reaches Windows; the caller gets kInvalidHandle, the same
  // value a failed open gives.
  if (!wide.ok) return Refused(kInvalidHandle);
  // OPEN_EXISTING: like _lopen, this never creates a file.
  return ValueOf(As<decltype(&CreateFileW)>(proc)(wide.get(), AccessOf(mode), SharingOf(mode), nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::int32_t Win32Platform::CallReadFile(ProcAddress proc, NativeHandle file, void* buffer, std::uint32_t toRead,
                                         std::uint32_t* read, void* overlapped) {
  // The DWORD* cast depends on std::uint32_t and DWORD having the same size.
  return As<decltype(&ReadFile)>(proc)(HandleOf<HANDLE>(file), buffer, toRead, reinterpret_cast<DWORD*>(read),
                                       static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CallCloseHandle(ProcAddress proc, NativeHandle handle) {
  return As<decltype(&CloseHandle)>(proc)(HandleOf<HANDLE>(handle));
}

NativeHandle Win32Platform::CallCreateFileW(ProcAddress proc, const char* path, std::uint32_t access,
                                            std::uint32_t share, void* security, std::uint32_t disposition,
                                            std::uint32_t attributes, NativeHandle templateFile) {
  const WideName wide(path);
  if (!wide.ok) return Refused(kInvalidHandle);
  return ValueOf(As<decltype(&CreateFileW)>(proc)(wide.get(), access, share, static_cast<SECURITY_ATTRIBUTES*>(security),
                                                  disposition, attributes, HandleOf<HANDLE>(templateFile)));
}

std::int32_t Win32Platform::CallWriteFile(ProcAddress proc, NativeHandle file, const void* buffer,
                                          std::uint32_t toWrite, std::uint32_t* written, void* overlapped) {
  return As<decltype(&WriteFile)>(proc)(HandleOf<HANDLE>(file), buffer, toWrite, reinterpret_cast<DWORD*>(written),
                                        static_cast<OVERLAPPED*>(overlapped));
}

std::int32_t Win32Platform::CreateFolder(TextView path) {
  const WideName wide(path);
  return wide.ok ? CreateDirectoryW(wide.get(), nullptr) : Refused(0);
}

std::int32_t Win32Platform::FlushFile(NativeHandle file) { return FlushFileBuffers(HandleOf<HANDLE>(file)); }

std::int32_t Win32Platform::MoveFileWithFlags(TextView from, TextView to, std::uint32_t flags) {
  const WideName wideFrom(from);
  const WideName wideTo(to);
  return wideFrom.ok && wideTo.ok ? MoveFileExW(wideFrom.get(), wideTo.get(), flags) : Refused(0);
}

std::int32_t Win32Platform::DeleteFileAt(TextView path) {
  const WideName wide(path);
  return wide.ok ? DeleteFileW(wide.get()) : Refused(0);
}

std::uint32_t Win32Platform::GetAttributesOf(TextView path, std::uint32_t* error) {
  const WideName wide(path);
  // The error is read right after the attribute call, so that no later call can overwrite it; it
  // is 0 whenever the attributes are valid.
  const DWORD attributes = wide.ok ? GetFileAttributesW(wide.get()) : Refused(INVALID_FILE_ATTRIBUTES);
  if (error != nullptr) *error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  return attributes;
}

std::int32_t Win32Platform::SetAttributesOf(TextView path, std::uint32_t attributes) {
  const WideName wide(path);
  return wide.ok ? SetFileAttributesW(wide.get(), attributes) : Refused(0);
}

std::uint32_t Win32Platform::MakeTemporaryFile(TextView folder, TextView prefix, Text* name) {
  const WideName wideFolder(folder);
  const WideName widePrefix(prefix);
  if (!wideFolder.ok || !widePrefix.ok) return Refused(0u);
  // GetTempFileNameW writes up to MAX_PATH characters plus the zero, so the buffer holds one more
  // than MAX_PATH.
  wchar_t buffer[MAX_PATH + 1] = {0};
  const UINT unique = GetTempFileNameW(wideFolder.get(), widePrefix.get(), 0, buffer);
  // 0 means Windows made no file, so there is nothing to remove.
  if (unique == 0) return 0;
  Text made;
  if (!NameGbk(buffer, &made)) {
    // Cannot happen for a folder given in GBK; the file is not left behind.
    DeleteFileW(buffer);
    return Refused(0u);
  }
  if (name != nullptr) *name = made;
  return unique;
}

std::int32_t Win32Platform::ReplaceFileKeepingBackup(TextView replaced, TextView replacement, TextView backup,
                                                     std::uint32_t flags, std::uint32_t* error) {
  const WideName wideReplaced(replaced);
  const WideName wideReplacement(replacement);
  const WideName wideBackup(backup);
  const BOOL done = wideReplaced.ok && wideReplacement.ok && wideBackup.ok
                        ? ReplaceFileW(wideReplaced.get(), wideReplacement.get(), wideBackup.get(), flags, nullptr,
                                       nullptr)
                        : Refused(FALSE);
  // The error is read at once and is 0 when the replace succeeded.
  if (error != nullptr) *error = done != FALSE ? 0 : GetLastError();
  return done;
}

std::int32_t Win32Platform::ListFolder(TextView folder, std::vector<FolderEntry>* entries) {
  // Cleared first, so that every failing return leaves `entries` empty.
  entries->clear();
  const WideName wideFolder(folder);
  if (!wideFolder.ok) return Refused(0);
  WideText pattern = wideFolder.text;
  pattern += L"\\*";
  WIN32_FIND_DATAW found{};
  ScopedFind search(FindFirstFileW(pattern.c_str(), &found));
  if (!search) {
    // An existing folder with nothing in it, not even "." (a drive's root).
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return 0;
    const DWORD attributes = GetFileAttributesW(wideFolder.get());
    // Success is reported only when the path is a folder; an existing file with no matches still
    // gives 0.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  }
  do {
    FolderEntry entry;
    // A name GBK cannot hold is none of the program's: left out.
    if (!IsDotEntry(found.cFileName) && EntryOf(found, &entry)) entries->push_back(entry);
  } while (FindNextFileW(search.Get(), &found) != FALSE);
  // The loop ends when FindNextFileW fails, and GetLastError is read right after it. Only
  // ERROR_NO_MORE_FILES means the end was reached; any other error means the listing broke off.
  if (GetLastError() == ERROR_NO_MORE_FILES) return 1;
  // A listing that broke off is thrown away whole, not handed back in part.
  entries->clear();
  return 0;
}

std::int32_t Win32Platform::RemoveFolder(TextView path) {
  const WideName wide(path);
  // RemoveDirectoryW removes only an empty folder; a folder that still holds anything gives 0.
  return wide.ok ? RemoveDirectoryW(wide.get()) : Refused(0);
}

std::uint32_t Win32Platform::DriveTypeOf(TextView root) {
  const WideName wide(root);
  // A name that is no GBK gives DRIVE_UNKNOWN (0), a value the caller already meets for a root
  // that does not exist.
  return wide.ok ? GetDriveTypeW(wide.get()) : Refused(static_cast<UINT>(DRIVE_UNKNOWN));
}
