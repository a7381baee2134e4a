// The layouts of the demo machine. A new layout is one more entry here
// (and, when it needs them, its configuration files in demo/files); the
// demo machine program, scripts/demo-machine.sh (KORVANE_DEMO_LAYOUT) and
// the one-repair driver take it by name.
#include <string>
#include <vector>

#include "demo_machine_win.h"

namespace demo {

namespace {

// Oracle Database 11g Release 2 as its installer leaves it on a server
// whose administrator is Administrator: the default home, listener and
// database names. The database stops slowly, as a real one does: the
// repair's poll then has something to wait for.
const Layout kOracle11g = {
    "oracle11g",
    "Oracle 11g R2 in its default home, SQL Server and SQL Server Express",
    {"MSSQLSERVER", "MSSQL$SQLEXPRESS", "OracleOraDb11g_home1TNSListener", "OracleServiceORCL"},
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\tnsnames.ora",
    "listener.ora",
    "tnsnames.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
};

// Oracle Database 19c as sites run it today: the 19c installer's home and
// listener names, a database of the site's own name (no ORCL), and the
// network files moved out of the home to the folder that TNS_ADMIN of the
// home's registry key names; the home still holds an old listener.ora that
// the listener no longer reads.
const Layout kOracle19c = {
    "oracle19c",
    "Oracle 19c, database PROD, TNS_ADMIN outside the home; SQL Server and SQL Server Express",
    {"MSSQLSERVER", "MSSQL$SQLEXPRESS", "OracleOraDB19Home1TNSListener", "OracleServicePROD"},
    "C:\\app\\oracle\\product\\19.0.0\\dbhome_1",
    "C:\\app\\oracle\\product\\19.0.0\\dbhome_1\\bin\\TNSLSNR",
    "C:\\oracle\\network\\admin\\listener.ora",
    "C:\\oracle\\network\\admin\\tnsnames.ora",
    "listener_prod.ora",
    "tnsnames_prod.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
    "OraDB19Home1",
    "C:\\oracle\\network\\admin",
    nullptr,
    "listener_stale.ora",
};

// Oracle Database 21c Express Edition: a read-only home (every 21c home
// is), so the network files live under ORACLE_BASE\homes\<home name>; no
// TNS_ADMIN anywhere; the database XE.
const Layout kOracle21c = {
    "oracle21c",
    "Oracle 21c XE in a read-only home, files under ORACLE_BASE\\homes; SQL Server and SQL Server Express",
    {"MSSQLSERVER", "MSSQL$SQLEXPRESS", "OracleOraDB21Home1TNSListener", "OracleServiceXE"},
    "C:\\app\\oracle\\product\\21c\\dbhomeXE",
    "C:\\app\\oracle\\product\\21c\\dbhomeXE\\bin\\TNSLSNR",
    "C:\\app\\oracle\\homes\\OraDB21Home1\\network\\admin\\listener.ora",
    "C:\\app\\oracle\\homes\\OraDB21Home1\\network\\admin\\tnsnames.ora",
    "listener_xe.ora",
    "tnsnames_xe.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
    "OraDB21Home1",
    nullptr,
    "C:\\app\\oracle",
    "listener_stale.ora",
};

// Oracle Database 12c R2 whose network files a configuration template
// writes: compact, in lower case, one entry per line, the listener on the
// host oldpc; tnsnames.ora lists two other servers (a full name and a
// short one) before this one, which the repair must leave as they are.
const Layout kCompact = {
    "compact",
    "Oracle 12c R2, compact lower-case files naming two other servers first; SQL Server and SQL Server Express",
    {"MSSQLSERVER", "MSSQL$SQLEXPRESS", "OracleOraDB12Home1TNSListener", "OracleServiceORCL"},
    "C:\\app\\oracle\\product\\12.2.0\\dbhome_1",
    "C:\\app\\oracle\\product\\12.2.0\\dbhome_1\\bin\\TNSLSNR",
    "C:\\app\\oracle\\product\\12.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora",
    "C:\\app\\oracle\\product\\12.2.0\\dbhome_1\\NETWORK\\ADMIN\\tnsnames.ora",
    "listener_compact.ora",
    "tnsnames_compact.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
};

// SQL Server as many servers run it: named instances only, no MSSQLSERVER
// and no Express. SQL2019 starts with Windows and has its Agent, REPORTS is
// started by hand, OLD2008 is left disabled after an upgrade, and the
// Windows Internal Database of a role such as WSUS runs beside them. The
// Oracle half is the 11g server's.
const Layout kSqlNamed = {
    "sqlnamed",
    "SQL Server named instances only: SQL2019 with its Agent, REPORTS on manual start, OLD2008 disabled, the "
    "Windows Internal Database; Oracle 11g R2",
    {"MSSQL$SQL2019", "MSSQL$REPORTS", "OracleOraDb11g_home1TNSListener", "OracleServiceORCL"},
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\tnsnames.ora",
    "listener.ora",
    "tnsnames.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {SERVICE_AUTO_START, SERVICE_DEMAND_START},
    {
        {"SQLAgent$SQL2019", "C:\\Program Files\\Microsoft SQL Server\\MSSQL15.SQL2019\\MSSQL\\Binn\\SQLAGENT.EXE", "",
         SERVICE_AUTO_START, "MSSQL$SQL2019"},
        {"MSSQL$OLD2008", "C:\\Program Files\\Microsoft SQL Server\\MSSQL10_50.OLD2008\\MSSQL\\Binn\\sqlservr.exe",
         "-sOLD2008", SERVICE_DISABLED, nullptr},
        {"MSSQL$MICROSOFT##WID", "C:\\Windows\\WID\\Binn\\sqlservr.exe", "-sMICROSOFT##WID", SERVICE_AUTO_START,
         nullptr},
    },
};

// The default instance beside a named one, PROD, and no Express. The
// Oracle half is the 11g server's.
const Layout kSqlProd = {
    "sqlprod",
    "SQL Server's default instance and the named instance PROD, no Express; Oracle 11g R2",
    {"MSSQLSERVER", "MSSQL$PROD", "OracleOraDb11g_home1TNSListener", "OracleServiceORCL"},
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\tnsnames.ora",
    "listener.ora",
    "tnsnames.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
};

// The 11g server moved to another network: its listener.ora names the
// server by the address it had there, 198.51.100.23 (written in after a
// rename once broke the listener), which this computer no longer has, so
// the listener cannot start. tnsnames.ora names it there too, beside a
// report server on 198.51.100.230 and a standby on 203.0.113.40, which
// stay as they are.
const Layout kMoved = {
    "moved",
    "Oracle 11g R2 whose listener names the address 198.51.100.23, which this computer no longer has; SQL Server "
    "and SQL Server Express",
    {"MSSQLSERVER", "MSSQL$SQLEXPRESS", "OracleOraDb11g_home1TNSListener", "OracleServiceORCL"},
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\BIN\\TNSLSNR",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora",
    "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\tnsnames.ora",
    "listener_moved.ora",
    "tnsnames_moved.ora",
    {{1500, 1500}, {1000, 1000}, {1000, 1200}, {1500, 3000}},
};

// The 11g server with a 32-bit Oracle 11g client installed beside the
// 64-bit database for the 32-bit tools (PL/SQL Developer, in-house
// programs). The client's own tnsnames.ora names the server OLDPC, and an
// ERP server that stays as it is.
Layout Client11g() {
  Layout layout = kOracle11g;
  layout.name = "client11g";
  layout.description =
      "Oracle 11g R2 with a 32-bit Oracle 11g client beside it, whose tnsnames.ora names OLDPC too; SQL Server and "
      "SQL Server Express";
  layout.clientKey = "KEY_OraClient11g_home1";
  layout.clientHome = "C:\\app\\client\\product\\11.2.0\\client_1";
  layout.clientFile = "tnsnames_client.ora";
  return layout;
}
const Layout kClient11g = Client11g();

const Layout* inUse = nullptr;

}  // namespace

const std::vector<const Layout*>& Layouts() {
  static const std::vector<const Layout*> layouts = {&kOracle11g, &kOracle19c, &kOracle21c,
                                                     &kSqlNamed,  &kSqlProd,   &kCompact, &kMoved, &kClient11g};
  return layouts;
}

const Layout& Machine() { return inUse != nullptr ? *inUse : *Layouts().front(); }

bool UseLayout(const std::string& name) {
  for (const Layout* layout : Layouts()) {
    if (name == layout->name) {
      inUse = layout;
      return true;
    }
  }
  return false;
}

}  // namespace demo
