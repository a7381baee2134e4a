#include "listener/config_backup.h"

#include <algorithm>
#include <vector>

#include "listener/config_backup_internal.h"
#include "listener/config_files.h"
#include "platform/platform.h"
#include "runtime/system_operations.h"

namespace {

constexpr const char* const kCopyNames[] = {"listener.ora", "tnsnames.ora"};

// Sequence numbers: at least four digits; nine at most keeps them in an
// int32, and no machine sees a billion repairs.
constexpr std::size_t kFewestDigits = 4;
constexpr std::size_t kMostDigits = 9;
// 0000 is kept for flat copies found before the first numbered backup.
constexpr std::int32_t kFirstRepairNumber = 1;

// One file to be written into a backup folder.
struct Copy {
  const char* name;
  ByteBuffer bytes;
};

// A numbered folder already in the backup folder.
struct Numbered {
  std::int32_t number;
  Text name;
};

void AppendDigits(Text& text, std::int32_t value, std::int32_t width) {
  char digits[10];
  std::int32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::int32_t i = count; i < width; ++i) text += '0';
  while (count > 0) text += digits[--count];
}

bool Earlier(const CalendarTime& a, const CalendarTime& b) {
  const std::uint16_t left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  const std::uint16_t right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  return std::lexicographical_compare(std::begin(left), std::end(left), std::begin(right), std::end(right));
}

Text PathIn(const Text& folder, TextView name) { return JoinTexts(folder, "\\", name); }

// Writes the copy and reads it back. A copy that reads back differently is
// deleted: it must not be taken for the file later.
bool WriteCheckedCopy(const Text& path, const ByteBuffer& bytes) {
  if (WriteBytesFile(path, bytes) != 1) return false;
  ByteBuffer written;
  if (ReadWholeFile(path, written) && written == bytes) return true;
  Sys().DeleteFileAt(path);
  return false;
}

// Writes each of `others` into a new subfolder of this backup's numbered
// folder; one that cannot be made whole leaves nothing behind.
void WriteSubfolderCopies(const Text& folder, std::vector<SubfolderCopy>& others) {
  for (SubfolderCopy& copy : others) {
    copy.written = false;
    if (!SubfolderNameIsPlain(copy.subfolder)) continue;
    const Text subfolder = PathIn(folder, copy.subfolder);
    // Made new, never reused: a copy must not land on another one.
    if (MakeDirectory(subfolder) == 0) continue;
    const Text path = PathIn(subfolder, kSubfolderCopyName);
    const ByteBuffer bytes = TextToBytes(copy.text);
    if (WriteBytesFileQuietly(path, bytes) == 1) {
      ByteBuffer written;
      if (ReadWholeFile(path, written) && written == bytes) {
        copy.written = true;
        continue;
      }
      Sys().DeleteFileAt(path);
    }
    Sys().RemoveFolder(subfolder);
  }
}

// A new numbered folder holding exactly the copies, or none at all: a folder
// with part of a backup in it would pass for a whole one.
bool WriteNumberedFolder(const Text& folder, const std::vector<Copy>& copies) {
  if (MakeDirectory(folder) == 0) return false;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (WriteCheckedCopy(PathIn(folder, copies[i].name), copies[i].bytes)) continue;
    for (std::size_t j = 0; j < i; ++j) Sys().DeleteFileAt(PathIn(folder, copies[j].name));
    Sys().RemoveFolder(folder);
    return false;
  }
  return true;
}

bool HeldByANumberedFolder(const Text& backup, const std::vector<Numbered>& numbered, const char* name,
                           const ByteBuffer& bytes) {
  for (const Numbered& folder : numbered) {
    ByteBuffer held;
    if (ReadWholeFile(PathIn(PathIn(backup, folder.name), name), held) && held == bytes) return true;
  }
  return false;
}

// Copies the latest copies that no numbered folder holds into a numbered
// folder of their own, dated by the later of their last-write times, and
// raises `highest` to its number.
bool KeepUnheldLatestCopies(const Text& backup, const std::vector<FolderEntry>& entries,
                            const std::vector<Numbered>& numbered, std::int32_t& highest, Text* failedFolder) {
  std::vector<Copy> unheld;
  CalendarTime written;
  for (const char* name : kCopyNames) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [name](const FolderEntry& e) {
      return !e.isFolder && SameIgnoringCase(e.name, name);
    });
    if (entry == entries.end()) continue;
    Copy copy{name, ByteBuffer()};
    if (!ReadWholeFile(PathIn(backup, name), copy.bytes)) return false;
    if (HeldByANumberedFolder(backup, numbered, name, copy.bytes)) continue;
    if (Earlier(written, entry->lastWrite)) written = entry->lastWrite;
    unheld.push_back(copy);
  }
  if (unheld.empty()) return true;
  const std::int32_t number = highest == kNoNumber ? 0 : highest + 1;
  if (number > kLargestNumber) return false;
  const Text folder = PathIn(backup, NumberedFolderName(number, written));
  if (!WriteNumberedFolder(folder, unheld)) {
    *failedFolder = folder;
    return false;
  }
  highest = number;
  return true;
}

// The numbered folders among the entries, the newest first.
std::vector<Numbered> NumberedFolders(const std::vector<FolderEntry>& entries) {
  std::vector<Numbered> numbered;
  for (const FolderEntry& entry : entries) {
    const std::int32_t number = SequenceNumberOf(entry.name);
    if (number != kNoNumber && entry.isFolder) numbered.push_back({number, entry.name});
  }
  std::sort(numbered.begin(), numbered.end(),
            [](const Numbered& a, const Numbered& b) { return a.number > b.number; });
  return numbered;
}

}  // namespace

std::int32_t SequenceNumberOf(TextView name) {
  std::size_t digits = 0;
  std::int32_t number = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
    if (digits == kMostDigits) return kNoNumber;
    number = number * 10 + (name[digits] - '0');
    ++digits;
  }
  if (digits < kFewestDigits || digits == name.size() || name[digits] != ' ') return kNoNumber;
  return number;
}

Text NumberedFolderName(std::int32_t number, const CalendarTime& time) {
  Text name;
  AppendDigits(name, number, 4);
  name += ' ';
  AppendDigits(name, time.year, 4);
  name += '-';
  AppendDigits(name, time.month, 2);
  name += '-';
  AppendDigits(name, time.day, 2);
  name += ' ';
  AppendDigits(name, time.hour, 2);
  AppendDigits(name, time.minute, 2);
  AppendDigits(name, time.second, 2);
  return name;
}

bool SubfolderNameIsPlain(TextView name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // A double-byte character's second byte may be any of them (誠 is D5 5C).
    if (StartsDoubleByteCharacter(byte)) {
      ++i;
      continue;
    }
    if (byte < 0x20 || TextView("\\/:*?\"<>|").find(static_cast<char>(byte)) != TextView::npos) return false;
  }
  return true;
}

bool BackUpConfigFiles(const Text& listenerText, const Text* tnsnamesText, Text* failedFolder,
                       std::vector<SubfolderCopy>* others) {
  if (others != nullptr)
    for (SubfolderCopy& copy : *others) copy.written = false;
  const Text backup = PathIn(GetRunDirectory(), kBackupFolderName);
  *failedFolder = backup;
  // An existing folder is fine; a file in its place cannot be listed.
  MakeDirectory(backup);
  std::vector<FolderEntry> entries;
  if (Sys().ListFolder(backup, &entries) == 0) return false;

  // Files count as well as folders: a new folder's name is taken by neither.
  std::int32_t highest = kNoNumber;
  for (const FolderEntry& entry : entries) highest = std::max(highest, SequenceNumberOf(entry.name));
  // The newest first: that is where the latest copies usually are.
  const std::vector<Numbered> numbered = NumberedFolders(entries);
  if (!KeepUnheldLatestCopies(backup, entries, numbered, highest, failedFolder)) return false;

  std::vector<Copy> copies{{kCopyNames[0], TextToBytes(listenerText)}};
  if (tnsnamesText != nullptr) copies.push_back({kCopyNames[1], TextToBytes(*tnsnamesText)});
  if (highest >= kLargestNumber) return false;
  const std::int32_t number = std::max(highest + 1, kFirstRepairNumber);
  const Text folder = PathIn(backup, NumberedFolderName(number, Sys().LocalTimeNow()));
  if (!WriteNumberedFolder(folder, copies)) {
    *failedFolder = folder;
    return false;
  }
  if (others != nullptr) WriteSubfolderCopies(folder, *others);
  // The latest copies only once this backup is safe in its own folder.
  for (const Copy& copy : copies)
    if (!WriteCheckedCopy(PathIn(backup, copy.name), copy.bytes)) return false;
  return true;
}

void RemoveLeftBackupTemporaryFiles() {
  const Text backup = PathIn(GetRunDirectory(), kBackupFolderName);
  std::vector<FolderEntry> entries;
  if (Sys().ListFolder(backup, &entries) == 0) return;
  RemoveLeftTemporaryFiles(backup);
  for (const Numbered& folder : NumberedFolders(entries)) {
    const Text path = PathIn(backup, folder.name);
    // The other homes' subfolders: a copy cut off there leaves its
    // temporary file too.
    bool removed = false;
    std::vector<FolderEntry> inside;
    if (Sys().ListFolder(path, &inside) != 0)
      for (const FolderEntry& entry : inside)
        if (entry.isFolder && SubfolderNameIsPlain(entry.name) && RemoveLeftTemporaryFiles(PathIn(path, entry.name))) {
          Sys().RemoveFolder(PathIn(path, entry.name));
          removed = true;
        }
    // A folder the cut left with nothing but a temporary file holds no copy;
    // one that still holds anything is not removed.
    if (RemoveLeftTemporaryFiles(path) || removed) Sys().RemoveFolder(path);
  }
}

std::vector<Text> BackupFoldersNewestFirst() {
  const Text backup = PathIn(GetRunDirectory(), kBackupFolderName);
  std::vector<FolderEntry> entries;
  std::vector<Text> folders;
  if (Sys().ListFolder(backup, &entries) == 0) return folders;
  folders.push_back(backup);
  for (const Numbered& folder : NumberedFolders(entries)) folders.push_back(PathIn(backup, folder.name));
  return folders;
}
