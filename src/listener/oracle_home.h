// Where a listener's Oracle home lies and from which folder the listener
// reads listener.ora and tnsnames.ora.
#pragma once

#include "runtime/text.h"

// The path without trailing backslashes, but never cutting a double-byte
// character whose second byte is a backslash.
Text WithoutTrailingBackslash(TextView path);

// The value of TNS_ADMIN among "NAME=value" strings (a service's
// Environment value), or empty.
Text TnsAdminOfEnvironment(const TextList& entries);

// The Oracle home of a listener's ImagePath: the path before its last
// "\BIN\TNSLSNR" (any letter case), without a leading quote. Empty when the
// path holds no "\BIN\TNSLSNR".
Text OracleHomeOf(TextView imagePath);

// True when an ImagePath runs the listener program: "\BIN\TNSLSNR" (any
// letter case) followed by the end, ".EXE", a quote or a blank.
bool RunsListenerProgram(TextView imagePath);

// The home name in a listener service's name: the name without its leading
// "Oracle" and its "TNSListener..." tail. Empty when the name has no such form.
Text HomeNameOf(TextView listenerService);

// The network folder of a read-only home as the last line of its
// install\orabasetab names it ("<home>:<base>:<home name>:Y:"), read from the
// right because Oracle may write the paths without a drive letter; a base
// without one is on the home's drive. Empty when that line does not mark the
// home read-only or cannot be read.
Text ReadOnlyHomeNetworkFolder(TextView home, TextView orabasetab);

// The folder, without a trailing backslash, from which the listener service
// reads its two files, from the first of these that applies:
// - TNS_ADMIN in the service's own Environment value;
// - TNS_ADMIN in the machine-wide environment;
// - TNS_ADMIN of the home's key under HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE
//   (64-bit view first); a home key without it ends this search;
// - the network folder of a read-only home (install\orabasetab);
// - <home>\NETWORK\ADMIN.
// Empty when no TNS_ADMIN is set and the image path names no home. Empty,
// with *outsideGbk set, when the first source that applies names a folder
// GBK cannot hold: never the next source in its place.
Text ListenerConfigFolder(TextView listenerService, TextView imagePath, bool* outsideGbk = nullptr);

// The folder of a home's tnsnames.ora when nothing outside the home's key
// says otherwise: the key's TNS_ADMIN (`keyTnsAdmin`, without its trailing
// backslashes), else the network folder of a read-only home, else
// <home>\NETWORK\ADMIN. `home` has no trailing backslash. Empty when both
// are empty.
Text HomeConfigFolder(TextView home, TextView keyTnsAdmin);

// TNS_ADMIN of the machine-wide environment, expanded, or empty; *outsideGbk
// set (when asked) for a value GBK cannot hold.
Text MachineTnsAdmin(bool* outsideGbk = nullptr);
