// The readings of a service's ImagePath: the listener's home and whether it
// runs the listener program, and the SQL Server engine test.
//
// Input: the ImagePath (up to a first zero byte, as the registry gives it).
#include "fuzz_check.h"
#include "listener/oracle_home.h"
#include "services/sql_instances.h"

namespace {

constexpr TextView kListenerProgram = "\\BIN\\TNSLSNR";

void CheckOracleHome(TextView path) {
  const Text home = OracleHomeOf(path);
  const bool hasProgram = FindText(path, kListenerProgram, kFromFirstByte, true) != -1;
  if (!hasProgram) FUZZ_REQUIRE(home.empty());
  if (RunsListenerProgram(path)) FUZZ_REQUIRE(hasProgram);
  if (!hasProgram) return;
  // The home is what stands before the program, without the opening quote.
  const TextView unquoted = !path.empty() && path.front() == '"' ? path.substr(1) : path;
  FUZZ_REQUIRE(home.size() + kListenerProgram.size() <= unquoted.size());
  FUZZ_REQUIRE(TextView(home) == unquoted.substr(0, home.size()));
  FUZZ_REQUIRE(StartsWithIgnoringCase(unquoted.substr(home.size()), kListenerProgram));
  // ... before the last program: none follows it, walking by characters
  // (in 0xBD 0x5C the backslash is the second byte of a character).
  const TextView after = unquoted.substr(home.size() + kListenerProgram.size());
  FUZZ_REQUIRE(FindText(after, kListenerProgram, kFromFirstByte, true) == -1);
}

void CheckDatabaseEngine(TextView path) {
  const bool runs = RunsDatabaseEngine(path);
  if (runs) FUZZ_REQUIRE(HoldsAnywhere(path, "sqlservr"));
  // Blanks before the path change nothing.
  FUZZ_REQUIRE(RunsDatabaseEngine(JoinTexts(" \t ", path)) == runs);
  // A path without blanks or quotes means the same quoted.
  if (path.find_first_of(" \t\"") == TextView::npos) FUZZ_REQUIRE(RunsDatabaseEngine(JoinTexts("\"", path, "\"")) == runs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView path = Piece(data, size, 0);
  CheckOracleHome(path);
  CheckDatabaseEngine(path);
  // The home name in a service's name lies inside it.
  const Text homeName = HomeNameOf(path);
  if (!homeName.empty()) FUZZ_REQUIRE(HoldsAnywhere(path, homeName) && StartsWithIgnoringCase(path, "Oracle"));
  return 0;
}
