// The watch of a repair: once the repair has asked for the restart, it
// follows the listener and the database on the ticks of 时钟2 until
// everything is decided, then gives the verdict (repair_verdict.h) in one
// box. It never blocks the GUI thread: service states are asked, name
// lookups and connects are begun and then polled on each tick.
//
// - Listener: good when, after its start was handed to Windows (at once by
//   the repair, or later by the owed work), it reports running and still
//   reports running 3 s later; failed when it reports stopped after that
//   start, or is not running within 120 s.
// - Addresses, once the listener is good: every TCP and TCPS address of the
//   listener in listener.ora as it now is; each HOST is resolved (an IP
//   address as written, 0.0.0.0 and :: as 127.0.0.1 and ::1; this
//   computer's own name and localhost answered locally; any other name in
//   the background, given up after 60 s as not resolving), and HOST:PORT
//   is connected to on every address of this computer it resolves to. Good
//   when one connection is accepted within 5 s; every connection is closed
//   at once and nothing is sent.
// - When a failed listener has stopped, each address is connected to once
//   more: a connection accepted there means another program holds it.
// - Database: good when it reports running within 120 s of its start (or
//   runs on, when the repair did not stop it) and still runs when the
//   addresses have been checked.
//
// The ticks of 时钟2 (every 100 ms, later when the machine is busy) are the
// moments the watch looks; its limits are elapsed time by Windows'
// monotonic clock, so a busy machine's late ticks do not stretch them. The
// verdict is shown on the tick on which the last condition is decided,
// unless a box of the tool is open: then on the first tick after it has
// closed.
#pragma once

#include <vector>

#include "runtime/text.h"

// Starts the watch after the repair's restart requests, in place of a watch
// still running. `filesChanged` is false on the road where the
// administrator chose to restart although nothing changed. `listenerOra`:
// the path of the listener's listener.ora. `closingLines` end the verdict's
// text, each on a line of its own, whichever way it goes; they belong to
// this watch alone.
void StartRepairWatch(bool filesChanged, TextView listenerOra, const std::vector<Text>& closingLines);

// The one place where a watch ends: its verdict is about to be shown, a
// button of the Oracle pair was pressed, or another repair got its first OK.
// Gives up its lookups, closes its connections and stops its ticks. Nothing
// is shown. Does nothing when no watch runs.
void EndRepairWatch();

// True while a watch runs.
bool RepairWatchRunning();

// A fresh run: no watch. Asks Windows nothing.
void ResetRepairWatch();
