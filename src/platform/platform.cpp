#include "platform/platform.h"

#include <cstdlib>

namespace {
Platform* installedPlatform = nullptr;
}  // namespace

Platform& Sys() {
  if (installedPlatform == nullptr) std::abort();  // no platform: a programming error
  return *installedPlatform;
}

void InstallPlatform(Platform* platform) { installedPlatform = platform; }
