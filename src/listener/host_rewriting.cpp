#include "listener/host_rewriting.h"

namespace {

constexpr const char* kQuoteStandIn = "#引号";

Text WithQuotes(TextView marker) { return ReplaceText(marker, kQuoteStandIn, "\"", kFromFirstByte, kEveryOccurrence, true); }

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

}  // namespace

Text TextBetween(TextView text, TextView startMarker, TextView endMarker) {
  const Text start = WithQuotes(startMarker);
  const Text end = WithQuotes(endMarker);
  std::int32_t p = FindText(text, start, 0, false);
  if (p != -1) p += TextLength(start);
  const std::int32_t q = FindText(text, end, p == -1 ? 0 : p, false);
  if (p == -1 || q == -1) return Text();
  return MidText(text, p, q - p);
}

Text ReplacePairs(TextView text, TextView sought1, TextView replacement1, TextView sought2, TextView replacement2,
                  TextView sought3, TextView replacement3, TextView sought4, TextView replacement4,
                  TextView sought5, TextView replacement5) {
  const TextView pairs[][2] = {{sought1, replacement1},
                               {sought2, replacement2},
                               {sought3, replacement3},
                               {sought4, replacement4},
                               {sought5, replacement5}};
  Text result(text);
  for (const auto& pair : pairs) result = ReplaceText(result, pair[0], pair[1], kFromFirstByte, kEveryOccurrence, false);
  return result;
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
    const bool fits = total - p >= m;
    if (!afterNamePart && fits && BytesMatchIgnoringCase(text.data() + p, oldHost.data(), static_cast<std::int32_t>(m)) &&
        !NameGoesOn(text, p + m, dotJoinsNames)) {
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

namespace {

bool ContinuesAddress(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '.' || byte == ':' || byte == '[' || byte == ']' || byte == '%';
}

}  // namespace

Text ReplaceAddressText(TextView text, TextView address, TextView newHost) {
  const std::size_t total = text.size();
  const std::size_t m = address.size();
  if (m == 0) return Text(text);
  Text result;
  bool afterAddressPart = false;  // does the character before p continue an address
  std::size_t p = 0;
  while (p < total) {
    const auto byte = static_cast<unsigned char>(text[p]);
    if (!afterAddressPart && total - p >= m &&
        BytesMatchIgnoringCase(text.data() + p, address.data(), static_cast<std::int32_t>(m)) &&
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
