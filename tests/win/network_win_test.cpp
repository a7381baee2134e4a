// Name lookups and non-blocking connects against Wine's real sockets, on
// the loopback only: a listener this test opens itself, and a port it has
// just closed.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_win.h"

namespace {

// The address that ResolveLocalName and the lookups must report for localhost. BeginConnect dials
// it.
const NetworkAddress kLoopback4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};

class NetworkWin : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    // Each test starts Winsock at version 1.1 and cleans it up in TearDown.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  }
  void TearDown() override { WSACleanup(); }

  // A socket listening on 127.0.0.1 at a port the system chose.
  static SOCKET Listen(std::uint16_t* port) {
    // The address stays zeroed apart from family and address, so port 0 lets the system choose the
    // port. getsockname then reads the chosen port back. EXPECT is used because a static helper
    // that returns a SOCKET cannot use ASSERT.
    SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 4 is more than these tests need.
    EXPECT_EQ(listen(listening, 4), 0);
    int size = sizeof address;
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return listening;
  }

  // Polls as the watch does, with a pause between polls, for up to 5 s.
  std::int32_t PollUntilDecided(NativeHandle socket) {
    // 500 polls 10 ms apart bound the wait to about 5 s. If the connect is still undecided,
    // kWsaInProgress is returned.
    for (int i = 0; i < 500; ++i) {
      const std::int32_t result = platform_.PollConnect(socket);
      if (result != kWsaInProgress) return result;
      Sleep(10);
    }
    return kWsaInProgress;
  }

  // Each test gets its own platform object.
  Win32Platform platform_;
};

TEST_F(NetworkWin, AConnectToAListeningPortIsAcceptedWithoutWaiting) {
  std::uint16_t port = 0;
  SOCKET listening = Listen(&port);
  NativeHandle connection = 0;
  const DWORD before = GetTickCount();
  ASSERT_EQ(platform_.BeginConnect(kLoopback4, port, &connection), 0);
  // The tick difference is unsigned, so it stays correct even if the counter wraps between the two
  // reads.
  EXPECT_LT(GetTickCount() - before, 1000u) << "BeginConnect must not wait";
  EXPECT_EQ(PollUntilDecided(connection), 0);
  platform_.CloseSocket(connection);
  closesocket(listening);
}

TEST_F(NetworkWin, AConnectToAClosedPortIsRefused) {
  std::uint16_t port = 0;
  // The port was just freed, so a connect to it should be refused.
  closesocket(Listen(&port));  // nothing listens there any more
  NativeHandle connection = 0;
  const std::int32_t begun = platform_.BeginConnect(kLoopback4, port, &connection);
  // A refusal may come at once from BeginConnect, which then hands back no connection to close.
  // Otherwise it comes later from polling.
  if (begun != 0) {
    EXPECT_EQ(begun, kWsaConnectRefused);
    return;
  }
  EXPECT_EQ(PollUntilDecided(connection), kWsaConnectRefused);
  platform_.CloseSocket(connection);
}

bool HoldsLoopback(const std::vector<NetworkAddress>& addresses) {
  for (const NetworkAddress& address : addresses)
    if (address == kLoopback4) return true;
  return false;
}

TEST_F(NetworkWin, LocalhostIsAnsweredLocally) {
  std::vector<NetworkAddress> addresses;
  // Must succeed and list the loopback address among those returned.
  ASSERT_EQ(platform_.ResolveLocalName("localhost", &addresses), 0);
  EXPECT_TRUE(HoldsLoopback(addresses));
}

TEST_F(NetworkWin, ANameIsLookedUpInTheBackgroundAndPolled) {
  NativeHandle lookup = 0;
  const std::int32_t begun = platform_.BeginNameLookup("localhost", &lookup);
  // Some systems cannot run the lookup in the background. The test is skipped on those, since it
  // has nothing to check.
  if (begun == kLookupNotInBackground) GTEST_SKIP() << "no GetAddrInfoExOverlappedResult here";
  ASSERT_EQ(begun, 0);
  std::vector<NetworkAddress> addresses;
  std::int32_t result = kWsaInProgress;
  // Polled like a connect: at most 500 polls, 10 ms apart.
  for (int i = 0; i < 500 && result == kWsaInProgress; ++i) {
    result = platform_.PollNameLookup(lookup, &addresses);
    if (result == kWsaInProgress) Sleep(10);
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(HoldsLoopback(addresses));
  // Each handle from BeginNameLookup is ended after use.
  platform_.EndNameLookup(lookup);
}

TEST_F(NetworkWin, ALookupGivenUpWhileItRunsIsKeptUntilItCompletes) {
  NativeHandle first = 0;
  if (platform_.BeginNameLookup("localhost", &first) == kLookupNotInBackground) GTEST_SKIP();
  platform_.EndNameLookup(first);  // at once: most likely still running
  // Later lookups go on working while the first completes behind them.
  for (int round = 0; round < 3; ++round) {
    NativeHandle next = 0;
    // Each later lookup must still start and finish normally while the abandoned one completes.
    ASSERT_EQ(platform_.BeginNameLookup("localhost", &next), 0);
    std::vector<NetworkAddress> addresses;
    std::int32_t result = kWsaInProgress;
    for (int i = 0; i < 500 && result == kWsaInProgress; ++i) {
      result = platform_.PollNameLookup(next, &addresses);
      if (result == kWsaInProgress) Sleep(10);
    }
    EXPECT_EQ(result, 0);
    // Each round ends its own lookup, so only the first is left completing on its own.
    platform_.EndNameLookup(next);
  }
}

}  // namespace
