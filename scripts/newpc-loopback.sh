#!/usr/bin/env bash
# Runs a command on a computer of its own, now called NEWPC, that has a
# loopback network and nothing else: new UTS, mount and network namespaces,
# so nothing the command does reaches another address, no port it uses
# collides with another run, and no name is ever asked of a name server.
#   - host name NEWPC;
#   - network: only lo, up (127.0.0.0/8 and ::1);
#   - /etc/hosts (bind-mounted): localhost, and NEWPC at $KORVANE_NEWPC_ADDRESS
#     (default 127.27.0.1); OLDPC is in no file, so it does not resolve;
#     KORVANE_EXTRA_HOSTS adds lines ("127.0.0.9 REPORTS");
#   - /etc/nsswitch.conf (bind-mounted): "hosts: files". Without it glibc
#     asks 127.0.0.1:53 even when resolv.conf names no server, which can wait
#     for seconds.
#
#   scripts/newpc-loopback.sh CMD...
# Needs root (or a user namespace that may make network namespaces).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 command..." >&2; exit 2; }
names=$(mktemp -d /tmp/korvane-names.XXXXXX)
trap 'rm -rf "$names"' EXIT
address=${KORVANE_NEWPC_ADDRESS:-127.27.0.1}
{
  printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n'
  printf '%s\tNEWPC newpc\n' "$address"
  [ -n "${KORVANE_EXTRA_HOSTS:-}" ] && printf '%s\n' "$KORVANE_EXTRA_HOSTS"
} >"$names/hosts"
# Everything but the hosts line as the machine has it.
sed '/^hosts:/d' /etc/nsswitch.conf >"$names/nsswitch.conf" 2>/dev/null || true
echo 'hosts: files' >>"$names/nsswitch.conf"
chmod 644 "$names/hosts" "$names/nsswitch.conf"
status=0
unshare --uts --mount --net bash -c '
  set -e
  names=$1; shift
  hostname NEWPC
  ip link set lo up
  mount --bind "$names/hosts" /etc/hosts
  mount --bind "$names/nsswitch.conf" /etc/nsswitch.conf
  exec "$@"' - "$names" "$@" || status=$?
exit "$status"
