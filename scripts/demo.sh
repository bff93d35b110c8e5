#!/usr/bin/env bash
# Installs what is missing, builds, starts the private servers with the demo data,
# registers the ODBC driver entry and opens Corvella.
#   demo.sh            keep the demo databases as the last run left them
#   demo.sh --reset    reload the demo data first
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

if [ "${1:-}" = --reset ]; then
  "$top/scripts/servers.sh" reset demo
else
  "$top/scripts/servers.sh" start demo
fi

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
