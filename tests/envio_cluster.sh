#!/usr/bin/env bash
# Several workstations sending at once to the central database on a three-node Galera
# cluster, one node killed with kill -9 in the middle of their sends and started again
# (variasEstacionesEnCluster of tst_envio), on servers of this test's own: a namespace,
# a folder and data sources apart from the other tests'.
#   envio_cluster.sh TST_ENVIO
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prueba=${1:?usage: envio_cluster.sh TST_ENVIO}
source "$top/tests/servidores_propios.sh" envio

"$servers" start empty --cluster
"$servers" exec env CORVELLA_SERVIDORES_CLUSTER="$servers" "$prueba" variasEstacionesEnCluster
