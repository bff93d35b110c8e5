#!/usr/bin/env bash
# Installs what is missing, builds, starts the private servers with the demo data,
# registers the ODBC driver entry and opens Corvella.
#   demo.sh            keep the demo databases as the last run left them
#   demo.sh --reset    reload the demo data first
#   demo.sh --cluster  the central database on a three-node Galera cluster (127.0.0.2,
#                      127.0.0.3, 127.0.0.4) instead of one server at 127.0.0.2
# Parameter 200 of the workstation (the central address) is set to match: the three
# nodes' addresses with --cluster, 127.0.0.2 without.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}

action=start
central=()
address=127.0.0.2
for argument in "$@"; do
  case "$argument" in
    --reset) action=reset ;;
    --cluster) central=(--cluster) address=127.0.0.2,127.0.0.3,127.0.0.4 ;;
    *) echo "usage: $0 [--reset] [--cluster]" >&2; exit 2 ;;
  esac
done

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

"$top/scripts/servers.sh" "$action" demo "${central[@]}"
"$top/scripts/servers.sh" sql local -e "UPDATE sys_parametros SET par_valor='$address' WHERE par_id=200"

# The demo keeps its ODBC files to itself.
export ODBCSYSINI=$build/odbc-demo ODBCINI=$build/odbc-demo/odbc.ini
"$top/scripts/register-driver.sh" "$build/lib/libcorvellaodbcsetup.so"

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting a virtual screen (Xvfb :99)."
  Xvfb :99 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  export DISPLAY=:99
  sleep 1
fi
echo "Demo users: jperez / pera123 (salesperson), cdiaz / admin2026 (super user)."
exec "$top/scripts/servers.sh" exec "$build/bin/corvella"
