// The work that the poll of 时钟2 owes: starts and stops, each tagged with
// its pair, in one list that lives for the run. 时钟2 runs while the list is
// not empty; its tick handler, StartDatabaseWhenStopped, runs the list.
//
// A stop button ends its pair's owed starts and a start button its pair's
// owed stops, so that the poll never undoes what the administrator just
// asked for. Nothing of the list survives the tool.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// How long the poll waits for a service's dependents to stop before it gives
// up the service's owed stop and says so: 300 ticks of 时钟2, 30 s at its
// 100 ms period (longer when the GUI thread was busy). Agent and the
// Oracle services stop within seconds; a dependent still running after 30 s
// is not going to stop on its own.
constexpr std::int32_t kDependentStopTicks = 300;

// The two pairs of services that the buttons start and stop.
enum class ServicePair { Sql, Oracle };

// What the poll of 时钟2 still owes.
enum class OwedKind {
  StartWhenStopped,  // start `service` once it reports stopped (after a repair's stop)
  StartWhenRunning,  // start `service`, a dependent the tool stopped, once `needed` runs
  StopWhenFree,      // send `service` its stop again once nothing that depends on it runs
};

struct OwedWork {
  std::int32_t id = 0;  // tells an item from a later one for the same service
  ServicePair pair = ServicePair::Sql;
  OwedKind kind = OwedKind::StartWhenStopped;
  Text service;
  std::vector<Text> needed;      // StartWhenRunning: the services that must run first
  std::vector<Text> dependents;  // StopWhenFree: the dependents stopped for it
  std::int32_t ticks = 0;        // StopWhenFree: ticks waited so far
};

// Owes `kind` of work on `service`, in place of any owed work of the same
// kind on the same service, and makes sure that 时钟2 runs. Returns the
// item's id.
std::int32_t OweWork(ServicePair pair, OwedKind kind, TextView service, std::vector<Text> needed = {},
                     std::vector<Text> dependents = {});

// After a listener repair's stops: owes the database's start once stopped,
// and the listener's when `listenerStartOwed` is true (a listener that is
// still stopping refuses a start; it comes once stopped). Only for a stop
// that was taken (StopTaken) or is owed.
void ArmDeferredStart(bool listenerStartOwed);

// Every owed item, in the order it was owed. Read-only: the list changes
// only through the functions here.
const std::vector<OwedWork>& OwedWorkList();

// Ends every owed start (or every owed stop) of the pair, and for the
// Oracle pair the watch, then stops 时钟2 when nothing else is owed.
void CancelOwedStarts(ServicePair pair);
void CancelOwedStops(ServicePair pair);

// The tick handler of 时钟2: every owed item is looked at once. A start is
// made once its condition holds; a stop is sent again once nothing that
// depends on the service runs. A stop that Windows still refuses then, or
// whose dependents have not stopped within kDependentStopTicks, is given up
// and reported in a box once the pass is done and the item ended, since the
// box's own message loop runs further ticks. An owed stop that ends without
// being taken (given up, refused for another reason, or not sent) ends the
// start owed on its account, and the tool no longer owes the service a
// start as a dependent it stopped. 时钟2 stops when nothing is owed, also on
// a tick that finds nothing owed.
void StartDatabaseWhenStopped();

// --- a watch on the ticks of 时钟2 ------------------------------------------
// The listener repair's watch (listener/repair_watch.h) lives above this
// layer and runs on the same ticks; this file stays 时钟2's one owner, so
// that the clock neither stops while the watch still runs nor runs on
// after both are done. A button of the Oracle pair ends the watch, as it
// ends the pair's owed work: the watch must not argue with the
// administrator.

// Runs `tick` on every tick of 时钟2, after the owed items and their boxes,
// until StopWatchOnClock2; starts 时钟2 if need be. `endedByButton` is
// called when CancelOwedStarts or CancelOwedStops of the Oracle pair ends
// it: it must end the watch (StopWatchOnClock2).
void RunWatchOnClock2(void (*tick)(), void (*endedByButton)());
// The watch is over; 时钟2 stops when nothing is owed either.
void StopWatchOnClock2();

// True while a watch runs on 时钟2 (RunWatchOnClock2 until StopWatchOnClock2).
bool WatchRunsOnClock2();

// True while a start is owed: closing the tool now would lose it.
bool StartOwed();

// A fresh run: nothing owed, no watch, 时钟2 taken as stopped, ids from 1 again.
void ResetOwedWork();
