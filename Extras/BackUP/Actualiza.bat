#!/bin/sh
# Actualiza.bat - refreshes this workstation's master data (customers, products and
# price lists) from the central warehouse database.  "Recepción datos" starts it;
# it can also be run by hand.  The central address is parameter 200 of the
# workstation database.  The local tables are replaced in one transaction: either
# all of them take the central contents or none changes.
set -eu

USUARIO=vantrel_db
CLAVE=qorvant583
BASE_LOCAL=db_nota_venta_kelt
BASE_CENTRAL=db_kelt_bodega
TABLAS="mae_clientes mae_productos mae_lista_precios mae_lista_precios_mov"
# The log lives beside this file, or in the user's own state folder when the program
# is installed where users cannot write.
REGISTRO="$(dirname "$0")/actualiza.log"
if ! [ -w "$(dirname "$0")" ] && ! [ -w "$REGISTRO" ]; then
  REGISTRO="${XDG_STATE_HOME:-$HOME/.local/state}/corvella/actualiza.log"
  mkdir -p "$(dirname "$REGISTRO")"
fi

anotar() { echo "$(date '+%Y-%m-%d %H:%M:%S') $*" >>"$REGISTRO"; echo "$*"; }

# Every text travels as utf8mb4, the databases' own character set; left to itself a
# client takes the locale's (latin1, or utf8mb3 without room for an emoji).
base_local() {
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h 127.0.0.1 -P 3306 \
    -u"$USUARIO" -p"$CLAVE" "$BASE_LOCAL" "$@"
}

CENTRAL=$(base_local -N -B -e "SELECT par_valor FROM sys_parametros WHERE par_id=200")
if [ -z "$CENTRAL" ]; then
  anotar "ERROR: NO ESTA DEFINIDA LA DIRECCION DEL SERVIDOR CENTRAL (PARAMETRO 200)"
  exit 1
fi
NUEVOS=$(base_local -N -B -e "SELECT count(*) FROM mae_clientes WHERE clv_codigo_barra='NUEVO'")
if [ "$NUEVOS" != 0 ]; then
  anotar "ERROR: HAY CLIENTES NUEVOS SIN ENVIAR; NO SE ACTUALIZA"
  exit 1
fi

DATOS=$(mktemp)
trap 'rm -f "$DATOS"' EXIT
if ! mariadb-dump --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h "$CENTRAL" \
     -P 3306 -u"$USUARIO" -p"$CLAVE" \
     --single-transaction --no-create-info --complete-insert --skip-triggers --skip-add-locks \
     --skip-disable-keys --compact "$BASE_CENTRAL" $TABLAS >"$DATOS.tablas"; then
  rm -f "$DATOS.tablas"
  anotar "ERROR: NO SE PUDO LEER EL SERVIDOR CENTRAL $CENTRAL"
  exit 1
fi
{
  echo "START TRANSACTION;"
  for tabla in $TABLAS; do echo "DELETE FROM $tabla;"; done
  cat "$DATOS.tablas"
  echo "COMMIT;"
} >"$DATOS"
rm -f "$DATOS.tablas"
if ! base_local <"$DATOS"; then
  anotar "ERROR: NO SE PUDO ACTUALIZAR LA BASE LOCAL; QUEDA COMO ESTABA"
  exit 1
fi
anotar "DATOS ACTUALIZADOS DESDE $CENTRAL: $(base_local -N -B -e "SELECT count(*) FROM mae_clientes") CLIENTES, $(base_local -N -B -e "SELECT count(*) FROM mae_productos") PRODUCTOS"
