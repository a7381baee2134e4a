// The names of the backup folder's entries.
//
// Input: the names, one a line.
#include <vector>

#include "fuzz_check.h"
#include "listener/config_backup_internal.h"

namespace {

// The number its leading digits say, when four to nine of them are followed
// by a blank; kNoNumber otherwise.
std::int32_t NumberByHand(TextView name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits < 4 || digits > 9 || digits == name.size() || name[digits] != ' ') return kNoNumber;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < digits; ++i) number = number * 10 + (name[i] - '0');
  return static_cast<std::int32_t>(number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TextView> names;
  for (TextView rest = Piece(data, size, 0); !rest.empty();) {
    const std::size_t end = rest.find('\n');
    names.push_back(rest.substr(0, end));
    if (end == TextView::npos) break;
    rest.remove_prefix(end + 1);
  }
  std::int32_t highest = kNoNumber;
  for (const TextView name : names) {
    const std::int32_t number = SequenceNumberOf(name);
    FUZZ_REQUIRE(number == NumberByHand(name));
    FUZZ_REQUIRE(number == kNoNumber || (number >= 0 && number <= kLargestNumber));
    if (number > highest) highest = number;
  }
  if (highest >= kLargestNumber) return 0;
  // The next backup's folder: its own number read back, a name no entry has.
  CalendarTime time;
  time.year = 2026;
  time.month = 12;
  time.day = 13;
  const Text next = NumberedFolderName(highest + 1, time);
  FUZZ_REQUIRE(SequenceNumberOf(next) == highest + 1);
  for (const TextView name : names) FUZZ_REQUIRE(!SameIgnoringCase(name, next));
  return 0;
}
