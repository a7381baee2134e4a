/*
 * Maps ShowMessage flags to a MessageBoxA style, MessageBoxA results to answers, and a timer
 * period change to the kill and start it needs.
 */
#include "app/user_interface_rules.h"

namespace {
constexpr std::int32_t kSystemModal = 0x1000;
constexpr std::int32_t kTaskModal = 0x2000;
}  // namespace

std::uint32_t MessageBoxStyleFor(std::int32_t flags) {
  // Flags 0x1 give 0x2001; flags 0x1001 stay as they are.
  return static_cast<std::uint32_t>((flags & kSystemModal) != 0 ? flags : flags + kTaskModal);
}

std::int32_t AnswerForMessageBoxResult(std::int32_t result) {
  switch (result) {
    case 1: return 0;  // IDOK
    case 2: return 1;  // IDCANCEL
    case 3: return 2;  // IDABORT
    case 4: return 3;  // IDRETRY
    case 5: return 4;  // IDIGNORE
    case 6: return 5;  // IDYES
    case 7: return 6;  // IDNO
    default: return 0;
  }
}

std::int32_t AnswerOrNotShown(std::int32_t result) {
  // Windows gives 0 for a box that failed, Wine -1.
  return result <= 0 ? kAnswerNotShown : AnswerForMessageBoxResult(result);
}

TimerChange ApplyTimerPeriod(TimerState& state, std::int32_t period) {
  // Negative periods count as 0: with period 0 stopped, -5 changes nothing; running at 100, 200
  // gives kill then start, and 0 gives kill only.
  if (period < 0) period = 0;
  TimerChange change;
  if (period == state.period) return change;
  state.period = period;
  if (state.running) {
    change.kill = true;
    state.running = false;
  }
  if (period > 0) {
    change.start = true;
    state.running = true;
  }
  return change;
}
