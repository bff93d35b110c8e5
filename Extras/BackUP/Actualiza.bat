#!/bin/sh
# Actualiza.bat - refreshes this workstation's master data (customers, products and
# price lists) from the central warehouse database.  "Recepción datos" starts it;
# it can also be run by hand.  The central address is parameter 200 of the
# workstation database.  The local tables are replaced in one transaction: either
# all of them take the central contents or none changes.
#
# Every outcome goes to the log, each failure with its reason, the earliest ones
# included; the script ends with status 0 only when the data was refreshed.
set -u

USUARIO=vantrel_db
CLAVE=qorvant583
BASE_LOCAL=db_nota_venta_kelt
BASE_CENTRAL=db_kelt_bodega
TABLAS="mae_clientes mae_productos mae_lista_precios mae_lista_precios_mov"

# The log lives beside this file, or in the user's own state folder when it cannot
# be written there (the program installed where users cannot write, or a log left
# by another user).
se_puede_anotar() { (: >>"$1") 2>/dev/null; }
case "$0" in
  */*) REGISTRO="${0%/*}/actualiza.log" ;;
  *) REGISTRO=actualiza.log ;;
esac
if ! se_puede_anotar "$REGISTRO"; then
  ESTADO="${XDG_STATE_HOME:-${HOME:+$HOME/.local/state}}"
  if [ -z "$ESTADO" ] || ! mkdir -p "$ESTADO/corvella" 2>/dev/null ||
     ! se_puede_anotar "$ESTADO/corvella/actualiza.log"; then
    echo "ERROR: NO SE PUEDE ESCRIBIR EL REGISTRO EN $REGISTRO NI EN ${ESTADO:-LA CARPETA DEL USUARIO}/corvella/actualiza.log" >&2
    exit 1
  fi
  REGISTRO="$ESTADO/corvella/actualiza.log"
fi

anotar() { echo "$(date '+%Y-%m-%d %H:%M:%S') $*" >>"$REGISTRO"; echo "$*"; }
fallar() { anotar "ERROR: $*"; exit 1; }
trap 'fallar "ACTUALIZACION INTERRUMPIDA"' HUP INT TERM

for programa in mariadb mariadb-dump; do
  command -v "$programa" >/dev/null 2>&1 ||
    fallar "NO SE ENCONTRO EL PROGRAMA $programa (CLIENTE DE MARIADB) EN ESTE EQUIPO"
done

TEMPORAL=$(mktemp -d 2>&1) || fallar "NO SE PUDO CREAR UNA CARPETA TEMPORAL: $TEMPORAL"
trap 'rm -rf "$TEMPORAL"' EXIT
ERRORES="$TEMPORAL/errores"
# What the last client said on failing, on one line.
motivo() { tr -s '\r\n' '  ' <"$ERRORES" | sed 's/ *$//'; }

# Every text travels as utf8mb4, the databases' own character set; left to itself a
# client takes the locale's (latin1, or utf8mb3 without room for an emoji).
base_local() {
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h 127.0.0.1 -P 3306 \
    -u"$USUARIO" -p"$CLAVE" "$BASE_LOCAL" "$@"
}

CENTRAL=$(base_local -N -B -e "SELECT par_valor FROM sys_parametros WHERE par_id=200" 2>"$ERRORES") ||
  fallar "NO SE PUDO LEER LA BASE LOCAL $BASE_LOCAL: $(motivo)"
if [ -z "$CENTRAL" ]; then
  fallar "NO ESTA DEFINIDA LA DIRECCION DEL SERVIDOR CENTRAL (PARAMETRO 200)"
fi
NUEVOS=$(base_local -N -B -e "SELECT count(*) FROM mae_clientes WHERE clv_codigo_barra='NUEVO'" 2>"$ERRORES") ||
  fallar "NO SE PUDO LEER LA BASE LOCAL $BASE_LOCAL: $(motivo)"
if [ "$NUEVOS" != 0 ]; then
  fallar "HAY CLIENTES NUEVOS SIN ENVIAR; NO SE ACTUALIZA"
fi

mariadb-dump --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h "$CENTRAL" -P 3306 -u"$USUARIO" -p"$CLAVE" \
  --single-transaction --no-create-info --complete-insert --skip-triggers --skip-add-locks \
  --skip-disable-keys --compact "$BASE_CENTRAL" $TABLAS >"$TEMPORAL/tablas.sql" 2>"$ERRORES" ||
  fallar "NO SE PUDO LEER EL SERVIDOR CENTRAL $CENTRAL: $(motivo)"
{
  echo "START TRANSACTION;" &&
    for tabla in $TABLAS; do echo "DELETE FROM $tabla;"; done &&
    cat "$TEMPORAL/tablas.sql" &&
    echo "COMMIT;"
} >"$TEMPORAL/datos.sql" 2>"$ERRORES" ||
  fallar "NO SE PUDIERON PREPARAR LOS DATOS RECIBIDOS: $(motivo)"
base_local <"$TEMPORAL/datos.sql" 2>"$ERRORES" ||
  fallar "NO SE PUDO ACTUALIZAR LA BASE LOCAL; QUEDA COMO ESTABA: $(motivo)"

CLIENTES=$(base_local -N -B -e "SELECT count(*) FROM mae_clientes" 2>/dev/null)
PRODUCTOS=$(base_local -N -B -e "SELECT count(*) FROM mae_productos" 2>/dev/null)
anotar "DATOS ACTUALIZADOS DESDE $CENTRAL: ${CLIENTES:-?} CLIENTES, ${PRODUCTOS:-?} PRODUCTOS"
