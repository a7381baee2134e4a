#include "services/deferred_database_start.h"

#include "runtime/program_values.h"
#include "services/dependent_services.h"
#include "services/owed_work.h"

void ArmDeferredStart(bool startListener) {
  OweWork(ServicePair::Oracle, OwedKind::StartWhenStopped, databaseServiceName);
  // A listener that is still stopping refuses a start; it comes once stopped.
  if (startListener) OweWork(ServicePair::Oracle, OwedKind::StartWhenStopped, listenerServiceName);
}

void StartDatabaseWhenStopped() { RunOwedWork(); }
