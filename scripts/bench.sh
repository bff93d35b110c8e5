#!/usr/bin/env bash
# Builds in release mode and measures the hot paths beside their baselines.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-release} CORVELLA_BUILD_TYPE=Release
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
export CORVELLA_NS=corvella-bench CORVELLA_RUN=/tmp/corvella-bench-servers
trap '"$top/scripts/servers.sh" stop' EXIT
export ODBCSYSINI=$CORVELLA_BUILD/odbc-bench ODBCINI=$CORVELLA_BUILD/odbc-bench/odbc.ini
"$top/scripts/register-driver.sh" "$CORVELLA_BUILD/lib/libcorvellaodbcsetup.so"
export QT_QPA_PLATFORM=offscreen
# Each benchmark starts from the demo databases and makes its own data at scale.
for bench in ${CORVELLA_BENCHES:-bench_consulta bench_visor bench_ventas bench_envio bench_exportar}; do
  "$top/scripts/servers.sh" reset demo
  "$top/scripts/servers.sh" exec "$CORVELLA_BUILD/bin/$bench" 2>/dev/null
done
