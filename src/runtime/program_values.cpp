#include "runtime/program_values.h"

namespace {
constexpr const char* kDatabaseServiceAtStart = "OracleServiceORCL";
}  // namespace

Text listenerServiceName;
Text listenerImagePath;
Text databaseServiceName = kDatabaseServiceAtStart;

void ResetProgramValues() {
  listenerServiceName.clear();
  listenerImagePath.clear();
  databaseServiceName = kDatabaseServiceAtStart;
}
