// Watches the four services of the demo machine in the service manager,
// beside the tool: every state each one passes through, in order, as a
// second observer that does not depend on what the tool shows.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

// Milliseconds of the local clock, as the watch, the benchmark of the
// verdict and the listener stand-in's log count them.
ULONGLONG NowMs();
ULONGLONG LocalMs(const SYSTEMTIME& time);  // 0 for a time that is none

class ServiceWatch {
 public:
  // Starts watching at once (a query of all four every 20 ms).
  ServiceWatch();
  ServiceWatch(const ServiceWatch&) = delete;
  ServiceWatch& operator=(const ServiceWatch&) = delete;
  ~ServiceWatch();

  // The distinct states service `which` (demo::ServiceIndex) has been seen
  // in so far, the first one being its state when watching began and the
  // last one its state now.
  std::vector<DWORD> Seen(int which);
  // When (NowMs) the service was first seen in `state` at or after `after`;
  // 0 when it was not. Within the 20 ms of a look.
  ULONGLONG FirstSeenAt(int which, DWORD state, ULONGLONG after = 0);

 private:
  void Run();

  std::mutex lock_;
  std::vector<DWORD> seen_[4];
  std::vector<ULONGLONG> seenAt_[4];
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace e2e
