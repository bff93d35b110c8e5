#!/usr/bin/env bash
# Several workstations sending at once to the central database on a three-node Galera
# cluster, one node killed with kill -9 in the middle of their sends and started again
# (variasEstacionesEnCluster of tst_envio), on servers of this test's own: a namespace,
# a folder and data sources apart from the other tests'.  Then the warehouse's side of
# a note's send (the note, its lines and payment, its reservation) from six sessions
# at once over the three nodes, all reserving the same two products, while every node
# keeps few tables open: no node may come to hold a table's triggers unreadable
# ("Trigger '...' has an error in its body"), and the reserved quantities are those of
# the notes that arrived.
#   envio_cluster.sh TST_ENVIO
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prueba=${1:?usage: envio_cluster.sh TST_ENVIO}
source "$top/tests/servidores_propios.sh" envio

"$servers" start empty --cluster
"$servers" exec env CORVELLA_SERVIDORES_CLUSTER="$servers" "$prueba" variasEstacionesEnCluster

echo "--- reservations at once on every node, tables opened anew"
nodo() { # N [mariadb args...]: as the warehouse's administrator
  local n=$1
  shift
  "$servers" sql "node$n" -D db_kelt_bodega "$@"
}
nodo 1 -e "INSERT IGNORE INTO mae_clientes (cli_id,cli_nombre) VALUES (1,'CLIENTE');
           INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto) VALUES (9001,'A'),(9002,'B');
           INSERT IGNORE INTO sys_formas_pago (fpa_id,fpa_nombre) VALUES (1,'EFECTIVO')"
for n in 1 2 3; do nodo $n -e "SET GLOBAL table_open_cache=10"; done
notas=300
for s in 1 2 3 4 5 6; do
  estacion=$((900 + s))
  for i in $(seq 1 $notas); do
    echo "START TRANSACTION;
INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id,nve_total)
  VALUES ($i,$estacion,CURDATE(),CURTIME(),1,3);
INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,nvm_cantidad,nvm_total,wst_id)
  VALUES ($i,9001,1,1,$estacion),($i,9002,2,2,$estacion);
INSERT INTO nve_nota_venta_pago (nve_id,wst_id,pag_linea,fpa_id,pag_monto) VALUES ($i,$estacion,1,1,3);
CALL corvella_reservar_nota($i,$estacion);
COMMIT;"
  done | nodo $(((s - 1) % 3 + 1)) --force >/dev/null 2>"$caja/sesion$s.err" &
done
wait
# Each session's errors, by kind.
errores=$(cat "$caja"/sesion*.err | grep "^ERROR" | sed 's/ at line [0-9]*//' || true)
conflictos=$(grep -c "^ERROR 1213" <<<"$errores" || true)
ilegibles=$(grep "has an error in its body" <<<"$errores" | sort | uniq -c || true)
otros=$(grep -v -e "^ERROR 1213" -e "has an error in its body" -e "^$" <<<"$errores" | sort | uniq -c || true)
echo "  $((6 * notas)) notes, $conflictos conflicts"
falla=0
[ -z "$ilegibles" ] || { echo "FAIL triggers unreadable:"; echo "$ilegibles"; falla=1; } >&2
[ -z "$otros" ] || { echo "FAIL other errors:"; echo "$otros"; falla=1; } >&2
reservas=$(nodo 1 -N -B -e "SET SESSION wsrep_sync_wait=1;
  SELECT CONCAT((SELECT SUM(pro_reservado_sv) FROM mae_productos WHERE pro_codigo_plu>9000), ' ',
                (SELECT COALESCE(SUM(nvm_cantidad),0) FROM nve_nota_venta_mov m JOIN nve_nota_venta n
                   USING (nve_id, wst_id) WHERE n.wst_id>900 AND n.nve_reserva='B'))")
set -- $reservas
[ "$1" = "$2" ] || { echo "FAIL reserved $1, the notes that arrived $2" >&2; falla=1; }
exit $falla
