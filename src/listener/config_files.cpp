#include "listener/config_files.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/user_interface.h"
#include "runtime/function_binding.h"
#include "runtime/system_operations.h"

namespace {

constexpr std::int32_t kOfRead = 0;
constexpr std::uint32_t kGenericReadWrite = 0xC0000000u;
constexpr std::uint32_t kShareNone = 0;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kMoveFileWriteThrough = 0x8;
// No REPLACEFILE_IGNORE_MERGE_ERRORS: an ACL that cannot be carried over
// fails the replace instead of being dropped.
constexpr std::uint32_t kReplaceFileFlags = 0;
constexpr std::uint32_t kErrorUnableToMoveReplacement2 = 1177;

constexpr const char* kCreateFailedMessage = "创建文件失败!";

// Writes all of `data` to the open file and commits it to the disk.
bool WriteCompletely(NativeHandle file, const ByteBuffer& data) {
  const std::int32_t length = BytesLength(data);
  ByteBuffer staged = BlankBytes(length);
  const ByteBuffer copy = TextToBytes(data);
  BoundRtlMoveMemory(staged.data(), copy.data(), static_cast<std::uint32_t>(length));
  // WriteFile wants a real buffer address even for no bytes.
  unsigned char none = 0;
  std::uint32_t written = 0;
  if (BoundWriteFile(file, staged.empty() ? &none : staged.data(), static_cast<std::uint32_t>(length), &written,
                     nullptr) == 0)
    return false;
  // A full disk may take fewer bytes than asked.
  if (written != static_cast<std::uint32_t>(length)) return false;
  return Sys().FlushFile(file) != 0;
}

// A new temporary file in `folder` that holds exactly `data`, flushed and
// closed; false when it cannot be made (nothing is left behind then).
bool WriteTemporaryFile(const Text& folder, const ByteBuffer& data, Text& temporary, bool& couldCreate) {
  couldCreate = false;
  // A short name of its own in the target's folder: a rename within one
  // folder cannot fail for lack of room elsewhere, and a target path near
  // MAX_PATH still leaves room for it.
  if (Sys().MakeTemporaryFile(folder, kTemporaryFilePrefix, &temporary) == 0) return false;
  const NativeHandle file = BoundCreateFileW(temporary.c_str(), kGenericReadWrite, kShareNone, nullptr,
                                             kCreateAlways, kFileAttributeNormal, 0);
  if (file == kInvalidHandle) {
    Sys().DeleteFileAt(temporary);
    return false;
  }
  couldCreate = true;
  const bool written = WriteCompletely(file, data);
  BoundCloseHandle(file);
  if (!written) Sys().DeleteFileAt(temporary);
  return written;
}

// After a failed ReplaceFileA: the original under its own name again, and
// no file of ours left. On ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 the original
// survives only under the backup name; other failures (1176 among them)
// may have moved it there too, which shows in the target's absence.
void RecoverFromFailedReplace(const Text& target, const Text& temporary, const Text& backup, std::uint32_t error) {
  Sys().DeleteFileAt(temporary);
  std::uint32_t attributesError = 0;
  const bool originalAside = error == kErrorUnableToMoveReplacement2 ||
                             Sys().GetAttributesOf(target, &attributesError) == kInvalidFileAttributes;
  if (!originalAside) {
    Sys().DeleteFileAt(backup);
    return;
  }
  // If it cannot go back (another file took the name meanwhile), the backup
  // is the only copy of the original and stays.
  Sys().MoveFileWithFlags(backup, target, kMoveFileWriteThrough);
}

// Puts the written temporary file in the place of `target`; false when it
// cannot (the original then stays as it was, and the temporary is removed).
bool PutInPlace(const Text& target, const Text& temporary, const Text& folder) {
  std::uint32_t error = 0;
  const std::uint32_t attributes = Sys().GetAttributesOf(target, &error);
  if (attributes == kInvalidFileAttributes) {
    // Nothing to keep: a plain rename, which never replaces a file that
    // appeared in the meantime.
    if (error == kErrorFileNotFound && Sys().MoveFileWithFlags(temporary, target, kMoveFileWriteThrough) != 0)
      return true;
    Sys().DeleteFileAt(temporary);
    return false;
  }
  // A read-only file is protected by its owner; ReplaceFileA might not honour that.
  if ((attributes & (kFileAttributeReadOnly | kFileAttributeDirectory)) != 0) {
    Sys().DeleteFileAt(temporary);
    return false;
  }
  // A backup name of our own, so that whatever ReplaceFileA leaves behind can
  // be put back or removed without touching a file we did not name.
  Text backup;
  if (Sys().MakeTemporaryFile(folder, kTemporaryFilePrefix, &backup) == 0) {
    Sys().DeleteFileAt(temporary);
    return false;
  }
  if (Sys().ReplaceFileKeepingBackup(target, temporary, backup, kReplaceFileFlags, &error) == 0) {
    RecoverFromFailedReplace(target, temporary, backup, error);
    return false;
  }
  // Windows carries the attributes over, Wine does not: setting them again
  // is harmless on the one and keeps a hidden file hidden on the other.
  Sys().SetAttributesOf(target, attributes);
  Sys().DeleteFileAt(backup);
  return true;
}

// WriteBytesFile, with "创建文件失败!" shown only when `report` is set.
std::int32_t WriteBytes(TextView path, const ByteBuffer& data, bool report) {
  const Text target(path);
  const Text folder = FolderOfPath(path);
  Text temporary;
  bool couldCreate = false;
  if (!WriteTemporaryFile(folder, data, temporary, couldCreate)) {
    // A write that failed after the create is not reported, as before.
    if (!couldCreate && report) ShowMessage(kCreateFailedMessage, kOkPlain);
    return 0;
  }
  if (!PutInPlace(target, temporary, folder)) {
    if (report) ShowMessage(kCreateFailedMessage, kOkPlain);
    return 0;
  }
  return 1;
}

}  // namespace

ByteBuffer ReadConfigFile(TextView path, std::int32_t* fileLength, ConfigRead* outcome) {
  if (fileLength != nullptr) *fileLength = 0;
  const Text file(path);
  const NativeHandle handle = BoundLOpen(file.c_str(), kOfRead);
  ByteBuffer buffer = BlankBytes(kConfigReadBufferSize);
  // One byte past the limit is enough to know that a file is too large.
  constexpr std::size_t kMostRead = static_cast<std::size_t>(kConfigFileSizeLimit) + 1;
  std::size_t total = 0;
  bool readFailed = false;
  for (;;) {
    // Room for the next read; new room is zero-filled like the first.
    if (total == buffer.size()) buffer.resize(buffer.size() * 2, 0);
    std::uint32_t read = 0;
    const std::size_t room = std::min(buffer.size() - total, kMostRead - total);
    if (BoundReadFile(handle, buffer.data() + total, static_cast<std::uint32_t>(room), &read, nullptr) == 0) {
      readFailed = true;
      break;
    }
    if (read == 0) break;  // end of file
    total += read;
    if (total == kMostRead) break;
  }
  // Closed also when the open failed: -1 is then a harmless pseudo handle.
  BoundCloseHandle(handle);
  ConfigRead result = ConfigRead::Done;
  if (readFailed) {
    std::uint32_t error = 0;
    const bool missing = handle == kInvalidHandle && Sys().GetAttributesOf(path, &error) == kInvalidFileAttributes &&
                         error == kErrorFileNotFound;
    result = missing ? ConfigRead::Missing : ConfigRead::Unreadable;
  } else if (total > static_cast<std::size_t>(kConfigFileSizeLimit)) {
    result = ConfigRead::TooLarge;
  }
  if (outcome != nullptr) *outcome = result;
  if (result != ConfigRead::Done) return ByteBuffer();
  const std::size_t kept = total > static_cast<std::size_t>(kConfigReadBufferSize) ? total : kConfigReadBufferSize;
  buffer.resize(kept);
  if (fileLength != nullptr) *fileLength = static_cast<std::int32_t>(total);
  return buffer;
}

bool ReadWholeFile(TextView path, ByteBuffer& bytes) {
  std::int32_t length = 0;
  ConfigRead outcome = ConfigRead::Done;
  bytes = ReadConfigFile(path, &length, &outcome);
  if (outcome != ConfigRead::Done) return false;
  bytes.resize(static_cast<std::size_t>(length));
  return true;
}

bool IsOwnTemporaryFileName(TextView name) {
  constexpr std::size_t kPrefixLength = 3;
  constexpr TextView kExtension = ".tmp";
  if (name.size() < kPrefixLength + 1 + kExtension.size() || name.size() > kPrefixLength + 4 + kExtension.size())
    return false;
  if (!SameIgnoringCase(name.substr(0, kPrefixLength), kTemporaryFilePrefix)) return false;
  if (!SameIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension)) return false;
  for (std::size_t i = kPrefixLength; i < name.size() - kExtension.size(); ++i) {
    const char c = name[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

bool RemoveLeftTemporaryFiles(TextView folder) {
  std::vector<FolderEntry> entries;
  if (Sys().ListFolder(folder, &entries) == 0) return false;
  bool removed = false;
  for (const FolderEntry& entry : entries)
    if (!entry.isFolder && IsOwnTemporaryFileName(entry.name) &&
        Sys().DeleteFileAt(JoinTexts(folder, "\\", entry.name)) != 0)
      removed = true;
  return removed;
}

std::int32_t WriteBytesFile(TextView path, const ByteBuffer& data) { return WriteBytes(path, data, true); }

std::int32_t WriteBytesFileQuietly(TextView path, const ByteBuffer& data) { return WriteBytes(path, data, false); }
