// The Oracle services of the simulated server that most tests run on: the
// 11g listener the first probe of discovery finds, and the default database.
#pragma once

#include <string>

inline const std::string kListener = "OracleOraDb11g_home1TNSListener";
inline const std::string kDatabase = "OracleServiceORCL";
