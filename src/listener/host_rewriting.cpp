#include "listener/host_rewriting.h"

#include "listener/host_rewriting_internal.h"
#include "runtime/fatal_error.h"

namespace {

// The report of spans that would put bytes twice or out of order into a file.
constexpr const char* kSpansOutOfOrder = "改写监听配置文件时位置出错，配置文件未修改";

bool ContinuesName(unsigned char byte, bool dotJoinsNames) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '_' || byte >= 0x80 || (dotJoinsNames && byte == '.');
}

// Whether the name goes on at `at`: a name byte follows, or, when dots join
// names, a dot and a name byte (a full stop ends a sentence, not a name).
bool NameGoesOn(TextView text, std::size_t at, bool dotJoinsNames) {
  if (at >= text.size()) return false;
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == '.' && dotJoinsNames)
    return at + 1 < text.size() && ContinuesName(static_cast<unsigned char>(text[at + 1]), false);
  return ContinuesName(byte, false);
}

unsigned char FoldAscii(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Whether `host` stands at `at` of `text`, walked by the host's characters:
// single-byte ASCII letters in any case, double-byte characters byte for
// byte. BytesMatchIgnoringCase would fold a second byte as well.
bool HostStandsAt(TextView text, std::size_t at, TextView host) {
  if (text.size() - at < host.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const auto mine = static_cast<unsigned char>(text[at + i]);
    const auto wanted = static_cast<unsigned char>(host[i]);
    if (StartsDoubleByteCharacter(wanted)) {
      if (mine != wanted) return false;
      if (i + 1 < host.size() && text[at + i + 1] != host[i + 1]) return false;
      ++i;
    } else if (FoldAscii(mine) != FoldAscii(wanted)) {
      return false;
    }
  }
  return true;
}

bool ContinuesAddress(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '.' || byte == ':' || byte == '[' || byte == ']' || byte == '%';
}

// One HOST value or comment as the rewrite leaves it.
Text RewritePart(TextView bytes, bool isHost, const OldHostRewrite& rewrite) {
  if (rewrite.isAddress) {
    if (!isHost) return ReplaceAddressText(bytes, rewrite.oldHost, rewrite.newHost);
    IpAddress address;
    return ParseIpAddress(bytes, &address) && address == rewrite.oldAddress ? Text(rewrite.newHost) : Text(bytes);
  }
  Text part = ReplaceHostName(bytes, rewrite.oldHost, rewrite.newHost);
  // OLDPC stands for OLDPC.corp.example; OLDPC.other.example is another computer.
  if (!rewrite.label.empty()) part = ReplaceHostName(part, rewrite.label, rewrite.newHost, true);
  return part;
}

}  // namespace

std::vector<RewrittenSpan> SpansInOrder(const NetConfig& config) {
  std::vector<RewrittenSpan> spans;
  spans.reserve(config.hosts.size() + config.comments.size());
  std::size_t host = 0;
  std::size_t comment = 0;
  while (host < config.hosts.size() || comment < config.comments.size()) {
    const bool hostFirst = comment == config.comments.size() ||
                           (host < config.hosts.size() && config.hosts[host].value.start < config.comments[comment].start);
    if (hostFirst)
      spans.push_back({config.hosts[host++].value, true});
    else
      spans.push_back({config.comments[comment++], false});
  }
  return spans;
}

Text RewriteSpans(TextView text, const std::vector<RewrittenSpan>& spans, const OldHostRewrite& rewrite) {
  Text result;
  std::size_t copied = 0;
  for (const RewrittenSpan& part : spans) {
    const TextSpan& span = part.span;
    // Unsigned arithmetic below would copy the rest of the file again.
    if (span.start < 0 || span.length < 0 || static_cast<std::size_t>(span.start) < copied ||
        static_cast<std::size_t>(span.length) > text.size() - static_cast<std::size_t>(span.start))
      FatalRuntimeError(0, kSpansOutOfOrder);
    result.append(text.substr(copied, static_cast<std::size_t>(span.start) - copied));
    result.append(RewritePart(SpanOf(text, span), part.isHost, rewrite));
    copied = static_cast<std::size_t>(span.start) + static_cast<std::size_t>(span.length);
  }
  result.append(text.substr(copied));
  return result;
}

Text RewriteOldHost(TextView text, TextView oldHost, TextView newHost) {
  if (oldHost.empty() || newHost.empty()) return Text(text);
  OldHostRewrite rewrite;
  rewrite.oldHost = oldHost;
  rewrite.newHost = newHost;
  rewrite.isAddress = ParseIpAddress(oldHost, &rewrite.oldAddress);
  const std::size_t dot = oldHost.find('.');
  if (!rewrite.isAddress && dot != TextView::npos) rewrite.label = oldHost.substr(0, dot);
  return RewriteSpans(text, SpansInOrder(ReadNetConfig(text)), rewrite);
}

Text ReplaceHostName(TextView text, TextView oldHost, TextView newHost, bool dotJoinsNames) {
  text = text.substr(0, static_cast<std::size_t>(TextLength(text)));
  oldHost = oldHost.substr(0, static_cast<std::size_t>(TextLength(oldHost)));
  newHost = newHost.substr(0, static_cast<std::size_t>(TextLength(newHost)));
  const std::size_t total = text.size();
  const std::size_t m = oldHost.size();
  if (m == 0) return Text(text);
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };

  Text result;
  bool afterNamePart = false;  // does the character before p continue a name
  std::size_t p = 0;
  while (p < total) {
    if (!afterNamePart && HostStandsAt(text, p, oldHost) && !NameGoesOn(text, p + m, dotJoinsNames)) {
      result.append(newHost);
      p += m;
      afterNamePart = ContinuesName(static_cast<unsigned char>(oldHost[m - 1]), dotJoinsNames);
    } else if (StartsDoubleByteCharacter(byteAt(p))) {
      if (p + 1 >= total) break;  // a lone lead byte is copied with the rest
      result.append(text.substr(p, 2));
      p += 2;
      afterNamePart = true;
    } else {
      afterNamePart = ContinuesName(byteAt(p), dotJoinsNames);
      result.push_back(text[p]);
      p += 1;
    }
  }
  result.append(text.substr(p));
  return result;
}

Text ReplaceAddressText(TextView text, TextView address, TextView newHost) {
  const std::size_t total = text.size();
  const std::size_t m = address.size();
  if (m == 0) return Text(text);
  Text result;
  bool afterAddressPart = false;  // does the character before p continue an address
  std::size_t p = 0;
  while (p < total) {
    const auto byte = static_cast<unsigned char>(text[p]);
    if (!afterAddressPart && HostStandsAt(text, p, address) &&
        (p + m == total || !ContinuesAddress(static_cast<unsigned char>(text[p + m])))) {
      result.append(newHost);
      p += m;
      afterAddressPart = true;  // whatever the address ends with, nothing may join it
    } else if (StartsDoubleByteCharacter(byte) && p + 1 < total) {
      result.append(text.substr(p, 2));
      p += 2;
      afterAddressPart = false;
    } else {
      result.push_back(text[p]);
      p += 1;
      afterAddressPart = ContinuesAddress(byte);
    }
  }
  return result;
}
