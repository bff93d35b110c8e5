#!/usr/bin/env bash
# Installs what is missing, builds, starts the private servers with the demo data,
# registers the ODBC driver entry and opens Corvella.
#   demo.sh            keep the demo databases as the last run left them
#   demo.sh --reset    reload the demo data first
#   demo.sh --cluster  the central database on a three-node Galera cluster (127.0.0.2,
#                      127.0.0.3, 127.0.0.4) instead of one server at 127.0.0.2
#   demo.sh --tls      the central database takes encrypted connections only, its
#                      certificates signed by a test authority; parameter 201 of the
#                      workstation names that authority
# Parameter 200 of the workstation (the central address) is set to match: the three
# nodes' addresses with --cluster, 127.0.0.2 without; parameter 201 is set with --tls
# and emptied without; parameter 204 names the key of the demo's workstation at the
# warehouse, which the servers made (scripts/servers.sh).
# It needs a display (DISPLAY or WAYLAND_DISPLAY).  When Corvella ends -- closed, or
# the demo stopped with Ctrl+C -- the demo ends it and stops the servers it started;
# servers that were running before it are left running.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}

action=start
central=()
address=127.0.0.2
tls=no
for argument in "$@"; do
  case "$argument" in
    --reset) action=reset ;;
    --cluster) central+=(--cluster) address=127.0.0.2,127.0.0.3,127.0.0.4 ;;
    --tls) central+=(--tls) tls=yes ;;
    *) echo "usage: $0 [--reset] [--cluster] [--tls]" >&2; exit 2 ;;
  esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty); run it in a desktop session." >&2
  exit 1
fi

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

servers_before=no
status=$("$top/scripts/servers.sh" status 2>/dev/null || true)
grep -q ': running' <<<"$status" && servers_before=yes
program=
finish() {
  trap - EXIT INT TERM HUP
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  if [ "$servers_before" = yes ]; then
    echo "The demo servers were running before the demo and still are: scripts/servers.sh stop stops them."
  else
    echo "Stopping the demo servers."
    "$top/scripts/servers.sh" stop >/dev/null 2>&1 || true
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

"$top/scripts/servers.sh" "$action" demo "${central[@]}"
"$top/scripts/servers.sh" sql local -e "UPDATE sys_parametros SET par_valor='$address' WHERE par_id=200"
authority=
[ "$tls" = no ] || authority=${CORVELLA_RUN:-/tmp/corvella-servers}/tls/ca.pem
"$top/scripts/servers.sh" sql local -e "INSERT INTO sys_parametros (par_id,par_valor)
  VALUES (201,'$authority') ON DUPLICATE KEY UPDATE par_valor='$authority'"
key=${CORVELLA_RUN:-/tmp/corvella-servers}/bodega.clave
"$top/scripts/servers.sh" sql local -e "INSERT INTO sys_parametros (par_id,par_valor)
  VALUES (204,'$key') ON DUPLICATE KEY UPDATE par_valor='$key'"

# The demo keeps its ODBC files to itself.
export ODBCSYSINI=$build/odbc-demo ODBCINI=$build/odbc-demo/odbc.ini
"$top/scripts/register-driver.sh" "$build/lib/libcorvellaodbcsetup.so"

echo "Demo users: jperez / pera123 (salesperson), cdiaz / admin2026 (super user)."
# In the background, so that Ctrl+C reaches this script, which ends the program.
"$top/scripts/servers.sh" exec "$build/bin/corvella" &
program=$!
status=0
wait "$program" || status=$?
program=
exit "$status"
