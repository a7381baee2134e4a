// Putting this computer's name in place of the old host, in the HOST values
// and comments of a configuration text: as a whole name or a whole address.
// Which host is the old one is chosen elsewhere (host_choice.h). Net
// service names, listener names, SERVICE_NAME, SID and every other value
// stay as they are.
//
// Host texts match with ASCII letter case ignored, walking by characters:
// the second byte of a double-byte character is never folded, so 丄PC (81 41
// ...) is not 乤PC (81 61 ...), as host_choice.h's comparisons hold too.
//
// All are pure functions of their arguments and return a new text.
#pragma once

#include "runtime/text.h"

// The text with `oldHost` replaced by `newHost` wherever it stands as a
// whole name (ReplaceHostName) inside a HOST value or a comment; every
// other byte as it was. When `oldHost` is a full name, its first label
// standing alone (not joined by a dot to another label) is replaced too.
// When `oldHost` is an IP address (ParseIpAddress), a HOST value that holds
// the same address is replaced whole, brackets and zone included, and in
// comments `oldHost` as written where it stands whole (ReplaceAddressText).
// Unchanged when either host is empty.
Text RewriteOldHost(TextView text, TextView oldHost, TextView newHost);

// Replaces `oldHost`, ignoring ASCII letter case, wherever it stands as a
// whole name: not where a letter, digit, "-", "_" or a byte of 0x80 and
// above comes right before or after it (a dot ends a name, so the host part
// of DBSRV.corp.example is replaced). With `dotJoinsNames` a dot before it,
// or a dot and a name byte after it, join it to another label, so that only
// a label standing alone is replaced (a full stop after it does not join).
// Matches start only at character starts.
Text ReplaceHostName(TextView text, TextView oldHost, TextView newHost, bool dotJoinsNames = false);

// Replaces `address`, as a HOST value writes it (ASCII letter case ignored),
// wherever it stands whole: not where a letter, digit, ".", ":", "[", "]"
// or "%" comes right before or after it, which makes it part of another
// address (198.51.100.230, 1198.51.100.23, 198.51.100.23:1521 stay).
// Matches start only at character starts.
Text ReplaceAddressText(TextView text, TextView address, TextView newHost);
