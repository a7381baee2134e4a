// orabasetab and the home's registry values.
//
// Input: the home, a zero byte, the whole orabasetab, a zero byte, then the
// strings of a service's Environment value, one a line.
#include "fuzz_check.h"
#include "listener/oracle_home_internal.h"

namespace {

void CheckReadOnlyFolder(TextView home, TextView orabasetab) {
  const Text folder = ReadOnlyHomeNetworkFolder(home, orabasetab);
  // Only the last line that holds anything counts.
  FUZZ_REQUIRE(ReadOnlyHomeNetworkFolder(home, JoinTexts("C:\\x:C:\\y:other:Y:\r\n", orabasetab)) == folder ||
               orabasetab.find_first_not_of(" \t\r\n") == TextView::npos);
  FUZZ_REQUIRE(ReadOnlyHomeNetworkFolder(home, JoinTexts(orabasetab, "\r\n \t\n")) == folder);
  if (folder.empty()) return;
  // <base>\homes\<home name>\network\admin, the name and the base taken
  // from orabasetab (the base perhaps on the home's drive).
  const TextView tail = "\\network\\admin";
  FUZZ_REQUIRE(EndsWithIgnoringCase(folder, tail));
  const TextView rest = TextView(folder).substr(0, folder.size() - tail.size());
  // The home name may itself hold "\homes\": one of the splits fits.
  bool fits = false;
  for (std::size_t homes = rest.find("\\homes\\"); homes != TextView::npos && !fits;
       homes = rest.find("\\homes\\", homes + 1)) {
    const TextView homeName = rest.substr(homes + 7);
    const TextView base = rest.substr(0, homes);
    fits = !homeName.empty() && HoldsAnywhere(orabasetab, homeName) &&
           (HoldsAnywhere(orabasetab, base) ||
            (base.size() >= 2 && HoldsAnywhere(orabasetab, base.substr(2)) && base.substr(0, 2) == home.substr(0, 2)));
  }
  FUZZ_REQUIRE(fits);
}

void CheckTrailingBackslash(TextView path) {
  const Text trimmed = WithoutTrailingBackslash(path);
  FUZZ_REQUIRE(TextView(trimmed) == path.substr(0, trimmed.size()));
  FUZZ_REQUIRE(path.find_first_not_of('\\', trimmed.size()) == TextView::npos);
  FUZZ_REQUIRE(WithoutTrailingBackslash(trimmed) == trimmed);
}

// A line that starts with 0x01 stands for a string GBK cannot hold, the
// rest of the line its part before the first such character.
void CheckEnvironment(TextView lines) {
  std::vector<RegistryString> entries;
  for (TextView rest = lines; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    TextView line = rest.substr(0, end);
    RegistryString entry;
    entry.outsideGbk = !line.empty() && line.front() == '\x01';
    if (entry.outsideGbk) line.remove_prefix(1);
    entry.text = Text(line);
    entries.push_back(entry);
    if (end == TextView::npos) break;
    rest.remove_prefix(end + 1);
  }
  const ConfigFolder tnsAdmin = TnsAdminOfEnvironment(entries);
  // The value of the first TNS_ADMIN=, whatever follows; refused when GBK
  // cannot hold that one string, whatever the others are.
  for (const RegistryString& entry : entries) {
    if (!StartsWithIgnoringCase(entry.text, "TNS_ADMIN=")) continue;
    FUZZ_REQUIRE(tnsAdmin.outsideGbk == entry.outsideGbk);
    FUZZ_REQUIRE(entry.outsideGbk ? tnsAdmin.path.empty() : TextView(tnsAdmin.path) == TextView(entry.text).substr(10));
    return;
  }
  FUZZ_REQUIRE(tnsAdmin.path.empty() && !tnsAdmin.outsideGbk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView home = Piece(data, size, 0);
  const TextView orabasetab = Piece(data, size, 1);
  CheckReadOnlyFolder(home, orabasetab);
  CheckTrailingBackslash(home);
  CheckTrailingBackslash(orabasetab);
  CheckEnvironment(Piece(data, size, 2));
  return 0;
}
