#!/usr/bin/env bash
# Makes i386 Linux programs start, which 32-bit Wine needs to run the shipped
# 32-bit korvane.exe under WoW64 (the 32-bit loader /usr/lib/wine/wine).
# Where the kernel runs them natively it changes nothing. Where it cannot, it
# installs qemu-user-static and registers one binfmt_misc entry that runs
# i386 executables and shared objects under qemu-i386-static. Idempotent: an
# enabled i386 entry that is already there, whatever its interpreter, is kept
# as long as the loader then starts. Needs root where it registers.
# Called by scripts/bootstrap.sh.
#
#   KORVANE_EMULATE_I386=1  register the entry even where the kernel runs
#                           i386 natively (for measuring the emulated run in
#                           a private binfmt_misc, scripts/wow64-emulated.sh)
set -euo pipefail

loader=/usr/lib/wine/wine
binfmt=/proc/sys/fs/binfmt_misc
# i386 ELF executables and shared objects, as qemu's binfmt lists give them.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

starts() { "$loader" --version >/dev/null 2>&1; }
fail() { echo "bootstrap: 32-bit Wine cannot start: $*" >&2; exit 1; }

[ -x "$loader" ] || fail "$loader is missing (package wine32)"
if [ "${KORVANE_EMULATE_I386:-0}" != 1 ] && starts; then exit 0; fi

# The registered entries for i386: offset 0, and the magic of an ELF32
# little-endian file with machine 3 (i386).
i386_entries() {
  local entry
  for entry in "$binfmt"/*; do
    case ${entry##*/} in register | status) continue ;; esac
    [ -f "$entry" ] || continue
    grep -qx 'offset 0' "$entry" 2>/dev/null || continue
    grep -Eq '^magic 7f454c460101.{24}0300' "$entry" 2>/dev/null && echo "$entry"
  done
}

if [ ! -e /usr/bin/qemu-i386-static ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null ||
    fail "qemu-user-static cannot be installed"
fi
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    fail "binfmt_misc cannot be mounted on $binfmt (kernel without binfmt_misc, or not root)"
fi
[ "$(cat "$binfmt/status" 2>/dev/null)" = enabled ] || echo 1 >"$binfmt/status" 2>/dev/null ||
  fail "binfmt_misc is disabled and cannot be enabled ($binfmt/status)"

entries=$(i386_entries)
enabled=""
for entry in $entries; do
  if head -n1 "$entry" | grep -qx enabled; then enabled=$entry; break; fi
done
if [ -z "$enabled" ]; then
  # A disabled entry of our name is replaced by ours.
  if [ -f "$binfmt/qemu-i386" ]; then
    echo -1 >"$binfmt/qemu-i386" 2>/dev/null || fail "the disabled entry $binfmt/qemu-i386 cannot be removed"
  fi
  printf '%s' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" >"$binfmt/register" 2>/dev/null ||
    fail "$binfmt/register cannot be written (not root?)"
  enabled=$binfmt/qemu-i386
fi
starts || fail "$loader does not start through the i386 entry $enabled ($(sed -n 's/^interpreter //p' "$enabled"))"
