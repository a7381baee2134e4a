// The fatal runtime error report: the one way the process ends abnormally.
//
// Shows an unowned message box (caption "错误", MB_ICONERROR) whose text names
// the code when it is non-zero and the message when there is one, then ends
// the process with exit code -1. Exit handlers do not run on this path.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

[[noreturn]] void FatalRuntimeError(std::int32_t code, const char* message);

// Memory for the report's own text, straight from the C heap: the report may
// be about the runtime allocator's failure. Not std::allocator, whose string
// would bring the library's whole string and exception code into the exe.
template <typename T>
struct ReportAllocator {
  using value_type = T;
  ReportAllocator() noexcept = default;
  template <typename U>
  ReportAllocator(const ReportAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* block = std::malloc(n * sizeof(T));
    if (block == nullptr) std::abort();  // no memory left even for the report
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <typename U>
  bool operator==(const ReportAllocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const ReportAllocator<U>&) const noexcept { return false; }
};
using ReportText = std::basic_string<char, std::char_traits<char>, ReportAllocator<char>>;

// The box text for a code and a message, as the report shows it.
ReportText FatalErrorText(std::int32_t code, const char* message);

// The decimal form of a value, zero-terminated, made without allocating.
struct DecimalText {
  char digits[12];  // "-2147483648" and its zero
};
DecimalText ToDecimal(std::int32_t value);
