// The computer's other Oracle homes: where the tnsnames.ora lies that the
// programs of each home read, besides the listener's own.
//
// A database server often has more Oracle software than the listener's
// home: a 32-bit client for 32-bit tools, the home an upgrade left behind.
// Each reads its own tnsnames.ora, named after the server as it was.
#pragma once

#include <vector>

#include "runtime/text.h"

// Where a home's tnsnames.ora lies, as far as the repair may touch it.
enum class HomeFolder {
  Local,       // on this computer
  Network,     // a share or a mapped drive, which other computers may read too
  OutsideGbk,  // the home or its TNS_ADMIN has a name GBK cannot hold
};

struct OtherHome {
  Text keyName;      // the home's key under SOFTWARE\ORACLE: KEY_OraClient11g_home1, HOME0
  bool view32 = false;  // the key stands in the 32-bit view
  // Its subfolder in a backup: the key's name, with " (32位)" for the
  // 32-bit one of a name that stands in both views.
  Text backupName;
  // The file's full path; for a name GBK cannot hold, the key's full path
  // as regedit shows it (HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\...).
  Text tnsnamesOra;
  HomeFolder folder = HomeFolder::Local;
};

// Every home registered under HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE, the 64-bit
// view first, each view by key name (letter case ignored): the KEY_<name>
// keys that have an ORACLE_HOME, and the older HOME<n> keys. A home's folder
// is found by the listener's home's rules (RegisteredHomeFolder): the key's
// TNS_ADMIN, the read-only home's folder, <home>\NETWORK\ADMIN. A folder
// that is `listenerFolder`, or an earlier home's, is left out: paths are
// compared ignoring letter case and trailing backslashes. A home that lies
// on the network is not looked into.
//
// Nothing when the machine-wide environment sets TNS_ADMIN: every program
// reads that one folder, the listener's.
std::vector<OtherHome> FindOtherHomes(TextView listenerFolder);

// True for a folder on the network: a UNC path (\\server\share, \\?\UNC\...)
// or one on a drive Windows reports as remote (a mapped share).
bool IsNetworkFolder(TextView folder);
