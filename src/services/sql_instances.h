// Finds the SQL Server database engine instances at start-up and settles
// which two the status report's SQL lines show and the SQL buttons act on.
#pragma once

#include "runtime/text.h"

// SQL Server's services: the default instance's, and a named instance's,
// which is the prefix followed by the instance name.
constexpr const char* kSqlDefaultInstanceService = "MSSQLSERVER";
constexpr TextView kSqlNamedInstancePrefix = "MSSQL$";

// True when a service's ImagePath runs the database engine, sqlservr.exe (or
// sqlservr without its extension). A quoted program is what the quotes
// hold. An unquoted one is read as Windows reads it: the text before each
// blank in turn, until a piece that ends in ".exe", which is the program.
bool RunsDatabaseEngine(TextView imagePath);

// Run once, at start-up, while firstSqlServiceName and secondSqlServiceName
// hold their starting values (MSSQLSERVER, MSSQL$SQLEXPRESS).
//
// A slot keeps its service when that service is installed, whatever its
// start type: its key under CurrentControlSet\Services has an ImagePath
// that runs the database engine. A slot whose service is not installed is
// given to an installed named instance (MSSQL$<name>) that no slot shows,
// taken in this order: automatic start first, then manual, each by name
// ignoring letter case; the first free slot takes the first. A disabled
// instance, and the Windows Internal Database and its like (a name holding
// "##"), never take a slot. A slot left without one keeps its service.
// Reports nothing and cannot fail.
void DiscoverSqlInstances();
