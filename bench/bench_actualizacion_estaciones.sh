#!/usr/bin/env bash
# Fifty workstations refreshing at once from the three-node cluster filled at company
# scale (bench/escala-bodega.sql): each its own database on the workstation server (its
# number, the three addresses) and its own copy of the refresh script, which differs
# from the program's only in its database's name.  Started together; measured: the time
# until the last is done beside one workstation alone, each one's outcome and rows
# (checked against the warehouse), which node each read from, and what the nodes went
# through (their Galera counters over the run).  With CORVELLA_CLAVES each reaches the
# warehouse with its own key, the file estacion-N.corvella of that folder.  Run inside the servers' namespace with
# the cluster started (scripts/bench.sh); prints a row of the results table, the rest on
# its error output.
#   bench_actualizacion_estaciones.sh BUILD_DIR [WORKSTATIONS]
set -euo pipefail
build=${1:?usage: bench_actualizacion_estaciones.sh BUILD_DIR [WORKSTATIONS]}
n=${2:-${CORVELLA_ESTACIONES:-50}}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
script=$build/bin/Extras/BackUP/Actualiza.bat
nodos="127.0.0.2 127.0.0.3 127.0.0.4"
# The servers' accounts, from the key files scripts/servers.sh made.
llave() { # address usuario|clave
  local archivo=$CORVELLA_RUN/bodega.clave
  [ "$1" != 127.0.0.1 ] || archivo=$CORVELLA_RUN/base.clave
  sed -n "s/^$2=//p" "$archivo"
}
cliente() { # address [args...]
  local host=$1
  shift
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h "$host" \
    -u"$(llave "$host" usuario)" -p"$(llave "$host" clave)" "$@"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "Loading the warehouse at scale on the cluster..." >&2
cliente 127.0.0.2 db_kelt_bodega <"$top/bench/escala-bodega.sql"
filas() { # address database
  cliente "$1" "$2" -N -B -e "SELECT CONCAT_WS(' ',(SELECT COUNT(*) FROM mae_clientes),
    (SELECT COUNT(*) FROM mae_productos),(SELECT COUNT(*) FROM mae_lista_precios),
    (SELECT COUNT(*) FROM mae_lista_precios_mov))"
}
esperadas=$(filas 127.0.0.2 db_kelt_bodega)
for nodo in $nodos; do # replicated everywhere before anyone reads
  for _ in $(seq 1 600); do [ "$(filas "$nodo" db_kelt_bodega)" = "$esperadas" ] && break; sleep 0.5; done
done

echo "Making $n workstation databases..." >&2
for i in $(seq 1 "$n"); do
  base=estacion_$i
  cliente 127.0.0.1 -e "DROP DATABASE IF EXISTS $base;
    CREATE DATABASE $base CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci"
  cat "$top/db/local-schema.sql" "$top"/db/migraciones/local-*.sql | cliente 127.0.0.1 "$base"
  cliente 127.0.0.1 "$base" -e "INSERT INTO sys_parametros (par_id,par_valor) VALUES
    (200,'127.0.0.2,127.0.0.3,127.0.0.4'),(300,'$i')"
  if [ -n "${CORVELLA_CLAVES:-}" ]; then
    cliente 127.0.0.1 "$base" -e "INSERT INTO sys_parametros (par_id,par_valor) VALUES
      (204,'$CORVELLA_CLAVES/estacion-$i.corvella')"
  fi
  mkdir "$tmp/$i"
  sed "s/^BASE_LOCAL=.*/BASE_LOCAL=$base/" "$script" >"$tmp/$i/Actualiza.bat"
done

contadores() { # the Galera counters of every node, "node name value" a line
  for nodo in $nodos; do
    cliente "$nodo" -N -B -e "SHOW GLOBAL STATUS WHERE Variable_name IN ('Bytes_sent',
      'wsrep_flow_control_paused_ns','wsrep_flow_control_sent','wsrep_local_cert_failures',
      'wsrep_local_bf_aborts','Max_used_connections','Questions')" | sed "s/^/$nodo /"
  done
}
uno() { # workstation: a refresh on its own, its seconds and the largest process
  /usr/bin/time -f '%e %M' -o "$tmp/$1/tiempo" sh "$tmp/$1/Actualiza.bat" >"$tmp/$1/salida" 2>&1
  echo $? >"$tmp/$1/estado"
}

echo "One workstation alone..." >&2
uno 1
solo=$(cut -d' ' -f1 "$tmp/1/tiempo")
cliente 127.0.0.1 estacion_1 -e "DELETE FROM sys_actualizacion; DELETE FROM mae_lista_precios_mov"

echo "$n workstations at once..." >&2
antes=$(contadores)
inicio=$(date +%s.%N)
for i in $(seq 1 "$n"); do uno "$i" & done
wait
fin=$(date +%s.%N)
despues=$(contadores)
todas=$(awk -v a="$inicio" -v b="$fin" 'BEGIN {printf "%.1f", b - a}')

mal=0
for i in $(seq 1 "$n"); do
  if [ "$(cat "$tmp/$i/estado")" != 0 ] || [ "$(filas 127.0.0.1 "estacion_$i")" != "$esperadas" ]; then
    echo "workstation $i: status $(cat "$tmp/$i/estado"), rows $(filas 127.0.0.1 "estacion_$i")" >&2
    tail -n 3 "$tmp/$i/salida" >&2
    mal=$((mal + 1))
  fi
done
mas_lenta=$(cat "$tmp"/*/tiempo | sort -n | tail -n 1 | cut -d' ' -f1)
memoria=$(cat "$tmp"/*/tiempo | awk '{print $2}' | sort -n | tail -n 1)
echo "Where each read from:" >&2
cat "$tmp"/*/salida | sed -n 's/^DATOS ACTUALIZADOS DESDE \([^:]*\):.*/\1/p' | sort | uniq -c >&2
echo "What the nodes went through (over the run):" >&2
join <(printf '%s\n' "$antes" | awk '{print $1"/"$2, $3}' | sort) \
     <(printf '%s\n' "$despues" | awk '{print $1"/"$2, $3}' | sort) |
  awk '{printf "  %-45s %s\n", $1, ($2 ~ /^[0-9]+$/ && $1 !~ /Max_used/) ? $3 - $2 : $3}' >&2
[ "$mal" -eq 0 ] || { echo "$mal workstations did not end with the warehouse's rows" >&2; exit 1; }
printf '| Refresh, %s workstations at once from the three-node cluster (%s rows each)%s | last done after %s s (slowest %s s) | %s MB | one workstation alone | %s s | | %s | |\n' \
  "$n" "$(echo "$esperadas" | awk '{print $1 + $2 + $3 + $4}')" \
  "${CORVELLA_CLAVES:+, each with its own key}" "$todas" "$mas_lenta" \
  "$((memoria / 1024))" "$solo" "$(awk -v a="$todas" -v b="$solo" 'BEGIN {printf "%.1f×", a / b}')"
