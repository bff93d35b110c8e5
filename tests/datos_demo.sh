# Sourced by the real-window tests: empties both test databases and loads the demo
# data, through the program's own database user.
#   cargar_demo TOP
demo_usuario=vantrel_db
demo_clave=qorvant583
demo_base_local=db_nota_venta_kelt
demo_base_central=db_kelt_bodega
_cliente() { # host database [client options...]
  local host=$1 base=$2
  shift 2
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h"$host" -u"$demo_usuario" \
    -p"$demo_clave" "$@" "$base"
}
cargar_demo() {
  local top=$1 lado host base tablas
  for lado in local central; do
    if [ $lado = local ]; then host=127.0.0.1 base=$demo_base_local; else host=127.0.0.2 base=$demo_base_central; fi
    tablas=$(_cliente $host $base -N -e "SELECT table_name FROM information_schema.tables
                                         WHERE table_schema=DATABASE() AND table_type='BASE TABLE'")
    { echo "SET FOREIGN_KEY_CHECKS=0;"
      for t in $tablas; do echo "DELETE FROM $t;"; done
      echo "SET FOREIGN_KEY_CHECKS=1;"
      # The rows the schema's changes bring (profiles, options, descriptions) come back.
      for cambio in "$top"/db/migraciones/$lado-*.sql; do [ -e "$cambio" ] && cat "$cambio"; done
      [ $lado = central ] || cat "$top/db/local-pantallas.sql"
      cat "$top/db/$lado-demo.sql"; } | _cliente $host $base
  done
}
# A value from the workstation (local) or the central database.
consulta_local() { _cliente 127.0.0.1 "$demo_base_local" -N -e "$1"; }
consulta_central() { _cliente 127.0.0.2 "$demo_base_central" -N -e "$1"; }
