#!/usr/bin/env bash
# Builds in release mode, starts the private servers, loads data at scale and
# measures every hot path through the program's own code beside its baseline in
# the same run.  Prints the table and writes it, with the machine's description,
# to bench/RESULTS.md.
#   CORVELLA_BENCHES="bench_visor ..."   only those, and nothing written
#   CORVELLA_NS, CORVELLA_RUN            the servers' namespace and folder
#                                        (corvella-bench, /tmp/corvella-bench-servers)
#   CORVELLA_SANITIZE=ON                 in the sanitizer build (build-asan/), to check
#                                        memory at scale; its times mean nothing and
#                                        nothing is written
# Each benchmark's error output is kept in <build>/bench/<name>.log and shown when it fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${CORVELLA_SANITIZE:-OFF}" = ON ]; then
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-asan}
else
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-release} CORVELLA_BUILD_TYPE=Release
fi
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
export CORVELLA_NS=${CORVELLA_NS:-corvella-bench} CORVELLA_RUN=${CORVELLA_RUN:-/tmp/corvella-bench-servers}
trap '"$top/scripts/servers.sh" stop' EXIT
export ODBCSYSINI=$CORVELLA_BUILD/odbc-bench ODBCINI=$CORVELLA_BUILD/odbc-bench/odbc.ini
"$top/scripts/register-driver.sh" "$CORVELLA_BUILD/lib/libcorvellaodbcsetup.so"
export QT_QPA_PLATFORM=offscreen

echo "Loading the data at scale (100k notes, 1M lines, 50k products, 20k customers)..."
"$top/scripts/servers.sh" reset demo
start=$(date +%s)
"$top/scripts/servers.sh" sql local <"$top/bench/escala.sql"
echo "Loaded in $(($(date +%s) - start)) s."

rows=$(mktemp)
trap 'rm -f "$rows"; "$top/scripts/servers.sh" stop' EXIT
# The readers first, then the save, which adds notes.  The send brings its own data:
# it starts from fresh servers, so that no purge of the large tables runs beside it.
for bench in ${CORVELLA_BENCHES:-bench_consulta bench_visor bench_exportar bench_ventas bench_nota bench_envio}; do
  if [ "$bench" = bench_envio ]; then
    "$top/scripts/servers.sh" reset demo
  fi
  echo "Running $bench..." >&2
  log=$CORVELLA_BUILD/bench/$bench.log
  status=0
  "$top/scripts/servers.sh" exec "$CORVELLA_BUILD/bin/$bench" 2>"$log" | tee -a "$rows" || status=$?
  if [ $status -ne 0 ]; then
    echo "$bench failed (exit status $status); the end of its error output ($log):" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
done

header='| What | Corvella | Peak memory | Baseline | Baseline time | Baseline peak memory | Ratio | Target |
|---|---|---|---|---|---|---|---|'
machine() {
  echo "- CPU: $(lscpu | sed -n 's/^Model name: *//p') ($(nproc) cores available)"
  echo "- Memory: $(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)"
  echo "- System: $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
  echo "- MariaDB $(mariadbd --version 2>/dev/null | sed -n 's/.*Ver \([^ ]*\).*/\1/p'),"\
       "Connector/ODBC $(dpkg-query -W -f='${Version}' odbc-mariadb),"\
       "Qt $(dpkg-query -W -f='${Version}' qt6-base-dev),"\
       "libxlsxwriter $(dpkg-query -W -f='${Version}' libxlsxwriter-dev),"\
       "$(g++ --version | head -1)"
}

echo
echo "$header"
cat "$rows"

if [ -z "${CORVELLA_BENCHES:-}" ] && [ "${CORVELLA_SANITIZE:-OFF}" != ON ]; then
  {
    echo "# Benchmark results"
    echo
    echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), release build."
    echo
    echo "## Machine"
    echo
    machine
    echo
    echo "## Data"
    echo
    echo "\`bench/escala.sql\` over the demo database: 100,000 sales notes with 1,000,000 lines,"
    echo "50,000 products, 20,000 customers, price list 1 covering half the products. The send"
    echo "starts each run from its own 1,000 notes × 10 lines and an empty central database."
    echo
    echo "## Results"
    echo
    echo "Times: median of 7 runs after a warm-up (the send: 5), with the fastest and slowest"
    echo "in brackets. Peak memory: for Corvella and the minimal libxlsxwriter program, the most"
    echo "their process grew during one run; for the \`mariadb\` client, the peak resident size of"
    echo "the client process itself (\`/usr/bin/time\`). Each baseline ran in the same run as its"
    echo "figure."
    echo
    echo "$header"
    cat "$rows"
  } >"$top/bench/RESULTS.md"
  echo
  echo "Written to bench/RESULTS.md."
fi
