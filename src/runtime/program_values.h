// The values that the handlers of several subsystems share: the services
// the status report, the commands, the repair and the owed work act on.
// Every other value lives, private where it can be, in the file that
// maintains it.
#pragma once

#include "runtime/text.h"

// The listener service found at start-up and its ImagePath. Written only by
// DiscoverListener; empty until it has run.
extern Text listenerServiceName;
extern Text listenerImagePath;
// True when the listener service's ImagePath names a folder that GBK cannot
// hold: the repair then refuses rather than guess (listenerImagePath is
// empty).
extern bool listenerImagePathOutsideGbk;

// The Oracle database service that the status report, the Oracle commands,
// the repair and the deferred start act on. OracleServiceORCL until
// discovery settles it, once, at start-up.
extern Text databaseServiceName;

// The SQL Server services that the status report's two SQL lines show and
// 按钮1 and 按钮3 act on, in the order of the lines: MSSQLSERVER and
// MSSQL$SQLEXPRESS until discovery settles them, once, at start-up (a slot
// whose service is not installed goes to a named instance that is).
extern Text firstSqlServiceName;
extern Text secondSqlServiceName;

// Puts the values above back to what they are when the program starts.
void ResetProgramValues();
