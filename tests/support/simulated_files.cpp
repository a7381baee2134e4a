/*
 * Simulates the Windows file calls over in-memory maps. files_ and folders_ are keyed by FoldCase
 * of the path and keep the spelling first used, open_ maps each handle from windows_.NewHandle to
 * a file key and position, and unflushed_ holds files written since their last flush. Set-up
 * methods let a test shape the disk (attributes, held files, denied folders, altered reads, a disk
 * limit), and observers read the state back. Each call method logs itself through windows_.Log
 * first and then applies the refusals Windows would. A handle must be closed with CloseHandle, or
 * dropped by ForgetOpenHandles, before its file can be reopened, moved, replaced or deleted.
 */
#include "support/simulated_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "support/simulated_windows.h"

namespace {

constexpr std::int32_t kOfRead = 0;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kMoveFileReplaceExisting = 0x1;
constexpr std::uint32_t kAttributeReadOnly = 0x1;
constexpr std::uint32_t kAttributeHidden = 0x2;
constexpr std::uint32_t kAttributeSystem = 0x4;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;
constexpr std::uint32_t kAttributeNormal = 0x80;
constexpr std::size_t kMaxPath = 260;  // bytes, the terminating zero included

// Error codes handed back through the error out-parameters of GetAttributesOf and
// ReplaceFileKeepingBackup.
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorFilenameExcedRange = 206;

// An ANSI path that does not fit MAX_PATH with its terminating zero.
bool TooLong(const std::string& path) { return path.size() >= kMaxPath; }

// Formats handles, access masks and flag words for the call log, e.g. 26 as 0x1A; 32 bytes hold
// the longest 64-bit value.
std::string Hex(std::uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
  return buffer;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The folder part of a path: before its last backslash, where the second
// byte of a double-byte character (lead 0x81 to 0xFE) is no backslash.
std::string ParentOf(const std::string& path) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    // A lead byte consumes the byte after it, so a trailing byte equal to a backslash inside a
    // double-byte character never counts as a separator; a lead byte in the last position is taken
    // alone.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\') {
      last = i;
    }
  }
  return last == std::string::npos ? std::string() : path.substr(0, last);
}

}  // namespace

// --- set-up and observation --------------------------------------------------

void SimulatedFileSystem::AddFolder(const std::string& path) {
  // Climbs up to the drive, e.g. C:\app\logs adds C:\app\logs, C:\app and C:, whose parent is
  // empty and ends the loop; emplace leaves a known folder with the spelling it was first made
  // with.
  for (std::string folder = path; !folder.empty(); folder = ParentOf(folder)) folders_.emplace(FoldCase(folder), folder);
}

void SimulatedFileSystem::AddFile(const std::string& path, const std::string& bytes) {
  // Adding an existing file again replaces its bytes and time but keeps its first spelling,
  // attributes, ACL text and held flag.
  AddFolder(ParentOf(path));
  File& file = files_[FoldCase(path)];
  if (file.path.empty()) file.path = path;
  file.bytes = bytes;
  Touch(file);
}

void SimulatedFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
  const auto found = files_.find(FoldCase(path));
  // Each set-up method fails the test and changes nothing when the file is missing, so a misspelt
  // path in a test shows at once.
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file to make read-only: " << path;
    return;
  }
  if (readOnly)
    found->second.attributes |= kAttributeReadOnly;
  else
    found->second.attributes &= ~kAttributeReadOnly;
}

void SimulatedFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file to set attributes on: " << path;
    return;
  }
  found->second.attributes = attributes;
}

void SimulatedFileSystem::SetAclAndStreams(const std::string& path, const std::string& kept) {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file to give an ACL: " << path;
    return;
  }
  found->second.aclAndStreams = kept;
}

void SimulatedFileSystem::HoldOpenElsewhere(const std::string& path, bool held) {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file to hold open: " << path;
    return;
  }
  found->second.heldElsewhere = held;
}

void SimulatedFileSystem::DenyWritesIn(const std::string& folder) {
  // The folder is made as well, so calls in it fail on the denied rights rather than on a missing
  // folder.
  AddFolder(folder);
  deniedFolders_.insert(FoldCase(folder));
}

void SimulatedFileSystem::SetLastWriteTime(const std::string& path, const CalendarTime& time) {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file to set the time of: " << path;
    return;
  }
  found->second.lastWrite = time;
}

// Kept by key alone, without a File, so it also applies to a file that reaches this path later by
// create, move or replace.
void SimulatedFileSystem::AlterReadsOf(const std::string& path) { alteredReads_.insert(FoldCase(path)); }

// Each creation and write stamps the simulated clock; moves and replaces copy File values whole
// and so keep the earlier time.
void SimulatedFileSystem::Touch(File& file) const { file.lastWrite = windows_.localTime; }

bool SimulatedFileSystem::FileExists(const std::string& path) const { return files_.count(FoldCase(path)) != 0; }

bool SimulatedFileSystem::FolderExists(const std::string& path) const { return folders_.count(FoldCase(path)) != 0; }

std::string SimulatedFileSystem::Bytes(const std::string& path) const {
  const auto found = files_.find(FoldCase(path));
  // Observers fail the test on a missing file but still return an empty or zero value so the test
  // can go on.
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file: " << path;
    return std::string();
  }
  return found->second.bytes;
}

std::vector<std::string> SimulatedFileSystem::Files() const {
  std::vector<std::string> paths;
  // Map order is by folded key, so the list comes out sorted case-blind while each entry keeps its
  // first spelling.
  for (const auto& [key, file] : files_) paths.push_back(file.path);
  return paths;
}

std::uint32_t SimulatedFileSystem::Attributes(const std::string& path) const {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file: " << path;
    return 0;
  }
  return found->second.attributes;
}

std::string SimulatedFileSystem::AclAndStreams(const std::string& path) const {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file: " << path;
    return std::string();
  }
  return found->second.aclAndStreams;
}

CalendarTime SimulatedFileSystem::LastWriteTime(const std::string& path) const {
  const auto found = files_.find(FoldCase(path));
  if (found == files_.end()) {
    ADD_FAILURE() << "no such file: " << path;
    return CalendarTime();
  }
  return found->second.lastWrite;
}

std::vector<std::string> SimulatedFileSystem::UnflushedFiles() const {
  std::vector<std::string> paths;
  for (const std::string& key : unflushed_) paths.push_back(files_.at(key).path);
  return paths;
}

void SimulatedFileSystem::TearUnflushedFile(const std::string& path) {
  const std::string key = FoldCase(path);
  if (unflushed_.count(key) == 0) {
    ADD_FAILURE() << "no unflushed file to tear: " << path;
    return;
  }
  std::string& bytes = files_.at(key).bytes;
  // Example: 121 written bytes leave 60; the mark is cleared, so the torn file no longer counts as
  // unflushed.
  bytes.resize(bytes.size() / 2);
  unflushed_.erase(key);
}

void SimulatedFileSystem::ForgetOpenHandles() {
  // Releases each handle in windows_ without logging a CloseHandle, so later calls see the files
  // as free.
  for (const auto& [handle, open] : open_) windows_.Close(handle);
  open_.clear();
}

std::vector<std::string> SimulatedFileSystem::Folders() const {
  std::vector<std::string> paths;
  for (const auto& [key, path] : folders_) paths.push_back(path);
  return paths;
}

bool SimulatedFileSystem::IsOpenHere(const std::string& key) const {
  // Any handle of this process on the key counts, whether opened for reading or writing.
  for (const auto& [handle, open] : open_)
    if (open.key == key) return true;
  return false;
}

bool SimulatedFileSystem::WritableFolder(const std::string& key) const {
  // The key must already be folded; a folder takes changes only if it exists and DenyWritesIn was
  // not called for it.
  return folders_.count(key) != 0 && deniedFolders_.count(key) == 0;
}

std::string SimulatedFileSystem::Describe(NativeHandle handle) const {
  // In the log the invalid handle goes by its Windows name, a file handle by its quoted path, and
  // any other handle in hex.
  if (handle == kInvalidHandle) return "INVALID_HANDLE_VALUE";
  const auto found = open_.find(handle);
  if (found == open_.end()) return Hex(handle);
  return Quoted(files_.at(found->second.key).path);
}

// --- calls -----------------------------------------------------------------

NativeHandle SimulatedFileSystem::LOpen(const char* path, std::int32_t mode) {
  const std::string name = path == nullptr ? std::string() : path;
  windows_.Log("_lopen(" + Quoted(name) + ", " + std::to_string(mode) + ")");
  // Another mode fails the test rather than reporting a Windows error, and gives no handle.
  if (mode != kOfRead) {
    ADD_FAILURE() << "_lopen with a mode other than OF_READ: " << mode;
    return kInvalidHandle;
  }
  const std::string key = FoldCase(name);
  const auto found = files_.find(key);
  // Refused when the file is missing, held by another process, or already open here by any handle.
  if (found == files_.end() || found->second.heldElsewhere || IsOpenHere(key)) return kInvalidHandle;
  const NativeHandle handle = windows_.NewHandle();
  // Read handles start at position 0 and are not writable, so WriteFile on one fails the test.
  open_[handle] = {key, 0, false};
  return handle;
}

std::int32_t SimulatedFileSystem::ReadFile(NativeHandle file, void* buffer, std::uint32_t toRead,
                                           std::uint32_t* read, void* overlapped) {
  windows_.Log("ReadFile(" + Describe(file) + ", " + std::to_string(toRead) + ")");
  if (overlapped != nullptr) ADD_FAILURE() << "ReadFile with an overlapped structure";
  if (read == nullptr) {
    ADD_FAILURE() << "ReadFile without a count (Windows needs one without overlapped I/O)";
    return 0;
  }
  *read = 0;
  // *read is already 0 here, so every failing return leaves a zero count.
  if (file == kInvalidHandle) return 0;  // ERROR_INVALID_HANDLE
  if (!windows_.ExpectOpen(file, "ReadFile")) return 0;
  const auto open = open_.find(file);
  if (open == open_.end()) {
    ADD_FAILURE() << "ReadFile on a handle that is not a file";
    return 0;
  }
  const std::string& bytes = files_.at(open->second.key).bytes;
  // min keeps left at 0 once the position has passed the end, so a read at end of file succeeds
  // with 0 bytes.
  const std::size_t left = bytes.size() - std::min(bytes.size(), open->second.position);
  const std::size_t count = std::min<std::size_t>(left, toRead);
  if (count != 0) std::memcpy(buffer, bytes.data() + open->second.position, count);
  // Only the chunk that reaches the end of the file is altered, so a file read in pieces still has
  // exactly one changed byte; example: abc read whole comes back as abb.
  if (count != 0 && alteredReads_.count(open->second.key) != 0 && open->second.position + count == bytes.size())
    static_cast<char*>(buffer)[count - 1] ^= 0x01;
  open->second.position += count;
  *read = static_cast<std::uint32_t>(count);
  return 1;
}

std::int32_t SimulatedFileSystem::CloseHandle(NativeHandle handle) {
  windows_.Log("CloseHandle(" + Describe(handle) + ")");
  if (handle == kInvalidHandle) return 1;  // the current process's pseudo handle: closing it does nothing
  // Only a handle ExpectOpen accepts is forgotten here and then released in windows_.
  if (!windows_.ExpectOpen(handle, "CloseHandle")) return 0;
  open_.erase(handle);
  windows_.Close(handle);
  return 1;
}

NativeHandle SimulatedFileSystem::CreateFileA(const char* path, std::uint32_t access, std::uint32_t share,
                                              void* security, std::uint32_t disposition, std::uint32_t attributes,
                                              NativeHandle templateFile) {
  const std::string name = path == nullptr ? std::string() : path;
  windows_.Log("CreateFileA(" + Quoted(name) + ", " + Hex(access) + ", " + std::to_string(share) + ", " +
               (security == nullptr ? "NULL" : "security") + ", " + std::to_string(disposition) + ", " +
               Hex(attributes) + ", " + (templateFile == 0 ? "NULL" : Hex(templateFile)) + ")");
  if (disposition != kCreateAlways) {
    ADD_FAILURE() << "CreateFileA with a disposition other than CREATE_ALWAYS: " << disposition;
    return kInvalidHandle;
  }
  const std::string key = FoldCase(name);
  // Refused before any change when the path is too long, its folder is missing or denied, or a
  // folder already has that name.
  if (TooLong(name) || !WritableFolder(FoldCase(ParentOf(name))) || folders_.count(key) != 0) return kInvalidHandle;
  // FILE_ATTRIBUTE_NORMAL is stored as no bits, as SetAttributesOf stores it; example: asking 0x80
  // gives the file 0x20, archive only.
  const std::uint32_t given = attributes == kAttributeNormal ? 0 : attributes;
  const auto found = files_.find(key);
  if (found != files_.end()) {
    File& file = found->second;
    if (file.ReadOnly() || file.heldElsewhere || IsOpenHere(key)) return kInvalidHandle;
    // CREATE_ALWAYS over a hidden or system file must ask for those bits.
    const std::uint32_t guarded = file.attributes & (kAttributeHidden | kAttributeSystem);
    // Example: a file with 0x6 (hidden and system) asked for with 0x2 lacks 0x4 and is refused;
    // asked for with 0x80 it is refused too, since NORMAL counts as no bits.
    if ((given & guarded) != guarded) return kInvalidHandle;  // ERROR_ACCESS_DENIED
    // The entry is reused with its first spelling and ACL text; its bytes go to length 0 and its
    // attributes become exactly what was asked plus archive.
    file.bytes.clear();
    file.attributes = given | kAttributeArchive;
    Touch(file);
  } else {
    File& file = files_[key];
    file.path = name;
    file.attributes = given | kAttributeArchive;
    Touch(file);
  }
  const NativeHandle handle = windows_.NewHandle();
  // Write handles start at 0 on an empty file, so successive writes append.
  open_[handle] = {key, 0, true};
  return handle;
}

std::int32_t SimulatedFileSystem::WriteFile(NativeHandle file, const void* buffer, std::uint32_t toWrite,
                                            std::uint32_t* written, void* overlapped) {
  windows_.Log("WriteFile(" + Describe(file) + ", " + std::to_string(toWrite) + ")");
  if (overlapped != nullptr) ADD_FAILURE() << "WriteFile with an overlapped structure";
  if (written == nullptr) {
    ADD_FAILURE() << "WriteFile without a count (Windows needs one without overlapped I/O)";
    return 0;
  }
  *written = 0;
  if (file == kInvalidHandle) return 0;
  if (!windows_.ExpectOpen(file, "WriteFile")) return 0;
  const auto open = open_.find(file);
  if (open == open_.end() || !open->second.writable) {
    ADD_FAILURE() << "WriteFile on a handle not opened for writing";
    return 0;
  }
  std::size_t count = toWrite;
  // A negative freeBytes means no limit. Example: freeBytes 50 and toWrite 120 store 50 bytes,
  // leave freeBytes at 0, set *written to 50 and return 0 unless shortWriteReportsSuccess.
  if (freeBytes >= 0 && static_cast<std::int64_t>(count) > freeBytes) count = static_cast<std::size_t>(freeBytes);
  // The time is stamped before the count is known to be nonzero, so even a write that stores
  // nothing on a full disk updates it.
  Touch(files_.at(open->second.key));
  std::string& bytes = files_.at(open->second.key).bytes;
  const std::size_t at = open->second.position;
  // Growing first lets replace overwrite in place; a gap past the old end is zero-filled by
  // resize.
  if (bytes.size() < at + count) bytes.resize(at + count);
  if (count != 0) bytes.replace(at, count, static_cast<const char*>(buffer), count);
  open->second.position += count;
  // Only a write that stored bytes marks the file; FlushFile clears the mark.
  if (count != 0) unflushed_.insert(open->second.key);
  if (freeBytes >= 0) freeBytes -= static_cast<std::int64_t>(count);
  *written = static_cast<std::uint32_t>(count);
  if (count < toWrite) return shortWriteReportsSuccess ? 1 : 0;  // ERROR_DISK_FULL
  return 1;
}

std::int32_t SimulatedFileSystem::CreateFolder(const std::string& path) {
  windows_.Log("CreateDirectoryA(" + Quoted(path) + ")");
  const std::string key = FoldCase(path);
  // Fails without change when the parent is missing or denied or the name is taken by a folder or
  // a file; unlike AddFolder it makes one level only.
  if (!WritableFolder(FoldCase(ParentOf(path))) || folders_.count(key) != 0 || files_.count(key) != 0) return 0;
  folders_.emplace(key, path);
  return 1;
}

std::int32_t SimulatedFileSystem::FlushFile(NativeHandle file) {
  windows_.Log("FlushFileBuffers(" + Describe(file) + ")");
  if (!windows_.ExpectOpen(file, "FlushFileBuffers")) return 0;
  // The handle check runs first; when flushFails is set the unflushed mark stays.
  if (flushFails) return 0;
  const auto open = open_.find(file);
  // A handle that ExpectOpen accepts but that is no file still gets success.
  if (open != open_.end()) unflushed_.erase(open->second.key);
  return 1;
}

std::int32_t SimulatedFileSystem::MoveFileWithFlags(const std::string& from, const std::string& to,
                                                    std::uint32_t flags) {
  windows_.Log("MoveFileExA(" + Quoted(from) + ", " + Quoted(to) + ", " + Hex(flags) + ")");
  const std::string fromKey = FoldCase(from);
  const std::string toKey = FoldCase(to);
  const auto source = files_.find(fromKey);
  // Checks run in order: a missing, held or open source, then path lengths, then both folders'
  // rights, then a folder at the target.
  if (source == files_.end() || source->second.heldElsewhere || IsOpenHere(fromKey)) return 0;
  if (TooLong(from) || TooLong(to)) return 0;
  if (!WritableFolder(FoldCase(ParentOf(from))) || !WritableFolder(FoldCase(ParentOf(to)))) return 0;
  if (folders_.count(toKey) != 0) return 0;
  const auto target = files_.find(toKey);
  // A target with the same folded key is the source itself, so a change of case alone renames
  // without MOVEFILE_REPLACE_EXISTING.
  if (target != files_.end() && fromKey != toKey) {
    if ((flags & kMoveFileReplaceExisting) == 0) return 0;  // ERROR_ALREADY_EXISTS
    if (target->second.ReadOnly() || target->second.heldElsewhere || IsOpenHere(toKey)) return 0;  // access denied
  }
  // The File is copied whole, keeping bytes, attributes, ACL text and last-write time; only its
  // spelling takes the new name.
  File moved = source->second;
  files_.erase(source);
  moved.path = to;
  files_[toKey] = moved;
  // The replaced target's mark goes first, then the source's mark, if any, moves to the target
  // key.
  unflushed_.erase(toKey);
  if (unflushed_.erase(fromKey) != 0) unflushed_.insert(toKey);
  return 1;
}

std::int32_t SimulatedFileSystem::DeleteFileAt(const std::string& path) {
  windows_.Log("DeleteFileA(" + Quoted(path) + ")");
  const std::string key = FoldCase(path);
  const auto found = files_.find(key);
  // A read-only, held or open file cannot be deleted; the folder's rights are checked afterwards.
  if (found == files_.end() || found->second.ReadOnly() || found->second.heldElsewhere || IsOpenHere(key)) return 0;
  if (!WritableFolder(FoldCase(ParentOf(path)))) return 0;
  files_.erase(found);
  unflushed_.erase(key);
  return 1;
}

std::uint32_t SimulatedFileSystem::GetAttributesOf(const std::string& path, std::uint32_t* error) {
  windows_.Log("GetFileAttributesA(" + Quoted(path) + ")");
  std::uint32_t failure = 0;
  std::uint32_t attributes = 0xFFFFFFFFu;
  const std::string key = FoldCase(path);
  const auto found = files_.find(key);
  if (found != files_.end()) {
    // A stored 0 is reported as FILE_ATTRIBUTE_NORMAL, the reverse of how CreateFileA and
    // SetAttributesOf store it.
    attributes = found->second.attributes == 0 ? kAttributeNormal : found->second.attributes;
  } else if (folders_.count(key) != 0) {
    attributes = kAttributeDirectory;
  } else {
    // The result stays 0xFFFFFFFF; the error tells a missing file in an existing folder from a
    // missing folder, e.g. C:\app\none.ora with C:\app present gives the file-not-found code.
    failure = folders_.count(FoldCase(ParentOf(path))) != 0 ? kErrorFileNotFound : kErrorPathNotFound;
  }
  if (error != nullptr) *error = failure;
  return attributes;
}

std::int32_t SimulatedFileSystem::SetAttributesOf(const std::string& path, std::uint32_t attributes) {
  windows_.Log("SetFileAttributesA(" + Quoted(path) + ", " + Hex(attributes) + ")");
  const auto found = files_.find(FoldCase(path));
  // Only files are changed; a folder path fails like a missing one.
  if (found == files_.end() || !WritableFolder(FoldCase(ParentOf(path)))) return 0;
  found->second.attributes = attributes == kAttributeNormal ? 0 : attributes;
  return 1;
}

std::uint32_t SimulatedFileSystem::MakeTemporaryFile(const std::string& folder, const std::string& prefix,
                                                     Text* name) {
  windows_.Log("GetTempFileNameA(" + Quoted(folder) + ", " + Quoted(prefix) + ", 0)");
  if (!WritableFolder(FoldCase(folder))) return 0;
  for (;;) {
    // The counter keeps rising across calls and only its low 16 bits are used; 0 is skipped
    // because a 0 result means failure.
    const std::uint32_t unique = nextUnique_++ & 0xFFFF;
    if (unique == 0) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", unique);
    // Example: folder C:\tmp, prefix abcd and number 0x12 give C:\tmp\abc12.TMP; a name already
    // taken moves on to the next number.
    const std::string path = folder + "\\" + prefix.substr(0, 3) + hex + ".TMP";
    // A too-long path ends the search at once, with the counter already advanced.
    if (TooLong(path)) return 0;  // ERROR_BUFFER_OVERFLOW
    if (files_.count(FoldCase(path)) != 0) continue;
    File& file = files_[FoldCase(path)];
    file.path = path;
    // The new file is empty, with archive attributes and the current time, and stays on disk.
    Touch(file);
    if (name != nullptr) *name = Text(path);
    return unique;
  }
}

std::int32_t SimulatedFileSystem::ReplaceFileKeepingBackup(const std::string& replaced,
                                                           const std::string& replacement,
                                                           const std::string& backup, std::uint32_t flags,
                                                           std::uint32_t* error) {
  windows_.Log("ReplaceFileA(" + Quoted(replaced) + ", " + Quoted(replacement) + ", " + Quoted(backup) + ", " +
               Hex(flags) + ")");
  // These failures are reported but the call goes on, so the rest of the test still runs.
  if (flags != 0) ADD_FAILURE() << "ReplaceFileA with flags: an ACL that cannot be merged would be dropped";
  if (backup.empty()) ADD_FAILURE() << "ReplaceFileA without a backup name: a failure could lose the replaced file";
  const auto fail = [error](std::uint32_t code) {
    if (error != nullptr) *error = code;
    return 0;
  };
  if (error != nullptr) *error = 0;
  const std::string replacedKey = FoldCase(replaced);
  const std::string replacementKey = FoldCase(replacement);
  const std::string backupKey = FoldCase(backup);
  // Each check returns before any change: lengths, both files present, folder rights, a read-only
  // replaced file, sharing, then a protected earlier backup.
  if (TooLong(replaced) || TooLong(replacement) || TooLong(backup)) return fail(kErrorFilenameExcedRange);
  const auto old = files_.find(replacedKey);
  const auto fresh = files_.find(replacementKey);
  if (old == files_.end() || fresh == files_.end()) return fail(kErrorFileNotFound);
  if (!WritableFolder(FoldCase(ParentOf(replaced))) || !WritableFolder(FoldCase(ParentOf(backup))))
    return fail(kErrorAccessDenied);
  if (old->second.ReadOnly()) return fail(kErrorAccessDenied);
  if (old->second.heldElsewhere || IsOpenHere(replacedKey) || fresh->second.heldElsewhere ||
      IsOpenHere(replacementKey))
    return fail(kErrorSharingViolation);
  const auto earlierBackup = files_.find(backupKey);
  if (earlierBackup != files_.end() &&
      (earlierBackup->second.ReadOnly() || earlierBackup->second.heldElsewhere || IsOpenHere(backupKey)))
    return fail(kErrorAccessDenied);
  // Without replaceFailureMovesReplaced the configured failure leaves every file where it was.
  if (replaceFailure != 0 && !replaceFailureMovesReplaced) return fail(replaceFailure);

  // The replaced file now moves to the backup name, overwriting any earlier backup; replacedPath
  // keeps its first spelling for the file that will take its place.
  File oldFile = old->second;
  const std::string replacedPath = oldFile.path;
  files_.erase(replacedKey);
  oldFile.path = backup;
  files_[backupKey] = oldFile;
  // On a configured failure after the move, the replacement keeps its own name and the replaced
  // name stays empty unless replaceFailureNameTakenBy puts a new file there with default
  // attributes and time.
  if (replaceFailure != 0) {
    if (!replaceFailureNameTakenBy.empty()) {
      File& intruder = files_[replacedKey];
      intruder.path = replacedPath;
      intruder.bytes = replaceFailureNameTakenBy;
    }
    return fail(replaceFailure);
  }

  // Unflushed marks follow the files: the old backup's is dropped, the replaced file's goes to the
  // backup key and the replacement's to the replaced key.
  unflushed_.erase(backupKey);
  if (unflushed_.erase(replacedKey) != 0) unflushed_.insert(backupKey);
  File moved = files_.at(replacementKey);
  files_.erase(replacementKey);
  if (unflushed_.erase(replacementKey) != 0) unflushed_.insert(replacedKey);
  // The file in place keeps the replacement's bytes and time but takes the replaced file's ACL
  // text, first spelling and, unless replaceDropsAttributes, attributes.
  moved.aclAndStreams = oldFile.aclAndStreams;
  if (!replaceDropsAttributes) moved.attributes = oldFile.attributes;
  moved.path = replacedPath;
  files_[replacedKey] = moved;
  return 1;
}

std::int32_t SimulatedFileSystem::ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
  windows_.Log("FindFirstFileA(" + Quoted(folder + "\\*") + ")");
  // The list is cleared first, so a failing call leaves it empty.
  entries->clear();
  const std::string key = FoldCase(folder);
  if (folders_.count(key) == 0) return 0;  // ERROR_PATH_NOT_FOUND, or a file: ERROR_DIRECTORY
  // Files come before folders, each in folded-key order; an entry's name is the part after its
  // folder's backslash.
  for (const auto& [path, file] : files_) {
    if (FoldCase(ParentOf(file.path)) != key) continue;
    FolderEntry entry;
    entry.name = Text(file.path.substr(ParentOf(file.path).size() + 1));
    entry.lastWrite = file.lastWrite;
    entries->push_back(entry);
  }
  for (const auto& [path, made] : folders_) {
    if (FoldCase(ParentOf(made)) != key) continue;
    FolderEntry entry;
    entry.name = Text(made.substr(ParentOf(made).size() + 1));
    // Folder entries keep a default last-write time.
    entry.isFolder = true;
    entries->push_back(entry);
  }
  return 1;
}

std::int32_t SimulatedFileSystem::RemoveFolder(const std::string& path) {
  windows_.Log("RemoveDirectoryA(" + Quoted(path) + ")");
  const std::string key = FoldCase(path);
  if (folders_.count(key) == 0 || !WritableFolder(FoldCase(ParentOf(path)))) return 0;
  // Any file or folder directly inside keeps the folder; both scans compare folded parents.
  for (const auto& [other, file] : files_)
    if (FoldCase(ParentOf(file.path)) == key) return 0;  // ERROR_DIR_NOT_EMPTY
  for (const auto& [other, made] : folders_)
    if (FoldCase(ParentOf(made)) == key) return 0;
  folders_.erase(key);
  // The denial is dropped too, so a folder made again at this path starts writable.
  deniedFolders_.erase(key);
  return 1;
}
