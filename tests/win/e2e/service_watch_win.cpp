#include "service_watch_win.h"

#include "demo_machine_win.h"

namespace e2e {

ServiceWatch::ServiceWatch() {
  // The first states are there before the constructor returns, so that
  // nothing done afterwards can be missed.
  for (int which = 0; which < 4; ++which) {
    seen_[which].push_back(demo::StateOf(demo::Machine().serviceNames[which]));
    seenAt_[which].push_back(NowMs());
  }
  thread_ = std::thread([this] { Run(); });
}

ServiceWatch::~ServiceWatch() {
  stop_ = true;
  thread_.join();
}

std::vector<DWORD> ServiceWatch::Seen(int which) {
  // One more look of its own, so that what the caller has just seen is in.
  const DWORD state = demo::StateOf(demo::Machine().serviceNames[which]);
  const ULONGLONG now = NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  if (seen_[which].back() != state) {
    seen_[which].push_back(state);
    seenAt_[which].push_back(now);
  }
  return seen_[which];
}

ULONGLONG ServiceWatch::FirstSeenAt(int which, DWORD state, ULONGLONG after) {
  Seen(which);
  std::lock_guard<std::mutex> guard(lock_);
  for (std::size_t i = 0; i < seen_[which].size(); ++i)
    if (seen_[which][i] == state && seenAt_[which][i] >= after) return seenAt_[which][i];
  return 0;
}

ULONGLONG NowMs() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalMs(now);
}

ULONGLONG LocalMs(const SYSTEMTIME& time) {
  FILETIME file{};
  if (SystemTimeToFileTime(&time, &file) == FALSE) return 0;
  return ((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 10000;
}

void ServiceWatch::Run() {
  while (!stop_) {
    for (int which = 0; which < 4; ++which) {
      const DWORD state = demo::StateOf(demo::Machine().serviceNames[which]);
      const ULONGLONG now = NowMs();
      std::lock_guard<std::mutex> guard(lock_);
      if (seen_[which].back() != state) {
        seen_[which].push_back(state);
        seenAt_[which].push_back(now);
      }
    }
    Sleep(20);
  }
}

}  // namespace e2e
