#!/usr/bin/env bash
# From a fresh MariaDB to a working warehouse and workstation with corvella-admin
# alone, on servers of this test's own started bare (root alone, no database, no
# account): "central instalar", "central estacion 7", "estacion instalar" with its
# file, each run twice (the second changes nothing); then the installed workstation
# sends a note.  And what is refused, each with its message and nothing changed: a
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
contiene "the workstations' account" "CUENTA DE LAS ESTACIONES: vantrel_db" "$salida"
antes=$(sql central "SELECT CONCAT(esq_version,' ',esq_fecha) FROM db_kelt_bodega.sys_esquema")
salida=$(corre 0 en "$admin" central instalar "${central[@]}")
contiene "run again: up to date" "db_kelt_bodega: ESQUEMA VERSION 2, AL DIA" "$salida"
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
usuario=vantrel_db" "$(grep -E '^(estacion|direcciones|usuario)=' "$archivo")"
primero=$(cat "$archivo")
corre 0 en "$admin" central estacion 7 --direcciones 127.0.0.2 --salida "$archivo" "${central[@]}" >/dev/null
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
contiene "the warehouse tried" "BODEGA 127.0.0.2: RESPONDE (ESQUEMA VERSION 2)" "$salida"
contiene "the end" "ESTACION 7 LISTA: ENTRE A CORVELLA COMO jefa" "$salida"
igual "the workstation's parameters" "200=127.0.0.2 300=7" \
  "$(sql local "SELECT GROUP_CONCAT(CONCAT(par_id,'=',par_valor) ORDER BY par_id SEPARATOR ' ')
                FROM db_nota_venta_kelt.sys_parametros WHERE par_id IN (200,300)")"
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
igual "run again: the supervisor's password unchanged" "$hash" \
  "$(sql local "SELECT usu_password FROM db_nota_venta_kelt.mae_usuarios WHERE usu_nusuario='jefa'")"

echo "the installed workstation sends a note"
sql local "INSERT INTO db_nota_venta_kelt.nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,
             nve_estado,nve_total) VALUES (1,7,CURDATE(),CURTIME(),0,1,'ED',1990);
           INSERT INTO db_nota_venta_kelt.nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,
             nvm_plista,nvm_cantidad,nvm_total,wst_id) VALUES (1,1001,'ARROZ',1990,1,1990,7)"
salida=$(echo | corre 0 en env ODBCINI="$caja/odbc-estacion.ini" "$build/bin/estacion_envio" 7 \
           db_nota_venta_kelt 127.0.0.2)
contiene "sent" "ENVIADO" "$salida"
igual "at the warehouse" "7 1 PF 1990" \
  "$(sql central "SELECT CONCAT(wst_id,' ',nve_id,' ',nve_estado,' ',nve_total)
                  FROM db_kelt_bodega.nve_nota_venta WHERE wst_id=7")"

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
