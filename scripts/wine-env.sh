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
# Code page 936, so that the GBK texts are shown as Chinese. With
# KORVANE_WINE_CTYPE (say C.UTF-8) the character type comes from that locale
# and the messages stay Chinese: an English Windows (ANSI code page 1252)
# with a Chinese display, as many servers are.
if [ -n "${KORVANE_WINE_CTYPE:-}" ]; then
  unset LC_ALL
  export LC_CTYPE=$KORVANE_WINE_CTYPE
  export LC_MESSAGES=zh_CN.UTF-8
else
  export LC_ALL=zh_CN.UTF-8
fi
export LANG=zh_CN.UTF-8
korvane_wine=$WINELOADER

# Whether i386 Linux programs start here (the 32-bit Wine loader), natively
# or through the binfmt_misc entry of scripts/i386.sh.
korvane_i386_starts() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# Every prefix is a copy of one base prefix (build/base-prefix), made by
# wineboot once and never run in itself: under qemu (scripts/i386.sh) a
# wineboot takes minutes, a copy a second.
korvane_wine_base=$korvane_root/build/base-prefix

# What the mark of prefix $1 says it runs ("win64" for a mark of an older
# prefix, which wine64 made); empty when it has none.
korvane_prefix_runs() {
  [ -f "$1/.korvane-ready" ] || return 0
  local runs
  runs=$(sed -n 's/^runs //p' "$1/.korvane-ready")
  echo "${runs:-win64}"
}

# Makes the prefix once; concurrent callers wait for the first. Its mark
# (.korvane-ready) says what it can run: "runs win64", or "runs win64 win32"
# when i386 programs started as it was made and wineboot built its 32-bit
# system folder (syswow64); a prefix made before they could start has none
# and cannot run 32-bit programs. KORVANE_WINE_NEEDS=win32 asks for a prefix
# that can: one marked otherwise is made anew. How it was made and how long
# it took is printed and kept in the mark.
korvane_wine_prefix_ready() {
  local need=${KORVANE_WINE_NEEDS:-win64}
  if [ "$need" = win32 ] && ! korvane_i386_starts; then
    echo "wine: 32-bit programs cannot run: /usr/lib/wine/wine does not start (run scripts/bootstrap.sh as root)" >&2
    return 1
  fi
  [[ " $(korvane_prefix_runs "$WINEPREFIX") " == *" $need "* ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [[ " $(korvane_prefix_runs "$WINEPREFIX") " == *" $need "* ]] && exit 0
    begin=$(date +%s)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    if [ "$WINEPREFIX" != "$korvane_wine_base" ]; then
      WINEPREFIX=$korvane_wine_base korvane_wine_prefix_ready || exit 1
      begin=$(date +%s)
      (
        flock -s 8
        cp -a "$korvane_wine_base" "$WINEPREFIX"
      ) 8>"$korvane_wine_base.lock"
      printf 'runs %s\n' "$(korvane_prefix_runs "$korvane_wine_base")" >"$WINEPREFIX/.korvane-ready"
      how="copied from $korvane_wine_base"
    else
      i386=no
      korvane_i386_starts && i386=yes
      "$korvane_wine" wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      can=win64
      [ $i386 = yes ] && [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] && can="win64 win32"
      how="made by wineboot"
      printf 'runs %s\n' "$can" >"$WINEPREFIX/.korvane-ready"
    fi
    seconds=$(($(date +%s) - begin))
    echo "$how in $seconds s" >>"$WINEPREFIX/.korvane-ready"
    runs=$(korvane_prefix_runs "$WINEPREFIX")
    echo "wine: $WINEPREFIX $how in $seconds s (runs $runs)" >&2
    if [[ " $runs " != *" $need "* ]]; then
      echo "wine: $WINEPREFIX cannot run $need programs: wineboot made no syswow64" >&2
      exit 1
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
