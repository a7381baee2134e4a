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

const Layout* inUse = nullptr;

}  // namespace

const std::vector<const Layout*>& Layouts() {
  static const std::vector<const Layout*> layouts = {&kOracle11g};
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
