#!/usr/bin/env bash
# Builds in release mode, starts the private servers, loads data at scale and
# measures every hot path through the program's own code (the refresh: its script)
# beside its baseline in the same run.  Prints the table and writes it, with the machine's description,
# to bench/RESULTS.md.
#   CORVELLA_BENCHES="bench_visor ..."   only those, and nothing written
#   CORVELLA_NS, CORVELLA_RUN            the servers' namespace and folder (by default
#                                        named after this run, and the folder with its
#                                        ~400 MB of data removed at the end)
#   CORVELLA_SANITIZE=ON                 in the sanitizer build (build-asan/), to check
#                                        memory at scale; its times mean nothing and
#                                        nothing is written
# Each benchmark's error output is kept in <build>/bench/logs/<run>/<name>.log, and
# its end shown when it fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${CORVELLA_SANITIZE:-OFF}" = ON ]; then
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-asan}
else
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-release} CORVELLA_BUILD_TYPE=Release
fi
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
# Names of this run's own, so that two runs never share servers or files.
run_id=$(date +%Y%m%d-%H%M%S)-$$
export CORVELLA_NS=${CORVELLA_NS:-corvella-bench-$$}
# Everything made from here on is undone however the run ends: set before any of it.
own_run= rows= started=no
cleanup() {
  [ "$started" = no ] || "$top/scripts/servers.sh" stop || true
  [ -z "$rows" ] || rm -f "$rows"
  [ -z "${stations:-}" ] || rm -f "$stations"
  [ -z "${claves:-}" ] || rm -rf "$claves"
  [ -z "$own_run" ] || rm -rf "$own_run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
if [ -z "${CORVELLA_RUN:-}" ]; then
  own_run=$(mktemp -d /tmp/corvella-bench-XXXXXX)
  chmod 755 "$own_run" # the cluster's nodes run as mysql
  CORVELLA_RUN=$own_run
fi
export CORVELLA_RUN
rows=$(mktemp)
logs=$CORVELLA_BUILD/bench/logs/$run_id
mkdir -p "$logs"
export ODBCSYSINI=$CORVELLA_RUN/odbc ODBCINI=$CORVELLA_RUN/odbc/odbc.ini
mkdir -p "$ODBCSYSINI"
"$top/scripts/register-driver.sh" "$CORVELLA_BUILD/lib/libcorvellaodbcsetup.so"
export QT_QPA_PLATFORM=offscreen

echo "Loading the data at scale (100k notes, 1M lines, 50k products, 20k customers)..."
started=yes
"$top/scripts/servers.sh" reset demo
start=$(date +%s)
"$top/scripts/servers.sh" sql local <"$top/bench/escala.sql"
echo "Loaded in $(($(date +%s) - start)) s."

# Runs one benchmark inside the servers' namespace, its rows added to a table file.
run_bench() { # table log command...
  local table=$1 log=$2 status=0
  shift 2
  "$top/scripts/servers.sh" exec "$@" 2>"$log" | tee -a "$table" || status=$?
  if [ $status -ne 0 ]; then
    echo "a benchmark failed (exit status $status); the end of its error output ($log):" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# Each of workstations 1..N its own key at the warehouse the servers run now (given
# again, so that it requires TLS when the warehouse has it), its file in $claves.
claves=$(mktemp -d)
export CORVELLA_CLAVES=$claves
claves_estaciones() { # N
  local socket=$CORVELLA_RUN/central/mysqld.sock
  [ -S "$socket" ] || socket=$CORVELLA_RUN/node1/mysqld.sock
  "$top/scripts/servers.sh" sql central <"$top/db/central-grants.sql"
  for i in $(seq 1 "$1"); do
    "$CORVELLA_BUILD/bin/corvella-admin" central estacion "$i" --renovar --direcciones 127.0.0.2 \
      --salida "$claves/estacion-$i.corvella" --socket "$socket" >/dev/null
  done
}

# Fifty workstations sending at once (bench_estaciones), against one server and the
# three-node cluster, each without and with TLS, and on the cluster with node 2 killed
# half-way, every workstation with its own key.  Every run is checked by content.
stations=$(mktemp)
run_stations() {
  local cluster=127.0.0.2,127.0.0.3,127.0.0.4 ca=$CORVELLA_RUN/tls/ca.pem
  local estacion=$CORVELLA_BUILD/bin/estacion_envio bench=$CORVELLA_BUILD/bin/bench_estaciones
  local kill=(--matar "$top/scripts/servers.sh")
  echo "Running bench_estaciones..." >&2
  "$top/scripts/servers.sh" start demo
  claves_estaciones 50
  run_bench "$stations" "$logs/estaciones-1.log" "$bench" "One server" 127.0.0.2 "$estacion"
  "$top/scripts/servers.sh" start demo --tls
  claves_estaciones 50
  run_bench "$stations" "$logs/estaciones-2.log" env CORVELLA_TLS_CA="$ca" \
    "$bench" "One server, TLS (parameter 201)" 127.0.0.2 "$estacion"
  "$top/scripts/servers.sh" start demo --cluster
  claves_estaciones 50
  run_bench "$stations" "$logs/estaciones-3.log" "$bench" "Three-node cluster" "$cluster" "$estacion"
  run_bench "$stations" "$logs/estaciones-4.log" "$bench" "Three-node cluster, node 2 killed" \
    "$cluster" "$estacion" "${kill[@]}"
  "$top/scripts/servers.sh" node start 2 >/dev/null
  "$top/scripts/servers.sh" start demo --cluster --tls
  claves_estaciones 50
  run_bench "$stations" "$logs/estaciones-5.log" env CORVELLA_TLS_CA="$ca" \
    "$bench" "Three-node cluster, TLS" "$cluster" "$estacion"
  run_bench "$stations" "$logs/estaciones-6.log" env CORVELLA_TLS_CA="$ca" \
    "$bench" "Three-node cluster, TLS, node 2 killed" "$cluster" "$estacion" "${kill[@]}"
}

# The readers first, then the save, which adds notes.  The send brings its own data:
# it starts from fresh servers, so that no purge of the large tables runs beside it;
# they take TLS, and plain connections as well, so that the send is measured both
# ways against the same server.
for bench in ${CORVELLA_BENCHES:-bench_consulta bench_visor bench_exportar bench_ventas bench_nota bench_envio bench_estaciones bench_actualizacion bench_actualizacion_estaciones}; do
  case "$bench" in
    bench_estaciones) run_stations; continue ;;
    bench_actualizacion)
      # The refresh at company scale, on the demo databases it fills itself (last:
      # it replaces the local master data).
      echo "Running $bench..." >&2
      "$top/scripts/servers.sh" reset demo
      run_bench "$rows" "$logs/$bench.log" bash "$top/bench/bench_actualizacion.sh" "$CORVELLA_BUILD"
      continue
      ;;
    bench_actualizacion_estaciones)
      # Fifty workstations refreshing at once from the cluster at company scale.
      echo "Running $bench..." >&2
      "$top/scripts/servers.sh" reset demo --cluster
      claves_estaciones "${CORVELLA_ESTACIONES:-50}"
      run_bench "$rows" "$logs/$bench.log" bash "$top/bench/bench_actualizacion_estaciones.sh" \
        "$CORVELLA_BUILD"
      continue
      ;;
    bench_envio)
      "$top/scripts/servers.sh" reset demo --tls
      "$top/scripts/servers.sh" sql central -e "SET GLOBAL require_secure_transport=OFF"
      claves_estaciones 3
      ;;
  esac
  echo "Running $bench..." >&2
  run_bench "$rows" "$logs/$bench.log" env CORVELLA_TLS_CA="$CORVELLA_RUN/tls/ca.pem" \
    CORVELLA_CLAVE_ESTACION="$claves/estacion-3.corvella" \
    "$CORVELLA_BUILD/bin/$bench"
done

header='| What | Corvella | Memory | Baseline | Baseline time | Baseline memory | Ratio | Target |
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

stations_header='| Central database | Work | Notes committed per second | Repeats per note | Slowest workstation (the whole send) | Node killed | Checked by content |
|---|---|---|---|---|---|---|'
echo
echo "$header"
cat "$rows"
if [ -s "$stations" ]; then
  echo
  echo "$stations_header"
  cat "$stations"
fi

if [ -z "${CORVELLA_BENCHES:-}" ] && [ "${CORVELLA_SANITIZE:-OFF}" != ON ]; then
  results=$top/bench/RESULTS.md
  # The hand-written reading of the figures, from its heading on, is kept.
  analysis=$(sed -n '/^## Where the time goes/,$p' "$results" 2>/dev/null || true)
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
    echo "## How it is measured"
    echo
    echo "- Every figure and its baseline run turn about, run after run, in the same process"
    echo "  and against the same servers, so that both meet the same machine: 7 rounds after a"
    echo "  warm-up round (the small operations: 15; the send: 5). Times are the median with the"
    echo "  fastest and slowest in brackets."
    echo "- The \`mariadb\` client runs in its fastest honest form: \`--quick\` (each row printed"
    echo "  as it arrives, not the whole result held first), \`--batch\`, output to /dev/null,"
    echo "  started with posix_spawn. Its start-up and connection are timed on their own in the"
    echo "  same rounds (the same process running \`DO 0\`) and their median is taken off every"
    echo "  client figure; Corvella's connection is opened before any run. The small operations"
    echo "  run many times per round (the program repeating the work, the client a script with"
    echo "  the statements as many times, in one process) and are given per operation."
    echo "- Memory, on both sides: the most the process grew during the work over its size at"
    echo "  rest — Corvella over its size before the run (after returning freed memory to the"
    echo "  system), the client over the same client running \`DO 0\`. The start-up row gives"
    echo "  the client's size at rest."
    echo
    echo "## Results"
    echo
    echo "$header"
    cat "$rows"
    echo
    echo "## Many workstations at once"
    echo
    echo "50 processes, each a workstation with its own local database sending through the"
    echo "program's own send (\`estacion_envio\`): 100 notes of 10 lines (and an eleventh on"
    echo "every fifth note) over 500 products, and two new customers each, all pressed at"
    echo "the same moment; one run each, the whole send timed. With \"node 2 killed\", node 2"
    echo "of the cluster is killed (\`kill -9\`) once half the notes are central, and stays"
    echo "down. Every run is checked by content: each note with its customer, lines and"
    echo "quantities; each new customer at the warehouse once, under the id its workstation"
    echo "recorded, with its own name and origin; the reserved quantities exact."
    echo
    echo "$stations_header"
    cat "$stations"
    if [ -n "$analysis" ]; then
      echo
      echo "$analysis"
    fi
  } >"$results.new"
  mv "$results.new" "$results"
  echo
  echo "Written to bench/RESULTS.md."
fi
