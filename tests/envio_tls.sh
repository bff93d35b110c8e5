#!/usr/bin/env bash
# The send and the refresh against a central database that takes encrypted connections
# only (servers.sh --tls), on servers of this test's own: a namespace, a folder and data
# sources apart from the other tests'.  In turn: the single central server with the
# right authority, without parameter 201, with another authority, asking for the
# client's certificate, and presenting a certificate for another address; then the
# cluster, several workstations sending over TLS while a node is killed and started
# again, and the refresh from it.
#   envio_tls.sh TST_TLS TST_ENVIO
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tls=${1:?usage: envio_tls.sh TST_TLS TST_ENVIO}
envio=${2:?usage: envio_tls.sh TST_TLS TST_ENVIO}
source "$top/tests/servidores_propios.sh" tls
export CORVELLA_TLS_RUN=$CORVELLA_RUN
en_ns() { "$servers" exec "$@"; }
central_sql() { "$servers" sql central -N -B -e "$1"; }

"$servers" start empty --tls
en_ns "$tls" envioYRecepcionCifrados sinParametroElServidorRechaza archivoQueNoEsta

echo "--- another authority"
mkdir -p "$caja/otra"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Otra autoridad" \
  -keyout "$caja/otra/ca.key" -out "$caja/otra/ca.pem" 2>/dev/null
CORVELLA_TLS_AUTORIDAD=$caja/otra/ca.pem en_ns "$tls" certificadoNoValido

echo "--- the server asks for the client's certificate"
central_sql "ALTER USER 'corvella_pruebas'@'%' REQUIRE X509"
en_ns "$tls" certificadoDelCliente
central_sql "ALTER USER 'corvella_pruebas'@'%' REQUIRE NONE"

echo "--- the server's certificate names another address"
central_sql "DELETE FROM nve_nota_venta; DELETE FROM nve_nota_venta_mov; DELETE FROM mae_clientes WHERE cli_id>10"
dir=$CORVELLA_RUN/tls
openssl req -newkey rsa:2048 -nodes -subj "/CN=central" -keyout "$dir/central.key" \
  -out "$caja/otra/central.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.99\n' >"$caja/otra/central.ext"
openssl x509 -req -in "$caja/otra/central.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
  -CAcreateserial -days 30 -extfile "$caja/otra/central.ext" -out "$dir/central.pem" 2>/dev/null
"$servers" stop >/dev/null
"$servers" start empty --tls
CORVELLA_TLS_CASO=otra-direccion en_ns "$tls" certificadoNoValido
enviado=$(central_sql "SELECT count(*) FROM nve_nota_venta")
[ "$enviado" = 0 ] || { echo "notes reached a server whose certificate names another address: $enviado" >&2; exit 1; }

echo "--- the cluster"
"$servers" start empty --cluster --tls
en_ns "$tls" envioYRecepcionCifrados
en_ns env CORVELLA_TLS_CA="$dir/ca.pem" CORVELLA_SERVIDORES_CLUSTER="$servers" \
  "$envio" variasEstacionesEnCluster
