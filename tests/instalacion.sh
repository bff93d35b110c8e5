#!/usr/bin/env bash
# From a fresh MariaDB to a working warehouse and workstation with corvella-admin
# alone, on servers of this test's own started bare (root alone, no database, no
# account): "central instalar", "central estacion 7", "estacion instalar" with its
# file, each run twice (the second changes nothing); then the installed workstation
# sends a note with its own key, which no process's command line, log or recorded error
# shows; the key taken back, renewed, and the shared account retired.  And what is refused, each with its message and nothing changed: a
# file that is not a workstation's, another workstation's file on a database with
# notes; a warehouse that does not answer leaves the workstation installed, says so,
# and the same command finishes the installation once it answers.
#   instalacion.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: instalacion.sh BUILD_DIR}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/servidores_propios.sh" instalacion
admin=$build/bin/corvella-admin

"$servers" start bare
central=(--socket "$CORVELLA_RUN/central/mysqld.sock")
local_=(--socket "$CORVELLA_RUN/local/mysqld.sock" --configuracion "$caja/etc"
        --respaldos "$caja/respaldos")
en() { "$servers" exec "$@"; }
sql() { # local|central statements: as the server's administrator, through its socket
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$CORVELLA_RUN/$1/mysqld.sock" \
    -uroot -N -B -e "$2"
}
# The central schema's version this program brings.
esquema=$(ls "$top"/db/migraciones/central-*.sql | sed 's/.*central-0*\([0-9]*\)-.*/\1/' | sort -n | tail -n 1)
falla=0
igual() { # what expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected '$2', found '$3'" >&2
    falla=1
  else
    echo "  ok: $1"
  fi
}
contiene() { # what text output
  if grep -qF -- "$2" <<<"$3"; then echo "  ok: $1"; else
    echo "FAIL $1: '$2' not in:" >&2
    echo "$3" >&2
    falla=1
  fi
}
corre() { # expected-status command... : the output, status checked
  local esperado=$1 estado=0 salida
  shift
  salida=$("$@" 2>&1) || estado=$?
  if [ "$estado" != "$esperado" ]; then
    echo "FAIL '$*': status $estado, expected $esperado" >&2
    echo "$salida" >&2
    falla=1
  fi
  printf '%s\n' "$salida"
}

echo "central instalar, twice"
salida=$(corre 0 en "$admin" central instalar "${central[@]}")
contiene "the central schema made" "db_kelt_bodega: CAMBIO 2 APLICADO" "$salida"
contiene "the shared account, for workstations not moved yet" \
  "CUENTA COMUN DE LAS ESTACIONES SIN CLAVE PROPIA: vantrel_db" "$salida"
antes=$(sql central "SELECT CONCAT(esq_version,' ',esq_fecha) FROM db_kelt_bodega.sys_esquema")
salida=$(corre 0 en "$admin" central instalar "${central[@]}")
contiene "run again: up to date" "db_kelt_bodega: ESQUEMA VERSION $esquema, AL DIA" "$salida"
igual "run again: the schema's record unchanged" "$antes" \
  "$(sql central "SELECT CONCAT(esq_version,' ',esq_fecha) FROM db_kelt_bodega.sys_esquema")"
igual "the account's role" "corvella_estacion" \
  "$(sql central "SELECT default_role FROM mysql.user WHERE user='vantrel_db'")"
# The warehouse's master data, as a company has it.
mariadb --no-defaults --default-character-set=utf8mb4 --socket="$CORVELLA_RUN/central/mysqld.sock" \
  -uroot db_kelt_bodega <"$top/db/central-demo.sql"

echo "central estacion 7, twice"
archivo=$caja/estacion-7.corvella
corre 0 en "$admin" central estacion 7 --direcciones 127.0.0.2 --salida "$archivo" "${central[@]}" >/dev/null
igual "the file is its owner's alone" "600" "$(stat -c %a "$archivo")"
igual "the file's values" "estacion=7
direcciones=127.0.0.2
usuario=corvella_estacion_7" "$(grep -E '^(estacion|direcciones|usuario)=' "$archivo")"
clave7=$(sed -n 's/^clave=//p' "$archivo")
igual "a long random key" "32" "$(printf '%s' "$clave7" | tr -cd 'A-Za-z0-9' | wc -c)"
igual "workstation 7's account, with its key's own role" "corvella_estacion_7_clave" \
  "$(sql central "SELECT default_role FROM mysql.user WHERE user='corvella_estacion_7'")"
primero=$(cat "$archivo")
salida=$(corre 1 en "$admin" central estacion 7 --direcciones 127.0.0.2 --salida "$archivo" "${central[@]}")
contiene "run again: refused, the key it has is kept" \
  "LA ESTACION 7 YA TIENE SU CLAVE EN BODEGA: PARA DARLE UNA NUEVA" "$salida"
igual "run again: the same file" "$primero" "$(cat "$archivo")"
igual "registered at the warehouse" "7 127.0.0.2" \
  "$(sql central "SELECT CONCAT(wst_id,' ',est_direcciones) FROM db_kelt_bodega.sys_estaciones")"

echo "refused before anything is made: a file that is not a workstation's"
printf 'estacion=7\nusuario=x\nclave=y\n' >"$caja/malo.corvella"
salida=$(echo "Clave#2026" | corre 1 en "$admin" estacion instalar "$caja/malo.corvella" \
           --supervisor jefa --clave-stdin "${local_[@]}")
contiene "what the file lacks" "NO ES UN ARCHIVO DE ESTACION: FALTA 'direcciones'" "$salida"
igual "no database made" "" "$(sql local "SHOW DATABASES LIKE 'db_nota_venta_kelt'")"

echo "estacion instalar, twice"
salida=$(echo "Clave#2026" | corre 0 en "$admin" estacion instalar "$archivo" --supervisor Jefa \
           --clave-stdin "${local_[@]}")
printf '%s\n' "$salida" | sed 's/^/    | /'
contiene "the first refresh's progress" "PASO 1 DE 3" "$salida"
contiene "the warehouse tried" "BODEGA 127.0.0.2: RESPONDE (ESQUEMA VERSION $esquema)" "$salida"
igual "the key installed for root and the group corvella alone" "640 root corvella" \
  "$(stat -c '%a %U %G' "$caja/etc/bodega.clave")"
igual "the key's file holds the account and nothing else" "usuario=corvella_estacion_7
clave=$clave7" "$(grep -v '^#' "$caja/etc/bodega.clave")"
contiene "the end" "ESTACION 7 LISTA: ENTRE A CORVELLA COMO jefa" "$salida"
igual "the workstation's parameters" "200=127.0.0.2 204=$caja/etc/bodega.clave 300=7" \
  "$(sql local "SELECT GROUP_CONCAT(CONCAT(par_id,'=',par_valor) ORDER BY par_id SEPARATOR ' ')
                FROM db_nota_venta_kelt.sys_parametros WHERE par_id IN (200,204,300)")"
igual "the supervisor" "hash 2 0" \
  "$(sql local "SELECT CONCAT(IF(usu_password LIKE '\$argon2id\$%','hash','texto'),' ',per_id,' ',
                usu_cambiar_clave) FROM db_nota_venta_kelt.mae_usuarios WHERE usu_nusuario='jefa'")"
igual "the customers refreshed" "$(sql central "SELECT COUNT(*) FROM db_kelt_bodega.mae_clientes")" \
  "$(sql local "SELECT COUNT(*) FROM db_nota_venta_kelt.mae_clientes")"
igual "the list of notes described" "1" \
  "$(sql local "SELECT COUNT(*) FROM db_nota_venta_kelt.sys_tabla_parametrica WHERE tpa_id=10")"
hash=$(sql local "SELECT usu_password FROM db_nota_venta_kelt.mae_usuarios WHERE usu_nusuario='jefa'")
salida=$(corre 0 en "$admin" estacion instalar "$archivo" --supervisor jefa "${local_[@]}" </dev/null)
contiene "run again: the supervisor kept" "SUPERVISOR jefa: YA EXISTIA, SE DEJA COMO ESTA" "$salida"
contiene "run again: the schema up to date" "db_nota_venta_kelt: ESQUEMA VERSION" "$salida"
igual "the installation recorded once, by corvella-admin" \
  "corvella-admin|ESTACION INSTALADA|estacion 7|direcciones=127.0.0.2; supervisor=jefa" \
  "$(sql local "SELECT CONCAT_WS('|',LEFT(usu_nusuario,14),aud_accion,aud_objeto,aud_despues)
                FROM db_nota_venta_kelt.sys_auditoria")"
igual "run again: the supervisor's password unchanged" "$hash" \
  "$(sql local "SELECT usu_password FROM db_nota_venta_kelt.mae_usuarios WHERE usu_nusuario='jefa'")"

echo "the supervisor logs in, writes a note and sends it, in a real window"
# The company's salesperson for the supervisor, as its administration gives it.
sql local "INSERT INTO db_nota_venta_kelt.mae_vendedores (ven_id,ven_rut,ven_nombre,zon_id)
             VALUES (1,'13456789-9','JEFA DE VENTAS',1);
           UPDATE db_nota_venta_kelt.mae_usuarios SET ven_id=1 WHERE usu_nusuario='jefa'"
source "$top/tests/x11.sh"
source "$top/tests/recorrido.sh"
shots=$build/capturas/instalacion
titulo="CORVELLA - NOTAS DE VENTA"
paso=0
pid=
al_salir='kill $pid 2>/dev/null || true; terminar_x'
runtime=$caja/runtime
mkdir -p "$runtime"
chmod 700 "$runtime"
iniciar_x "$shots"
en env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  "$build/bin/corvella" >"$shots/instalacion.log" 2>&1 &
pid=$!
iniciar_sesion jefa "Clave#2026"
menu=$(ventana "Menu General")
foto menu
clic "$menu" 92 88 # "Notas de Venta" (a supervisor's menu: five options)
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 137 617 # "Nuevo"
ventana "Notas de ventas" >/dev/null
escribir 1
teclas Return
escribir "primera nota"
teclas Return Return
escribir 1002
teclas Return
escribir 2
teclas Return Return
teclas Return # the focused "Ok" adds the line
foto nota
teclas F4
visor=$(ventana "Visualizador de Notas de Venta")
igual "the note, saved" "1 1 ED" \
  "$(sql local "SELECT CONCAT(nve_id,' ',ven_id,' ',nve_estado) FROM db_nota_venta_kelt.nve_nota_venta")"
clic "$visor" 813 617 # "Retornar"
menu=$(ventana "Menu General")
clic "$menu" 240 88 # "Envío datos"
envio=$(ventana "Envio de datos")
clic "$envio" 20 102 # the tick of the note
# Every process's command line, read over and over while the note travels.
vigilar() { while :; do ps -eo args >>"$caja/procesos"; done; }
vigilar & vigia=$!
clic "$envio" 962 536 # "Envio"
mensaje envio
kill $vigia; wait $vigia 2>/dev/null || true
igual "at the warehouse, with its line" "7 1 PF 1" \
  "$(sql central "SELECT CONCAT(wst_id,' ',nve_id,' ',nve_estado,' ',
                  (SELECT COUNT(*) FROM db_kelt_bodega.nve_nota_venta_mov m
                   WHERE m.nve_id=n.nve_id AND m.wst_id=n.wst_id))
                  FROM db_kelt_bodega.nve_nota_venta n WHERE wst_id=7")"
igual "sent with its own key, reserved by the warehouse from its lines" "corvella_estacion_7 B" \
  "$(sql central "SELECT CONCAT(nve_cuenta,' ',nve_reserva) FROM db_kelt_bodega.nve_nota_venta WHERE wst_id=7")"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
pid=
sin_informes "$shots/instalacion.log"

actualiza=$build/bin/Extras/BackUP/Actualiza.bat
refresco() { # expected-status: a refresh as "Recepción datos" runs it, the processes watched
  vigilar & vigia=$!
  corre "$1" en "$actualiza"
  kill $vigia; wait $vigia 2>/dev/null || true
}
echo "the key on no command line and in no log, during a send and a refresh"
refresco 0 >/dev/null
igual "the processes were watched" "yes" \
  "$(grep -q 'mariadb --defaults-file=' "$caja/procesos" && echo yes)"
igual "the key in no process's command line" "" "$(grep -F -- "$clave7" "$caja/procesos")"
igual "the key in no log" "" \
  "$(grep -rlF -- "$clave7" "$build/bin/Extras/BackUP/actualiza.log" "$shots" 2>/dev/null)"
igual "the key in no error recorded" "0" \
  "$(sql local "SELECT COUNT(*) FROM db_nota_venta_kelt.sys_error WHERE err_descripcion LIKE '%$clave7%'")"

echo "the key taken back: refused at once; a renewed key works, the old one does not"
salida=$(corre 0 en "$admin" central revocar 7 "${central[@]}")
contiene "said" "CLAVE DE LA ESTACION 7 REVOCADA" "$salida"
salida=$(refresco 1)
contiene "the refresh says why" "ESTA ESTACION NO ESTA AUTORIZADA EN BODEGA" "$salida"
salida=$(corre 0 en "$admin" central estacion 7 --renovar --direcciones 127.0.0.2 \
           --salida "$caja/estacion-7-nueva.corvella" "${central[@]}")
contiene "renewed" "ESTACION 7 CON CLAVE RENOVADA" "$salida"
archivo=$caja/estacion-7-nueva.corvella
viejo=$caja/vieja.cnf
printf '[client]\nuser=corvella_estacion_7\npassword=%s\n' "$clave7" >"$viejo"
salida=$(corre 1 en mariadb --defaults-file="$viejo" --protocol=TCP -h 127.0.0.2 db_kelt_bodega -e "SELECT 1")
contiene "the old key refused" "ERROR 1045" "$salida"
corre 0 en "$admin" estacion instalar "$caja/estacion-7-nueva.corvella" --supervisor jefa \
  "${local_[@]}" </dev/null >/dev/null
refresco 0 >/dev/null
igual "recorded at the warehouse: when, which workstation, by whom" \
  "7 CLAVE NUEVA corvella-admin
7 CLAVE REVOCADA corvella-admin
7 CLAVE RENOVADA corvella-admin" \
  "$(sql central "SELECT CONCAT_WS(' ',wst_id,reg_accion,LEFT(reg_por,14)) FROM db_kelt_bodega.sys_estaciones_registro
                  WHERE reg_fecha>NOW()-INTERVAL 1 HOUR ORDER BY reg_id")"

echo "the shared account retired: gone for good, the workstation with its own key goes on"
salida=$(corre 0 en "$admin" central instalar --sin-cuenta-comun "${central[@]}")
contiene "said" "CUENTA COMUN vantrel_db RETIRADA" "$salida"
igual "the shared account gone" "0" "$(sql central "SELECT COUNT(*) FROM mysql.user WHERE user='vantrel_db'")"
salida=$(corre 0 en "$admin" central instalar "${central[@]}")
contiene "not made again" "CUENTA COMUN vantrel_db: RETIRADA, NO SE VUELVE A CREAR" "$salida"
refresco 0 >/dev/null

echo "refused: another workstation's file on this database with its notes"
corre 0 en "$admin" central estacion 8 --direcciones 127.0.0.2 --salida "$caja/estacion-8.corvella" \
  "${central[@]}" >/dev/null
salida=$(echo "Clave#2026" | corre 1 en "$admin" estacion instalar "$caja/estacion-8.corvella" \
           --supervisor otro --clave-stdin "${local_[@]}")
contiene "why" "ESTA BASE DE DATOS ES DE LA ESTACION 7 Y TIENE 1 NOTAS DE VENTA: NO SE INSTALA EN ELLA LA ESTACION 8" "$salida"
igual "the workstation's number kept" "7" \
  "$(sql local "SELECT par_valor FROM db_nota_venta_kelt.sys_parametros WHERE par_id=300")"

echo "a warehouse that does not answer: said, and the same command finishes later"
sed 's/^direcciones=.*/direcciones=127.0.0.9/' "$archivo" >"$caja/lejos.corvella"
chmod 600 "$caja/lejos.corvella"
salida=$(corre 1 en "$admin" estacion instalar "$caja/lejos.corvella" --supervisor jefa "${local_[@]}" </dev/null)
contiene "the address that does not answer" "BODEGA 127.0.0.9: NO RESPONDE" "$salida"
contiene "what to do" "VUELVA A EJECUTAR ESTE MISMO COMANDO CUANDO LA BODEGA RESPONDA" "$salida"
corre 0 en "$admin" estacion instalar "$archivo" --supervisor jefa "${local_[@]}" </dev/null >/dev/null
igual "the warehouse's address back" "127.0.0.2" \
  "$(sql local "SELECT par_valor FROM db_nota_venta_kelt.sys_parametros WHERE par_id=200")"

exit $falla
