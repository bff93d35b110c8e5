#!/usr/bin/env bash
# A start of the servers that fails part-way leaves nothing behind: the workstation
# server is up when the central one cannot start (its temporary folder is taken by a
# file), and the command that started them for a run of its own -- the tests, the
# demo -- stops it as it ends: no server process and no namespace remain.  Each
# command runs as a person runs it, on this build, which is up to date: its build
# step changes nothing.
#   arranque_fallido.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: arranque_fallido.sh BUILD_DIR}" && pwd)
base=${CORVELLA_NS:-corvella}-fallido$$
caja=
trap '[ -z "$caja" ] || {
        for n in 1 2; do
          CORVELLA_NS=$base-$n CORVELLA_RUN=$caja/servidores-$n "$top/scripts/servers.sh" stop \
            >/dev/null 2>&1 || true
        done
        rm -rf "$caja"; }' EXIT
caja=$(mktemp -d)

espacio_existe() { # name: a namespace of exactly that name
  CORVELLA_NS=$1 "$top/scripts/servers.sh" exists
}

# The commands build this build again as it was configured, which does nothing.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
export CORVELLA_BUILD=$build CORVELLA_BUILD_TYPE=$(cache CMAKE_BUILD_TYPE) \
  CORVELLA_SANITIZE=$(cache CORVELLA_SANITIZE)

for n in 1 2; do
  case $n in
    # The tests' run is given no test to run; the demo a display that it never reaches.
    1) nombre=test.sh orden=("$top/scripts/test.sh" -R '^ningun_test$') ;;
    2) nombre=demo.sh orden=(env DISPLAY=:99 QT_QPA_PLATFORM=xcb "$top/scripts/demo.sh") ;;
  esac
  export CORVELLA_NS=$base-$n CORVELLA_RUN=$caja/servidores-$n
  mkdir -p "$CORVELLA_RUN/central"
  : >"$CORVELLA_RUN/central/tmp"
  estado=0
  timeout 120 "${orden[@]}" >"$caja/salida-$n" 2>&1 || estado=$?
  if [ $estado -eq 0 ] || [ $estado -eq 124 ]; then
    cat "$caja/salida-$n" >&2
    echo "FAIL $nombre: ended with status $estado, not as a failed start" >&2
    exit 1
  fi
  # Part-way: the workstation server had been set up and started.
  if [ ! -d "$CORVELLA_RUN/local/data/mysql" ]; then
    cat "$caja/salida-$n" >&2
    echo "FAIL $nombre: it failed before starting the workstation server" >&2
    exit 1
  fi
  restos=$(pgrep -a -f "$CORVELLA_RUN/" || true)
  if [ -n "$restos" ] || espacio_existe "$CORVELLA_NS"; then
    echo "FAIL $nombre: after a failed start, left behind:" >&2
    [ -z "$restos" ] || echo "$restos" >&2
    if espacio_existe "$CORVELLA_NS"; then echo "the namespace $CORVELLA_NS" >&2; fi
    exit 1
  fi
  echo "ok: $nombre, the central server failing to start, left no server and no namespace"
done
