// The 18 listener candidates the tool probes, in their probing order, as
// (control set, service name): the table the discovery tests check against.
#pragma once

namespace listener_candidates {

constexpr const char* kInProbeOrder[18][2] = {
    {"ControlSet001", "OracleOraDb11g_home1TNSListener"},     {"ControlSet002", "OracleOraDb11g_home1TNSListener"},
    {"CurrentControlSet", "OracleOraDb11g_home1TNSListener"}, {"CurrentControlSet", "OracleOraDb10g_home1TNSListener"},
    {"ControlSet001", "OracleOraDb10g_home1TNSListener"},     {"ControlSet002", "OracleOraDb10g_home1TNSListener"},
    {"CurrentControlSet", "OracleOraDb12c_home1TNSListener"}, {"ControlSet001", "OracleOraDb12c_home1TNSListener"},
    {"ControlSet002", "OracleOraDb12c_home1TNSListener"},     {"ControlSet001", "OracleOraDb11g_home2TNSListener"},
    {"ControlSet002", "OracleOraDb11g_home2TNSListener"},     {"CurrentControlSet", "OracleOraDb11g_home2TNSListener"},
    {"CurrentControlSet", "OracleOraDb10g_home2TNSListener"}, {"ControlSet001", "OracleOraDb10g_home2TNSListener"},
    {"ControlSet002", "OracleOraDb10g_home2TNSListener"},     {"CurrentControlSet", "OracleOraDb12c_home2TNSListener"},
    {"ControlSet001", "OracleOraDb12c_home2TNSListener"},     {"ControlSet002", "OracleOraDb12c_home2TNSListener"},
};

}  // namespace listener_candidates
