// The Oracle Net reader, the host choice and the rewrite over any text.
#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "listener/host_choice.h"
#include "listener/ip_address.h"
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

// Whether `host` is, byte for byte, one of the HOST values of `text`.
bool HoldsValue(TextView text, const NetConfig& config, TextView host) {
  for (const NetHost& value : config.hosts)
    if (SpanOf(text, value.value) == host) return true;
  return false;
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

// The host choice over the files as they are and as a repair leaves them.
void CheckHostChoice(const ConfigTexts& live, const std::vector<ConfigTexts>& copies, TextView newHost,
                     const ComputerAddresses& addresses) {
  const Text oldHost = ChooseOldHost(live, copies, "LISTENER", newHost, addresses);
  if (!oldHost.empty()) {
    // A host of a listener.ora, as written, that does not name this computer.
    IpAddress address;
    FUZZ_REQUIRE(IsHostName(oldHost) || ParseIpAddress(oldHost, &address));
    FUZZ_REQUIRE(!NamesThisComputer(oldHost, newHost, addresses));
    bool written = HoldsValue(live.listener, ReadNetConfig(live.listener), oldHost);
    for (const ConfigTexts& copy : copies)
      written = written || HoldsValue(copy.listener, ReadNetConfig(copy.listener), oldHost);
    FUZZ_REQUIRE(written);
  }
  const NetConfig listener = ReadNetConfig(live.listener);
  CheckRewrite(live.listener, listener, oldHost, newHost);
  if (live.hasTnsnames) CheckRewrite(live.tnsnames, ReadNetConfig(live.tnsnames), oldHost, newHost);

  // The live files as their own backup copy, for a repair cut short after
  // listener.ora and for one finished.
  const Text first = ChooseOldHost(live, {}, "LISTENER", newHost, addresses);
  if (first.empty() || !live.hasTnsnames) return;
  const ConfigTexts cutShort{RewriteOldHost(live.listener, first, newHost), live.tnsnames, true};
  const ConfigTexts finished{cutShort.listener, RewriteOldHost(live.tnsnames, first, newHost), true};
  if (finished.tnsnames == live.tnsnames) return;
  if (NamedOldHost(cutShort.listener, "LISTENER", newHost).empty())
    FUZZ_REQUIRE(ChooseOldHost(cutShort, {live}, "LISTENER", newHost, addresses) == first);
  FUZZ_REQUIRE(ChooseOldHost(finished, {live}, "LISTENER", newHost, addresses) ==
               ChooseOldHost(finished, {}, "LISTENER", newHost, addresses));
}

// This computer's addresses, one a line; not known when there are none.
ComputerAddresses AddressesOf(TextView lines) {
  std::vector<IpAddress> addresses;
  for (TextView rest = lines; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    IpAddress address;
    if (ParseIpAddress(rest.substr(0, end), &address)) addresses.push_back(address);
    if (end == TextView::npos) break;
    rest.remove_prefix(end + 1);
  }
  return CountedAddresses(!lines.empty(), false, addresses);
}

}  // namespace

// Input: listener.ora; then, each after a zero byte and each optional, this
// computer's name (NEWPC when it is not a host name), its addresses one a
// line, tnsnames.ora, and the listener.ora of a backup folder that holds
// that tnsnames.ora too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text = Piece(data, size, 0);
  TextView newHost = Piece(data, size, 1);
  if (!IsHostName(newHost)) newHost = "NEWPC";
  const ComputerAddresses addresses = AddressesOf(Piece(data, size, 2));
  const TextView tnsnames = Piece(data, size, 3);
  const bool hasTnsnames = tnsnames.data() != nullptr;
  const TextView copyListener = Piece(data, size, 4);

  const NetConfig config = ReadNetConfig(text);
  CheckSpans(text, config);

  // What the repair tells the user it listens on: each host once, each a
  // value of the text.
  const std::vector<Text> listened = ListenedHosts(text, "LISTENER");
  for (std::size_t i = 0; i < listened.size() && i < 64; ++i) {
    FUZZ_REQUIRE(!listened[i].empty() && HoldsValue(text, config, listened[i]));
    for (std::size_t j = 0; j < i; ++j) FUZZ_REQUIRE(!SameIgnoringCase(listened[i], listened[j]));
  }

  const ConfigTexts live{Text(text), Text(tnsnames), hasTnsnames};
  std::vector<ConfigTexts> copies;
  if (copyListener.data() != nullptr) copies.push_back({Text(copyListener), Text(tnsnames), hasTnsnames});
  CheckHostChoice(live, copies, newHost, addresses);

  CheckAbsentHost(text, newHost, "NEWPC");
  CheckAbsentHost(text, "KORVANE-FUZZ.example", newHost);
  return 0;
}
