/*
 * Reads listener.ora text for the repair. ReadNetConfig parses it once, and AddressesOf keeps its
 * TCP and TCPS HOST entries that have a usable port. ListenerAddresses tries the named listener's
 * entries before everyone's. AddressForShow brackets an IPv6 host for the boxes. TopLevelValue
 * scans the lines itself for a "NAME = value" parameter.
 */
#include "listener/listener_addresses.h"

#include "listener/ip_address.h"
#include "listener/net_config_reader.h"
#include "runtime/fatal_error.h"

namespace {

bool IsTcp(TextView protocol) { return SameIgnoringCase(protocol, "TCP") || SameIgnoringCase(protocol, "TCPS"); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// 1 to 65535 in decimal digits; false for anything else.
bool ParsePort(TextView text, std::uint16_t* port) {
  // A PORT given as empty text means the default port.
  if (text.empty()) {
    *port = kDefaultListenerPort;
    return true;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after every digit, so a long run of digits is refused before the sum can wrap;
    // "70000" stops at its last digit.
    if (value > 65535) return false;
  }
  // "0" and "000" pass the digit loop but name no port.
  if (value == 0) return false;
  *port = static_cast<std::uint16_t>(value);
  return true;
}

std::vector<ListenerAddress> AddressesOf(TextView text, const NetConfig& config, TextView listenerName, bool ownOnly) {
  std::vector<ListenerAddress> addresses;
  for (const NetHost& host : config.hosts) {
    if (!IsTcp(host.protocol) || (ownOnly && !SameIgnoringCase(host.entry, listenerName))) continue;
    ListenerAddress address;
    // The HOST value is cut from the original text by its span, so it keeps its letter case and
    // spelling as written.
    address.host = Text(SpanOf(text, host.value));
    if (address.host.empty() || !ParsePort(host.port, &address.port)) continue;
    // Only the first of equal host and port pairs is kept; "DB1:1521" after "db1:1521" adds
    // nothing.
    bool known = false;
    for (const ListenerAddress& seen : addresses)
      known = known || (seen.port == address.port && SameIgnoringCase(seen.host, address.host));
    if (!known) addresses.push_back(address);
  }
  return addresses;
}

TextView Trimmed(TextView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<ListenerAddress> ListenerAddresses(TextView listenerText, TextView listenerName) {
  const NetConfig config = ReadNetConfig(listenerText);
  std::vector<ListenerAddress> own = AddressesOf(listenerText, config, listenerName, true);
  // The parsed configuration is reused for both passes. When the named listener has no usable
  // address, every listener's address counts.
  return own.empty() ? AddressesOf(listenerText, config, listenerName, false) : own;
}

Text AddressForShow(const ListenerAddress& address) {
  const DecimalText port = ToDecimal(address.port);
  IpAddress parsed;
  const bool bracketed = !address.host.empty() && address.host.front() == '[';
  const bool ipv6 = !bracketed && ParseIpAddress(address.host, &parsed) &&
                    address.host.find(':') != Text::npos;
  if (ipv6) return JoinTexts("[", address.host, "]:", port.digits);
  return JoinTexts(address.host, ":", port.digits);
}

Text TopLevelValue(TextView text, TextView name) {
  std::size_t line = 0;
  while (line < text.size()) {
    std::size_t end = line;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    TextView content = text.substr(line, end - line);
    const std::size_t comment = content.find('#');
    if (comment != TextView::npos) content = content.substr(0, comment);
    const std::size_t equals = content.find('=');
    // A line that starts with a blank continues the parameter above it.
    if (!content.empty() && !IsBlank(content.front()) && equals != TextView::npos &&
        SameIgnoringCase(Trimmed(content.substr(0, equals)), name)) {
      TextView value = Trimmed(content.substr(equals + 1));
      // One matching pair of quotes around the whole value is dropped: "'C:\app'" gives C:\app.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      // A value opening with "(" is a nested description rather than a plain value, so the scan
      // goes on to later lines.
      if (!value.empty() && value.front() != '(') return Text(value);
    }
    // With "\r\n" the "\n" begins an empty line, which matches nothing.
    line = end + 1;
  }
  return Text();
}
