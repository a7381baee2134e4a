// Which host the repair puts this computer's name in place of. Where it is
// put, and how, is host_rewriting.h's, included here for the callers that
// know RewriteOldHost from this header.
//
// The old host comes from listener.ora alone: a listener can only listen on
// this computer, so the names in its addresses are this computer's, while
// tnsnames.ora names whatever servers the administrator connects to.
//
// The old host, in this order (ChooseOldHost):
// 1. the first host name of the listener (NamedOldHost), unless it names
//    this computer;
// 2. else the host a repair cut short has left in tnsnames.ora, finished
//    from a backup copy (HostOfUnfinishedRepair);
// 3. else the first address of the listener that this computer does not
//    have (StaleListenerAddress): a listener cannot bind it, so it is down.
//
// All are pure functions of their arguments and return new values; this
// computer's addresses are an argument, never looked up here.
#pragma once

#include <cstdint>
#include <vector>

#include "listener/host_rewriting.h"
#include "listener/ip_address.h"
#include "runtime/text.h"

// The longest HOST value taken for a host name: a full DNS name.
constexpr std::int32_t kLongestHostName = 255;

// The listener's name in listener.ora: what follows "TNSListener" (any
// letter case) in its service name, LISTENER when nothing follows.
Text ListenerNameOf(TextView listenerService);

// True for a HOST value that names a computer by a name: 1 to
// kLongestHostName bytes of letters, digits, "-", "_", "." and double-byte
// characters (a second byte of 0x40 to 0xFE other than 0x7F, as in GBK),
// not localhost and not an IP address (digits and dots only, or anything
// with a colon), which stay right whatever the computer is called.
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

// True when `host` names this computer: its host name, short or full
// (NamesComputer); localhost; an address of the loopback (127.x.x.x, ::1)
// or a wildcard (0.0.0.0, ::); or one of `addresses`, compared as addresses
// (ip_address.h), and any IP address when they are not known.
bool NamesThisComputer(TextView host, TextView hostName, const ComputerAddresses& addresses);

// True when `host` is an IP address (ParseIpAddress) that does not name
// this computer: an address it no longer has. Never when the addresses are
// not known.
bool IsStaleAddress(TextView host, const ComputerAddresses& addresses);

// Rule 1: ListenerHost, or empty when that names this computer by
// `hostName`.
Text NamedOldHost(TextView listenerText, TextView listenerName, TextView hostName);

// Rule 3: the first HOST, as written, that is a stale address among the TCP
// and TCPS addresses of the listener `listenerName`, or, when it has none,
// among all the file's TCP and TCPS addresses. Empty when there is none.
Text StaleListenerAddress(TextView listenerText, TextView listenerName, const ComputerAddresses& addresses);

// The configuration files as the repair finds them, or as one folder of the
// backup holds them.
struct ConfigTexts {
  Text listener;
  Text tnsnames;
  bool hasTnsnames = false;  // false: there is no tnsnames.ora
};

// Rule 2: the old host of a repair cut short, taken from one backup folder
// `copy` (the repair's copies of the files as it found them). Only when
// all of these hold: the copy's listener.ora gives an old host by rules 1
// and 3; the live listener.ora is what the repair makes of the copy
// (RewriteOldHost, or for a host name the earlier whole-text
// ReplaceHostName); the copy's tnsnames.ora is byte for byte the live one;
// and RewriteOldHost would still change it. So a finished repair, whose
// tnsnames.ora was rewritten too, gives nothing, and an entry added later
// for the old host stays; so does a copy from another server or an older
// configuration. Empty when the folder supplies no host (a copy without
// tnsnames.ora never does).
Text HostOfUnfinishedRepair(const ConfigTexts& live, const ConfigTexts& copy, TextView listenerName,
                            TextView hostName, const ComputerAddresses& addresses);

// Which rule chose the old host.
enum class HostRule { None, Named, UnfinishedRepair, StaleAddress };

struct HostChoice {
  Text host;  // empty with HostRule::None
  HostRule rule = HostRule::None;
};

// The host a repair replaces by `hostName`, by rules 1, 2 and 3 in that
// order, and the rule that chose it; `copiesNewestFirst` are the backup
// folders' copies, the newest first. Empty (HostRule::None) when there is
// none.
HostChoice ChooseOldHostByRule(const ConfigTexts& live, const std::vector<ConfigTexts>& copiesNewestFirst,
                               TextView listenerName, TextView hostName, const ComputerAddresses& addresses);

// ChooseOldHostByRule's host.
Text ChooseOldHost(const ConfigTexts& live, const std::vector<ConfigTexts>& copiesNewestFirst, TextView listenerName,
                   TextView hostName, const ComputerAddresses& addresses);
