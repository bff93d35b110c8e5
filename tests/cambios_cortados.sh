#!/usr/bin/env bash
# A change of the schema cut part-way (the server killed, the connection lost, the disk
# full) is finished by the next "corvella-admin actualizar", whatever statement it was
# cut after.  On servers of this test's own, a workstation and a warehouse of the
# release before the schema's first change, with a day's work, are brought up change
# by change as the program does (each file whole through the client), keeping a copy of
# the database before each change.  Then, for every change file the folder holds, from
# the copy just before it: its first k statements (k = 1 .. all but its last, as the
# client sends them), then "corvella-admin actualizar" (--central), which must succeed
# and leave the tables, triggers, procedures, functions, views and rows -- and at the
# warehouse the workstations' roles' rights -- exactly as the upgrade never cut leaves
# them.  The cut changes and the upgrades after them run on servers configured to read
# quotes and backslashes otherwise (ANSI_QUOTES, NO_BACKSLASH_ESCAPES): each change and
# the rights set their own sql_mode, and end the same.
#   cambios_cortados.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: cambios_cortados.sh BUILD_DIR}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/servidores_propios.sh" cortes
source "$top/tests/esquema_anterior.sh"
admin=$build/bin/corvella-admin
falla=0
fallo() { # what [details]
  echo "FAIL $1" >&2
  [ -z "${2:-}" ] || printf '%s\n' "$2" | head -25 | sed 's/^/    | /' >&2
  falla=1
}

bases_anteriores

base_de() { [ "$1" = local ] && echo db_nota_venta_kelt || echo db_kelt_bodega; }
volcar() { # local|central [mariadb-dump options...]: the side's database
  local lado=$1
  shift
  mariadb-dump --no-defaults --default-character-set=utf8mb4 \
    --socket="$CORVELLA_RUN/$lado/mysqld.sock" -uroot --routines --triggers "$@" "$(base_de "$lado")"
}
copiar() { volcar "$1" --databases >"$2"; } # local|central file
volver() { # local|central file: the database as copied
  cliente "$1" -e "DROP DATABASE $(base_de "$1")"
  cliente "$1" <"$2"
}
# The database as it stands, row by row, without what differs from one run to the next
# (the date each change was recorded, the tables' next automatic number).
foto() { # local|central
  volcar "$1" --skip-comments --skip-dump-date --order-by-primary --skip-extended-insert |
    sed -E 's/ AUTO_INCREMENT=[0-9]+//
            /^INSERT INTO `sys_esquema`/s/'\''[0-9]{4}-[0-9: -]+'\''\)/(fecha))/'
  if [ "$1" = central ]; then
    local rol
    for rol in corvella_estacion_propia corvella_estacion; do
      cliente central -N -B -e "SET sql_mode=''; SHOW GRANTS FOR $rol" | sort
    done
  fi
}
actualizar() { # local|central: "corvella-admin actualizar" as its administrator runs it
  local opcion=()
  [ "$1" = local ] || opcion=(--central)
  rm -rf "$caja/respaldos"
  "$servers" exec "$admin" actualizar "${opcion[@]}" --socket "$CORVELLA_RUN/$1/mysqld.sock" \
    --respaldos "$caja/respaldos" 2>&1
}

# The upgrade never cut, and the database before each change with each change's
# statements as the client sends them (its echo, -v: one block between dashed lines
# each; a DELIMITER block's routine is one statement).
declare -A cortes # side -> its change files, in order
for lado in local central; do
  copiar $lado "$caja/$lado-anterior.sql"
  salida=$(actualizar $lado) || fallo "the uncut upgrade of the $lado database" "$salida"
  foto $lado >"$caja/$lado-final"
  volver $lado "$caja/$lado-anterior.sql"
  anterior=1
  for archivo in "$top"/db/migraciones/"$lado"-[0-9]*.sql; do
    nombre=$(basename "$archivo" .sql)
    numero=$((10#$(cut -d- -f2 <<<"$nombre")))
    copiar $lado "$caja/$lado-antes-$numero.sql"
    # From the first schema's version the program runs the first schema again first.
    [ "$anterior" -gt 1 ] || cliente $lado "$(base_de $lado)" <"$top/db/$lado-schema.sql"
    mkdir "$caja/$nombre"
    cliente $lado "$(base_de $lado)" -v <"$archivo" |
      awk -v carpeta="$caja/$nombre" '
        $0 == "--------------" { if (dentro) { dentro = 0; close(f) } else { dentro = 1; f = carpeta "/" ++n }
                                 next }
        dentro { print > f }'
    cortes[$lado]+="$nombre "
    anterior=$numero
  done
done

echo "servers that read double quotes as names and backslashes as themselves"
for lado in local central; do
  cliente $lado -e "SET GLOBAL sql_mode='ANSI_QUOTES,NO_BACKSLASH_ESCAPES,PIPES_AS_CONCAT'"
done

for lado in local central; do
  [ -n "${cortes[$lado]:-}" ] || fallo "no $lado change in db/migraciones"
  for nombre in ${cortes[$lado]}; do
    numero=$((10#$(cut -d- -f2 <<<"$nombre")))
    total=$(find "$caja/$nombre" -type f | wc -l)
    bien=0
    for ((k = 1; k < total; k++)); do
      volver $lado "$caja/$lado-antes-$numero.sql"
      for ((i = 1; i <= k; i++)); do
        cat "$caja/$nombre/$i"
        echo '|corte|'
      done | sed '1i DELIMITER |corte|' | cliente $lado "$(base_de $lado)" ||
        { fallo "$nombre: its first $k statements did not run"; continue; }
      if ! salida=$(actualizar $lado); then
        fallo "$nombre cut after statement $k of $total: corvella-admin actualizar failed" "$salida"
      elif ! diferencia=$(diff "$caja/$lado-final" <(foto $lado)); then
        fallo "$nombre cut after statement $k of $total: not what the uncut upgrade leaves" \
          "$diferencia"
      else
        bien=$((bien + 1))
      fi
    done
    echo "  $nombre: cut after each of its first $((total - 1)) statements, $bien finished whole"
  done
done
exit $falla
