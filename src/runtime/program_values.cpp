#include "runtime/program_values.h"

#include <cstdlib>

#include "platform/platform.h"

Text listenerServiceName;
Text listenerImagePath;
Text databaseServiceName = "OracleServiceORCL";
Text runDirectory;
bool winsockStarted = false;
std::vector<OwedWork> owedWork;
bool owedPollArmed = false;
std::vector<StoppedDependent> dependentsStoppedByTool;

namespace {
Platform* installedPlatform = nullptr;
}

Platform& Sys() {
  if (installedPlatform == nullptr) std::abort();  // no platform: a programming error
  return *installedPlatform;
}

void InstallPlatform(Platform* platform) { installedPlatform = platform; }
