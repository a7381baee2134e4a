#!/usr/bin/env bash
# A measuring aid, not a test: runs a command as on a machine whose kernel
# cannot run i386 programs, on a machine whose kernel can. The command runs
# in a user and mount namespace of its own with a private binfmt_misc
# (Linux 6.7 or later), so nothing changes for the rest of the machine:
#
#   scripts/wow64-emulated.sh CMD...            i386 programs run under qemu,
#                                               set up by scripts/i386.sh as
#                                               bootstrap does where needed
#   scripts/wow64-emulated.sh --no-i386 CMD...  i386 programs do not start
#                                               (as before bootstrap)
#
# For instance, the emulated 32-bit run with a prefix made anew:
#   rm -rf build/wow64-prefix
#   scripts/wow64-emulated.sh ctest --preset wine -L wow64
# Use prefixes of their own for such runs: a wineserver started outside
# would start the prefix's programs outside too.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=qemu
if [ "${1:-}" = --no-i386 ]; then mode=none; shift; fi
[ $# -ge 1 ] || { echo "usage: $0 [--no-i386] command..." >&2; exit 2; }
exec unshare --user --map-root-user --mount bash -c '
  here=$1 mode=$2; shift 2
  binfmt=/proc/sys/fs/binfmt_misc
  mount -t binfmt_misc binfmt_misc "$binfmt" ||
    { echo "no private binfmt_misc here (it needs Linux 6.7 or later)" >&2; exit 1; }
  if [ "$mode" = qemu ]; then
    KORVANE_EMULATE_I386=1 bash "$here/i386.sh"
  else
    # Every i386 program fails to start, as on a kernel without them.
    printf "%s" ":korvane-no-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/bin/false:F" >"$binfmt/register"
  fi
  exec "$@"' - "$here" "$mode" "$@"
