#include "runtime/program_values.h"

namespace {
constexpr const char* kDatabaseServiceAtStart = "OracleServiceORCL";
// SQL Server's default instance and Express's: what the SQL half of the
// tool has always shown.
constexpr const char* kFirstSqlServiceAtStart = "MSSQLSERVER";
constexpr const char* kSecondSqlServiceAtStart = "MSSQL$SQLEXPRESS";
}  // namespace

Text listenerServiceName;
Text listenerImagePath;
bool listenerImagePathOutsideGbk = false;
Text databaseServiceName = kDatabaseServiceAtStart;
Text firstSqlServiceName = kFirstSqlServiceAtStart;
Text secondSqlServiceName = kSecondSqlServiceAtStart;

void ResetProgramValues() {
  listenerServiceName.clear();
  listenerImagePath.clear();
  listenerImagePathOutsideGbk = false;
  databaseServiceName = kDatabaseServiceAtStart;
  firstSqlServiceName = kFirstSqlServiceAtStart;
  secondSqlServiceName = kSecondSqlServiceAtStart;
}
