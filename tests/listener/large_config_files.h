// Configuration files of the largest size the repair takes (1 MiB), in the
// shapes that once made it slow: many HOST values, long lines, deep
// parentheses, long names. The benchmark times the repair on them; a test
// runs them once, so that a return to quadratic time shows.
//
// Each names this computer's old name OLDPC, so that the rewrite has work.
#pragma once

#include <string>
#include <vector>

#include "listener/ip_address.h"

struct LargeConfigFile {
  std::string name;
  std::string text;  // at most 1 MiB, no zero byte
};

// The old host every file names, and the new one the rewrite puts in.
constexpr const char* kLargeFileOldHost = "OLDPC";
constexpr const char* kLargeFileNewHost = "NEWPC";

std::vector<LargeConfigFile> LargeConfigFiles();

// This computer's addresses for the host choice: known, none in the files.
ComputerAddresses LargeFileAddresses();
