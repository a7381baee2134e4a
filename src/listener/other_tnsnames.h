// The other Oracle homes' tnsnames.ora (other_homes.h) in a listener
// repair: the old host the repair chose for the listener is replaced in
// them too, so that the clients on this computer connect again.
//
// Each file is read as the listener's are (whole, at most 1 MiB, no zero
// byte), kept in the repair's backup before it is written (no copy, no
// rewrite), and written before listener.ora: a repair cut short is found
// only while listener.ora still names the old host, so every cut leaves
// listener.ora on the old host or these files done. None of them stops the
// repair; each that is left as it was is named, with why.
#pragma once

#include <vector>

#include "listener/config_backup.h"
#include "listener/other_homes.h"
#include "runtime/text.h"

// What became of one file.
enum class OtherOutcome {
  ToWrite,      // read, and the old host is in it
  Written,      // rewritten
  OnNetwork,    // never read: a change there would reach other computers
  OutsideGbk,   // its home or folder cannot be named
  Unreadable,   // cannot be read, over 1 MiB, or holds a zero byte
  NotBackedUp,  // its copy could not be made and read back: not written
  NotWritten,   // the write failed; the file is as it was
};

struct OtherTnsnames {
  OtherHome home;
  Text text;     // as read (ToWrite)
  Text newText;  // with the old host replaced (ToWrite)
  OtherOutcome outcome = OtherOutcome::ToWrite;
};

// The files of FindOtherHomes(listenerFolder) that this repair concerns,
// in that order: those in which RewriteOldHost(oldHost -> hostName) changes
// anything (ToWrite); those that cannot be read (Unreadable); those on the
// network or outside GBK, never read. A home whose folder or file does not
// exist, and a file with nothing to change, are left out without a word.
// Nothing at all when `oldHost` is empty: then no file is touched.
std::vector<OtherTnsnames> ReadOtherTnsnames(TextView listenerFolder, TextView oldHost, TextView hostName);

// The copies the backup is to keep (BackUpConfigFiles): one per ToWrite
// file, in order, in the subfolder named after its home's key.
std::vector<SubfolderCopy> CopiesToKeep(const std::vector<OtherTnsnames>& files);

// Writes each ToWrite file whose copy `copies` (as CopiesToKeep gave them,
// after the backup) holds as written: Written or NotWritten; one without a
// copy becomes NotBackedUp. No box is shown.
void WriteOtherTnsnames(std::vector<OtherTnsnames>& files, const std::vector<SubfolderCopy>& copies);

// Removes what a repair ended midway left of the tool's own temporary files
// (RemoveLeftTemporaryFiles) in the folder of every other home's tnsnames.ora
// on this computer, whether or not this repair writes there: the cut one
// may have. Never a folder on the network.
void RemoveLeftTemporaryFilesOfOtherHomes(TextView listenerFolder);

// The lines that close the repair's last box, each a line of its own:
// "另外修改了：" and each written path; "未修改：" and each path left as it
// was, with its reason in brackets. Each block only when it has a path;
// none when neither has.
std::vector<Text> OtherTnsnamesLines(const std::vector<OtherTnsnames>& files);

// The same lines as a text, each after a CR LF; the empty text when there
// are none.
Text OtherTnsnamesReport(const std::vector<OtherTnsnames>& files);
