#include "services/sql_instances.h"

#include <cstdint>
#include <utility>

#include "runtime/program_values.h"
#include "runtime/registry.h"

namespace {

constexpr std::uint32_t kStartAutomatic = 2;
constexpr std::uint32_t kStartDemand = 3;
constexpr std::uint32_t kStartDisabled = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What follows the path's last backslash or slash, found walking character
// by character: the second byte of a GBK character may be a backslash.
TextView FileNameOf(TextView path) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (StartsDoubleByteCharacter(static_cast<unsigned char>(path[at]))) {
      ++at;
    } else if (path[at] == '\\' || path[at] == '/') {
      start = at + 1;
    }
  }
  return path.substr(start);
}

bool IsEngineProgram(TextView program) {
  const TextView name = FileNameOf(program);
  return SameIgnoringCase(name, "sqlservr.exe") || SameIgnoringCase(name, "sqlservr");
}

Text ServiceKey(TextView service) { return JoinTexts(kServicesKey, "\\", service); }

bool IsInstalledEngine(TextView service) {
  return RunsDatabaseEngine(ReadRegistryString(ServiceKey(service), "ImagePath"));
}

// MSSQL$<name>, but never the Windows Internal Database (MICROSOFT##WID,
// MICROSOFT##SSEE) or another instance of Windows' own roles, which the
// administrator must not stop by accident.
bool IsNamedInstance(TextView service) {
  return service.size() > kSqlNamedInstancePrefix.size() && StartsWithIgnoringCase(service, kSqlNamedInstancePrefix) &&
         FindText(service, "##", kFromFirstByte, false) == -1;
}

struct NamedInstance {
  Text name;
  bool automatic;
};

// An instance that starts with Windows is the one the server runs on.
bool ComesFirst(const NamedInstance& a, const NamedInstance& b) {
  if (a.automatic != b.automatic) return a.automatic;
  return CompareIgnoringCase(a.name, b.name) < 0;
}

// The first two, in the order they take slots, of the installed named
// instances that no slot shows; whatever order the registry lists them in.
struct FirstTwo {
  NamedInstance instance[2];
  int count = 0;
};

FirstTwo FreeNamedInstances() {
  FirstTwo first;
  for (const Text& name : SubkeyNames(kServicesKey)) {
    if (!IsNamedInstance(name) || SameIgnoringCase(name, firstSqlServiceName) ||
        SameIgnoringCase(name, secondSqlServiceName) || !IsInstalledEngine(name))
      continue;
    const std::uint32_t start = ReadRegistryNumber(ServiceKey(name), "Start", kStartDemand);
    if (start == kStartDisabled) continue;
    // Into its place among those kept; the one pushed past them is kept
    // only while there is room.
    NamedInstance candidate{name, start == kStartAutomatic};
    for (int at = 0; at < first.count; ++at)
      if (ComesFirst(candidate, first.instance[at])) std::swap(candidate, first.instance[at]);
    if (first.count < 2) first.instance[first.count++] = std::move(candidate);
  }
  return first;
}

}  // namespace

bool RunsDatabaseEngine(TextView imagePath) {
  while (!imagePath.empty() && IsBlank(imagePath.front())) imagePath.remove_prefix(1);
  if (!imagePath.empty() && imagePath.front() == '"') {
    const TextView quoted = imagePath.substr(1);
    return IsEngineProgram(quoted.substr(0, quoted.find('"')));
  }
  // Neither a blank nor a quote is ever the second byte of a GBK character.
  for (std::size_t end = 0; end <= imagePath.size(); ++end) {
    if (end < imagePath.size() && !IsBlank(imagePath[end])) continue;
    const TextView program = imagePath.substr(0, end);
    if (IsEngineProgram(program)) return true;
    if (EndsWithIgnoringCase(program, ".exe")) return false;
  }
  return false;
}

void DiscoverSqlInstances() {
  const bool firstFree = !IsInstalledEngine(firstSqlServiceName);
  const bool secondFree = !IsInstalledEngine(secondSqlServiceName);
  if (!firstFree && !secondFree) return;
  const FirstTwo instances = FreeNamedInstances();
  int next = 0;
  if (firstFree && next < instances.count) firstSqlServiceName = instances.instance[next++].name;
  if (secondFree && next < instances.count) secondSqlServiceName = instances.instance[next++].name;
}
