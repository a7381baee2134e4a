// The copies the listener repair keeps of the configuration files before it
// rewrites them, in the folder "Oracle配置备份" beside the executable.
#pragma once

#include <vector>

#include "runtime/text.h"

// The backup folder, a folder of the run directory.
constexpr const char* kBackupFolderName = "Oracle配置备份";

// Backs up listener.ora and, when the repair found one, tnsnames.ora, as the
// repair read them (`tnsnamesText` null: there is none).
//
// The backup folder holds
// - one numbered folder per backup, never written again, named
//   "NNNN YYYY-MM-DD HHMMSS": a sequence number one above the highest that
//   any name in the backup folder starts with (four digits, more past 9999),
//   then the local date and time. The number, not the date, gives the
//   order: a clock that goes back (a restored snapshot, a cloned machine)
//   does not reorder them, and two backups in one second get two folders.
// - listener.ora and tnsnames.ora beside them: the latest copies, the files
//   as the latest repair found them. Without a tnsnames.ora this time, the
//   older latest copy of it stays.
//
// Latest copies that no numbered folder holds byte for byte (put there by
// a repair made by hand, or left by a tool that kept only that one flat
// copy and overwrote it at every repair) are first copied into a numbered
// folder of their own, dated by their own last-write time: 0000 when there
// is no numbered folder yet. So the oldest copy is never overwritten.
//
// Then this backup's numbered folder is written, then the latest copies.
// Every copy is read back and compared with the bytes it was made from.
// True when all of it is written and checked. Otherwise false, with
// `failedFolder` set to the full path of the folder that could not be
// written (the backup folder or a numbered folder in it), and the backup
// stops there: a numbered folder whose copies could not all be written is
// removed again, and a copy that reads back differently is deleted, so that
// nothing in the backup folder passes for a copy that is not one. Earlier
// copies are never overwritten or removed.
//
// `others` (may be null): files of other programs the repair will rewrite
// too, each copied as <numbered folder>\<subfolder>\tnsnames.ora once this
// backup's own copies are in its numbered folder. Each subfolder is made
// new: a name taken already, or one Windows would store under another name
// (SubfolderNameIsPlain), gets no copy. A copy that cannot be written and
// read back is removed with its subfolder. `written` says which were kept;
// they take no part in the result.
struct SubfolderCopy {
  Text subfolder;
  Text text;
  bool written = false;
};
bool BackUpConfigFiles(const Text& listenerText, const Text* tnsnamesText, Text* failedFolder,
                       std::vector<SubfolderCopy>* others = nullptr);

// The name of the file each SubfolderCopy is written as.
constexpr const char* kSubfolderCopyName = "tnsnames.ora";

// True for a name Windows stores as it is, as one folder level: not empty,
// no control character, none of \ / : * ? " < > |, and no dot or blank at
// its end (Windows drops those, so two names could meet in one folder).
bool SubfolderNameIsPlain(TextView name);

// Removes what a backup cut off by the tool's end left of the tool's own
// (RemoveLeftTemporaryFiles): in the backup folder, in each numbered folder
// and in the other homes' subfolders of each; a folder goes too when that
// leaves it empty.
void RemoveLeftBackupTemporaryFiles();

// The folders that may hold copies of listener.ora and tnsnames.ora, newest
// first: the backup folder itself (the latest copies), then the numbered
// folders from the highest number down. A folder may lack either copy.
// Empty when the backup folder cannot be listed.
std::vector<Text> BackupFoldersNewestFirst();
