// The rules every shell applies to the user-interface operations: the
// MessageBoxA style and answer of ShowMessage, and SetTimerPeriod's timer
// changes. Pure functions; the Win32 shell and the recording double use them.
#pragma once

#include <cstdint>

#include "platform/user_interface.h"

// The MessageBoxA style for ShowMessage flags: task-modal unless system-modal.
std::uint32_t MessageBoxStyleFor(std::int32_t flags);
// The ShowMessage answer for a MessageBoxA result: 0 (the box failed) gives 0.
std::int32_t AnswerForMessageBoxResult(std::int32_t result);
// The UserInterface::ShowMessage answer for a MessageBoxA result: as above,
// but kAnswerNotShown when the box failed (0, or -1 under Wine).
std::int32_t AnswerOrNotShown(std::int32_t result);

// A timer's state and what a new period asks of the Windows timer.
struct TimerState {
  std::int32_t period = 0;
  bool running = false;
};
struct TimerChange {
  bool kill = false;   // KillTimer first
  bool start = false;  // then SetTimer with the new period
};
// Applies SetTimerPeriod's rules to `state` and says what to do.
TimerChange ApplyTimerPeriod(TimerState& state, std::int32_t period);
