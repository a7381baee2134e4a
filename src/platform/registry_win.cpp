// The Win32 side of the platform: the registry and environment strings.
#include "platform/platform_win.h"

#include <windows.h>

#include "platform/platform_calls_win.h"

using namespace win32;

namespace {

// The part of a string before its first character GBK cannot hold, a
// surrogate pair taken as one character.
Text GbkPrefix(const wchar_t* wide, std::size_t length) {
  Text prefix;
  Text character;
  for (std::size_t at = 0; at < length;) {
    const bool pair = at + 1 < length && wide[at] >= 0xD800 && wide[at] <= 0xDBFF && wide[at + 1] >= 0xDC00 &&
                      wide[at + 1] <= 0xDFFF;
    const std::size_t units = pair ? 2 : 1;
    if (!NameGbk(wide + at, units, &character)) break;
    prefix += character;
    at += units;
  }
  return prefix;
}

// A text registry value's data: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ.
bool IsTextValue(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The value's data read whole as UTF-16, with room for the terminating
// zero that a text stored without one lacks; `wideSize` is the size its
// first query gave. *units: how many UTF-16 units were read.
LONG ReadWideData(HKEY key, const wchar_t* name, DWORD wideSize, WideText* value, std::size_t* units) {
  value->assign(wideSize / sizeof(wchar_t) + 1, L'\0');
  DWORD readSize = static_cast<DWORD>(value->size() * sizeof(wchar_t));
  const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&(*value)[0]), &readSize);
  *units = readSize / sizeof(wchar_t);
  return result;
}

}  // namespace

std::int32_t Win32Platform::OpenRegistryKey(std::uint32_t root, const char* subKey, std::uint32_t access,
                                         NativeHandle* key) {
  *key = 0;
  const WideName wide(subKey);
  if (!wide.ok) return ERROR_NO_UNICODE_TRANSLATION;
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))),
                                    wide.get(), 0, access, &opened);
  *key = ValueOf(opened);
  return result;
}

std::int32_t Win32Platform::QueryRegistryValue(NativeHandle key, const char* name, std::uint32_t* type,
                                            unsigned char* data, std::uint32_t* size) {
  const WideName wideName(name);
  if (!wideName.ok) return ERROR_FILE_NOT_FOUND;  // no such value can exist
  HKEY opened = HandleOf<HKEY>(key);
  DWORD valueType = 0;
  DWORD wideSize = 0;
  LONG result = RegQueryValueExW(opened, wideName.get(), nullptr, &valueType, nullptr, &wideSize);
  if (result != ERROR_SUCCESS) return result;
  if (type != nullptr) *type = valueType;
  if (!IsTextValue(valueType))
    return RegQueryValueExW(opened, wideName.get(), nullptr, nullptr, data, reinterpret_cast<DWORD*>(size));
  // A text is read whole and handed over as GBK: its size is the GBK size.
  WideText value;
  std::size_t units = 0;
  result = ReadWideData(opened, wideName.get(), wideSize, &value, &units);
  if (result != ERROR_SUCCESS) return result;
  Text gbk;
  if (!NameGbk(value.data(), units, &gbk)) return kErrorNameOutsideGbk;
  const std::uint32_t room = size != nullptr ? *size : 0;
  if (size != nullptr) *size = static_cast<std::uint32_t>(gbk.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < gbk.size()) return ERROR_MORE_DATA;
  for (std::size_t i = 0; i < gbk.size(); ++i) data[i] = static_cast<unsigned char>(gbk[i]);
  return ERROR_SUCCESS;
}

std::int32_t Win32Platform::QueryRegistryStrings(NativeHandle key, const char* name,
                                                 std::vector<RegistryString>* strings) {
  strings->clear();
  const WideName wideName(name);
  if (!wideName.ok) return ERROR_FILE_NOT_FOUND;  // no such value can exist
  HKEY opened = HandleOf<HKEY>(key);
  DWORD valueType = 0;
  DWORD wideSize = 0;
  LONG result = RegQueryValueExW(opened, wideName.get(), nullptr, &valueType, nullptr, &wideSize);
  if (result != ERROR_SUCCESS) return result;
  if (valueType != REG_MULTI_SZ) return ERROR_INVALID_DATA;
  WideText value;
  std::size_t units = 0;
  result = ReadWideData(opened, wideName.get(), wideSize, &value, &units);
  if (result != ERROR_SUCCESS) return result;
  // Strings each ended by a zero, the list by an empty one (or the data's end).
  for (std::size_t at = 0; at < units && value[at] != L'\0';) {
    std::size_t end = at;
    while (end < units && value[end] != L'\0') ++end;
    RegistryString entry;
    if (!NameGbk(value.data() + at, end - at, &entry.text)) {
      entry.outsideGbk = true;
      entry.text = GbkPrefix(value.data() + at, end - at);
    }
    strings->push_back(entry);
    at = end + 1;
  }
  return ERROR_SUCCESS;
}

void Win32Platform::CloseRegistryKey(NativeHandle key) { ::RegCloseKey(HandleOf<HKEY>(key)); }

std::int32_t Win32Platform::EnumerateRegistryKey(NativeHandle key, std::uint32_t index, Text* name) {
  // A key name is at most 255 characters.
  wchar_t buffer[256] = {0};
  DWORD size = sizeof buffer / sizeof buffer[0];
  const LONG result = RegEnumKeyExW(HandleOf<HKEY>(key), index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
  if (result != ERROR_SUCCESS) return result;
  return NameGbk(buffer, size, name) ? ERROR_SUCCESS : kErrorNameOutsideGbk;
}

std::uint32_t Win32Platform::ExpandEnvironment(const char* source, char* buffer, std::uint32_t size) {
  const WideName wideSource(source);
  if (!wideSource.ok) return 0;
  const DWORD needed = ExpandEnvironmentStringsW(wideSource.get(), nullptr, 0);
  if (needed == 0) return 0;
  WideText expanded(needed, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(wideSource.get(), &expanded[0], needed);
  if (written == 0 || written > needed) return 0;
  Text gbk;
  if (!NameGbk(expanded.c_str(), &gbk)) return kExpansionOutsideGbk;
  const std::uint32_t gbkNeeded = static_cast<std::uint32_t>(gbk.size()) + 1;
  if (buffer != nullptr && size >= gbkNeeded)
    for (std::uint32_t i = 0; i < gbkNeeded; ++i) buffer[i] = gbk.c_str()[i];
  return gbkNeeded;
}
