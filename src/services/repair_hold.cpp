#include "services/repair_hold.h"

#include "platform/platform.h"
#include "runtime/function_binding.h"
#include "services/owed_work.h"

namespace {

enum class HoldStage {
  None,
  InRepair,     // a repair's own road runs, with its boxes
  WithRestart,  // the repair has ended; 时钟2 still owes its restart work
};

HoldStage stage = HoldStage::None;
NativeHandle mutex = 0;  // 0 also while a hold is kept without one
std::int32_t ticksWithRestart = 0;

// The restart runs while 时钟2 owes the Oracle pair work, and then while the
// repair's watch follows the services to its verdict.
bool RestartUnderWay() {
  if (WatchRunsOnClock2()) return true;
  for (const OwedWork& item : OwedWorkList())
    if (item.pair == ServicePair::Oracle) return true;
  return false;
}

}  // namespace

bool TakeRepairHold() {
  if (stage != HoldStage::None) {
    stage = HoldStage::InRepair;
    return true;
  }
  std::uint32_t error = 0;
  const NativeHandle handle = Sys().CreateSharedMutex(kRepairMutexName, &error);
  if (handle == 0) {
    if (error == kMutexRefused) return false;
    stage = HoldStage::InRepair;
    return true;
  }
  const std::uint32_t wait = Sys().TryToOwnMutex(handle);
  if (wait == kWaitTimeout) {
    BoundCloseHandle(handle);
    return false;
  }
  if (wait == kWaitObject0 || wait == kWaitAbandoned) {
    mutex = handle;
  } else {
    BoundCloseHandle(handle);
  }
  stage = HoldStage::InRepair;
  return true;
}

void FinishRepairHold() {
  if (stage == HoldStage::None) return;
  if (!RestartUnderWay()) {
    EndRepairHold();
    return;
  }
  stage = HoldStage::WithRestart;
  ticksWithRestart = 0;
}

void EndRepairHold() {
  if (mutex != 0) {
    Sys().ReleaseOwnedMutex(mutex);
    BoundCloseHandle(mutex);
  }
  ResetRepairHold();
}

void SettleRepairHold(bool afterTick) {
  if (stage != HoldStage::WithRestart) return;
  if (!RestartUnderWay() || (afterTick && ++ticksWithRestart >= kRepairHoldTicks)) EndRepairHold();
}

void ResetRepairHold() {
  stage = HoldStage::None;
  mutex = 0;
  ticksWithRestart = 0;
}
