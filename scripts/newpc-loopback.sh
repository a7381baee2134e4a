#!/usr/bin/env bash
# Runs a command on a computer of its own, now called NEWPC, that has a
# loopback network and nothing else: new UTS, mount and network namespaces,
# so nothing the command does reaches another address, no port it uses
# collides with another run, and no name is ever asked of a name server.
#   - host name NEWPC;
#   - network: lo, up (127.0.0.0/8 and ::1), and a network card of its own
#     with the address $KORVANE_LAN_ADDRESS (default 192.0.2.10/24): one end
#     of a veth pair whose other end is in the same namespace, so nothing
#     leaves it. Windows programs see a computer on a network, as a server
#     is (with only loopback addresses the tool takes none as its own);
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
export KORVANE_LAN_ADDRESS=${KORVANE_LAN_ADDRESS:-192.0.2.10/24}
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
  ip link add lan0 type veth peer name lan1
  ip addr add "$KORVANE_LAN_ADDRESS" dev lan0
  ip link set lan0 up
  ip link set lan1 up
  mount --bind "$names/hosts" /etc/hosts
  mount --bind "$names/nsswitch.conf" /etc/nsswitch.conf
  exec "$@"' - "$names" "$@" || status=$?
exit "$status"
