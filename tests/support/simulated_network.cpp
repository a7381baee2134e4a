#include "support/simulated_network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "support/simulated_windows.h"

SimulatedNetwork::~SimulatedNetwork() {
  EXPECT_TRUE(openSockets_.empty()) << openSockets_.size() << " socket(s) left open";
  EXPECT_TRUE(openLookups_.empty()) << openLookups_.size() << " name lookup(s) never ended";
}

void SimulatedNetwork::SetName(const std::string& name, SimulatedName how) { names[FoldCase(name)] = std::move(how); }

void SimulatedNetwork::SetEndpoint(const std::string& address, std::uint16_t port, SimulatedEndpoint how) {
  endpoints_[AddressText(AddressOf(address)) + " " + std::to_string(port)] = how;
}

std::uint64_t SimulatedNetwork::MsRunning(const Running& running) const {
  return windows_.tickCountMs - running.begunMs;
}

std::string SimulatedNetwork::AddressText(const NetworkAddress& address) {
  char text[INET6_ADDRSTRLEN] = {0};
  static const std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::equal(kMapped, kMapped + 12, address.begin()))
    inet_ntop(AF_INET, address.data() + 12, text, sizeof text);
  else
    inet_ntop(AF_INET6, address.data(), text, sizeof text);
  return text;
}

NetworkAddress SimulatedNetwork::AddressOf(const std::string& text) {
  NetworkAddress address{};
  if (inet_pton(AF_INET, text.c_str(), address.data() + 12) == 1) {
    address[10] = 0xFF;
    address[11] = 0xFF;
  } else if (inet_pton(AF_INET6, text.c_str(), address.data()) != 1) {
    ADD_FAILURE() << "not an address: " << text;
  }
  return address;
}

std::int32_t SimulatedNetwork::Addresses(const SimulatedName& name, std::vector<NetworkAddress>* addresses) const {
  addresses->clear();
  if (name.outcome == SimLookup::NotFound) return kWsaHostNotFound;
  for (const std::string& text : name.addresses) addresses->push_back(AddressOf(text));
  return addresses->empty() ? kWsaHostNotFound : 0;
}

std::int32_t SimulatedNetwork::ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses) {
  windows_.Log("GetAddrInfoW " + std::string(host));
  localLookups.emplace_back(host);
  const auto found = names.find(FoldCase(std::string(host)));
  if (found == names.end()) {
    addresses->clear();
    return kWsaHostNotFound;
  }
  return Addresses(found->second, addresses);
}

std::int32_t SimulatedNetwork::BeginNameLookup(TextView host, NativeHandle* lookup) {
  windows_.Log("GetAddrInfoExW " + std::string(host));
  lookups.emplace_back(host);
  *lookup = 0;
  const auto found = names.find(FoldCase(std::string(host)));
  if (found != names.end() && found->second.outcome == SimLookup::NotInBackground) return kLookupNotInBackground;
  *lookup = ++next_;
  openLookups_[*lookup] = {FoldCase(std::string(host)), windows_.tickCountMs};
  return 0;
}

std::int32_t SimulatedNetwork::PollNameLookup(NativeHandle lookup, std::vector<NetworkAddress>* addresses) {
  addresses->clear();
  const auto open = openLookups_.find(lookup);
  if (open == openLookups_.end()) {
    ADD_FAILURE() << "PollNameLookup of a lookup not running: " << lookup;
    return 10022;
  }
  const auto found = names.find(open->second.key);
  if (found == names.end()) return kWsaHostNotFound;
  const SimulatedName& name = found->second;
  if (name.outcome == SimLookup::NeverAnswers || MsRunning(open->second) < static_cast<std::uint64_t>(name.delayMs)) return kWsaInProgress;
  return Addresses(name, addresses);
}

void SimulatedNetwork::EndNameLookup(NativeHandle lookup) {
  if (openLookups_.erase(lookup) == 0) ADD_FAILURE() << "EndNameLookup of a lookup not running: " << lookup;
}

std::int32_t SimulatedNetwork::BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socket) {
  const std::string key = AddressText(address) + " " + std::to_string(port);
  windows_.Log("connect " + key);
  connects.push_back(key);
  *socket = ++next_;
  openSockets_[*socket] = {key, windows_.tickCountMs};
  return 0;
}

std::int32_t SimulatedNetwork::PollConnect(NativeHandle socket) {
  const auto open = openSockets_.find(socket);
  if (open == openSockets_.end()) {
    ADD_FAILURE() << "PollConnect of a socket not open: " << socket;
    return 10038;  // WSAENOTSOCK
  }
  const auto found = endpoints_.find(open->second.key);
  const SimulatedEndpoint endpoint = found == endpoints_.end() ? SimulatedEndpoint{} : found->second;
  if (endpoint.outcome == SimEndpoint::NeverAnswers || MsRunning(open->second) < static_cast<std::uint64_t>(endpoint.delayMs)) return kWsaInProgress;
  return endpoint.outcome == SimEndpoint::Accepts ? 0 : kWsaConnectRefused;
}

void SimulatedNetwork::CloseSocket(NativeHandle socket) {
  if (openSockets_.erase(socket) == 0) ADD_FAILURE() << "CloseSocket of a socket not open: " << socket;
}
