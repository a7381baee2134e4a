// Reading what HKEY_LOCAL_MACHINE says about the Oracle services and homes.
//
// Every read opens and closes its own key; a key or value that is missing or
// cannot be read gives the empty result, silently.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// The registry view to read under SOFTWARE. The shipped tool is a 32-bit
// process: without a view flag Windows shows it SOFTWARE\WOW6432Node.
constexpr std::uint32_t kDefaultView = 0;
constexpr std::uint32_t kView64 = 0x0100;  // KEY_WOW64_64KEY
constexpr std::uint32_t kView32 = 0x0200;  // KEY_WOW64_32KEY

constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services";

using TextList = std::vector<Text, RuntimeAllocator<Text>>;

// The names of the key's subkeys, in the registry's own order.
TextList SubkeyNames(TextView key, std::uint32_t view = kDefaultView);

// True when the key exists, also when it cannot be opened for reading.
bool RegistryKeyExists(TextView key, std::uint32_t view = kDefaultView);

// A value as stored: its type and bytes. found is false when the key or the
// value cannot be read.
struct RegistryData {
  bool found = false;
  std::uint32_t type = 0;
  Text bytes;
};
RegistryData ReadRegistryData(TextView key, TextView name, std::uint32_t view = kDefaultView);

// The text of a REG_SZ value, or of a REG_EXPAND_SZ value with its
// environment references expanded; the empty text for anything else.
Text ReadRegistryString(TextView key, TextView name, std::uint32_t view = kDefaultView);

// A REG_DWORD value, or `fallback`.
std::uint32_t ReadRegistryNumber(TextView key, TextView name, std::uint32_t fallback);

// The strings of a REG_MULTI_SZ value; empty for anything else.
TextList ReadRegistryStrings(TextView key, TextView name);
