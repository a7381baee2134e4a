#!/usr/bin/env bash
# Checks the shipped executable: a 32-bit (i386) GUI program that imports
# only DLLs that ship with Windows, so it runs from a plain copy; without
# symbols, and no larger than 256 KiB (docs/codingstyle.md says what weighs).
#   check_executable.sh korvane.exe OBJDUMP
set -euo pipefail
exe=$1
objdump=${2:-i686-w64-mingw32-objdump}
headers=$("$objdump" -p "$exe")
fail() { echo "FAIL: $*"; exit 1; }
grep -q 'file format pei-i386' <<<"$headers" || fail "not a PE32 i386 image"
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || fail "not a GUI-subsystem program"
shipped='kernel32.dll user32.dll gdi32.dll advapi32.dll ws2_32.dll ole32.dll msvcrt.dll comctl32.dll shell32.dll msimg32.dll uxtheme.dll'
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || fail "no imports found"
for dll in $dlls; do
  [[ " $shipped " == *" $dll "* ]] || fail "imports $dll, which does not ship with Windows"
done
sections=$("$objdump" -h "$exe")
grep -q ' \.debug_' <<<"$sections" && fail "carries debugging sections: not stripped"
# The manifest as the loader reads it (Wine ignores its DPI settings, so no
# run under Wine can show them): per-monitor v2 with the older forms as
# fall-backs, and the elevation the tool needs.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
manifest=$(python3 "$here/manifest_of.py" "$exe") || fail "no application manifest (RT_MANIFEST 1)"
grep -Eq '<dpiAwareness[^>]*>[[:space:]]*PerMonitorV2,[[:space:]]*PerMonitor[[:space:]]*</dpiAwareness>' <<<"$manifest" ||
  fail "the manifest does not declare <dpiAwareness>PerMonitorV2, PerMonitor</dpiAwareness>"
grep -Eq '<dpiAware[^>]*>[[:space:]]*true/pm[[:space:]]*</dpiAware>' <<<"$manifest" ||
  fail "the manifest does not declare <dpiAware>true/pm</dpiAware>"
grep -q 'requestedExecutionLevel level="highestAvailable"' <<<"$manifest" ||
  fail "the manifest does not ask for the highest available rights"
size=$(stat -c %s "$exe")
[ "$size" -le 262144 ] || fail "$size bytes, more than 256 KiB: something brings the C++ library's string, exception or printf code in (docs/codingstyle.md)"
echo "korvane.exe: PE32 i386 GUI, $(stat -c %s "$exe") bytes, imports: $(echo $dlls), manifest: per-monitor v2 DPI"
