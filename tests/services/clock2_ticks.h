// The tool's window reduced to what the poll of 时钟2 sees, for the tests of
// the owed work.
#pragma once

#include "services/owed_work.h"
#include "support/recording_ui.h"
#include "support/simulated_windows.h"

// `periods` times: 100 ms pass, then the tick comes if 时钟2 runs. Returns
// how many ticks ran.
inline int RunClock2Periods(SimulatedWindows& windows, RecordingUi& ui, int periods) {
  int ticks = 0;
  for (int i = 0; i < periods; ++i) {
    windows.serviceManager.AdvanceTime(100);
    if (!ui.clock2.running) continue;
    ++ticks;
    StartDatabaseWhenStopped();
  }
  return ticks;
}
