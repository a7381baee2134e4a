// Stopping a service together with the services that depend on it, and
// starting those again; the tick of 时钟2 that runs the owed work.
//
// Windows refuses to stop a service while a service that depends on it runs
// (1051), so a stop first stops the active dependents, deepest first. SQL
// Server Agent goes without a question, being part of "the SQL services";
// any other dependent only after the administrator has said OK. A stop that
// Windows still refuses because a dependent is on its way down is owed and
// sent again by 时钟2 once nothing that depends on it runs.
//
// The dependents stopped this way are remembered for the run
// (`dependentsStoppedByTool`) and started again, once their service runs,
// when the tool starts that service. Services are always asked afresh;
// every request opens and closes its own handles.
#pragma once

#include <cstdint>

#include "runtime/program_values.h"

// How long the poll waits for a service's dependents to stop before it gives
// up the service's owed stop and says so: 300 ticks of 时钟2, 30 s at its
// 100 ms period (longer when the GUI thread was busy). Agent and the
// Oracle services stop within seconds; a dependent still running after 30 s
// is not going to stop on its own.
constexpr std::int32_t kDependentStopTicks = 300;

struct StopOutcome {
  // SendServiceControl's result for the service's own stop: 1 when handed
  // over (also when Windows refused it, or owed it behind its dependents);
  // 0 when it could not be sent or was not sent.
  std::int32_t result = 0;
  // The administrator answered the question with anything but OK: nothing
  // of the service was stopped.
  bool cancelled = false;
  // Every request made (the dependents' stops and the service's own)
  // returned 1.
  bool everyRequestHandedOver = false;
};

// Stops the service after its active dependents, asking first when one of
// them is not SQL Server Agent. Owes the stop when Windows refuses it while
// a dependent is on its way down.
StopOutcome StopWithDependents(ServicePair pair, TextView name);

// StartServiceByName of the service; then owes the start of every dependent
// the tool stopped for it, once the service (and what the dependent needs)
// runs. Returns StartServiceByName's result.
std::int32_t StartWithDependents(ServicePair pair, TextView name);

// One tick of 时钟2: every owed item is looked at once. A start is made once
// its condition holds; a stop is sent again once nothing that depends on the
// service runs. A stop that Windows still refuses then, or whose dependents
// have not stopped within kDependentStopTicks, is given up and reported in a
// box once the pass is done and the item ended, since the box's own message
// loop runs further ticks. 时钟2 stops when nothing is owed.
void RunOwedWork();
