#include "listener/other_homes.h"

#include <algorithm>

#include "listener/oracle_home.h"
#include "platform/platform.h"
#include "runtime/registry.h"

namespace {

constexpr const char* kOracleKey = "SOFTWARE\\ORACLE";
constexpr const char* kTnsnamesName = "\\tnsnames.ora";
constexpr const char* kSuffix32 = " (32位)";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithDrive(TextView path) { return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':'; }

// A full path: a drive and its root, or a UNC path. Anything else would be
// taken from this program's current folder, which no Oracle program shares.
bool IsFullPath(TextView path) {
  return (StartsWithDrive(path) && path.size() >= 3 && path[2] == '\\') || StartsWithIgnoringCase(path, "\\\\");
}

// KEY_<name>, or HOME followed by digits only.
bool NamesHomeKey(TextView name) {
  if (StartsWithIgnoringCase(name, "KEY_")) return name.size() > 4;
  if (!StartsWithIgnoringCase(name, "HOME") || name.size() == 4) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct HomeKeyName {
  Text name;
  bool view32;
};

// The home keys of both views: the 64-bit view first, each by name. Never
// the registry's order: the same machine gives the same result.
std::vector<HomeKeyName> HomeKeyNames() {
  std::vector<HomeKeyName> keys;
  for (const std::uint32_t view : {kView64, kView32}) {
    TextList names = SubkeyNames(kOracleKey, view);
    std::sort(names.begin(), names.end(),
              [](const Text& a, const Text& b) { return CompareIgnoringCase(a, b) < 0; });
    for (const Text& name : names)
      if (NamesHomeKey(name)) keys.push_back({name, view == kView32});
  }
  return keys;
}

bool StandsInBothViews(const std::vector<HomeKeyName>& keys, const HomeKeyName& key) {
  return std::any_of(keys.begin(), keys.end(), [&key](const HomeKeyName& other) {
    return other.view32 != key.view32 && SameIgnoringCase(other.name, key.name);
  });
}

Text RegeditPath(const HomeKeyName& key) {
  return JoinTexts(key.view32 ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\ORACLE\\" : "HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE\\",
                   key.name);
}

}  // namespace

bool IsNetworkFolder(TextView folder) {
  TextView path = folder;
  if (StartsWithIgnoringCase(path, "\\\\?\\") || StartsWithIgnoringCase(path, "\\\\.\\")) {
    path.remove_prefix(4);
    // \\?\C:\... is a local path written for long names; anything else
    // there (UNC\, a volume name) is not judged and counts as the network.
    if (!StartsWithDrive(path)) return true;
  } else if (StartsWithIgnoringCase(path, "\\\\")) {
    return true;
  }
  if (!StartsWithDrive(path)) return false;
  return Sys().DriveTypeOf(JoinTexts(path.substr(0, 2), "\\")) == kDriveRemote;
}

std::vector<OtherHome> FindOtherHomes(TextView listenerFolder) {
  std::vector<OtherHome> homes;
  // A machine-wide TNS_ADMIN is read by every program, whatever its home;
  // one GBK cannot hold is still set.
  const WindowsText machineTnsAdmin = MachineTnsAdmin();
  if (TextLength(machineTnsAdmin.text) != 0 || machineTnsAdmin.outsideGbk) return homes;

  const std::vector<HomeKeyName> keys = HomeKeyNames();
  std::vector<Text> counted{Text(listenerFolder)};
  for (const HomeKeyName& key : keys) {
    const std::uint32_t view = key.view32 ? kView32 : kView64;
    const Text keyPath = JoinTexts(kOracleKey, "\\", key.name);
    const WindowsText home = ReadRegistryPath(keyPath, "ORACLE_HOME", view);
    if (TextLength(home.text) == 0 && !home.outsideGbk) continue;  // no home: another kind of key
    const WindowsText tnsAdmin = home.outsideGbk ? WindowsText() : ReadRegistryPath(keyPath, "TNS_ADMIN", view);

    OtherHome found;
    found.keyName = key.name;
    found.view32 = key.view32;
    found.backupName = StandsInBothViews(keys, key) && key.view32 ? JoinTexts(key.name, kSuffix32) : key.name;
    if (home.outsideGbk || tnsAdmin.outsideGbk) {
      found.folder = HomeFolder::OutsideGbk;
      found.tnsnamesOra = RegeditPath(key);
      homes.push_back(found);
      continue;
    }
    // A home on a share is not looked into, not even for its orabasetab.
    const bool homeOnNetwork = TextLength(tnsAdmin.text) == 0 && IsNetworkFolder(home.text);
    const Text folder = RegisteredHomeFolder(home.text, tnsAdmin.text, !homeOnNetwork);
    if (!IsFullPath(folder)) continue;
    if (std::any_of(counted.begin(), counted.end(), [&folder](const Text& c) { return SameFolder(c, folder); }))
      continue;
    counted.push_back(folder);
    found.folder = homeOnNetwork || IsNetworkFolder(folder) ? HomeFolder::Network : HomeFolder::Local;
    found.tnsnamesOra = JoinTexts(folder, kTnsnamesName);
    homes.push_back(found);
  }
  return homes;
}
