#!/usr/bin/env bash
# The private servers know their network namespace by its whole name.  Beside
# namespaces whose names hold this one's joined by a hyphen -- as the tests'
# "corvella-test" holds the demo's "corvella" -- servers.sh still creates a namespace
# of its own, starts its servers in it, reachable there as the program reaches them,
# and its stop removes that namespace and leaves the others alone.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
servers=$top/scripts/servers.sh
export CORVELLA_NS=${CORVELLA_NS:-corvella}-vecinos$$
vecinos=("$CORVELLA_NS-otro" "otro-$CORVELLA_NS")
creados=() caja=
trap 'for v in "${creados[@]}"; do ip netns del "$v" 2>/dev/null || true; done
      [ -z "$caja" ] || { CORVELLA_RUN=$caja/servidores "$servers" stop >/dev/null 2>&1 || true
                          rm -rf "$caja"; }' EXIT

espacio_existe() { # name: a namespace of exactly that name
  CORVELLA_NS=$1 "$top/scripts/servers.sh" exists
}
falla() { echo "FAIL: $*" >&2; exit 1; }
# The workstation database over TCP at 127.0.0.1:3306 inside a namespace.
source "$top/tests/datos_demo.sh" # the database's name, and the account from its key file
base_en() { # namespace
  ip netns exec "$1" mariadb --defaults-file="$caja/base.cnf" --protocol=TCP -h127.0.0.1 -P3306 \
    --connect-timeout=3 -N -B -e "SELECT DATABASE()" "$demo_base_local"
}

for v in "${vecinos[@]}"; do
  espacio_existe "$v" && falla "the namespace $v exists already"
  creados+=("$v")
  ip netns add "$v"
done
caja=$(mktemp -d)
export CORVELLA_RUN=$caja/servidores

"$servers" start empty >/dev/null
opciones_de_clave "$CORVELLA_RUN/base.clave" >"$caja/base.cnf"
espacio_existe "$CORVELLA_NS" || falla "servers.sh did not create the namespace $CORVELLA_NS"
[ "$(base_en "$CORVELLA_NS")" = "$demo_base_local" ] ||
  falla "the workstation server does not answer in $CORVELLA_NS"
echo "ok: servers started in $CORVELLA_NS beside ${vecinos[*]}"
for v in "${vecinos[@]}"; do
  if base_en "$v" >/dev/null 2>&1; then falla "a server answers in the other namespace $v"; fi
done

"$servers" stop
espacio_existe "$CORVELLA_NS" && falla "the namespace $CORVELLA_NS is left after the stop"
for v in "${vecinos[@]}"; do
  espacio_existe "$v" || falla "the stop removed the other namespace $v"
done
echo "ok: the stop removed $CORVELLA_NS alone"
