#!/usr/bin/env bash
# From a fresh MariaDB to a working warehouse and workstation with corvella-admin
# alone, on servers of this test's own started bare (root alone, no database, no
# account): "central instalar", "central estacion 7", "estacion instalar" with its
# file, each run twice (the second changes nothing); then the installed workstation
# sends a note with its own key, which no process's command line, log or recorded error
# shows; the workstation's own database reached with a random key of its own, which an
# ordinary user of the machine (not in the group corvella) cannot read, and so cannot
# open the database; no password in the programs; the key taken back, renewed; the
# shared account only when asked for, saying who uses it, and retired.  And what is refused, each with its message and nothing changed: a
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
contiene "no shared account" "SIN CUENTA COMUN: SOLO ENTRAN LAS ESTACIONES CON CLAVE PROPIA" "$salida"
igual "no shared account at a warehouse installed anew" "0" \
  "$(sql central "SELECT COUNT(*) FROM mysql.user WHERE user='vantrel_db'")"
antes=$(sql central "SELECT CONCAT(esq_version,' ',esq_fecha) FROM db_kelt_bodega.sys_esquema")
salida=$(corre 0 en "$admin" central instalar "${central[@]}")
contiene "run again: up to date" "db_kelt_bodega: ESQUEMA VERSION $esquema, AL DIA" "$salida"
igual "run again: the schema's record unchanged" "$antes" \
  "$(sql central "SELECT CONCAT(esq_version,' ',esq_fecha) FROM db_kelt_bodega.sys_esquema")"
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
contiene "the program's account, with a key of its own" \
  "CUENTA DEL PROGRAMA corvella_local, CON CLAVE PROPIA NUEVA: $caja/etc/base.clave" "$salida"
igual "the database's key for root and the group corvella alone" "640 root corvella" \
  "$(stat -c '%a %U %G' "$caja/etc/base.clave")"
clave_local=$(sed -n 's/^clave=//p' "$caja/etc/base.clave")
igual "a long random key, the program's account from this machine only, on its database only" \
  "32 corvella_local@127.0.0.1 corvella_local@localhost GRANT ALL PRIVILEGES ON \`db_nota_venta_kelt\`.*" \
  "$(printf '%s' "$clave_local" | tr -cd 'A-Za-z0-9' | wc -c) $(sql local "SELECT GROUP_CONCAT(CONCAT(user,'@',host)
     ORDER BY host SEPARATOR ' ') FROM mysql.user WHERE user NOT IN ('root','mariadb.sys','','PUBLIC')") $(
     sql local "SHOW GRANTS FOR corvella_local@localhost" | grep -o 'GRANT ALL PRIVILEGES ON `db_nota_venta_kelt`.\*')"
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
igual "run again: the database's key kept" "$clave_local" "$(sed -n 's/^clave=//p' "$caja/etc/base.clave")"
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
# The installed workstation's database key, where the installation wrote it.
export CORVELLA_CLAVE_LOCAL=$caja/etc/base.clave
en env CORVELLA_CLAVE_LOCAL="$CORVELLA_CLAVE_LOCAL" XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$build/bin/corvella" >"$shots/instalacion.log" 2>&1 &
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
  corre "$1" en env CORVELLA_CLAVE_LOCAL="$CORVELLA_CLAVE_LOCAL" "$actualiza"
  kill $vigia; wait $vigia 2>/dev/null || true
}
echo "the key on no command line and in no log, during a send and a refresh"
refresco 0 >/dev/null
igual "the processes were watched" "yes" \
  "$(grep -q 'mariadb --defaults-file=' "$caja/procesos" && echo yes)"
for clave in "$clave7" "$clave_local"; do
  igual "the key in no process's command line" "" "$(grep -F -- "$clave" "$caja/procesos")"
  igual "the key in no log" "" \
    "$(grep -rlF -- "$clave" "$build/bin/Extras/BackUP/actualiza.log" "$shots" 2>/dev/null)"
  igual "the key in no error recorded" "0" \
    "$(sql local "SELECT COUNT(*) FROM db_nota_venta_kelt.sys_error WHERE err_descripcion LIKE '%$clave%'")"
done

echo "no password in the programs, their libraries or the refresh"
for clave in qorvant583 "$clave7" "$clave_local"; do
  # As text, and as the program's literals are stored (UTF-16).
  igual "no file of the program holds $([ $clave = qorvant583 ] && echo "the old shared password" || echo "a key")" "" \
    "$(find "$build/bin" "$build/lib" -maxdepth 3 -type f \( -perm -u+x -o -name '*.so' -o -name '*.bat' \) \
         ! -name 'tst_*' ! -name 'bench_*' ! -name 'estacion_envio' -print0 |
       xargs -0 grep -alP -- "$clave|$(sed 's/./&\\x00/g' <<<"$clave")" || true)"
done

echo "an ordinary user of the machine, not in the group corvella: refused, in Spanish"
ajeno=corvajeno$$
useradd --no-create-home --home-dir "$caja/ajeno" --shell /bin/sh "$ajeno"
al_salir="userdel $ajeno 2>/dev/null || true; $al_salir"
mkdir -p "$caja/ajeno"
chown "$ajeno" "$caja/ajeno"
como_ajeno() { # command...: as that user, with a home and ODBC data sources of its own
  en runuser -u "$ajeno" -- env HOME="$caja/ajeno" ODBCINI="$caja/ajeno/odbc.ini" \
    CORVELLA_CLAVE_LOCAL="$CORVELLA_CLAVE_LOCAL" "$@"
}
igual "the database's key unreadable" "refused" \
  "$(como_ajeno cat "$CORVELLA_CLAVE_LOCAL" >/dev/null 2>&1 && echo read || echo refused)"
salida=$(corre 1 como_ajeno "$admin" claves)
contiene "the program's words" "NO SE PUDO LEER LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION: NO SE PUEDE LEER EL ARCHIVO $CORVELLA_CLAVE_LOCAL (SIN PERMISO DE LECTURA PARA ESTE USUARIO DEL SISTEMA): PIDA AL ADMINISTRADOR QUE LO AGREGUE AL GRUPO corvella" "$salida"
salida=$(corre 1 como_ajeno "$actualiza")
contiene "the refresh's words" "NO SE PUEDE LEER EL ARCHIVO $CORVELLA_CLAVE_LOCAL (SIN PERMISO DE LECTURA PARA ESTE USUARIO DEL SISTEMA): PIDA AL ADMINISTRADOR QUE LO AGREGUE AL GRUPO corvella" "$salida"
igual "no driver's words" "" "$(grep -i 'access denied\|error 1045' <<<"$salida" || true)"
echo "the same user, added to the group corvella: the refresh and the program's tools work"
usermod -aG corvella "$ajeno"
corre 0 como_ajeno "$actualiza" >/dev/null
salida=$(corre 0 como_ajeno "$admin" claves)
contiene "the workstation's database opened" "NINGUNA CLAVE ESTABA GUARDADA COMO TEXTO" "$salida"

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

echo "the shared account for a migration only: its password the administrator's, who uses it said"
comun=$(head -c 600 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | cut -c 1-16)
salida=$(corre 0 en "$admin" central instalar --cuenta-comun --clave-stdin "${central[@]}" <<<"$comun")
contiene "kept for a while" "CUENTA COMUN DE LAS ESTACIONES SIN CLAVE PROPIA: vantrel_db" "$salida"
contiene "nobody used it yet" "NINGUNA ESTACION ENVIO NOTAS CON LA CUENTA COMUN vantrel_db" "$salida"
igual "its role" "corvella_estacion" \
  "$(sql central "SELECT default_role FROM mysql.user WHERE user='vantrel_db'")"
# Workstation 5, not moved yet, sends a note with it, as a program of before did.
printf '[client]\nuser=vantrel_db\npassword=%s\n' "$comun" >"$caja/comun.cnf"
corre 0 en mariadb --defaults-file="$caja/comun.cnf" --protocol=TCP -h 127.0.0.2 db_kelt_bodega -e \
  "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id,nve_estado,nve_total)
   VALUES (1,5,CURDATE(),'10:00:00',1,'PF',0)" >/dev/null
sql central "INSERT INTO db_kelt_bodega.sys_estaciones (wst_id,est_direcciones,est_alta,est_por)
             VALUES (6,'127.0.0.2',NOW(),'a mano')"
salida=$(corre 0 en "$admin" actualizar --central "${central[@]}" --respaldos "$caja/respaldos")
contiene "the upgrade names who used it" \
  "ESTACIONES QUE ENVIARON NOTAS CON LA CUENTA COMUN vantrel_db EN LOS ULTIMOS 30 DIAS: 5 (1 NOTAS, LA ULTIMA DEL $(date +%F))" "$salida"
contiene "and who has no key" "ESTACIONES REGISTRADAS SIN CLAVE PROPIA: 6" "$salida"
echo "retired by central instalar without options (--sin-cuenta-comun still taken): gone for good"
salida=$(corre 0 en "$admin" central instalar --sin-cuenta-comun "${central[@]}")
contiene "who still used it" "CUENTA COMUN vantrel_db EN LOS ULTIMOS 30 DIAS: 5 (1 NOTAS" "$salida"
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
