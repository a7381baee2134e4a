// The file system of the simulated Windows.
//
// Files are byte strings under case-blind full paths ("C:\app\x.ora");
// folders exist only when made (AddFolder, AddFile or CreateDirectoryA).
// It behaves as Windows does for the calls Korvane makes:
// - a path whose folder does not exist cannot be opened or created;
// - CreateFileA with CREATE_ALWAYS cuts an existing file to length 0, and
//   refuses a read-only file, a folder, or a file held open with share
//   mode 0 (by another process, or by a handle of this one);
// - CreateFileA with CREATE_ALWAYS refuses an existing hidden or system file
//   unless those attributes are asked for, and gives the file the
//   attributes asked for plus FILE_ATTRIBUTE_ARCHIVE;
// - MoveFileExA refuses to replace a read-only or held file;
// - ReplaceFileA moves the replaced file to the backup name and the
//   replacement into its place; the file in place keeps the replaced file's
//   ACL and streams (and its attributes, unless told to act as Wine does);
// - GetTempFileNameA makes an empty file "<prefix><hex>.TMP" in the folder;
// - a file made or written takes the simulated clock's time as its
//   last-write time (SimulatedWindows::localTime, kept as local time); a
//   move or a replace keeps the moved file's; folders have no time (all 0);
// - FindFirstFileA lists a folder's files and folders under the names they
//   were first made with; RemoveDirectoryA removes only an empty folder;
// - paths of MAX_PATH (260) bytes or more are refused by every call that
//   makes or moves a file;
// - a full disk takes only as many bytes as are left and fails the write.
// Every call is logged in windows.calls with the path the handle refers to,
// e.g. WriteFile("C:\app\listener.ora", 120). _lopen modes other than
// OF_READ, dispositions other than CREATE_ALWAYS, overlapped I/O, and
// ReplaceFileA with flags or without a backup name fail the test loudly:
// Korvane never uses them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

class SimulatedWindows;

class SimulatedFileSystem {
 public:
  explicit SimulatedFileSystem(SimulatedWindows& windows) : windows_(windows) {}

  // --- what the test sets up -------------------------------------------
  // A folder and all folders above it.
  void AddFolder(const std::string& path);
  // A file with these bytes; its folders are made as needed.
  void AddFile(const std::string& path, const std::string& bytes);
  void SetReadOnly(const std::string& path, bool readOnly = true);
  // FILE_ATTRIBUTE_* bits of an existing file (read-only is bit 0x1).
  void SetAttributes(const std::string& path, std::uint32_t attributes);
  // What Windows keeps on a file besides its bytes and attributes (its ACL,
  // its alternate streams), as one opaque text; a new file has none.
  void SetAclAndStreams(const std::string& path, const std::string& kept);
  // Another process holds the file open with share mode 0.
  void HoldOpenElsewhere(const std::string& path, bool held = true);
  // Nothing can be created, replaced or deleted in this folder (no rights).
  void DenyWritesIn(const std::string& folder);
  void SetLastWriteTime(const std::string& path, const CalendarTime& time);
  // Every read of the file gives its bytes with the last one changed (a
  // failing disk, a filter driver that alters what it hands back); a file
  // that comes to this path later is read the same way.
  void AlterReadsOf(const std::string& path);
  // Bytes that can still be written before the disk is full; -1: no limit.
  std::int64_t freeBytes = -1;
  // A full disk makes WriteFile report success with the short count (as a
  // network redirector may) instead of failing.
  bool shortWriteReportsSuccess = false;
  // FlushFileBuffers fails (the disk refused to commit the data).
  bool flushFails = false;
  // ReplaceFileA fails with this error (0: it works). With
  // replaceFailureMovesReplaced the replaced file has gone to the backup
  // name first, as on ERROR_UNABLE_TO_MOVE_REPLACEMENT(_2); else every file
  // keeps its name. The replacement keeps its own name in both cases.
  std::uint32_t replaceFailure = 0;
  bool replaceFailureMovesReplaced = false;
  // Bytes of a file that another program puts at the replaced file's name
  // right after ReplaceFileA moved it aside (with replaceFailureMovesReplaced).
  std::string replaceFailureNameTakenBy;
  // ReplaceFileA leaves the replacement's own attributes on the file in
  // place, as Wine's does; Windows carries the replaced file's over.
  bool replaceDropsAttributes = false;

  // --- what the test observes ------------------------------------------
  bool FileExists(const std::string& path) const;
  bool FolderExists(const std::string& path) const;
  // The file's bytes; fails the test when the file does not exist.
  std::string Bytes(const std::string& path) const;
  // Full paths of all files, as they were first written, in sorted order.
  std::vector<std::string> Files() const;
  std::uint32_t Attributes(const std::string& path) const;
  std::string AclAndStreams(const std::string& path) const;
  CalendarTime LastWriteTime(const std::string& path) const;
  // Full paths of the folders, as they were first made, in sorted order.
  std::vector<std::string> Folders() const;
  // Files written since their last FlushFileBuffers: a power cut now may
  // leave only part of what was written on the disk. Full paths, sorted.
  std::vector<std::string> UnflushedFiles() const;
  // What a power cut leaves of an unflushed file: only the first half of
  // its bytes reached the disk.
  void TearUnflushedFile(const std::string& path);
  // The process ended: its open files are closed without a call.
  void ForgetOpenHandles();

  // --- the calls, for SimulatedWindows ---------------------------------
  NativeHandle LOpen(const char* path, std::int32_t mode);
  std::int32_t ReadFile(NativeHandle file, void* buffer, std::uint32_t toRead, std::uint32_t* read,
                        void* overlapped);
  std::int32_t CloseHandle(NativeHandle handle);
  NativeHandle CreateFileA(const char* path, std::uint32_t access, std::uint32_t share, void* security,
                           std::uint32_t disposition, std::uint32_t attributes, NativeHandle templateFile);
  std::int32_t WriteFile(NativeHandle file, const void* buffer, std::uint32_t toWrite, std::uint32_t* written,
                         void* overlapped);
  std::int32_t CreateFolder(const std::string& path);
  std::int32_t FlushFile(NativeHandle file);
  std::int32_t MoveFileWithFlags(const std::string& from, const std::string& to, std::uint32_t flags);
  std::int32_t DeleteFileAt(const std::string& path);
  std::uint32_t GetAttributesOf(const std::string& path, std::uint32_t* error);
  std::int32_t SetAttributesOf(const std::string& path, std::uint32_t attributes);
  std::uint32_t MakeTemporaryFile(const std::string& folder, const std::string& prefix, Text* name);
  std::int32_t ReplaceFileKeepingBackup(const std::string& replaced, const std::string& replacement,
                                        const std::string& backup, std::uint32_t flags, std::uint32_t* error);
  std::int32_t ListFolder(const std::string& folder, std::vector<FolderEntry>* entries);
  std::int32_t RemoveFolder(const std::string& path);

 private:
  struct File {
    std::string path;  // as first written
    std::string bytes;
    std::uint32_t attributes = 0x20;  // FILE_ATTRIBUTE_ARCHIVE, as a new file gets
    std::string aclAndStreams;
    CalendarTime lastWrite;
    bool heldElsewhere = false;
    bool ReadOnly() const { return (attributes & 0x1) != 0; }
  };
  struct OpenFile {
    std::string key;  // FoldCase(path)
    std::size_t position = 0;
    bool writable = false;
  };

  bool IsOpenHere(const std::string& key) const;
  bool WritableFolder(const std::string& key) const;
  std::string Describe(NativeHandle handle) const;
  void Touch(File& file) const;

  SimulatedWindows& windows_;
  std::map<std::string, File> files_;  // key: FoldCase(path)
  std::map<std::string, std::string> folders_;  // FoldCase(path) -> path as first made
  std::set<std::string> deniedFolders_;
  std::set<std::string> alteredReads_;  // FoldCase(path)
  std::set<std::string> unflushed_;     // FoldCase(path)
  std::map<NativeHandle, OpenFile> open_;
  std::uint32_t nextUnique_ = 0x1A2B;
};
