# Sourced: the environment of every Wine run of the project.
# Everything runs under wine64 in a win64 prefix: the 64-bit build directly,
# the shipped 32-bit korvane.exe under WoW64 in a prefix that can run 32-bit
# programs (KORVANE_WINE_NEEDS=win32).
korvane_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${KORVANE_WINEPREFIX:-$korvane_root/build/wineprefix}
export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
# Code page 936, so that the GBK texts are shown as Chinese.
export LC_ALL=zh_CN.UTF-8
export LANG=zh_CN.UTF-8
korvane_wine=$WINELOADER

# Whether i386 Linux programs start here (the 32-bit Wine loader), natively
# or through the binfmt_misc entry of scripts/i386.sh.
korvane_i386_starts() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# Creates the prefix once; concurrent callers wait for the first. Its mark
# (.korvane-ready) says what it can run: "runs win64", or "runs win64 win32"
# when i386 programs started as it was made, so that wineboot built its
# 32-bit system folder (syswow64); a prefix made before they could start
# cannot run 32-bit programs. KORVANE_WINE_NEEDS=win32 asks for a prefix
# that can: one marked otherwise is made anew. The time it took is printed
# and kept in the mark.
korvane_wine_prefix_ready() {
  local need=${KORVANE_WINE_NEEDS:-win64}
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    mark=$WINEPREFIX/.korvane-ready
    if [ "$need" = win32 ] && ! korvane_i386_starts; then
      echo "wine: 32-bit programs cannot run: /usr/lib/wine/wine does not start (run scripts/bootstrap.sh as root)" >&2
      exit 1
    fi
    # A mark without "runs" is of an older prefix made by wine64: win64.
    runs=$(sed -n 's/^runs //p' "$mark" 2>/dev/null || true)
    if [ ! -f "$mark" ] || [[ " ${runs:-win64} " != *" $need "* ]]; then
      can=win64
      korvane_i386_starts && can="win64 win32"
      begin=$(date +%s)
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$WINEPREFIX"
      "$korvane_wine" wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      seconds=$(($(date +%s) - begin))
      printf 'runs %s\nmade in %d s\n' "$can" "$seconds" >"$mark"
      echo "wine: made $WINEPREFIX in $seconds s (runs $can)" >&2
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Starts the wineserver (kept for a minute after the last program) and Wine's
# own services, detached from the caller's output: a service started by a
# test program would hold the test's output open and CTest would wait for it.
korvane_wine_up() {
  korvane_wine_prefix_ready
  wineserver -p60 </dev/null >/dev/null 2>&1 &
  "$korvane_wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
}
