#include "listener/oracle_home.h"

#include <algorithm>

#include "listener/config_files.h"
#include "listener/oracle_home_internal.h"
#include "runtime/registry.h"
#include "runtime/system_operations.h"

namespace {

constexpr const char* kListenerProgram = "\\BIN\\TNSLSNR";
constexpr const char* kOracleKey = "SOFTWARE\\ORACLE";
constexpr const char* kMachineEnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const char* kTnsAdmin = "TNS_ADMIN";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Position (from 0) of the last occurrence, any letter case, or npos.
std::size_t LastOccurrence(TextView text, TextView sought) {
  std::size_t last = TextView::npos;
  for (std::int32_t at = FindText(text, sought, kFromFirstByte, true); at != -1;
       at = FindText(text, sought, at + 1, true))
    last = static_cast<std::size_t>(at - 1);
  return last;
}

bool HasDrive(TextView path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

struct HomeKey {
  bool found = false;
  ConfigFolder tnsAdmin;
  WindowsText oracleBase;
};

HomeKey ReadHomeKey(TextView key, std::uint32_t view) {
  HomeKey home;
  home.found = true;
  const WindowsText tnsAdmin = ReadRegistryPath(key, kTnsAdmin, view);
  home.tnsAdmin = {tnsAdmin.text, tnsAdmin.outsideGbk};
  home.oracleBase = ReadRegistryPath(key, "ORACLE_BASE", view);
  return home;
}

// The home's key under SOFTWARE\ORACLE: by the home name, then by its
// ORACLE_HOME value; in each way the 64-bit view before the 32-bit one.
HomeKey FindHomeKey(TextView listenerService, TextView home) {
  const std::uint32_t views[] = {kView64, kView32};
  const Text homeName = HomeNameOf(listenerService);
  if (TextLength(homeName) != 0) {
    const Text key = JoinTexts(kOracleKey, "\\KEY_", homeName);
    for (const std::uint32_t view : views)
      if (RegistryKeyExists(key, view)) return ReadHomeKey(key, view);
  }
  if (TextLength(home) == 0) return {};
  const Text wanted = WithoutTrailingBackslash(home);
  for (const std::uint32_t view : views) {
    TextList names = SubkeyNames(kOracleKey, view);
    // Never the registry's order: the same machine gives the same folder.
    std::sort(names.begin(), names.end(),
              [](const Text& a, const Text& b) { return CompareIgnoringCase(a, b) < 0; });
    for (const Text& name : names) {
      if (!StartsWithIgnoringCase(name, "KEY_")) continue;
      const Text key = JoinTexts(kOracleKey, "\\", name);
      // An ORACLE_HOME that GBK cannot hold is not this home, which is GBK.
      if (SameIgnoringCase(WithoutTrailingBackslash(ReadRegistryString(key, "ORACLE_HOME", view)), wanted))
        return ReadHomeKey(key, view);
    }
  }
  return {};
}

// The rules that follow the home's key, the listener's home or another:
// the key's TNS_ADMIN, the read-only home's network folder, the home's
// NETWORK\ADMIN. Without `lookIntoHome` no file of the home is read.
Text FolderByHomeKey(TextView home, TextView keyTnsAdmin, bool lookIntoHome) {
  if (TextLength(keyTnsAdmin) != 0) return WithoutTrailingBackslash(keyTnsAdmin);
  if (TextLength(home) == 0) return Text();
  if (lookIntoHome) {
    std::int32_t length = 0;
    const Text orabasetab = BytesToText(ReadConfigFile(JoinTexts(home, "\\install\\orabasetab"), &length));
    const Text readOnlyFolder =
        ReadOnlyHomeNetworkFolder(home, TextView(orabasetab).substr(0, static_cast<std::size_t>(length)));
    if (TextLength(readOnlyFolder) != 0) return readOnlyFolder;
  }
  return JoinTexts(home, "\\NETWORK\\ADMIN");
}

}  // namespace

Text WithoutTrailingBackslash(TextView path) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (StartsDoubleByteCharacter(byte) && i + 1 < path.size()) {
      ++i;
      keep = i + 1;
    } else if (byte != '\\') {
      keep = i + 1;
    }
  }
  return Text(path.substr(0, keep));
}

ConfigFolder TnsAdminOfEnvironment(const std::vector<RegistryString>& entries) {
  const Text prefix = JoinTexts(kTnsAdmin, "=");
  ConfigFolder folder;
  // A string GBK cannot hold keeps its part before the first such
  // character: "TNS_ADMIN=" there is the variable, unrepresentable.
  for (const RegistryString& entry : entries) {
    if (!StartsWithIgnoringCase(entry.text, prefix)) continue;
    if (entry.outsideGbk)
      folder.outsideGbk = true;
    else
      folder.path = Text(TextView(entry.text).substr(prefix.size()));
    return folder;
  }
  return folder;
}

Text OracleHomeOf(TextView imagePath) {
  const std::size_t marker = LastOccurrence(imagePath, kListenerProgram);
  if (marker == TextView::npos) return Text();
  TextView home = imagePath.substr(0, marker);
  if (!home.empty() && home.front() == '"') home.remove_prefix(1);
  return Text(home);
}

bool RunsListenerProgram(TextView imagePath) {
  const TextView marker = kListenerProgram;
  for (std::int32_t at = FindText(imagePath, marker, kFromFirstByte, true); at != -1;
       at = FindText(imagePath, marker, at + 1, true)) {
    const TextView rest = imagePath.substr(static_cast<std::size_t>(at - 1) + marker.size());
    if (rest.empty() || rest.front() == '"' || IsBlank(rest.front()) || StartsWithIgnoringCase(rest, ".EXE"))
      return true;
  }
  return false;
}

Text HomeNameOf(TextView listenerService) {
  if (!StartsWithIgnoringCase(listenerService, "Oracle")) return Text();
  const TextView rest = listenerService.substr(6);
  const std::int32_t tail = FindText(rest, "TNSListener", kFromFirstByte, true);
  if (tail <= 1) return Text();
  return Text(rest.substr(0, static_cast<std::size_t>(tail - 1)));
}

Text ReadOnlyHomeNetworkFolder(TextView home, TextView orabasetab) {
  // The last line that holds anything.
  TextView line;
  for (TextView rest = orabasetab; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    TextView one = rest.substr(0, end);
    while (!one.empty() && (one.back() == '\r' || IsBlank(one.back()))) one.remove_suffix(1);
    if (!one.empty()) line = one;
    if (end == TextView::npos) break;
    rest.remove_prefix(end + 1);
  }
  // <home>:<base>:<home name>:<Y|N>:   read from the right.
  if (line.empty() || line.back() != ':') return Text();
  line.remove_suffix(1);
  std::size_t colon = line.rfind(':');
  if (colon == TextView::npos || !SameIgnoringCase(line.substr(colon + 1), "Y")) return Text();
  line = line.substr(0, colon);
  colon = line.rfind(':');
  if (colon == TextView::npos) return Text();
  const TextView homeName = line.substr(colon + 1);
  line = line.substr(0, colon);
  // What is left is <home>:<base>; a colon after a lone letter is the
  // base's drive, not the separator.
  colon = line.rfind(':');
  if (colon == TextView::npos) return Text();
  const bool driveColon = colon >= 1 && HasDrive(line.substr(colon - 1)) && (colon == 1 || line[colon - 2] == ':');
  TextView base = driveColon ? line.substr(colon - 1) : line.substr(colon + 1);
  if (homeName.empty() || base.empty()) return Text();
  Text folder(base);
  if (!HasDrive(base) && !StartsWithIgnoringCase(base, "\\\\") && HasDrive(home))
    folder = JoinTexts(home.substr(0, 2), base);
  return JoinTexts(WithoutTrailingBackslash(folder), "\\homes\\", homeName, "\\network\\admin");
}

ConfigFolder ListenerConfigFolder(TextView listenerService, TextView imagePath) {
  // A source that names a folder GBK cannot hold ends the search: the next
  // source would name another folder than the listener reads.
  const Text serviceKey = JoinTexts(kServicesKey, "\\", listenerService);
  ConfigFolder tnsAdmin = TnsAdminOfEnvironment(ReadRegistryStrings(serviceKey, "Environment"));
  if (tnsAdmin.outsideGbk) return tnsAdmin;
  if (TextLength(tnsAdmin.path) == 0) {
    const WindowsText machine = MachineTnsAdmin();
    if (machine.outsideGbk) return {Text(), true};
    tnsAdmin.path = machine.text;
  }
  if (TextLength(tnsAdmin.path) != 0) return {WithoutTrailingBackslash(tnsAdmin.path)};

  const Text home = OracleHomeOf(imagePath);
  const HomeKey homeKey = FindHomeKey(listenerService, home);
  if (homeKey.tnsAdmin.outsideGbk) return {Text(), true};
  return {FolderByHomeKey(home, homeKey.tnsAdmin.path, true)};
}

Text HomeOracleBase(TextView listenerService, TextView imagePath) {
  const HomeKey key = FindHomeKey(listenerService, OracleHomeOf(imagePath));
  return key.oracleBase.outsideGbk ? Text() : WithoutTrailingBackslash(key.oracleBase.text);
}

Text RegisteredHomeFolder(TextView oracleHome, TextView keyTnsAdmin, bool lookIntoHome) {
  return FolderByHomeKey(WithoutTrailingBackslash(oracleHome), keyTnsAdmin, lookIntoHome);
}

bool SameFolder(TextView a, TextView b) { return SameIgnoringCase(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b)); }

WindowsText MachineTnsAdmin() { return ReadRegistryPath(kMachineEnvironmentKey, kTnsAdmin); }
