// Reading the registry: the one module through which every value, key and
// list of subkeys is read.
//
// Every read opens and closes its own key; a key or value that is missing or
// cannot be read gives the empty result (or the fallback), silently. Texts
// come back as GBK bytes up to their first zero byte; a REG_EXPAND_SZ text
// comes back with its environment references expanded. The caller owns what
// is returned.
//
// A text that GBK cannot hold (a name with characters outside it, read on a
// system of any code page) is never given shortened or altered: the text
// readers give the empty text, and the Path readers say outsideGbk, so that
// a caller who needs the name can refuse rather than fall back. A subkey
// whose name GBK cannot hold is left out of SubkeyNames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "runtime/system_operations.h"
#include "runtime/text.h"

// Registry root numbers as ReadRegistryText takes them; any other number
// reads HKEY_CURRENT_USER.
constexpr std::int32_t kRootClasses = 1;
constexpr std::int32_t kRootCurrentConfig = 2;
constexpr std::int32_t kRootCurrentUser = 3;
constexpr std::int32_t kRootLocalMachine = 4;
constexpr std::int32_t kRootUsers = 5;

// The HKEY value of a root number.
std::uint32_t RegistryRootFor(std::int32_t rootNumber);

// The text of the REG_SZ or REG_EXPAND_SZ (expanded) value named by `path`,
// whose last backslash separates key and value name. Anything else gives
// `fallback`, an empty value included.
Text ReadRegistryText(std::int32_t rootNumber, TextView path, TextView fallback = TextView());
// The same, for a caller that must tell a text GBK cannot hold (outsideGbk)
// from one that is missing (the fallback).
WindowsText ReadRegistryPathAt(std::int32_t rootNumber, TextView path, TextView fallback = TextView());

// The readers below read HKEY_LOCAL_MACHINE. The view matters under
// SOFTWARE only: the shipped tool is a 32-bit process, and without a view
// flag Windows shows it SOFTWARE\WOW6432Node.
constexpr std::uint32_t kDefaultView = 0;
constexpr std::uint32_t kView64 = 0x0100;  // KEY_WOW64_64KEY
constexpr std::uint32_t kView32 = 0x0200;  // KEY_WOW64_32KEY

// Where Windows keeps one key per service.
constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services";

// The names of the key's subkeys, in the registry's own order.
TextList SubkeyNames(TextView key, std::uint32_t view = kDefaultView);

// True when the key exists, also when it cannot be opened for reading.
bool RegistryKeyExists(TextView key, std::uint32_t view = kDefaultView);

// A value as stored: its type and bytes. found is false when the key or the
// value cannot be read; outsideGbk is true (with found, and no bytes) for a
// text GBK cannot hold.
struct RegistryData {
  bool found = false;
  bool outsideGbk = false;
  std::uint32_t type = 0;
  Text bytes;
};
RegistryData ReadRegistryData(TextView key, TextView name, std::uint32_t view = kDefaultView);

// The text of a REG_SZ value, or of a REG_EXPAND_SZ value with its
// environment references expanded; the empty text for anything else.
Text ReadRegistryString(TextView key, TextView name, std::uint32_t view = kDefaultView);
// The same, for a caller that must tell a text GBK cannot hold (outsideGbk)
// from one that is missing or empty.
WindowsText ReadRegistryPath(TextView key, TextView name, std::uint32_t view = kDefaultView);

// A REG_DWORD value, or `fallback`.
std::uint32_t ReadRegistryNumber(TextView key, TextView name, std::uint32_t fallback,
                                 std::uint32_t view = kDefaultView);

// The strings of a REG_MULTI_SZ value (a service's Environment, say), each
// as a RegistryString: one that GBK cannot hold is marked and hides none of
// the others. Empty for anything else.
std::vector<RegistryString> ReadRegistryStrings(TextView key, TextView name, std::uint32_t view = kDefaultView);
