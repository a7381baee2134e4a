// Cutting a text out between markers, the text replacements that derive
// the configuration paths, and the replacement of a host as a whole name or
// a whole address.
//
// All are pure functions of their arguments and return a new text.
#pragma once

#include <cstdint>

#include "runtime/text.h"

// The markers around the host entry in the layout of Oracle's own
// configuration tools; blanks belong to them.
constexpr const char* kListenerHostStart = "(PROTOCOL = TCP)(HOST = ";
constexpr const char* kNamesHostStart = "(ADDRESS = (PROTOCOL = TCP)(HOST = ";
constexpr const char* kHostEnd = ")(PORT = ";

// The bytes after the first `startMarker` up to the next `endMarker`, or the
// empty text when either is missing. Markers are matched byte for byte; in
// a marker, "#引号" stands for a double quote.
Text TextBetween(TextView text, TextView startMarker, TextView endMarker);

// Replaces, pair after pair, every occurrence of each sought text by its
// replacement, ignoring ASCII letter case; each pair works on the result of
// the one before. An empty sought text (an unused slot) changes nothing.
Text ReplacePairs(TextView text, TextView sought1, TextView replacement1, TextView sought2 = TextView(),
                  TextView replacement2 = TextView(), TextView sought3 = TextView(),
                  TextView replacement3 = TextView(), TextView sought4 = TextView(),
                  TextView replacement4 = TextView(), TextView sought5 = TextView(),
                  TextView replacement5 = TextView());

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
