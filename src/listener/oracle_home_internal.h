// What oracle_home.cpp shows its tests and fuzz targets only: the readings
// ListenerConfigFolder is made of.
#pragma once

#include <vector>

#include "listener/oracle_home.h"
#include "platform/platform.h"
#include "runtime/text.h"

// The path without trailing backslashes, but never cutting a double-byte
// character whose second byte is a backslash.
Text WithoutTrailingBackslash(TextView path);

// The value of the first TNS_ADMIN among "NAME=value" strings (a service's
// Environment value), or an empty path. outsideGbk when that TNS_ADMIN
// string is one GBK cannot hold; another such string is skipped.
ConfigFolder TnsAdminOfEnvironment(const std::vector<RegistryString>& entries);

// The network folder of a read-only home as the last line of its
// install\orabasetab names it ("<home>:<base>:<home name>:Y:"), read from the
// right because Oracle may write the paths without a drive letter; a base
// without one is on the home's drive. Empty when that line does not mark the
// home read-only or cannot be read.
Text ReadOnlyHomeNetworkFolder(TextView home, TextView orabasetab);
