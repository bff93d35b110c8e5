# Sourced by the real-window tests: empties both test databases and loads the demo
# data, as the servers' administrator (scripts/servers.sh sql); the workstation's
# parameter 204 names its key at the warehouse, which the servers made.
#   cargar_demo TOP
demo_base_local=db_nota_venta_kelt
demo_base_central=db_kelt_bodega
_servidores=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/servers.sh
_cliente() { # local|central [client options...]
  "$_servidores" sql "$@"
}
cargar_demo() {
  local top=$1 lado base tablas
  for lado in local central; do
    if [ $lado = local ]; then base=$demo_base_local; else base=$demo_base_central; fi
    tablas=$(_cliente $lado -N -e "SELECT table_name FROM information_schema.tables
                                   WHERE table_schema=DATABASE() AND table_type='BASE TABLE'")
    { echo "SET FOREIGN_KEY_CHECKS=0;"
      for t in $tablas; do echo "DELETE FROM $t;"; done
      echo "SET FOREIGN_KEY_CHECKS=1;"
      # The rows the schema's changes bring (profiles, options, descriptions) come back.
      for cambio in "$top"/db/migraciones/$lado-*.sql; do [ -e "$cambio" ] && cat "$cambio"; done
      [ $lado = central ] || cat "$top/db/local-pantallas.sql"
      cat "$top/db/$lado-demo.sql"
      [ $lado = central ] ||
        echo "INSERT INTO sys_parametros (par_id,par_valor) VALUES (204,'$CORVELLA_RUN/bodega.clave');"
    } | _cliente $lado
  done
}
# A value from the workstation (local) or the central database.
consulta_local() { _cliente local -N -e "$1"; }
consulta_central() { _cliente central -N -e "$1"; }
# A key file ("usuario=" and "clave=" lines) as an option file of the mariadb client.
opciones_de_clave() { # key-file
  echo "[client]"
  sed -n 's/^usuario=/user=/p; s/^clave=/password=/p' "$1"
}
