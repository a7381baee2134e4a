// The four start and stop commands, the click handlers of 按钮1 to 按钮4.
//
// Each shows the wait cursor, issues both requests of its pair in a fixed
// order (the second whatever the first gave) and restores the cursor only
// when every request was handed to Windows. Nothing is reported: the status
// report shows what the requests achieved.
//
// A stop also stops what depends on each service (dependent_services.h)
// and ends the pair's owed starts; a start also starts again the dependents
// the tool stopped, and ends the pair's owed stops.
#pragma once

// 按钮1: starts the SQL Server service of the status report's first SQL
// line (firstSqlServiceName), then that of the second.
void StartSqlServices();
// 按钮3: stops them, in the same order.
void StopSqlServices();
// 按钮2: starts the listener, then the database service.
void StartOracleServices();
// 按钮4: stops the listener, then the database service.
void StopOracleServices();
