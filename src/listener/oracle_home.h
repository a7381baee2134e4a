// Where a listener's Oracle home lies and from which folder the listener
// reads listener.ora and tnsnames.ora.
#pragma once

#include "runtime/system_operations.h"
#include "runtime/text.h"

// The Oracle home of a listener's ImagePath: the path before its last
// "\BIN\TNSLSNR" (any letter case), without a leading quote. Empty when the
// path holds no "\BIN\TNSLSNR".
Text OracleHomeOf(TextView imagePath);

// True when an ImagePath runs the listener program: "\BIN\TNSLSNR" (any
// letter case) followed by the end, ".EXE", a quote or a blank.
bool RunsListenerProgram(TextView imagePath);

// The path without trailing backslashes, but never cutting a double-byte
// character whose second byte is a backslash.
Text WithoutTrailingBackslash(TextView path);

// The home name in a listener service's name: the name without its leading
// "Oracle" and its "TNSListener..." tail. Empty when the name has no such form.
Text HomeNameOf(TextView listenerService);

// A folder a source names: its path, without a trailing backslash, or
// outsideGbk when GBK cannot hold what the source names (path empty).
struct ConfigFolder {
  Text path;
  bool outsideGbk = false;
};

// The folder from which the listener service reads its two files, from the
// first of these that applies:
// - TNS_ADMIN in the service's own Environment value;
// - TNS_ADMIN in the machine-wide environment;
// - TNS_ADMIN of the home's key under HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE
//   (64-bit view first); a home key without it ends this search;
// - the network folder of a read-only home (install\orabasetab);
// - <home>\NETWORK\ADMIN.
// An empty path when no TNS_ADMIN is set and the image path names no home.
// outsideGbk when the first source that applies names a folder GBK cannot
// hold: never the next source in its place. Other strings of the
// Environment value that GBK cannot hold do not matter.
ConfigFolder ListenerConfigFolder(TextView listenerService, TextView imagePath);

// ORACLE_BASE of the listener's home key under HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE
// (found as ListenerConfigFolder finds it), without a trailing backslash;
// empty when there is none or GBK cannot hold it.
Text HomeOracleBase(TextView listenerService, TextView imagePath);

// The folder of the tnsnames.ora that the programs of a registered home
// read, by the rules the listener's home follows from its key on: the key's
// TNS_ADMIN (`keyTnsAdmin`), else the network folder of a read-only home,
// else <home>\NETWORK\ADMIN; `oracleHome` as its ORACLE_HOME value holds
// it, and taken without trailing backslashes. With `lookIntoHome` false
// (a home on a share) its orabasetab is not read. Empty when both are empty.
Text RegisteredHomeFolder(TextView oracleHome, TextView keyTnsAdmin, bool lookIntoHome);

// The same folder: letter case and trailing backslashes ignored.
bool SameFolder(TextView a, TextView b);

// TNS_ADMIN of the machine-wide environment, expanded; outsideGbk for a
// value GBK cannot hold.
WindowsText MachineTnsAdmin();
