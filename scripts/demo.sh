#!/usr/bin/env bash
# The tool's main job, on a demo database server under Wine: a computer
# renamed from OLDPC to NEWPC whose Oracle listener configuration still
# names OLDPC (scripts/demo-machine.sh prepares it).
#
#   bash scripts/demo.sh [--oracle19c | --oracle21c | --sqlnamed | --sqlprod | --compact | --moved] [--english] [build dir]
#
# --oracle19c lays the machine out as an Oracle 19c server of today (listener
# OracleOraDB19Home1TNSListener, database OracleServicePROD, the network
# files in the folder TNS_ADMIN names, outside the home, and a stale
# listener.ora left in the home); --oracle21c as a 21c XE server with a
# read-only home. --sqlnamed lays it out as a SQL Server with named instances
# only (SQL2019 with its Agent, REPORTS on manual start, OLD2008 disabled,
# the Windows Internal Database); --sqlprod with MSSQLSERVER and the named
# instance PROD and no Express; both keep the 11g server's Oracle half.
# --compact lays it out as a 12c server whose files a configuration template
# writes (compact, lower case, tnsnames.ora naming two other servers before
# this one, which stay as they are). --moved lays it out as a server moved to
# another network, whose listener names the address 198.51.100.23 that it no
# longer has. The same as KORVANE_DEMO_LAYOUT=oracle19c, oracle21c,
# sqlnamed, sqlprod, compact or moved.
#
# --english runs it as on an English Windows (ANSI code page 1252, with
# Chinese button texts in the message boxes), as many servers are, with the
# tool in a folder whose name has Chinese characters
# (C:\工具\数据库 Korvane 誠); it combines with a layout flag or
# KORVANE_DEMO_LAYOUT (bash scripts/demo.sh --english --moved).
#
# With a display ($DISPLAY set) the real korvane.exe opens there, on the
# demo machine, with the host name NEWPC: answer its start-up notice, watch
# the four services, press the buttons or "修复监听 启动Oracle服务".
# Without a display it runs on a private Xvfb screen on a throw-away copy of
# the demo machine and drives one repair itself: it prints the status text
# before and after, every message box, the host entries of both files, and
# saves screenshots under the build folder (screenshots/demo-*.png).
#
# Installs what is missing first (scripts/bootstrap.sh) and builds the 64-bit
# Wine build (preset `wine`, build/wine, or the build dir given) of the tool
# and of demo/. KORVANE_DEMO_LAYOUT picks another layout of the demo machine
# (demo/machine/layouts.cpp). The demo runs the 64-bit build of the same
# sources, which starts in a second everywhere; the shipped 32-bit
# korvane.exe is tested under WoW64 (see README), where i386 programs may
# need qemu and a start takes about a minute.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
english=no
usage="usage: $0 [--oracle19c | --oracle21c | --sqlnamed | --sqlprod | --compact | --moved] [--english] [build dir]"
# Flags in any order: one layout at most, and --english.
while [ $# -gt 0 ]; do
  case "$1" in
    --english)
      english=yes
      ;;
    --oracle19c | --oracle21c | --sqlnamed | --sqlprod | --compact | --moved)
      if [ -n "${layout_flag:-}" ]; then
        echo "demo.sh: one layout at a time: $layout_flag and $1 given" >&2
        echo "$usage" >&2
        exit 2
      fi
      layout_flag=$1
      export KORVANE_DEMO_LAYOUT=${1#--}
      ;;
    --*)
      echo "$usage" >&2
      exit 2
      ;;
    *)
      break
      ;;
  esac
  shift
done
if [ $# -gt 1 ]; then
  echo "$usage" >&2
  exit 2
fi
bash scripts/bootstrap.sh

targets=(korvane korvane_demo_machine korvane_demo_drive)
if [ $# -ge 1 ]; then
  build=$1
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DKORVANE_WINE_TESTS=ON -DKORVANE_DEMO=ON >/dev/null
  cmake --build "$build" -j2 --target "${targets[@]}"
else
  build=$root/build/wine
  cmake --preset wine >/dev/null
  cmake --build --preset wine --target "${targets[@]}"
fi
build=$(cd "$build" && pwd)

export KORVANE_WINEPREFIX=${KORVANE_WINEPREFIX:-$root/build/demo-prefix}
layout=${KORVANE_DEMO_LAYOUT:-oracle11g}
export KORVANE_DEMO_LAYOUT=$layout
# The whole machine runs as an English Windows, from its making on.
[ $english = yes ] && export KORVANE_WINE_CTYPE=C.UTF-8
bash scripts/demo-machine.sh "$build"
tool='C:\Korvane\korvane.exe'
folder=Korvane
drive_tool=$tool
if [ $english = yes ]; then
  # The character type of C.UTF-8 gives code page 1252; the messages stay
  # Chinese (scripts/wine-env.sh). The demo machine copies the tool into the
  # Chinese folder and links a Chinese face to Wine's dialog fonts, as
  # Windows has it.
  source scripts/wine-env.sh
  "$korvane_wine" "$build/demo/korvane_demo_machine.exe" english "$tool"
  tool='C:\工具\数据库 Korvane 誠\korvane.exe'
  folder='工具/数据库 Korvane 誠'
  drive_tool=--english
else
  source scripts/wine-env.sh
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "== korvane.exe on the demo machine, host name NEWPC, display $DISPLAY"
  echo "   backup folder: $WINEPREFIX/drive_c/$folder/Oracle配置备份"
  KORVANE_HOSTNAME=NEWPC exec bash scripts/wine-run.sh "$tool"
fi

# No display: the demo machine becomes the template of a throw-away prefix
# on a private screen (scripts/wine-gui.sh). Its wineserver ends first, so
# that the registry with the services is on disk.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
shots=$build/screenshots
echo "== no display: driving one repair on a private screen (screenshots in $shots)"
KORVANE_GUI_TEMPLATE=$WINEPREFIX KORVANE_SCREENSHOT_DIR=$shots \
  unshare --uts bash -c 'hostname NEWPC && exec bash "$@"' - \
  scripts/wine-gui.sh "$build/demo/korvane_demo_drive.exe" "$drive_tool" "$layout" |
  iconv -f GBK -t UTF-8 | tr -d '\r'
status=${PIPESTATUS[0]}
ls "$shots"/demo-*.png 2>/dev/null || true
exit "$status"
