#!/usr/bin/env bash
# Prepares a throw-away Wine prefix that looks like a database server whose
# host has been renamed from OLDPC to NEWPC (demo/; the default layout
# "oracle11g"):
#   - the services MSSQLSERVER, MSSQL$SQLEXPRESS, OracleServiceORCL and the
#     listener OracleOraDb11g_home1TNSListener, all running, played by the
#     test service program (they take a second or more to start and stop);
#   - the listener's image path C:\app\Administrator\product\11.2.0\dbhome_1\BIN\TNSLSNR,
#     and beside it NETWORK\ADMIN\listener.ora and tnsnames.ora naming OLDPC;
#   - korvane.exe in C:\Korvane (its backup folder will appear beside it).
# Run the tool there with the new host name:
#   KORVANE_WINEPREFIX=<prefix> KORVANE_HOSTNAME=NEWPC scripts/wine-run.sh 'C:\Korvane\korvane.exe'
#
#   scripts/demo-machine.sh [build dir]
# The build dir is the 64-bit Wine build (default build/wine, preset `wine`),
# already built. The prefix is KORVANE_WINEPREFIX (default build/demo-prefix);
# an earlier prefix made by these scripts there is removed first.
#   KORVANE_DEMO_LAYOUT  another layout of the machine (the names are listed
#                        in demo/machine/layouts.cpp)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/wine}" && pwd)
export KORVANE_WINEPREFIX=${KORVANE_WINEPREFIX:-$root/build/demo-prefix}
source "$root/scripts/wine-env.sh"

layout=${KORVANE_DEMO_LAYOUT:-oracle11g}
tool=$build/src/korvane.exe
machine=$build/demo/korvane_demo_machine.exe
for f in "$tool" "$machine" "$build/demo/korvane_test_service.exe" "$build/demo/korvane_demo_listener.exe"; do
  [ -f "$f" ] || { echo "missing $f: build $build first (cmake --build --preset wine)" >&2; exit 1; }
done

# Throw-away: only a prefix these scripts made is removed.
if [ -e "$WINEPREFIX" ]; then
  [ -f "$WINEPREFIX/.korvane-ready" ] || { echo "$WINEPREFIX exists and is not a Korvane prefix; not touching it" >&2; exit 1; }
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
echo "== preparing the demo machine in $WINEPREFIX"
korvane_wine_up
"$korvane_wine" "$machine" --layout "$layout" install

mkdir -p "$WINEPREFIX/drive_c/Korvane"
cp "$tool" "$WINEPREFIX/drive_c/Korvane/korvane.exe"
echo "tool: C:\\Korvane\\korvane.exe ($WINEPREFIX/drive_c/Korvane)"
