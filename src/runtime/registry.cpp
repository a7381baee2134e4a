#include "runtime/registry.h"

#include "platform/platform.h"
#include "runtime/system_operations.h"

namespace {

constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegDword = 4;

constexpr std::uint32_t kLocalMachine = 0x80000002u;

bool IsTextType(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz; }
bool AnyType(std::uint32_t) { return true; }

// Up to the first zero byte.
Text UpToZero(TextView bytes) { return Text(bytes.substr(0, static_cast<std::size_t>(TextLength(bytes)))); }

// Position of the last backslash separator by the character-step rule, or npos.
std::size_t LastSeparator(TextView path) {
  std::size_t last = TextView::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (StartsDoubleByteCharacter(byte)) {
      ++i;
    } else if (byte == '\\') {
      last = i;
    }
  }
  return last;
}

// One value: its type, and its bytes when `wanted` takes the type. A value
// of another type is found but not read, so a reader that cannot use it
// asks Windows once only.
RegistryData ReadValue(std::uint32_t root, TextView key, TextView name, std::uint32_t view,
                       bool (*wanted)(std::uint32_t type)) {
  RegistryData data;
  NativeHandle opened = 0;
  if (Sys().OpenRegistryKey(root, Text(key).c_str(), kKeyRead | view, &opened) != 0) return data;
  const Text valueName(name);
  std::uint32_t size = 0;
  std::int32_t result = Sys().QueryRegistryValue(opened, valueName.c_str(), &data.type, nullptr, &size);
  if (result == 0) {
    if (!wanted(data.type)) {
      data.found = true;
    } else {
      Text bytes(size, '\0');
      // Read into room for what the first call said; a value that grew in
      // between fails the read rather than being cut.
      if (size != 0)
        result = Sys().QueryRegistryValue(opened, valueName.c_str(), nullptr,
                                          reinterpret_cast<unsigned char*>(&bytes[0]), &size);
      if (result == 0) {
        bytes.resize(size < bytes.size() ? size : bytes.size());
        data.bytes = bytes;
        data.found = true;
      }
    }
  }
  if (result == kErrorNameOutsideGbk) {
    data.found = true;
    data.outsideGbk = true;
  }
  Sys().CloseRegistryKey(opened);
  return data;
}

}  // namespace

std::uint32_t RegistryRootFor(std::int32_t rootNumber) {
  switch (rootNumber) {
    case kRootClasses: return 0x80000000u;
    case kRootCurrentConfig: return 0x80000005u;
    case kRootLocalMachine: return kLocalMachine;
    case kRootUsers: return 0x80000003u;
    default: return 0x80000001u;  // HKEY_CURRENT_USER, also for root 3
  }
}

WindowsText ReadRegistryPathAt(std::int32_t rootNumber, TextView path, TextView fallback) {
  const std::size_t separator = LastSeparator(path);
  const TextView key = separator == TextView::npos ? TextView() : path.substr(0, separator);
  const TextView name = separator == TextView::npos ? path : path.substr(separator + 1);
  const RegistryData data = ReadValue(RegistryRootFor(rootNumber), key, name, kDefaultView, IsTextType);
  if (data.outsideGbk) return {Text(), true};
  if (!data.found || !IsTextType(data.type) || data.bytes.empty()) return {Text(fallback)};
  const Text value = UpToZero(data.bytes);
  return data.type == kRegSz ? WindowsText{value} : ExpandEnvironmentText(value, fallback);
}

Text ReadRegistryText(std::int32_t rootNumber, TextView path, TextView fallback) {
  return ReadRegistryPathAt(rootNumber, path, fallback).text;
}

TextList SubkeyNames(TextView key, std::uint32_t view) {
  TextList names;
  NativeHandle opened = 0;
  if (Sys().OpenRegistryKey(kLocalMachine, Text(key).c_str(), kKeyRead | view, &opened) != 0) return names;
  Text name;
  for (std::uint32_t index = 0;; ++index) {
    const std::int32_t result = Sys().EnumerateRegistryKey(opened, index, &name);
    if (result == kErrorNameOutsideGbk) continue;  // none of the program's names
    if (result != 0) break;
    names.push_back(name);
  }
  Sys().CloseRegistryKey(opened);
  return names;
}

bool RegistryKeyExists(TextView key, std::uint32_t view) {
  NativeHandle opened = 0;
  const std::int32_t result = Sys().OpenRegistryKey(kLocalMachine, Text(key).c_str(), kKeyRead | view, &opened);
  if (result == 0) Sys().CloseRegistryKey(opened);
  return result != static_cast<std::int32_t>(kErrorFileNotFound);
}

RegistryData ReadRegistryData(TextView key, TextView name, std::uint32_t view) {
  return ReadValue(kLocalMachine, key, name, view, AnyType);
}

WindowsText ReadRegistryPath(TextView key, TextView name, std::uint32_t view) {
  const RegistryData data = ReadRegistryData(key, name, view);
  if (data.outsideGbk) return {Text(), true};
  if (!data.found || !IsTextType(data.type)) return {};
  const Text value = UpToZero(data.bytes);
  if (data.type == kRegSz || TextLength(value) == 0) return {value};
  return ExpandEnvironmentText(value);
}

Text ReadRegistryString(TextView key, TextView name, std::uint32_t view) { return ReadRegistryPath(key, name, view).text; }

std::uint32_t ReadRegistryNumber(TextView key, TextView name, std::uint32_t fallback, std::uint32_t view) {
  const RegistryData data = ReadRegistryData(key, name, view);
  if (!data.found || data.type != kRegDword || data.bytes.size() != 4) return fallback;
  const auto byte = [&data](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data.bytes[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::vector<RegistryString> ReadRegistryStrings(TextView key, TextView name, std::uint32_t view) {
  std::vector<RegistryString> strings;
  NativeHandle opened = 0;
  if (Sys().OpenRegistryKey(kLocalMachine, Text(key).c_str(), kKeyRead | view, &opened) != 0) return strings;
  if (Sys().QueryRegistryStrings(opened, Text(name).c_str(), &strings) != 0) strings.clear();
  Sys().CloseRegistryKey(opened);
  return strings;
}
