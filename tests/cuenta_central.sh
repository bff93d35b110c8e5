#!/usr/bin/env bash
# The workstations' account limited by db/central-grants.sql, on servers of this test's
# own (a namespace and a folder apart from the other tests', whose account keeps all
# its rights): the exchange works as that account, and nothing else does.
#   cuenta_central.sh TST_PERMISOS
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prueba=${1:?usage: cuenta_central.sh TST_PERMISOS}
source "$top/tests/servidores_propios.sh" cuenta

"$servers" start empty
"$servers" sql central <"$top/db/central-grants.sql"
"$servers" exec env CORVELLA_SERVIDORES="$servers" "$prueba"
