// The few values that belong to the program as a whole, all in one place.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text.h"

// The listener service found at start-up and its ImagePath. Written only by
// DiscoverListener; empty until it has run.
extern Text listenerServiceName;
extern Text listenerImagePath;

// The Oracle database service that the status report, the Oracle commands,
// the repair and the deferred start act on. OracleServiceORCL until
// discovery settles it, once, at start-up.
extern Text databaseServiceName;

// SQL Server's default instance and Express's, the services the two SQL
// lines of the status report show until discovery has run and wherever they
// are installed.
constexpr const char* kSqlDefaultInstanceService = "MSSQLSERVER";
constexpr const char* kSqlExpressInstanceService = "MSSQL$SQLEXPRESS";

// The SQL Server services that the status report's two SQL lines show and
// 按钮1 and 按钮3 act on, in the order of the lines. Settled once at
// start-up (DiscoverSqlInstances): a slot whose instance is not installed
// goes to a named instance that is.
extern Text firstSqlServiceName;
extern Text secondSqlServiceName;

// The executable's folder without a trailing backslash; fixed at start-up.
extern Text runDirectory;

// Set once Windows Sockets has been started; cleared at shutdown.
extern bool winsockStarted;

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

// Every piece of owed work, in the order it was owed. 时钟2 runs while the
// list is not empty (`owedPollArmed`: the tool has set its period to 100).
extern std::vector<OwedWork> owedWork;
extern bool owedPollArmed;

// The dependents that the tool itself stopped in this run, deepest first
// (in the order stopped). One leaves the list when the tool starts it
// again, or finds it running (or gone) when it would.
struct StoppedDependent {
  Text service;            // the service it was stopped for
  Text name;
  std::vector<Text> needs;  // other dependents stopped with it that it needs running
};
extern std::vector<StoppedDependent> dependentsStoppedByTool;
