// What host_rewriting.cpp shows its tests only: the one merge that puts the
// rewritten HOST values and comments back between the bytes around them.
#pragma once

#include <vector>

#include "listener/ip_address.h"
#include "listener/net_config_reader.h"
#include "runtime/text.h"

// A stretch the rewrite replaces: a HOST value or a comment.
struct RewrittenSpan {
  TextSpan span;
  bool isHost = false;
};

// What the rewrite puts in place of the old host.
struct OldHostRewrite {
  TextView oldHost;     // as the listener writes it
  TextView newHost;
  TextView label;       // the first label of a full name, else empty
  bool isAddress = false;
  IpAddress oldAddress;  // when isAddress
};

// The HOST values and comments of `config`, merged in the order of the text.
std::vector<RewrittenSpan> SpansInOrder(const NetConfig& config);

// `text` with each span rewritten and every byte between them as it was.
// The spans must lie inside the text, each after the one before: the reader
// gives them so. Spans that overlap, run backwards or leave the text end the
// process with the fatal-error report rather than reach a file.
Text RewriteSpans(TextView text, const std::vector<RewrittenSpan>& spans, const OldHostRewrite& rewrite);
