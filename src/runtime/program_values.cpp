#include "runtime/program_values.h"


Text listenerServiceName;
Text listenerImagePath;
Text databaseServiceName = "OracleServiceORCL";
Text firstSqlServiceName = kSqlDefaultInstanceService;
Text secondSqlServiceName = kSqlExpressInstanceService;
Text runDirectory;
bool winsockStarted = false;
std::vector<OwedWork> owedWork;
bool owedPollArmed = false;
std::vector<StoppedDependent> dependentsStoppedByTool;
