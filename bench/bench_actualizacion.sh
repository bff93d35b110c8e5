#!/usr/bin/env bash
# The refresh ("Recepción datos", Extras/BackUP/Actualiza.bat) at company scale: the
# warehouse with 50,000 products, 100,000 customers and 20 price lists of 50,000
# prices; the first load (every table copied) beside mariadb-dump piped into mariadb
# for the same tables in one transaction, turn about; then a refresh in which nothing
# changed, beside the full one.  Run inside the servers' namespace (scripts/bench.sh),
# on the demo databases; prints rows of the results table, and the phases of the last
# full refresh on its error output.
#   bench_actualizacion.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: bench_actualizacion.sh BUILD_DIR [ROUNDS]}
rondas=${2:-3}
script=$build/bin/Extras/BackUP/Actualiza.bat
tablas="mae_clientes mae_productos mae_lista_precios mae_lista_precios_mov"
# The servers' accounts, from the key files scripts/servers.sh made.
llave() { # address usuario|clave
  local archivo=$CORVELLA_RUN/bodega.clave
  [ "$1" != 127.0.0.1 ] || archivo=$CORVELLA_RUN/base.clave
  sed -n "s/^$2=//p" "$archivo"
}
cliente() { # address database [args...]
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h "$1" \
    -u"$(llave "$1" usuario)" -p"$(llave "$1" clave)" "$2" "${@:3}"
}

echo "Loading the warehouse at scale..." >&2
cliente 127.0.0.2 db_kelt_bodega <"$(dirname "${BASH_SOURCE[0]}")/escala-bodega.sql"
filas=$(cliente 127.0.0.2 db_kelt_bodega -N -B -e "SELECT (SELECT COUNT(*) FROM mae_clientes)+
  (SELECT COUNT(*) FROM mae_productos)+(SELECT COUNT(*) FROM mae_lista_precios)+
  (SELECT COUNT(*) FROM mae_lista_precios_mov)")
# No customer waits to be sent: the refresh would refuse.
cliente 127.0.0.1 db_nota_venta_kelt -e "UPDATE mae_clientes SET clv_codigo_barra='' WHERE clv_codigo_barra='NUEVO'"

# Seconds and the largest resident size (MB) among the processes of one run.
medir() { # command...
  /usr/bin/time -f '%e %M' -o "$tmp/tiempo" "$@" >"$tmp/salida" 2>&1 || {
    echo "failed: $*" >&2
    tail -n 20 "$tmp/salida" >&2
    exit 1
  }
  awk '{printf "%.2f %.0f\n", $1, $2 / 1024}' "$tmp/tiempo"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copia=$(printf "DELETE FROM %s; " $tablas)
base() { # the same tables, mariadb-dump piped into mariadb in one transaction
  { echo "START TRANSACTION; $copia"
    mariadb-dump --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h 127.0.0.2 \
      -u"$(llave 127.0.0.2 usuario)" -p"$(llave 127.0.0.2 clave)" --single-transaction --no-create-info --complete-insert \
      --skip-triggers --skip-add-locks --skip-disable-keys --compact db_kelt_bodega $tablas
    echo "COMMIT;"; } | cliente 127.0.0.1 db_nota_venta_kelt
}
completa() { # a refresh that copies every table
  cliente 127.0.0.1 db_nota_venta_kelt -e "DELETE FROM sys_actualizacion"
  sh "$script"
}
mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
corvella=() baseline=() mem_c=() mem_b=()
for ronda in $(seq 0 "$rondas"); do
  read -r t m < <(medir bash -c "$(declare -f cliente completa); script='$script'; completa")
  read -r tb mb < <(medir bash -c "$(declare -f cliente base); tablas='$tablas'; copia='$copia'; base")
  [ "$ronda" -eq 0 ] && continue # the warm-up round
  corvella+=("$t") baseline+=("$tb") mem_c+=("$m") mem_b+=("$mb")
done
cp "$tmp/salida" "$tmp/ultima"
igual=$(cliente 127.0.0.1 db_nota_venta_kelt -N -B -e "SELECT COUNT(*) FROM mae_lista_precios_mov")
[ "$igual" = 1000000 ] || { echo "the refresh loaded $igual prices, not 1000000" >&2; exit 1; }
sin=()
for ronda in $(seq 1 "$rondas"); do
  read -r t _ < <(medir sh "$script")
  grep -q "NO SE COPIO NINGUNA TABLA" "$tmp/salida" || { echo "a table was copied again" >&2; exit 1; }
  sin+=("$t")
done
tc=$(printf '%s\n' "${corvella[@]}" | mediana)
tb=$(printf '%s\n' "${baseline[@]}" | mediana)
ts=$(printf '%s\n' "${sin[@]}" | mediana)
mc=$(printf '%s\n' "${mem_c[@]}" | sort -n | tail -n 1)
mb=$(printf '%s\n' "${mem_b[@]}" | sort -n | tail -n 1)
razon() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f×", a / b}'; }
printf '| Refresh, every table copied (%s rows) | %s s | %s MB | mariadb-dump piped into mariadb, the same tables in one transaction | %s s | %s MB | %s | ≤ 1.2× |\n' \
  "$(printf "%'d" "$filas")" "$tc" "$mc" "$tb" "$mb" "$(razon "$tc" "$tb")"
printf '| Refresh with nothing changed | %s s | | the refresh that copies every table | %s s | | %s | ≤ 0.1× |\n' \
  "$ts" "$tc" "$(razon "$ts" "$tc")"
# Where the time goes: one more full refresh, each line of its output with the seconds
# since it started.
echo "A full refresh, step by step (seconds since its start):" >&2
cliente 127.0.0.1 db_nota_venta_kelt -e "DELETE FROM sys_actualizacion"
inicio=$(date +%s.%N)
sh "$script" 2>&1 | while IFS= read -r linea; do
  awk -v a="$inicio" -v b="$(date +%s.%N)" -v l="$linea" 'BEGIN {printf "%7.1f  %s\n", b - a, l}'
done >&2
