// The Win32 side of the platform seam, shared by its files (one per area:
// process, files, services, registry, network): how a project handle, a
// bound address and a GBK name become what Windows takes. Internal to
// src/platform; nothing outside the Win32 side includes it.
#pragma once

#include <windows.h>

#include <type_traits>

#include "platform/code_page_win.h"
#include "platform/platform.h"

namespace win32 {

template <typename T>
T HandleOf(NativeHandle value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(value);
  else
    return static_cast<T>(value);
}

inline NativeHandle ValueOf(const void* handle) { return reinterpret_cast<NativeHandle>(handle); }

// A bound address as the function type it was looked up for.
template <typename Function>
Function As(ProcAddress proc) {
  return reinterpret_cast<Function>(proc);
}

// A name as Windows takes it. Bytes that are no GBK make the call fail, as
// a name Windows cannot find would.
struct WideName {
  explicit WideName(TextView gbk) : ok(NameWide(gbk, &text)) {}
  WideName(const char* gbk) : ok(gbk == nullptr || NameWide(gbk, &text)), null(gbk == nullptr) {}
  const wchar_t* get() const { return null ? nullptr : text.c_str(); }
  WideText text;
  bool ok = false;
  bool null = false;
};

// What a call on a name that cannot be converted gives.
template <typename Result>
Result Refused(Result result) {
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return result;
}

inline CalendarTime CalendarOf(const SYSTEMTIME& time) {
  CalendarTime calendar;
  calendar.year = time.wYear;
  calendar.month = time.wMonth;
  calendar.day = time.wDay;
  calendar.hour = time.wHour;
  calendar.minute = time.wMinute;
  calendar.second = time.wSecond;
  return calendar;
}

}  // namespace win32
