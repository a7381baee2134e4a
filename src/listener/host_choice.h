// Which host the repair puts this computer's name in place of, and where.
//
// The old host comes from listener.ora alone: a listener can only listen on
// this computer, so the names in its addresses are this computer's, while
// tnsnames.ora names whatever servers the administrator connects to. The
// old host is replaced inside HOST values and comments only; net service
// names, listener names, SERVICE_NAME, SID and every other value stay.
//
// All are pure functions of their arguments and return new values.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// The longest HOST value taken for a host name: a full DNS name.
constexpr std::int32_t kLongestHostName = 255;

// The listener's name in listener.ora: what follows "TNSListener" (any
// letter case) in its service name, LISTENER when nothing follows.
Text ListenerNameOf(TextView listenerService);

// True for a HOST value that names a computer by a name: 1 to
// kLongestHostName bytes of letters, digits, "-", "_", "." and double-byte
// characters, not localhost and not an IP address (digits and dots only, or
// anything with a colon), which stay right whatever the computer is called.
bool IsHostName(TextView host);

// True when `host` names the computer called `hostName`: the same name or a
// full name whose first label it is, ASCII letter case ignored.
bool NamesComputer(TextView host, TextView hostName);

// The host listener.ora names this computer by: the first HOST that is a
// host name among the TCP and TCPS addresses of the listener `listenerName`
// (letter case ignored), or, when that gives none (no such listener, or it
// listens on localhost or addresses only), among all the file's TCP and TCPS
// addresses. Empty when there is none.
Text ListenerHost(TextView listenerText, TextView listenerName);

// The HOST values of the listener's TCP and TCPS addresses as written
// (those of the whole file when the listener has none), each once.
std::vector<Text> ListenedHosts(TextView listenerText, TextView listenerName);

// For a listener.ora that already names this computer: the host a repair
// cut short has left in tnsnames.ora. That repair's backup copy
// `backupListener` is its listener.ora as it found it; its host is taken
// only when the live file is exactly what that repair made of the copy (by
// these rules, or by the earlier whole-text rule), so that a copy from
// another server or an older configuration never renames anything. Empty
// when there is no such host.
Text HostOfUnfinishedRepair(TextView listenerText, TextView backupListener, TextView listenerName,
                            TextView hostName);

// The text with `oldHost` replaced by `newHost` wherever it stands as a
// whole name (ReplaceHostName) inside a HOST value or a comment; every
// other byte as it was. When `oldHost` is a full name, its first label
// standing alone (not joined by a dot to another label) is replaced too.
// Unchanged when either host is empty.
Text RewriteOldHost(TextView text, TextView oldHost, TextView newHost);
