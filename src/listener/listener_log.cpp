/*
 * Builds the two paths a listener may log to, the ADR one and the one under the home. It then
 * picks whichever of them exists and was written last, reading each file's time from a listing of
 * its folder through Sys().
 */
#include "listener/listener_log.h"

#include <tuple>
#include <vector>

#include "listener/listener_addresses.h"
#include "listener/oracle_home.h"
#include "platform/platform.h"

namespace {

Text AsciiLowerCase(TextView text) {
  Text lower(text);
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const auto byte = static_cast<unsigned char>(lower[i]);
    // The trail byte of a double-byte character is skipped, so a trail byte in the range 'A' to
    // 'Z' is never folded.
    if (StartsDoubleByteCharacter(byte)) {
      ++i;  // a second byte is never a letter to fold
    } else if (byte >= 'A' && byte <= 'Z') {
      lower[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return lower;
}

// The folder and the name of a path.
struct PathParts {
  TextView folder;
  TextView name;
};
PathParts SplitPath(TextView path) {
  const std::size_t slash = path.rfind('\\');
  // A path without a backslash has an empty folder, which LastWriteOf treats as no file.
  if (slash == TextView::npos) return {TextView(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

bool LastWriteOf(TextView path, CalendarTime* time) {
  const PathParts parts = SplitPath(path);
  if (parts.folder.empty()) return false;
  std::vector<FolderEntry> entries;
  // A zero result is taken as a folder that cannot be listed, and the file then counts as missing.
  if (Sys().ListFolder(parts.folder, &entries) == 0) return false;
  for (const FolderEntry& entry : entries) {
    // Names are matched ignoring case, and a folder with the log's name is passed over.
    if (entry.isFolder || !SameIgnoringCase(entry.name, parts.name)) continue;
    *time = entry.lastWrite;
    return true;
  }
  return false;
}

// The tuples compare field by field, year first, so ">" means later to the second.
auto Ordered(const CalendarTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); }

}  // namespace

ListenerLogFiles ListenerLogCandidates(TextView listenerText, TextView listenerName, TextView oracleBase,
                                       TextView home, TextView hostName) {
  const Text listener = AsciiLowerCase(listenerName);
  // The parameter name keeps the listener name's case as given; TopLevelValue ignores case anyway.
  Text base = TopLevelValue(listenerText, JoinTexts("ADR_BASE_", listenerName));
  if (base.empty()) base = Text(oracleBase);
  base = WithoutTrailingBackslash(base);
  ListenerLogFiles files;
  // Each path is built only when all its parts are known; otherwise it stays empty.
  if (!base.empty() && !hostName.empty() && !listener.empty())
    files.adr = JoinTexts(base, "\\diag\\tnslsnr\\", AsciiLowerCase(hostName), "\\", listener, "\\trace\\", listener,
                          ".log");
  if (!home.empty() && !listener.empty())
    files.old = JoinTexts(WithoutTrailingBackslash(home), "\\network\\log\\", listener, ".log");
  return files;
}

Text NewerListenerLog(const ListenerLogFiles& files) {
  CalendarTime adrTime;
  CalendarTime oldTime;
  const bool adr = !files.adr.empty() && LastWriteOf(files.adr, &adrTime);
  const bool old = !files.old.empty() && LastWriteOf(files.old, &oldTime);
  // The old log wins only when it is strictly newer; equal times give the ADR one.
  if (adr && old) return Ordered(oldTime) > Ordered(adrTime) ? files.old : files.adr;
  if (adr) return files.adr;
  if (old) return files.old;
  return Text();
}
