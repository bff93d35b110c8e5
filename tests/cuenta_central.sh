#!/usr/bin/env bash
# The workstations' accounts as db/central-grants.sql limits them, on servers of this
# test's own (a namespace and a folder apart from the other tests', whose account keeps
# all its rights): the shared account, and workstations 3 and 4 each with its own key
# given by corvella-admin.  The exchange works as each account, and nothing else does;
# one key's misuse is bounded, and a key taken back or renewed stops on every server.
# With --cluster the central database is a three-node cluster (the checks hold there
# too).
#   cuenta_central.sh TST_PERMISOS CORVELLA_ADMIN [--cluster]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prueba=${1:?usage: cuenta_central.sh TST_PERMISOS CORVELLA_ADMIN [--cluster]}
admin=${2:?usage: cuenta_central.sh TST_PERMISOS CORVELLA_ADMIN [--cluster]}
cluster=${3:-}
source "$top/tests/servidores_propios.sh" cuenta

"$servers" start empty $cluster
socket=$CORVELLA_RUN/$([ -n "$cluster" ] && echo node1 || echo central)/mysqld.sock
# The roles' rights, and the shared account kept for a migration with a password the
# administrator gives.
comun=$(head -c 600 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | cut -c 1-20)
printf 'usuario=vantrel_db\nclave=%s\n' "$comun" >"$caja/comun.clave"
"$admin" central instalar --cuenta-comun --clave-stdin --socket "$socket" <<<"$comun" >/dev/null
# Each server's name for servers.sh and its address; on each, corvella-admin enables its
# watch of the workstations' sessions, as the README asks of every node.
nodos="central:127.0.0.2"
[ -z "$cluster" ] || nodos="node1:127.0.0.2 node2:127.0.0.3 node3:127.0.0.4"
for nodo in $nodos; do
  "$admin" actualizar --central --socket "$CORVELLA_RUN/${nodo%%:*}/mysqld.sock" >/dev/null
done
for estacion in 3 4; do
  "$admin" central estacion $estacion --direcciones 127.0.0.2 --salida "$caja/estacion-$estacion.corvella" \
    --socket "$socket" >/dev/null
done
"$servers" exec env CORVELLA_SERVIDORES="$servers" CORVELLA_ADMIN="$admin" \
  CORVELLA_ADMIN_SOCKET="$socket" CORVELLA_CLAVES="$caja" CORVELLA_NODOS="$nodos" "$prueba"
