/*
 * Picks the host in a listener.ora text that a repair replaces by this computer's name. TcpHosts
 * collects TCP and TCPS HOST values as views into the text, either the listener's own or the whole
 * file's. The callers try the listener's own values first and fall back to the whole file.
 * IsHostName, NamesComputer and NamesThisComputer sort those values into names, this computer and
 * stale addresses. ChooseOldHostByRule tries the named host, then each backup copy, then a stale
 * address, and stops at the first that gives one.
 */
#include "listener/host_choice.h"

#include <algorithm>

#include "listener/net_config_reader.h"

namespace {

bool IsTcp(TextView protocol) { return SameIgnoringCase(protocol, "TCP") || SameIgnoringCase(protocol, "TCPS"); }

bool IsNameByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '_' || byte == '.';
}

// The HOST values of TCP and TCPS addresses, those of `listenerName` only
// when `ownOnly`.
std::vector<TextView> TcpHosts(TextView text, const NetConfig& config, TextView listenerName, bool ownOnly) {
  std::vector<TextView> hosts;
  for (const NetHost& host : config.hosts) {
    if (!IsTcp(host.protocol) || (ownOnly && !SameIgnoringCase(host.entry, listenerName))) continue;
    hosts.push_back(SpanOf(text, host.value));
  }
  return hosts;
}

Text FirstHostName(const std::vector<TextView>& hosts) {
  for (const TextView host : hosts)
    if (IsHostName(host)) return Text(host);
  return Text();
}

}  // namespace

Text ListenerNameOf(TextView listenerService) {
  const TextView marker = "TNSListener";
  const std::int32_t at = FindText(listenerService, marker, kFromFirstByte, true);
  if (at == -1) return Text("LISTENER");
  // The slice starts at at - 1 plus the marker's length, so `at` counts from one: with the marker
  // at the first byte of TNSListenerPROD, `at` is 1 and the rest is PROD.
  const TextView rest = listenerService.substr(static_cast<std::size_t>(at - 1) + marker.size());
  return rest.empty() ? Text("LISTENER") : Text(rest);
}

bool IsHostName(TextView host) {
  const std::size_t length = host.size();
  if (length == 0 || length > static_cast<std::size_t>(kLongestHostName)) return false;
  bool digitsAndDotsOnly = true;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(host[i]);
    // A lead byte takes the next byte with it, so that byte is never judged as ASCII, and the pair
    // makes the value more than digits and dots.
    if (StartsDoubleByteCharacter(byte)) {
      if (i + 1 >= length) return false;  // a lone lead byte
      // A GBK character's second byte is 0x40 to 0xFE, never 0x7F: 0x81
      // before a blank or a parenthesis is no character, and written into a
      // file such a "name" would end its value.
      const auto second = static_cast<unsigned char>(host[i + 1]);
      if (second < 0x40 || second == 0x7F || second == 0xFF) return false;
      ++i;
      digitsAndDotsOnly = false;
      continue;
    }
    if (!IsNameByte(byte)) return false;  // blanks, parentheses, "=", ":" of IPv6, template marks
    if (byte != '.' && (byte < '0' || byte > '9')) digitsAndDotsOnly = false;
  }
  // Digits and dots only: an IPv4 address (127.x, 0.0.0.0 among them).
  return !digitsAndDotsOnly && !SameIgnoringCase(host, "localhost");
}

bool NamesComputer(TextView host, TextView hostName) {
  if (hostName.empty()) return false;
  if (SameIgnoringCase(host, hostName)) return true;
  // A full name matches when hostName is its first label: OLDPC.corp.example against oldpc has a
  // dot at index 5 and passes, while OLDPCX fails there. The size check keeps that index in range.
  return host.size() > hostName.size() && host[hostName.size()] == '.' && StartsWithIgnoringCase(host, hostName);
}

Text ListenerHost(TextView listenerText, TextView listenerName) {
  const NetConfig config = ReadNetConfig(listenerText);
  const Text own = FirstHostName(TcpHosts(listenerText, config, listenerName, true));
  if (!own.empty()) return own;
  return FirstHostName(TcpHosts(listenerText, config, listenerName, false));
}

std::vector<Text> ListenedHosts(TextView listenerText, TextView listenerName) {
  const NetConfig config = ReadNetConfig(listenerText);
  std::vector<TextView> hosts = TcpHosts(listenerText, config, listenerName, true);
  // This falls back only when the listener has no TCP or TCPS address at all, unlike ListenerHost,
  // which also falls back when those addresses hold no name.
  if (hosts.empty()) hosts = TcpHosts(listenerText, config, listenerName, false);
  // Sorted, the hosts that differ only in letter case stand together, the
  // first in the text first: a file of many hosts costs n log n, never n squared.
  std::vector<std::size_t> order(hosts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The indices are sorted stably, not the hosts, so equal hosts keep their text order. For B, a,
  // b, A the order is 1, 3, 0, 2, which marks indices 1 and 0 as first, and the result is B, a in
  // text order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return CompareIgnoringCase(hosts[a], hosts[b]) < 0; });
  std::vector<bool> first(hosts.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k)
    first[order[k]] = k == 0 || !SameIgnoringCase(hosts[order[k - 1]], hosts[order[k]]);
  std::vector<Text> distinct;
  for (std::size_t i = 0; i < hosts.size(); ++i)
    if (first[i] && !hosts[i].empty()) distinct.emplace_back(hosts[i]);
  return distinct;
}

bool NamesThisComputer(TextView host, TextView hostName, const ComputerAddresses& addresses) {
  if (NamesComputer(host, hostName) || SameIgnoringCase(host, "localhost")) return true;
  IpAddress address;
  if (!ParseIpAddress(host, &address)) return false;
  // When the addresses are unknown, every parsable IP address counts as this computer, so nothing
  // is ever stale.
  if (IsLoopback(address) || IsWildcard(address) || !addresses.known) return true;
  return std::find(addresses.addresses.begin(), addresses.addresses.end(), address) != addresses.addresses.end();
}

bool IsStaleAddress(TextView host, const ComputerAddresses& addresses) {
  IpAddress address;
  // An empty hostName matches no name, which leaves only localhost and the address checks, so only
  // an IP address can be stale.
  return ParseIpAddress(host, &address) && !NamesThisComputer(host, TextView(), addresses);
}

Text NamedOldHost(TextView listenerText, TextView listenerName, TextView hostName) {
  Text host = ListenerHost(listenerText, listenerName);
  if (NamesComputer(host, hostName)) return Text();
  return host;
}

Text StaleListenerAddress(TextView listenerText, TextView listenerName, const ComputerAddresses& addresses) {
  if (!addresses.known) return Text();
  const NetConfig config = ReadNetConfig(listenerText);
  // The second pass searches the whole file, the listener's own addresses among them, so a stale
  // address elsewhere is found when the listener's own addresses are all current.
  for (const bool ownOnly : {true, false})
    for (const TextView host : TcpHosts(listenerText, config, listenerName, ownOnly))
      if (IsStaleAddress(host, addresses)) return Text(host);
  return Text();
}

Text HostOfUnfinishedRepair(const ConfigTexts& live, const ConfigTexts& copy, TextView listenerName,
                            TextView hostName, const ComputerAddresses& addresses) {
  // A differing or missing tnsnames.ora means this copy is not where the cut-short repair started,
  // so it gives nothing.
  if (!copy.hasTnsnames || !live.hasTnsnames || copy.tnsnames != live.tnsnames) return Text();
  Text earlier = NamedOldHost(copy.listener, listenerName, hostName);
  if (earlier.empty()) earlier = StaleListenerAddress(copy.listener, listenerName, addresses);
  if (earlier.empty()) return Text();
  // The earlier whole-text rule replaced names only.
  const bool madeFromCopy = TextView(RewriteOldHost(copy.listener, earlier, hostName)) == TextView(live.listener) ||
                            (IsHostName(earlier) &&
                             TextView(ReplaceHostName(copy.listener, earlier, hostName)) == TextView(live.listener));
  // If rewriting the copy's tnsnames.ora changes nothing, that file holds no old host left to
  // finish.
  if (!madeFromCopy || RewriteOldHost(copy.tnsnames, earlier, hostName) == copy.tnsnames) return Text();
  return earlier;
}

HostChoice ChooseOldHostByRule(const ConfigTexts& live, const std::vector<ConfigTexts>& copiesNewestFirst,
                               TextView listenerName, TextView hostName, const ComputerAddresses& addresses) {
  const Text named = NamedOldHost(live.listener, listenerName, hostName);
  if (!named.empty()) return {named, HostRule::Named};
  for (const ConfigTexts& copy : copiesNewestFirst) {
    const Text earlier = HostOfUnfinishedRepair(live, copy, listenerName, hostName, addresses);
    if (!earlier.empty()) return {earlier, HostRule::UnfinishedRepair};
  }
  const Text stale = StaleListenerAddress(live.listener, listenerName, addresses);
  if (!stale.empty()) return {stale, HostRule::StaleAddress};
  return {};
}

Text ChooseOldHost(const ConfigTexts& live, const std::vector<ConfigTexts>& copiesNewestFirst, TextView listenerName,
                   TextView hostName, const ComputerAddresses& addresses) {
  return ChooseOldHostByRule(live, copiesNewestFirst, listenerName, hostName, addresses).host;
}
