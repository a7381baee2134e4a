// What the fuzz targets share: a property that fails ends the run, and
// libFuzzer keeps the input that made it fail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/text.h"

#define FUZZ_REQUIRE(condition)                                                     \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)

// The input cut into the texts between its zero bytes: the product never
// meets a zero byte inside a text, so a zero byte separates the arguments.
inline TextView Piece(const std::uint8_t* data, std::size_t size, int index) {
  const TextView all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const std::size_t zero = all.find('\0', start);
    if (zero == TextView::npos) return TextView();
    start = zero + 1;
  }
  const std::size_t end = all.find('\0', start);
  return all.substr(start, end == TextView::npos ? TextView::npos : end - start);
}

// Whether `sought` stands anywhere in `text`, at any byte, ASCII letter
// case ignored: stricter than a walk by characters.
inline bool HoldsAnywhere(TextView text, TextView sought) {
  if (sought.empty()) return true;
  for (std::size_t at = 0; at + sought.size() <= text.size(); ++at)
    if (BytesMatchIgnoringCase(text.data() + at, sought.data(), static_cast<std::int32_t>(sought.size()))) return true;
  return false;
}

// Whether `part` is a view into `whole`.
inline bool Inside(TextView part, TextView whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
