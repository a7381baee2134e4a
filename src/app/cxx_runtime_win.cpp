// What korvane.exe takes of the C++ runtime. The product throws no
// exception and catches none (it is built with -fno-exceptions), so every
// place where the standard library would throw can only end the process,
// as an uncaught exception would: std::abort(). Defining these here keeps
// the library's throwing versions, and with them its exception classes,
// unwinder, demangler, thread library and printf, out of the executable.
// Only korvane.exe links this file; the tests keep the library's own.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

void* operator new(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) std::abort();  // no new-handler is ever installed
  return block;
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

// The nothrow forms (std::stable_sort asks for its buffer with them): the
// library's own catch a bad_alloc, and would bring the whole exception
// machinery in for it.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes == 0 ? 1 : bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes == 0 ? 1 : bytes); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// The library's throw helpers, every one of them, so that none of its own
// copies is linked (they all live in one object file).
namespace std {
void __throw_bad_exception() { std::abort(); }
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_cast() { std::abort(); }
void __throw_bad_typeid() { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_domain_error(const char*) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_runtime_error(const char*) { std::abort(); }
void __throw_range_error(const char*) { std::abort(); }
void __throw_overflow_error(const char*) { std::abort(); }
void __throw_underflow_error(const char*) { std::abort(); }
}  // namespace std

// Should some library code bring the exception machinery in after all, its
// default terminate handler would bring a demangler and printf with it, only
// to write to a console that a GUI program does not have before it aborts.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
