#!/usr/bin/env bash
# The central database as a three-node Galera cluster, end to end, in a namespace and
# a folder of this test's own: the cluster starts with every node Synced, takes the
# central schema and the demo data, replicates what one node writes to the others,
# keeps taking writes on two nodes when the third is killed with kill -9, takes that
# node back, and stops.  The refresh script reads from the nodes in turn, passing over
# one that is not in step and one that is gone.  Prints how long each step took.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/servidores_propios.sh" galera

falla() {
  echo "FAIL: $*" >&2
  "$servers" status >&2 || true
  for n in 1 2 3; do
    echo "--- end of node$n/error.log" >&2
    tail -n 15 "$CORVELLA_RUN/node$n/error.log" >&2 || true
  done
  exit 1
}
igual() { # what expected actual
  if [ "$2" != "$3" ]; then falla "$1: expected '$2', got '$3'"; fi
  echo "ok: $1"
}
# A query on one node that first waits for everything the cluster committed before.
en() { # node sql
  "$servers" sql "node$1" -N -B -e "SET SESSION wsrep_sync_wait=1; $2"
}
estado() { "$servers" sql "node$1" -N -B -e "SHOW STATUS LIKE '$2'" | cut -f2; }
reloj=0
desde() { reloj=$(date +%s%N); }
segundos() { # since desde, in seconds with one decimal
  local decimas=$((($(date +%s%N) - reloj) / 100000000))
  echo "$((decimas / 10)).$((decimas % 10))"
}

desde
"$servers" start empty --cluster >/dev/null
echo "started, every node Synced: $(segundos) s"
for n in 1 2 3; do
  igual "node$n state" Synced "$(estado $n wsrep_local_state_comment)"
  igual "node$n cluster size" 3 "$(estado $n wsrep_cluster_size)"
done

# Galera replicates InnoDB only and needs a primary key on every table; the nodes
# refuse anything else, so the schema and its changes loaded at all.
tablas=$(cat "$top/db/central-schema.sql" "$top"/db/migraciones/central-*.sql | grep -c "^CREATE TABLE")
igual "central tables, each InnoDB with a primary key" "$tablas $tablas" "$(en 1 "
  SELECT count(*), sum(t.engine='InnoDB' AND EXISTS (SELECT 1 FROM information_schema.table_constraints c
    WHERE c.table_schema=t.table_schema AND c.table_name=t.table_name AND c.constraint_type='PRIMARY KEY'))
  FROM information_schema.tables t WHERE t.table_schema=DATABASE() AND t.table_type='BASE TABLE'" | tr '\t' ' ')"
"$servers" reset demo --cluster >/dev/null
igual "the demo data on node 3" "11 26 2 5" \
  "$(en 3 "SELECT (SELECT count(*) FROM mae_clientes), (SELECT count(*) FROM mae_productos),
                  (SELECT count(*) FROM nve_nota_venta), (SELECT count(*) FROM nve_nota_venta_mov)" | tr '\t' ' ')"

# Written on one node, read on the others; lines inserted on every node at once, as
# the send inserts them (without their number), each get a number of their own.
en 2 "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (100,'ESCRITO EN EL NODO 2')"
for n in 1 3; do
  igual "node$n reads what node 2 wrote" "ESCRITO EN EL NODO 2" \
    "$(en $n "SELECT cli_nombre FROM mae_clientes WHERE cli_id=100")"
done
for n in 1 2 3; do
  en $n "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,nvm_cantidad,wst_id) VALUES (50,1001,$n,9)" &
done
wait
igual "lines from three nodes, three numbers" "3 3" \
  "$(en 1 "SELECT count(*), count(DISTINCT nvm_id) FROM nve_nota_venta_mov WHERE nve_id=50" | tr '\t' ' ')"

# The refresh from the cluster: workstation 4 of 3 addresses begins at the second
# (127.0.0.3), which is set out of step with the others, so it reads from the third.
cp "$top/Extras/BackUP/Actualiza.bat" "$caja/"
"$servers" sql local -e "REPLACE INTO sys_parametros (par_id,par_valor) VALUES
  (200,'127.0.0.2,127.0.0.3,127.0.0.4'),(300,'4'),(204,'$CORVELLA_RUN/bodega.clave')"
"$servers" sql node2 -e "SET GLOBAL wsrep_desync=ON"
# What it says, the steps and the tables it announces as it goes left out.
recibido=$("$servers" exec sh "$caja/Actualiza.bat" | grep -v "^PASO \|^TABLAS QUE CAMBIARON")
"$servers" sql node2 -e "SET GLOBAL wsrep_desync=OFF"
igual "the refresh passes over a node out of step" \
  "AVISO: NO SE PUDO LEER EL SERVIDOR CENTRAL 127.0.0.3: NODO NO SINCRONIZADO CON SU CLUSTER (Donor/Desynced)
DATOS ACTUALIZADOS DESDE 127.0.0.4: 12 CLIENTES, 26 PRODUCTOS" "$recibido"

# One node killed: the other two keep the cluster and take writes.
desde
"$servers" node kill 3 >/dev/null
for _ in $(seq 1 150); do
  [ "$(estado 1 wsrep_cluster_size)" = 2 ] && break
  sleep 0.2
done
igual "cluster size without node 3" 2 "$(estado 1 wsrep_cluster_size)"
echo "node 3 killed, the others on their own: $(segundos) s"
en 1 "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (101,'SIN EL NODO 3, EN EL 1')"
en 2 "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (102,'SIN EL NODO 3, EN EL 2')"
igual "node 2 reads node 1's write" 1 "$(en 2 "SELECT count(*) FROM mae_clientes WHERE cli_id=101")"
igual "node 1 reads node 2's write" 1 "$(en 1 "SELECT count(*) FROM mae_clientes WHERE cli_id=102")"
# Workstation 5 begins at the third address, now gone.
"$servers" sql local -e "UPDATE sys_parametros SET par_valor='5' WHERE par_id=300"
recibido=$("$servers" exec sh "$caja/Actualiza.bat" | grep -v "^PASO \|^TABLAS QUE CAMBIARON")
case "$recibido" in
  "AVISO: NO SE PUDO LEER EL SERVIDOR CENTRAL 127.0.0.4: ERROR 2002 (HY000): Can't connect to server on '127.0.0.4'"*"
DATOS ACTUALIZADOS DESDE 127.0.0.2: 14 CLIENTES, 26 PRODUCTOS") echo "ok: the refresh passes over a node that is gone" ;;
  *) falla "the refresh with node 3 gone said: $recibido" ;;
esac

# Started again, node 3 rejoins by a full state transfer and has what it missed.
desde
"$servers" node start 3 >/dev/null
echo "node 3 rejoined after kill -9: $(segundos) s"
igual "node3 state" Synced "$(estado 3 wsrep_local_state_comment)"
igual "cluster size with node 3 back" 3 "$(estado 1 wsrep_cluster_size)"
igual "node 3 has the writes it missed" 2 "$(en 3 "SELECT count(*) FROM mae_clientes WHERE cli_id IN (101,102)")"

# Stopped cleanly, a node rejoins by an incremental transfer.
"$servers" node stop 2 >/dev/null
en 1 "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (103,'SIN EL NODO 2')"
desde
"$servers" node start 2 >/dev/null
echo "node 2 rejoined after a clean stop: $(segundos) s"
igual "node 2 has the write it missed" 1 "$(en 2 "SELECT count(*) FROM mae_clientes WHERE cli_id=103")"
igual "cluster size with node 2 back" 3 "$(estado 2 wsrep_cluster_size)"

"$servers" stop >/dev/null
if pgrep -f "$CORVELLA_RUN/" >/dev/null; then falla "a server is left after the stop"; fi
echo "ok: every node stopped"
