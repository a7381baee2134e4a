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

// Whether `sought` stands anywhere in `text`, at any byte: stricter than a
// walk by characters. Written here, not taken from the product, so that the
// properties do not share its faults: a single-byte letter of `sought`
// matches in either case, and each double-byte character of `sought` (a
// byte of 0x80 or above and the one after it) only byte for byte.
inline bool HoldsAnywhere(TextView text, TextView sought) {
  const auto lower = [](unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte; };
  for (std::size_t at = 0; at + sought.size() <= text.size(); ++at) {
    bool holds = true;
    bool secondByte = false;
    for (std::size_t i = 0; i < sought.size() && holds; ++i) {
      const auto mine = static_cast<unsigned char>(text[at + i]);
      const auto wanted = static_cast<unsigned char>(sought[i]);
      holds = secondByte ? mine == wanted : lower(mine) == lower(wanted);
      secondByte = !secondByte && wanted >= 0x80;
    }
    if (holds) return true;
  }
  return false;
}

// Whether `part` is a view into `whole`.
inline bool Inside(TextView part, TextView whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
