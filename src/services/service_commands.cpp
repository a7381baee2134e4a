#include "services/service_commands.h"

#include "platform/user_interface.h"
#include "runtime/program_values.h"
#include "services/dependent_services.h"
#include "services/owed_work.h"

namespace {

// The cursor stays a wait cursor after a refused request: the user's only
// sign, besides the status report, that the pair did not both go through.
void StartPair(ServicePair pair, TextView first, TextView second) {
  Ui().SetWaitCursor();
  // What the user asks now overrides a stop still owed from an earlier click.
  CancelOwedStops(pair);
  const std::int32_t firstResult = StartWithDependents(pair, first);
  const std::int32_t secondResult = StartWithDependents(pair, second);
  if (firstResult == 1 && secondResult == 1) Ui().RestoreCursor();
}

void StopPair(ServicePair pair, TextView first, TextView second) {
  Ui().SetWaitCursor();
  // Ended before anything is asked: a tick while a question is open must not
  // start what the user is stopping.
  CancelOwedStarts(pair);
  const StopOutcome firstOutcome = StopWithDependents(pair, first);
  const StopOutcome secondOutcome = StopWithDependents(pair, second);
  if (firstOutcome.everyRequestHandedOver && secondOutcome.everyRequestHandedOver) Ui().RestoreCursor();
}

}  // namespace

// The services of the two SQL lines, in their order.
void StartSqlServices() { StartPair(ServicePair::Sql, firstSqlServiceName, secondSqlServiceName); }

void StopSqlServices() { StopPair(ServicePair::Sql, firstSqlServiceName, secondSqlServiceName); }

// The listener's name is read at the click: empty until discovery has run.
void StartOracleServices() { StartPair(ServicePair::Oracle, listenerServiceName, databaseServiceName); }

void StopOracleServices() { StopPair(ServicePair::Oracle, listenerServiceName, databaseServiceName); }
