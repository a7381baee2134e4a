/*
 * Reads values under HKEY_LOCAL_MACHINE through Sys(): each function opens the key with read
 * access plus the caller's registry view, reads, and closes the key it opened. ReadRegistryData is
 * the common path for the value readers: it fetches a value's type and raw bytes. The string,
 * number and multi-string readers then check that type and decode the bytes, falling back to empty
 * or to a given default on any failure.
 */
#include "listener/oracle_registry.h"

#include "platform/platform.h"
#include "runtime/system_operations.h"

namespace {

constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

std::uint32_t LocalMachine() { return RegistryRootFor(kRootLocalMachine); }

// Up to the first zero byte.
Text UpToZero(TextView bytes) { return Text(bytes.substr(0, static_cast<std::size_t>(TextLength(bytes)))); }

}  // namespace

TextList SubkeyNames(TextView key, std::uint32_t view) {
  TextList names;
  NativeHandle opened = 0;
  // A key that cannot be opened gives an empty list, the same as a key without subkeys.
  if (Sys().OpenRegistryKey(LocalMachine(), Text(key).c_str(), kKeyRead | view, &opened) != 0) return names;
  Text name;
  // Enumeration stops at the first nonzero result, whether that is the end of the list or an
  // error.
  for (std::uint32_t index = 0; Sys().EnumerateRegistryKey(opened, index, &name) == 0; ++index) names.push_back(name);
  Sys().CloseRegistryKey(opened);
  return names;
}

bool RegistryKeyExists(TextView key, std::uint32_t view) {
  NativeHandle opened = 0;
  const std::int32_t result = Sys().OpenRegistryKey(LocalMachine(), Text(key).c_str(), kKeyRead | view, &opened);
  if (result == 0) Sys().CloseRegistryKey(opened);
  // Only "file not found" means absent: a key that exists but refuses to open still counts as
  // existing.
  return result != static_cast<std::int32_t>(kErrorFileNotFound);
}

RegistryData ReadRegistryData(TextView key, TextView name, std::uint32_t view) {
  RegistryData data;
  NativeHandle opened = 0;
  if (Sys().OpenRegistryKey(LocalMachine(), Text(key).c_str(), kKeyRead | view, &opened) != 0) return data;
  const Text valueName(name);
  std::uint32_t size = 0;
  // The first call passes no buffer and learns only the type and the size.
  if (Sys().QueryRegistryValue(opened, valueName.c_str(), &data.type, nullptr, &size) == 0) {
    Text bytes(size, '\0');
    // Read into room for what the first call said; a value that grew in
    // between fails the read rather than being cut.
    if (size == 0 ||
        Sys().QueryRegistryValue(opened, valueName.c_str(), nullptr, reinterpret_cast<unsigned char*>(&bytes[0]),
                                 &size) == 0) {
      bytes.resize(size < bytes.size() ? size : bytes.size());
      data.bytes = bytes;
      data.found = true;
    }
  }
  Sys().CloseRegistryKey(opened);
  return data;
}

Text ReadRegistryString(TextView key, TextView name, std::uint32_t view) {
  const RegistryData data = ReadRegistryData(key, name, view);
  if (!data.found || (data.type != kRegSz && data.type != kRegExpandSz)) return Text();
  const Text value = UpToZero(data.bytes);
  // Only REG_EXPAND_SZ is expanded; an empty value is returned without an expansion call.
  if (data.type == kRegSz || TextLength(value) == 0) return value;
  return ExpandEnvironmentText(value);
}

std::uint32_t ReadRegistryNumber(TextView key, TextView name, std::uint32_t fallback) {
  const RegistryData data = ReadRegistryData(key, name);
  if (!data.found || data.type != kRegDword || data.bytes.size() != 4) return fallback;
  const auto byte = [&data](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data.bytes[i])); };
  // Little-endian: bytes 01 02 00 00 give 0x0201, that is 513.
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

TextList ReadRegistryStrings(TextView key, TextView name) {
  TextList strings;
  const RegistryData data = ReadRegistryData(key, name);
  if (!data.found || data.type != kRegMultiSz) return strings;
  TextView rest = data.bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    const TextView one = rest.substr(0, end);
    // Parsing stops at the first empty string, so "A\0\0B\0" yields only "A".
    if (one.empty()) break;  // the empty string that ends the list
    strings.push_back(Text(one));
    if (end == TextView::npos) break;
    rest.remove_prefix(end + 1);
  }
  return strings;
}
