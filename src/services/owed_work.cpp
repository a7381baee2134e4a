#include "services/owed_work.h"

#include <algorithm>

#include "platform/user_interface.h"

namespace {

constexpr std::int32_t kPollPeriod = 100;

std::int32_t lastOwedId = 0;

bool IsStart(OwedKind kind) { return kind != OwedKind::StopWhenFree; }

void CancelOwed(ServicePair pair, bool starts) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(),
                                [&](const OwedWork& item) { return item.pair == pair && IsStart(item.kind) == starts; }),
                 owedWork.end());
  SyncOwedPoll();
}

}  // namespace

std::int32_t OweWork(ServicePair pair, OwedKind kind, TextView service, std::vector<Text> needed,
                     std::vector<Text> dependents) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(),
                                [&](const OwedWork& item) { return item.kind == kind && SameIgnoringCase(item.service, service); }),
                 owedWork.end());
  OwedWork item;
  item.id = ++lastOwedId;
  item.pair = pair;
  item.kind = kind;
  item.service = Text(service);
  item.needed = std::move(needed);
  item.dependents = std::move(dependents);
  owedWork.push_back(std::move(item));
  SyncOwedPoll();
  return lastOwedId;
}

OwedWork* FindOwedWork(std::int32_t id) {
  for (OwedWork& item : owedWork)
    if (item.id == id) return &item;
  return nullptr;
}

void EndOwedWork(std::int32_t id) {
  owedWork.erase(std::remove_if(owedWork.begin(), owedWork.end(), [&](const OwedWork& item) { return item.id == id; }),
                 owedWork.end());
}

void CancelOwedStarts(ServicePair pair) { CancelOwed(pair, true); }

void CancelOwedStops(ServicePair pair) { CancelOwed(pair, false); }

void SyncOwedPoll() {
  if (!owedWork.empty() && !owedPollArmed) {
    owedPollArmed = true;
    Ui().SetTimerPeriod(TimerId::Clock2, kPollPeriod);
  } else if (owedWork.empty() && owedPollArmed) {
    owedPollArmed = false;
    Ui().SetTimerPeriod(TimerId::Clock2, 0);
  }
}
