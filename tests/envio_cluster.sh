#!/usr/bin/env bash
# Several workstations sending at once to the central database on a three-node Galera
# cluster, one node killed with kill -9 in the middle of their sends and started again
# (variasEstacionesEnCluster of tst_envio), on servers of this test's own: a namespace,
# a folder and data sources apart from the other tests'.
#   envio_cluster.sh TST_ENVIO
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prueba=${1:?usage: envio_cluster.sh TST_ENVIO}
servers=$top/scripts/servers.sh
# Servers of this test's own: the clean-up stops those alone, whenever it comes.
export CORVELLA_NS=${CORVELLA_NS:-corvella}-envio$$
caja=
trap '[ -z "$caja" ] || { CORVELLA_RUN=$caja/servidores "$servers" stop >/dev/null 2>&1 || true
                          rm -rf "$caja"; }' EXIT
caja=$(mktemp -d)
chmod 755 "$caja" # the nodes run as mysql
export CORVELLA_RUN=$caja/servidores

"$servers" start empty --cluster
export ODBCINI=$caja/odbc.ini
"$servers" exec env CORVELLA_SERVIDORES_CLUSTER="$servers" "$prueba" variasEstacionesEnCluster
