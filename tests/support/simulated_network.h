// The network of the simulated Windows, in which time passes: which name
// resolves to which addresses and after how long, and which address and
// port accepts, refuses or never answers, and after how long.
//
// Its time is the simulated Windows' one clock (GetTickCount64), which
// SimulatedServiceManager::AdvanceTime moves: a lookup or connect has run
// for as long as that clock moved since it began. Addresses are written as
// text ("127.0.0.1", "::1").
//
// It fails loudly on what a well-behaved caller never does: polling or
// ending a lookup or socket it did not give out or already ended, and, when
// the simulated Windows goes, a lookup not ended or a socket not closed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

class SimulatedWindows;

// How a name lookup ends.
enum class SimLookup {
  Resolves,         // with `addresses` (none: it resolves to nothing)
  NotFound,         // WSAHOST_NOT_FOUND
  NeverAnswers,     // DNS that does not answer: still running whenever polled
  NotInBackground,  // Windows 7: no lookup in the background
};

struct SimulatedName {
  SimLookup outcome = SimLookup::Resolves;
  std::vector<std::string> addresses;
  int delayMs = 0;  // how long the lookup runs
};

// How a connection to an address and port ends.
enum class SimEndpoint { Accepts, Refuses, NeverAnswers };

struct SimulatedEndpoint {
  SimEndpoint outcome = SimEndpoint::Refuses;
  int delayMs = 0;
};

class SimulatedNetwork {
 public:
  explicit SimulatedNetwork(SimulatedWindows& windows) : windows_(windows) {}
  ~SimulatedNetwork();

  // --- what the test sets up -------------------------------------------
  // Names compare without regard to case. A name not set up is not found.
  std::map<std::string, SimulatedName> names;  // key: FoldCase(name)
  void SetName(const std::string& name, SimulatedName how);
  // An endpoint not set up refuses at once, as a loopback port where
  // nothing listens.
  void SetEndpoint(const std::string& address, std::uint16_t port, SimulatedEndpoint how);

  // --- what the test observes ------------------------------------------
  std::vector<std::string> localLookups;   // names answered locally
  std::vector<std::string> lookups;        // names looked up in the background
  std::vector<std::string> connects;       // "address port", in order
  int bytesSent = 0;                       // always 0: nothing is ever sent

  // --- the Windows functions -------------------------------------------
  std::int32_t ResolveLocalName(TextView host, std::vector<NetworkAddress>* addresses);
  std::int32_t BeginNameLookup(TextView host, NativeHandle* lookup);
  std::int32_t PollNameLookup(NativeHandle lookup, std::vector<NetworkAddress>* addresses);
  void EndNameLookup(NativeHandle lookup);
  std::int32_t BeginConnect(const NetworkAddress& address, std::uint16_t port, NativeHandle* socket);
  std::int32_t PollConnect(NativeHandle socket);
  void CloseSocket(NativeHandle socket);

  // The text of an address, as the test writes it.
  static std::string AddressText(const NetworkAddress& address);
  static NetworkAddress AddressOf(const std::string& text);

 private:
  struct Running {
    std::string key;  // the name, or the endpoint
    std::uint64_t begunMs = 0;  // the clock when it began
  };
  // How long it has run, by the simulated Windows' clock.
  std::uint64_t MsRunning(const Running& running) const;
  std::int32_t Addresses(const SimulatedName& name, std::vector<NetworkAddress>* addresses) const;

  SimulatedWindows& windows_;
  std::map<std::string, SimulatedEndpoint> endpoints_;  // key: "address port"
  std::map<NativeHandle, Running> openLookups_;
  std::map<NativeHandle, Running> openSockets_;
  NativeHandle next_ = 0x5000;
};
