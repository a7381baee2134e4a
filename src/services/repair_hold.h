// The hold a listener repair keeps on the computer, so that two tools (two
// administrators, or one in two remote sessions) never repair at once: each
// would take the other's half-written files for a repair cut short, and
// restart the listener under the other.
//
// The hold is the mutex kRepairMutexName, which every session shares. A
// repair takes it at its first OK and keeps it to the end of its restart;
// Windows releases it when the tool ends in any way. One found abandoned
// (its tool was ended mid-repair) is taken as free: this repair finishes
// what that one left. A tool asks Windows for it once per hold: a mutex is
// recursive, so a second repair in the same tool takes the hold over from
// the first one's restart instead of asking again.
//
// The restart, as far as the hold goes, lasts while 时钟2 owes the Oracle
// pair work (its last service request is not yet handed over) and then
// while the repair's watch runs, to its verdict; never longer than
// kRepairHoldTicks ticks of 时钟2: a verdict held back by a box left open
// must not keep every other tool from repairing. A button of the Oracle pair
// that ends the owed work and the watch ends it too.
#pragma once

#include <cstdint>

constexpr const char* kRepairMutexName = "Global\\Korvane.ListenerRepair";

// 200 s at 时钟2's period of 100 ms (a tick is never early, so never less):
// longer than the watch's own limits (120 s for the listener to come up,
// 60 s to look its names up, 5 s to connect), after which it has decided.
constexpr std::int32_t kRepairHoldTicks = 2000;

// For a repair the user has just confirmed. True: go on; this tool holds the
// mutex now (new, free, or found abandoned), or held it already for an
// earlier repair's restart, which this repair takes over; or Windows could
// not be asked at all (no hold then, rather than no repair). False: another
// tool holds it, or this account is refused it (ERROR_ACCESS_DENIED, which
// only an existing mutex gives); the repair must then touch nothing.
bool TakeRepairHold();

// The repair's own road has ended, however it ended: the hold stays with
// the restart while 时钟2 owes the Oracle pair work or the watch runs, else
// it ends now.
void FinishRepairHold();

// Ends the hold at once: releases and closes the mutex. The one function
// that ends a hold; nothing happens when none is held.
void EndRepairHold();

// After each change of the owed work or the watch, and each tick of 时钟2
// (`afterTick`): ends a hold left with the restart once nothing is owed to
// the Oracle pair and no watch runs, or once it has been left there
// kRepairHoldTicks ticks.
void SettleRepairHold(bool afterTick);

// A fresh run: no hold. Asks Windows nothing (the ended process's handle
// went with it).
void ResetRepairHold();
