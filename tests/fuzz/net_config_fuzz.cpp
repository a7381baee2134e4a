// The Oracle Net reader, the host choice and the rewrite over any text.
//
// Input: the text, then optionally a zero byte and the new host (this
// computer's name); a new host that fails IsHostName is replaced by NEWPC,
// as the product never meets one. The old host is what ListenerHost finds.
#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "listener/host_choice.h"
#include "listener/net_config_reader.h"

namespace {

// Host values and comments, each list in the order of the text, the lists
// apart from each other, all inside the text.
void CheckSpans(TextView text, const NetConfig& config) {
  std::vector<TextSpan> all;
  std::int64_t end = 0;
  for (const NetHost& host : config.hosts) {
    FUZZ_REQUIRE(host.value.start >= end && host.value.length >= 0);
    end = static_cast<std::int64_t>(host.value.start) + host.value.length;
    FUZZ_REQUIRE(end <= static_cast<std::int64_t>(text.size()));
    FUZZ_REQUIRE(Inside(host.entry, text) && Inside(host.protocol, text));
    all.push_back(host.value);
  }
  end = 0;
  for (const TextSpan& comment : config.comments) {
    FUZZ_REQUIRE(comment.start >= end && comment.length >= 1 && text[static_cast<std::size_t>(comment.start)] == '#');
    end = static_cast<std::int64_t>(comment.start) + comment.length;
    FUZZ_REQUIRE(end <= static_cast<std::int64_t>(text.size()));
    all.push_back(comment);
  }
  std::sort(all.begin(), all.end(), [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < all.size(); ++i) FUZZ_REQUIRE(all[i - 1].start + all[i - 1].length <= all[i].start);
}

// The bytes outside the host values and comments, in order.
std::vector<TextView> Outside(TextView text, const NetConfig& config) {
  std::vector<TextSpan> spans;
  for (const NetHost& host : config.hosts) spans.push_back(host.value);
  spans.insert(spans.end(), config.comments.begin(), config.comments.end());
  std::sort(spans.begin(), spans.end(), [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  std::vector<TextView> outside;
  std::size_t from = 0;
  for (const TextSpan& span : spans) {
    outside.push_back(text.substr(from, static_cast<std::size_t>(span.start) - from));
    from = static_cast<std::size_t>(span.start + span.length);
  }
  outside.push_back(text.substr(from));
  return outside;
}

void CheckRewrite(TextView text, const NetConfig& config, TextView oldHost, TextView newHost) {
  const Text rewritten = RewriteOldHost(text, oldHost, newHost);
  const NetConfig again = ReadNetConfig(rewritten);
  CheckSpans(rewritten, again);
  FUZZ_REQUIRE(again.hosts.size() == config.hosts.size());
  FUZZ_REQUIRE(again.comments.size() == config.comments.size());
  // No byte outside the HOST values and the comments changes.
  FUZZ_REQUIRE(Outside(text, config) == Outside(rewritten, again));
}

// A host the text does not hold, nor its first label: the rewrite leaves
// the text as it is.
void CheckAbsentHost(TextView text, TextView host, TextView newHost) {
  if (!IsHostName(host)) return;
  const TextView firstLabel = host.substr(0, host.find('.'));
  if (HoldsAnywhere(text, host) || HoldsAnywhere(text, firstLabel)) return;
  FUZZ_REQUIRE(TextView(RewriteOldHost(text, host, newHost)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text = Piece(data, size, 0);
  TextView newHost = Piece(data, size, 1);
  if (!IsHostName(newHost)) newHost = "NEWPC";

  const NetConfig config = ReadNetConfig(text);
  CheckSpans(text, config);

  // The old host as the repair takes it.
  const Text oldHost = ListenerHost(text, "LISTENER");
  if (!oldHost.empty()) {
    FUZZ_REQUIRE(IsHostName(oldHost));
    FUZZ_REQUIRE(std::any_of(config.hosts.begin(), config.hosts.end(),
                             [&](const NetHost& host) { return SpanOf(text, host.value) == TextView(oldHost); }));
  }
  CheckRewrite(text, config, oldHost, newHost);

  // What the repair tells the user it listens on: each host once, each a
  // value of the text.
  const std::vector<Text> listened = ListenedHosts(text, "LISTENER");
  for (std::size_t i = 0; i < listened.size(); ++i) {
    FUZZ_REQUIRE(!listened[i].empty() && HoldsAnywhere(text, listened[i]));
    for (std::size_t j = 0; j < i; ++j) FUZZ_REQUIRE(!SameIgnoringCase(listened[i], listened[j]));
    if (i > 64) break;  // enough to see the rule; the whole list is quadratic to check
  }

  // A repair cut short: the copy's host is found again from what the repair
  // made of it.
  if (!oldHost.empty() && !NamesComputer(oldHost, newHost)) {
    const Text rewritten = RewriteOldHost(text, oldHost, newHost);
    FUZZ_REQUIRE(HostOfUnfinishedRepair(rewritten, text, "LISTENER", newHost) == oldHost);
  }

  CheckAbsentHost(text, newHost, "NEWPC");
  CheckAbsentHost(text, "KORVANE-FUZZ.example", newHost);
  return 0;
}
