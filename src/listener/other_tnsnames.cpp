/*
 * Takes each other Oracle home's tnsnames.ora through one repair, with the caller moving the same
 * vector through ReadOtherTnsnames, CopiesToKeep, the backup, WriteOtherTnsnames and finally
 * OtherTnsnamesLines or OtherTnsnamesReport. Each file's outcome starts as ToWrite and is narrowed
 * at each step: to Unreadable while reading, then to Written, NotWritten or NotBackedUp while
 * writing. Network and non-GBK homes keep the outcome set at reading and are never opened. The
 * copies are matched to files by position alone, so the list the backup fills in must be the one
 * CopiesToKeep returned, in the same order.
 */
#include "listener/other_tnsnames.h"

#include "listener/config_files.h"
#include "listener/host_choice.h"
#include "platform/platform.h"
#include "runtime/system_operations.h"

namespace {

constexpr std::uint32_t kAttributeDirectory = 0x10;

bool FolderExists(TextView path) {
  std::uint32_t error = 0;
  const std::uint32_t attributes = Sys().GetAttributesOf(path, &error);
  return attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) != 0;
}

// Reads one local file into `file`; false, without a word, when its folder
// or the file does not exist.
bool ReadOne(OtherTnsnames& file) {
  // A vanished folder is treated like a missing file: the home is dropped without being reported.
  if (!FolderExists(FolderOfPath(file.home.tnsnamesOra))) return false;
  std::int32_t length = 0;
  ConfigRead outcome = ConfigRead::Done;
  const ByteBuffer bytes = ReadConfigFile(file.home.tnsnamesOra, &length, &outcome);
  if (outcome == ConfigRead::Missing) return false;
  file.text = BytesToText(bytes);
  // Short of the file's length, the text stopped at a zero byte in it.
  if (outcome != ConfigRead::Done || TextLength(file.text) != length) {
    // The partial text is discarded, but true is still returned, so the file is listed as
    // Unreadable instead of being silently skipped.
    file.text = Text();
    file.outcome = OtherOutcome::Unreadable;
  }
  return true;
}

const char* ReasonOf(OtherOutcome outcome) {
  switch (outcome) {
    case OtherOutcome::OnNetwork: return "（网络路径）";
    case OtherOutcome::OutsideGbk: return "（路径含有GBK编码无法表示的字符）";
    case OtherOutcome::Unreadable: return "（无法读取）";
    case OtherOutcome::NotBackedUp: return "（无法备份）";
    case OtherOutcome::NotWritten: return "（无法写入）";
    default: return "";
  }
}

}  // namespace

std::vector<OtherTnsnames> ReadOtherTnsnames(TextView listenerFolder, TextView oldHost, TextView hostName) {
  std::vector<OtherTnsnames> files;
  // Without both hosts there is nothing to replace, so no file is read or listed.
  if (TextLength(oldHost) == 0 || TextLength(hostName) == 0) return files;
  for (const OtherHome& home : FindOtherHomes(listenerFolder)) {
    OtherTnsnames file;
    file.home = home;
    if (home.folder == HomeFolder::Network) {
      file.outcome = OtherOutcome::OnNetwork;
    } else if (home.folder == HomeFolder::OutsideGbk) {
      file.outcome = OtherOutcome::OutsideGbk;
    } else {
      // A file that ReadOne marked Unreadable is no longer ToWrite, so it skips the rewrite and is
      // kept for the report.
      if (!ReadOne(file)) continue;
      if (file.outcome == OtherOutcome::ToWrite) {
        file.newText = RewriteOldHost(file.text, oldHost, hostName);
        // Nothing of this repair's in it: not copied, not written, not named.
        if (file.newText == file.text) continue;
      }
    }
    files.push_back(file);
  }
  return files;
}

std::vector<SubfolderCopy> CopiesToKeep(const std::vector<OtherTnsnames>& files) {
  std::vector<SubfolderCopy> copies;
  for (const OtherTnsnames& file : files)
    if (file.outcome == OtherOutcome::ToWrite) copies.push_back({file.home.backupName, file.text, false});
  return copies;
}

void WriteOtherTnsnames(std::vector<OtherTnsnames>& files, const std::vector<SubfolderCopy>& copies) {
  // next counts only ToWrite files, matching CopiesToKeep's order: with files [ToWrite, OnNetwork,
  // ToWrite] and copies [c0, c1], file 0 takes c0 and file 2 takes c1. If copies is short, the
  // remaining ToWrite files become NotBackedUp.
  std::size_t next = 0;
  for (OtherTnsnames& file : files) {
    if (file.outcome != OtherOutcome::ToWrite) continue;
    const bool copied = next < copies.size() && copies[next].written;
    ++next;
    if (!copied) {
      file.outcome = OtherOutcome::NotBackedUp;
      continue;
    }
    // Only a result of 1 counts as written; any other result leaves the outcome NotWritten.
    file.outcome = WriteBytesFileQuietly(file.home.tnsnamesOra, TextToBytes(file.newText)) == 1
                       ? OtherOutcome::Written
                       : OtherOutcome::NotWritten;
  }
}

void RemoveLeftTemporaryFilesOfOtherHomes(TextView listenerFolder) {
  // Only Local homes are cleaned; Network and OutsideGbk folders are never touched.
  for (const OtherHome& home : FindOtherHomes(listenerFolder))
    if (home.folder == HomeFolder::Local) RemoveLeftTemporaryFiles(FolderOfPath(home.tnsnamesOra));
}

std::vector<Text> OtherTnsnamesLines(const std::vector<OtherTnsnames>& files) {
  std::vector<Text> written;
  std::vector<Text> left;
  for (const OtherTnsnames& file : files) {
    if (file.outcome == OtherOutcome::Written)
      written.push_back(file.home.tnsnamesOra);
    else if (file.outcome != OtherOutcome::ToWrite)
      left.push_back(JoinTexts(file.home.tnsnamesOra, ReasonOf(file.outcome)));
  }
  std::vector<Text> lines;
  if (!written.empty()) lines.push_back("另外修改了：");
  lines.insert(lines.end(), written.begin(), written.end());
  if (!left.empty()) lines.push_back("未修改：");
  lines.insert(lines.end(), left.begin(), left.end());
  return lines;
}

Text OtherTnsnamesReport(const std::vector<OtherTnsnames>& files) {
  Text report;
  // Each line is prefixed with CR LF, so a non-empty report begins with one: two lines A and B
  // give "\r\nA\r\nB".
  for (const Text& line : OtherTnsnamesLines(files)) report = JoinTexts(report, "\r\n", line);
  return report;
}
