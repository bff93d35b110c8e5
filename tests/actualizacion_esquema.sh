#!/usr/bin/env bash
# An upgrade that loses nothing, on servers of this test's own: a workstation and a
# warehouse set up with the schema and demo data of the release before the schema's
# first change (taken from this repository's history), with a day's work on top —
# notes being edited, sent, annulled here and waiting, annulled; a new customer not yet
# sent — are brought up by "corvella-admin actualizar" (and --central).  Every row of
# every table is still there with the same values; the users have the profiles their
# super-user mark meant; the notes, the annulment and the new customer still send; the
# backup taken first restores the database as it was; a database newer than the
# program is refused.
#   actualizacion_esquema.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: actualizacion_esquema.sh BUILD_DIR}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/servidores_propios.sh" esquema
source "$top/tests/esquema_anterior.sh"
admin=$build/bin/corvella-admin
en() { "$servers" exec "$@"; }
falla=0
igual() { # what expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected '$2', found '$3'" >&2
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20 >&2 || true
    falla=1
  else
    echo "  ok: $1"
  fi
}

bases_anteriores

# Every table's rows, column by column, as the old schema had them.
foto() { # local|central database
  local t columnas
  for t in $(cliente "$1" -N -B -e "SELECT table_name FROM information_schema.tables
                                   WHERE table_schema='$2' ORDER BY table_name"); do
    columnas=$(cliente "$1" -N -B -e "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position)
                                     FROM information_schema.columns
                                     WHERE table_schema='$2' AND table_name='$t'")
    echo "== $t"
    cliente "$1" "$2" -N -B -e "SELECT $columnas FROM $t ORDER BY $columnas"
  done
}
foto_antigua() { # local|central database: the old tables' rows with the old columns only
  local linea t=
  while IFS= read -r linea; do
    case "$linea" in
      "== "*)
        t=${linea#== }
        echo "$linea"
        cliente "$1" "$2" -N -B -e "SELECT ${columnas[$1.$t]} FROM $t ORDER BY ${columnas[$1.$t]}" ;;
    esac
  done <<<"$3"
}
declare -A columnas
for par in "local db_nota_venta_kelt" "central db_kelt_bodega"; do
  set -- $par
  for t in $(cliente "$1" -N -B -e "SELECT table_name FROM information_schema.tables
                                   WHERE table_schema='$2'"); do
    columnas[$1.$t]=$(cliente "$1" -N -B -e "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position)
                                          FROM information_schema.columns
                                          WHERE table_schema='$2' AND table_name='$t'")
  done
done
antes_local=$(foto local db_nota_venta_kelt)
antes_central=$(foto central db_kelt_bodega)

echo "corvella-admin actualizar, on the workstation and at the warehouse"
salida=$(en "$admin" actualizar --socket "$CORVELLA_RUN/local/mysqld.sock" \
           --respaldos "$caja/respaldos" --configuracion "$caja/etc" 2>&1) || { echo "$salida" >&2; falla=1; }
printf '%s\n' "$salida" | sed 's/^/    | /'
en_local=$salida
salida=$(en "$admin" actualizar --central --socket "$CORVELLA_RUN/central/mysqld.sock" \
           --respaldos "$caja/respaldos" 2>&1) || { echo "$salida" >&2; falla=1; }
printf '%s\n' "$salida" | sed 's/^/    | /'
# Rows of the old tables that are gone or changed (an upgrade may add rows: the
# administration's descriptions).
perdidas() { comm -23 <(printf '%s\n' "$1" | LC_ALL=C sort) <(printf '%s\n' "$2" | LC_ALL=C sort); }
igual "the workstation's rows, every table, every value" "" \
  "$(perdidas "$antes_local" "$(foto_antigua local db_nota_venta_kelt "$antes_local")")"
igual "the warehouse's rows, every table, every value" "" \
  "$(perdidas "$antes_central" "$(foto_antigua central db_kelt_bodega "$antes_central")")"
# A change may bring what the workstations use: the upgrade gives their roles its rights.
igual "the workstations' roles, as this version needs them" "corvella_anular_nota
corvella_recargar_tablas
corvella_reservar_nota" "$(cliente central -N -B -e "SHOW GRANTS FOR corvella_estacion_propia" |
                              grep -o 'PROCEDURE `db_kelt_bodega`.`[a-z_]*`' | cut -d'`' -f4 | sort)"
igual "rows compared" "yes" "$([ "$(wc -l <<<"$antes_local")" -gt 150 ] && echo yes || echo no)"
igual "the users' profiles" "bodega 1
cdiaz 2
jperez 1
mrojas 1" "$(cliente local db_nota_venta_kelt -N -B -e "SELECT CONCAT(usu_nusuario,' ',per_id)
                                                         FROM mae_usuarios ORDER BY 1")"
# shellcheck disable=SC2046  # three numbers
programa=$(printf '%03d%03d%03d' $(sed -n 's/^project(Corvella VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3/p' \
             "$top/CMakeLists.txt"))
igual "parameter 100, the program's version" "$programa" \
  "$(cliente local db_nota_venta_kelt -N -B -e "SELECT par_valor FROM sys_parametros WHERE par_id=100")"
respaldo=$(ls "$caja"/respaldos/db_nota_venta_kelt-*-esquema1.sql)
igual "the backup is its owner's alone" "600" "$(stat -c %a "$respaldo")"
en_central=$salida
echo "the workstation moved to a key of its own; the warehouse says who still uses the shared account"
igual "said" "CUENTA ANTERIOR vantrel_db RETIRADA" \
  "$(grep -o 'CUENTA ANTERIOR vantrel_db RETIRADA' <<<"$en_local")"
igual "the program's account, from this machine only, on its database only" \
  "corvella_local@127.0.0.1 corvella_local@localhost" \
  "$(cliente local -N -B -e "SELECT GROUP_CONCAT(CONCAT(user,'@',host) ORDER BY host SEPARATOR ' ')
                             FROM mysql.user WHERE user IN ('corvella_local','vantrel_db')")"
igual "its key, readable by root and the group corvella alone" "640 root corvella corvella_local 32" \
  "$(stat -c '%a %U %G' "$caja/etc/base.clave") $(sed -n 's/^usuario=//p' "$caja/etc/base.clave") $(sed -n 's/^clave=//p' "$caja/etc/base.clave" | tr -cd 'A-Za-z0-9' | wc -c)"
clave_local=$(sed -n 's/^clave=//p' "$caja/etc/base.clave")
igual "the old shared password refused by the workstation's database" "refused" \
  "$(en mariadb --no-defaults --protocol=TCP -h127.0.0.1 -uvantrel_db -pqorvant583 -e 'SELECT 1' \
       db_nota_venta_kelt >/dev/null 2>&1 && echo accepted || echo refused)"
igual "the warehouse, whose shared account is still there, says who used it lately" \
  "CUENTA COMUN vantrel_db EN LOS ULTIMOS 30 DIAS" \
  "$(grep -o 'CUENTA COMUN vantrel_db EN LOS ULTIMOS 30 DIAS' <<<"$en_central")"
salida=$(en "$admin" actualizar --socket "$CORVELLA_RUN/local/mysqld.sock" \
           --respaldos "$caja/respaldos" --configuracion "$caja/etc" 2>&1) || falla=1
igual "run again: up to date, nothing copied" "1" "$(ls "$caja"/respaldos/db_nota_venta_kelt-* | wc -l)"
igual "run again: the same key" "$clave_local" "$(sed -n 's/^clave=//p' "$caja/etc/base.clave")"

echo "the notes, the annulment and the new customer still send, with the workstation's own keys"
mkdir -p "$caja/claves"
en "$admin" central estacion 3 --direcciones 127.0.0.2 --salida "$caja/claves/estacion-3.corvella" \
  --socket "$CORVELLA_RUN/central/mysqld.sock" >/dev/null || falla=1
salida=$(echo | en env ODBCINI="$caja/odbc-estacion.ini" CORVELLA_CLAVE_LOCAL="$caja/etc/base.clave" \
           CORVELLA_CLAVES="$caja/claves" "$build/bin/estacion_envio" 3 \
           db_nota_venta_kelt 127.0.0.2 2>&1) || falla=1
igual "sent" "ENVIADO" "$(grep -o '^ENVIADO' <<<"$salida" || echo "$salida")"
igual "at the warehouse" "1 NU
3 PF
4 PF
5 PF
6 PF" "$(cliente central db_kelt_bodega -N -B -e "SELECT CONCAT(nve_id,' ',nve_estado)
                                                  FROM nve_nota_venta WHERE wst_id=3 ORDER BY 1")"
igual "the new customer at the warehouse" "FERRETERÍA O'HIGGINS Ñ 3 50" \
  "$(cliente central db_kelt_bodega -N -B -e "SELECT CONCAT(cli_nombre,' ',wst_origen,' ',cli_id_origen)
                                               FROM mae_clientes WHERE wst_origen IS NOT NULL")"

echo "the backup restores the workstation as it was before the upgrade, as the README says"
# A table the old schema did not have, with rows: the restore leaves nothing of it.
cliente local db_nota_venta_kelt -e "INSERT INTO nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,wst_id)
                                     VALUES (99,1,1,500,3)"
cliente local <"$respaldo"
igual "the restored rows" "$antes_local" "$(foto local db_nota_venta_kelt)"

echo "a database newer than the program is refused, and left as it is"
cliente central db_kelt_bodega -e "INSERT INTO sys_esquema VALUES (99,'de una version futura',NOW())"
estado=0
salida=$(en "$admin" actualizar --central --socket "$CORVELLA_RUN/central/mysqld.sock" \
           --respaldos "$caja/respaldos" 2>&1) || estado=$?
igual "refused" "1" "$estado"
igual "why" "1" "$(grep -c 'TIENE LA VERSION 99 DEL ESQUEMA, MAS NUEVA QUE' <<<"$salida" || true)"
exit $falla
