// Reading listener.ora and tnsnames.ora as Oracle Net reads them, as far as
// the repair needs it: where every HOST value and every comment stands.
//
// Oracle Net takes keywords in any letter case, blanks, tabs and line
// breaks between any two tokens, the parameters of an address in any order,
// and values in double or single quotes. A "#" outside a quoted value starts
// a comment that runs to the end of its line; nothing in a comment is read
// as a parameter. The reader never fails: what it cannot make sense of
// (an unbalanced parenthesis, a stray quote) it reads past.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// A stretch of a text: the 0-based offset of its first byte and its length.
struct TextSpan {
  std::int32_t start = 0;
  std::int32_t length = 0;
};

// One (HOST = value) parameter, wherever it stands. The names are views
// into the text, not copies: a file of many hosts under one long name
// would otherwise hold that name once per host.
struct NetHost {
  TextSpan value;     // trimmed of the blanks around it, inside its quotes when quoted
  TextView protocol;  // PROTOCOL of the ADDRESS it is a parameter of, trimmed; empty outside an address
  TextView port;      // PORT of that ADDRESS, trimmed, inside its quotes; empty when it has none
  TextView entry;     // the top-level parameter it stands in: a listener or net service name
};

struct NetConfig {
  std::vector<NetHost> hosts;      // in the order of their values in the text
  std::vector<TextSpan> comments;  // each from its "#" up to the end of its line (line end excluded)
};

// The HOST values and comments of a configuration text. The spans and views
// point into `text`, which the caller keeps.
NetConfig ReadNetConfig(TextView text);

// The bytes of a span of `text`.
TextView SpanOf(TextView text, const TextSpan& span);
