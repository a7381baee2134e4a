// The one list of work that the poll of 时钟2 owes (`owedWork`): starts and
// stops, each tagged with its pair. 时钟2 runs while the list is not empty.
//
// A stop button ends its pair's owed starts and a start button its pair's
// owed stops, so that the poll never undoes what the administrator just
// asked for. The list lives for the run; nothing of it survives the tool.
#pragma once

#include <vector>

#include "runtime/program_values.h"

// Owes `kind` of work on `service`, in place of any owed work of the same
// kind on the same service, and makes sure that 时钟2 runs. Returns the
// item's id.
std::int32_t OweWork(ServicePair pair, OwedKind kind, TextView service, std::vector<Text> needed = {},
                     std::vector<Text> dependents = {});

// The owed item of that id, or null once it has ended.
OwedWork* FindOwedWork(std::int32_t id);

// Ends the item of that id, if still owed. 时钟2 is not touched here: the
// caller calls SyncOwedPoll once it is done with the list.
void EndOwedWork(std::int32_t id);

// Ends every owed start (or every owed stop) of the pair, then stops 时钟2
// when nothing else is owed.
void CancelOwedStarts(ServicePair pair);
void CancelOwedStops(ServicePair pair);

// Starts 时钟2 when work is owed and it is not running for it; stops it when
// nothing is owed.
void SyncOwedPoll();
