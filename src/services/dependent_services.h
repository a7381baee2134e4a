// Stopping a service together with the services that depend on it, and
// starting those again.
//
// Windows refuses to stop a service while a service that depends on it runs
// (1051), so a stop first stops the active dependents, deepest first. SQL
// Server Agent goes without a question, being part of "the SQL services";
// any other dependent only after the administrator has said OK. A stop that
// Windows still refuses because a dependent is on its way down is owed and
// sent again by 时钟2 once nothing that depends on it runs.
//
// The dependents whose stop was taken (StopTaken) or is owed are remembered
// for the run (`dependentsStoppedByTool`) and started again, once their
// service runs, when the tool starts that service; one whose owed stop ends
// without being taken is forgotten. Services are always asked afresh;
// every request opens and closes its own handles.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"
#include "services/owed_work.h"

struct StopOutcome {
  // SendServiceControl's result for the service's own stop: 1 when handed
  // over (also when Windows refused it, or owed it behind its dependents);
  // 0 when it could not be sent or was not sent.
  std::int32_t result = 0;
  // The administrator answered the question with anything but OK: nothing
  // of the service was stopped.
  bool cancelled = false;
  // The service's own stop was taken (StopTaken), or is owed behind its
  // dependents: a start after it is owed. False when it was refused, not
  // sent or cancelled: the service runs on, and a start owed for it would
  // come when someone else stops it.
  bool stopTaken = false;
  // Every request made (the dependents' stops and the service's own)
  // returned 1.
  bool everyRequestHandedOver = false;
};

// Stops the service after its active dependents, asking first when one of
// them is not SQL Server Agent. Owes the stop when Windows refuses it while
// a dependent is on its way down. When the service's own stop is not taken,
// the dependents stopped for it are owed their starts at once.
StopOutcome StopWithDependents(ServicePair pair, TextView name);

// StartServiceByName of the service; then OweStartsOfStoppedDependents.
// Returns StartServiceByName's result.
std::int32_t StartWithDependents(ServicePair pair, TextView name);

// Owes the start of every dependent the tool stopped for the service, once
// the service (and what the dependent needs) runs: after the tool starts
// it, or when its own stop was not taken and it runs on.
void OweStartsOfStoppedDependents(ServicePair pair, TextView name);

// The dependents of `service` that have not stopped: those the manager
// lists, and those of `stoppedForIt` that do not report stopped yet (a
// manager may list fewer than there are). False when the manager could not
// list them.
bool DependentsStillRunning(TextView service, const std::vector<Text>& stoppedForIt, std::vector<Text>& running);

// The tool no longer owes `dependent` a start: it was started again, or is
// back or gone.
void ForgetStoppedDependent(TextView dependent);

// A fresh run: no dependent remembered as stopped by the tool.
void ResetStoppedDependents();
