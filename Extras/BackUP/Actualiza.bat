#!/bin/sh
# Actualiza.bat - refreshes this workstation's master data (customers, products, price
# lists and payment methods) from the central warehouse database.  "Recepción datos"
# starts it; it can also be run by hand.  The local tables are replaced in one
# transaction: either all of them take the central contents or none changes.
#
# The central address is parameter 200 of the workstation database: one address, or
# the addresses of the nodes of a cluster separated by commas.  The nodes are tried in
# turn, beginning with the one at position (workstation number, parameter 300, modulo
# the number of addresses), counted from 0, and going on from there round the list --
# the order the send uses too, so that the workstations spread over the nodes.  The
# data is read from the first node that answers and, when it is a Galera node, is in
# step with the cluster (Synced); every node passed over is logged with its reason.
# All the tables are read in one transaction, so they come from one moment of the
# central database.
#
# A table that has not changed, at the warehouse nor here, since the last refresh is
# not copied again: the checksum (CHECKSUM TABLE) of each central table is taken before
# the read and compared with the one recorded when it was last copied (sys_actualizacion),
# and so is the local table's with the one recorded for it.  A table left out is checked
# again after the read: if it changed meanwhile, the read is done again with it, so that
# what is copied and what is kept are of one moment.  What is recorded for a table
# copied is the checksum of the rows loaded, taken inside the load's transaction before
# its commit: the local tables are defined column for column as the warehouse's, so it
# is also the checksum the warehouse gives for the rows that were read, whatever
# changed there during the read, and a save here that waited for the load and writes
# over it once it ends is a change the next refresh copies over.
#
# Every outcome goes to the log, each failure with its reason, the earliest ones
# included; the script ends with status 0 only when the data was refreshed.  What it
# logs it also writes to its standard output, with a line "PASO n DE m: ..." as it
# enters each step, for whoever watches it run (the program shows them in a window).
#
# Customers created on the workstation (marked NUEVO) and not yet sent exist only
# here: the refresh is refused while there is one.  The program stays usable while
# the script runs, so the load itself looks again, inside its transaction, before it
# deletes anything, with a locking read: it sees every customer saved until then, and
# a customer saved after it waits until the load has ended.  The same read finds any
# customer that came or went here since the refresh began (one created and sent
# meanwhile takes its central id, unmarked, and the warehouse's rows read may not hold
# it): the load is then refused too, and the next refresh reads it from the warehouse.
#
# One refresh at a time on the workstation's database, whoever runs it: a run that
# finds another one going (its lock on the database server) refuses at once.
set -u
set -f # words split from parameters are never file patterns

# No password is written here.  The workstation's database is reached with the program's
# account, whose key "corvella-admin estacion instalar" keeps in CLAVE_LOCAL (readable by
# root and the group corvella only; CORVELLA_CLAVE_LOCAL names another file), and the
# warehouse with this workstation's own key, from the file parameter 204 names: both
# files hold "usuario=" and "clave=" lines.
CLAVE_LOCAL=${CORVELLA_CLAVE_LOCAL:-/etc/corvella/base.clave}
BASE_LOCAL=db_nota_venta_kelt
BASE_CENTRAL=db_kelt_bodega
TABLAS="mae_clientes mae_productos mae_lista_precios mae_lista_precios_mov sys_formas_pago sys_formas_pago_detalle"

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
# Whoever reads the standard output may go away (the program ended) and the run goes
# on: its outcome still reaches the log.
trap '' PIPE
PASOS=3
paso() { echo "PASO $1 DE $PASOS: $2"; }

paso 1 "REVISANDO LA BASE LOCAL"
SIN_ENVIAR="HAY CLIENTES NUEVOS SIN ENVIAR; NO SE ACTUALIZA"
CAMBIARON="LOS CLIENTES DE ESTA ESTACION CAMBIARON DURANTE LA ACTUALIZACION; NO SE ACTUALIZA: VUELVA A INTENTAR"
NO_AUTORIZADA="ESTA ESTACION NO ESTA AUTORIZADA EN BODEGA"

for programa in mariadb mariadb-dump; do
  command -v "$programa" >/dev/null 2>&1 ||
    fallar "NO SE ENCONTRO EL PROGRAMA $programa (CLIENTE DE MARIADB) EN ESTE EQUIPO"
done

TEMPORAL=$(mktemp -d 2>&1) || fallar "NO SE PUDO CREAR UNA CARPETA TEMPORAL: $TEMPORAL"
trap 'rm -rf "$TEMPORAL"' EXIT
ERRORES="$TEMPORAL/errores"
# What the last client said on failing, on one line.
motivo() { tr -s '\r\n' '  ' <"$ERRORES" | sed 's/ *$//'; }

# The accounts go to the clients in option files of this run's own, readable by its
# owner only (the folder is mktemp's, 0700), never on a command line, where every user
# of the machine could read them.
cuenta() { # file user password
  ( umask 077
    printf '[client]\nuser="%s"\npassword="%s"\n' "$(comillas "$2")" "$(comillas "$3")" >"$1" )
}
comillas() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g'; }
# A value of a key file: the last "nombre=" line's, without the blanks around it.
de_archivo() { # file name
  sed -n "s/^[[:space:]]*$2[[:space:]]*=[[:space:]]*//p" "$1" | sed 's/[[:space:]]*$//' | tail -n 1
}
if [ ! -r "$CLAVE_LOCAL" ]; then
  if [ -e "$CLAVE_LOCAL" ]; then
    fallar "NO SE PUDO LEER LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION: NO SE PUEDE LEER EL ARCHIVO $CLAVE_LOCAL (SIN PERMISO DE LECTURA PARA ESTE USUARIO DEL SISTEMA): PIDA AL ADMINISTRADOR QUE LO AGREGUE AL GRUPO corvella"
  fi
  fallar "NO SE PUDO LEER LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION: NO SE PUEDE LEER EL ARCHIVO $CLAVE_LOCAL (NO EXISTE): PIDA AL ADMINISTRADOR QUE EJECUTE: corvella-admin actualizar"
fi
USUARIO=$(de_archivo "$CLAVE_LOCAL" usuario)
CLAVE=$(de_archivo "$CLAVE_LOCAL" clave)
if [ -z "$USUARIO" ] || [ -z "$CLAVE" ]; then
  fallar "EL ARCHIVO $CLAVE_LOCAL NO TIENE LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION (usuario= Y clave=)"
fi
cuenta "$TEMPORAL/local.cnf" "$USUARIO" "$CLAVE" ||
  fallar "NO SE PUDO ESCRIBIR UN ARCHIVO TEMPORAL EN $TEMPORAL"

# Every text travels as utf8mb4, the databases' own character set; left to itself a
# client takes the locale's (latin1, or utf8mb3 without room for an emoji).
base_local() {
  mariadb --defaults-file="$TEMPORAL/local.cnf" --default-character-set=utf8mb4 --protocol=TCP \
    -h 127.0.0.1 -P 3306 "$BASE_LOCAL" "$@"
}

# One refresh at a time on this database, whoever runs it and wherever its log is: a
# session of this run holds a lock named after the database on its server until the run
# ends (the session's input is this run's descriptor 8, closed when the run and the
# programs it started have ended).
mkfifo "$TEMPORAL/cerrojo" 2>"$ERRORES" ||
  fallar "NO SE PUDO CREAR UN ARCHIVO TEMPORAL EN $TEMPORAL: $(motivo)"
base_local -N -B --unbuffered <"$TEMPORAL/cerrojo" >"$TEMPORAL/cerrojo.txt" 2>"$TEMPORAL/cerrojo.err" &
SESION_CERROJO=$!
exec 8>"$TEMPORAL/cerrojo"
echo "SELECT GET_LOCK('$BASE_LOCAL.actualizacion', 0);" >&8 2>/dev/null
while [ ! -s "$TEMPORAL/cerrojo.txt" ] && kill -0 "$SESION_CERROJO" 2>/dev/null; do sleep 0.1; done
case "$(cat "$TEMPORAL/cerrojo.txt")" in
  1) ;;
  0) fallar "YA HAY UNA ACTUALIZACION EN CURSO" ;;
  *) cp "$TEMPORAL/cerrojo.err" "$ERRORES"
     fallar "NO SE PUDO LEER LA BASE LOCAL $BASE_LOCAL: $(motivo)" ;;
esac

# What tells whether customers came or went here: their ids and marks, on one line.
HUELLA_CLIENTES="CONCAT_WS(' ', COUNT(*), COALESCE(SUM(cli_id), 0),
  COALESCE(BIT_XOR(CRC32(CONCAT(cli_id, ' ', clv_codigo_barra))), 0))"

# A text inside a statement's single quotes: backslashes and quotes escaped, so that it is
# stored as it is and never ends the literal.
texto_sql() { printf '%s' "$1" | sed "s/\\\\/\\\\\\\\/g; s/'/''/g"; }

# What the refresh needs of the workstation, in one reading: parameters 200, 201, 202,
# 203, 300 and 204, a line each (empty when missing), how many customers wait to be
# sent and, in the same reading, what the customers here are.
valor() { echo "COALESCE((SELECT par_valor FROM sys_parametros WHERE par_id=$1),'');"; }
LOCALES=$(base_local -N -B -e "SELECT $(valor 200) SELECT $(valor 201) SELECT $(valor 202)
  SELECT $(valor 203) SELECT $(valor 300)
  SELECT count(clv_codigo_barra='NUEVO' OR NULL), $HUELLA_CLIENTES FROM mae_clientes;
  SELECT $(valor 204)" 2>"$ERRORES") ||
  fallar "NO SE PUDO LEER LA BASE LOCAL $BASE_LOCAL: $(motivo)"
linea_local() { printf '%s\n' "$LOCALES" | sed -n "$1p"; }
CENTRAL=$(linea_local 1)
# The addresses, one a line: split at the commas, the blanks around each dropped and
# empty ones left out (so an address never holds a comma, and a line is one address).
NL='
'
DIRECCIONES=$(printf '%s\n' "$CENTRAL" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//; /^$/d')
if [ -z "$DIRECCIONES" ]; then
  fallar "NO ESTA DEFINIDA LA DIRECCION DEL SERVIDOR CENTRAL (PARAMETRO 200)"
fi
CANTIDAD=$(printf '%s\n' "$DIRECCIONES" | wc -l)
# TLS, as the program connects: with parameter 201 (the certificate of the authority
# that signs the central servers' certificates) every central connection is encrypted
# and the server verified, its certificate chain and its address; 202 and 203 add this
# workstation's certificate and key for servers that ask for them.
archivo_parametro() { # line of $LOCALES: the path it holds, without blanks around it
  linea_local "$1" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//'
}
CA=$(archivo_parametro 2)
CERTIFICADO=$(archivo_parametro 3)
CLAVE_CERTIFICADO=$(archivo_parametro 4)
if [ -z "$CA" ]; then
  CERTIFICADO= CLAVE_CERTIFICADO=
fi
for archivo in "201 $CA" "202 $CERTIFICADO" "203 $CLAVE_CERTIFICADO"; do
  ruta=${archivo#* }
  if [ -n "$ruta" ] && [ ! -f "$ruta" ]; then
    fallar "NO SE ENCUENTRA EL ARCHIVO DEL PARAMETRO ${archivo%% *}: $ruta"
  fi
done
ESTACION=$(linea_local 5)
NUEVOS=$(linea_local 6 | cut -f 1)
CLIENTES_LEIDOS=$(linea_local 6 | cut -f 2)
# This workstation's own key, from the file of parameter 204 ("usuario=" and "clave="
# lines, as the warehouse's administrator gave it).
ARCHIVO_CUENTA=$(archivo_parametro 7)
if [ -z "$ARCHIVO_CUENTA" ]; then
  fallar "ESTA ESTACION NO TIENE CLAVE PROPIA PARA BODEGA (PARAMETRO 204 VACIO): PIDA AL ADMINISTRADOR DE BODEGA EL ARCHIVO DE ESTA ESTACION (corvella-admin central estacion N) E INSTALELO CON corvella-admin estacion instalar ARCHIVO"
fi
if [ ! -r "$ARCHIVO_CUENTA" ]; then
  fallar "NO SE PUDO LEER LA CLAVE DE ESTA ESTACION PARA BODEGA (PARAMETRO 204): NO SE PUEDE LEER EL ARCHIVO $ARCHIVO_CUENTA"
fi
CUENTA_BODEGA=$(de_archivo "$ARCHIVO_CUENTA" usuario)
CLAVE_BODEGA=$(de_archivo "$ARCHIVO_CUENTA" clave)
if [ -z "$CUENTA_BODEGA" ] || [ -z "$CLAVE_BODEGA" ]; then
  fallar "EL ARCHIVO $ARCHIVO_CUENTA NO TIENE LA CLAVE DE ESTA ESTACION PARA BODEGA (PARAMETRO 204) (usuario= Y clave=)"
fi
cuenta "$TEMPORAL/bodega.cnf" "$CUENTA_BODEGA" "$CLAVE_BODEGA" ||
  fallar "NO SE PUDO ESCRIBIR UN ARCHIVO TEMPORAL EN $TEMPORAL"
if [ "$NUEVOS" != 0 ]; then
  fallar "$SIN_ENVIAR"
fi

# Where this workstation begins: its number modulo the number of addresses, counted
# from 0 and always within the list (-1 is the last address); the first address when
# the number is missing or not a whole number.
case "$ESTACION" in
  '' | - | *[!0-9-]* | ?*-*) INICIO=0 ;;
  *) INICIO=$(expr \( "$ESTACION" % "$CANTIDAD" + "$CANTIDAD" \) % "$CANTIDAD") ;;
esac
# The addresses from there, round the list.
# (head may end before reading what it is given: the write to it fails, said nowhere.)
ORDEN=$(printf '%s\n' "$DIRECCIONES" | tail -n +"$((INICIO + 1))"; printf '%s\n' "$DIRECCIONES" 2>/dev/null | head -n "$INICIO")

central() { # address [arguments...]: the mariadb client on that central node
  NODO=$1
  shift
  mariadb --defaults-file="$TEMPORAL/bodega.cnf" --default-character-set=utf8mb4 --protocol=TCP \
    -h "$NODO" -P 3306 --connect-timeout=10 \
    ${CA:+"--ssl-ca=$CA"} ${CA:+--ssl-verify-server-cert} \
    ${CERTIFICADO:+"--ssl-cert=$CERTIFICADO"} ${CLAVE_CERTIFICADO:+"--ssl-key=$CLAVE_CERTIFICADO"} "$@"
}

# Why a node could not be read: what its client said, a refused certificate or account
# said first.
razon() { # address
  case "$(motivo)" in
    *"ERROR 1045 "* | *"ERROR 4151 "*)
      # A server that takes encrypted connections only refuses the account the same way.
      if [ -z "$CA" ]; then
        echo "$NO_AUTORIZADA: EL SERVIDOR $1 RECHAZO SU CUENTA (SI BODEGA EXIGE CONEXIONES CIFRADAS, FALTA EL PARAMETRO 201) ($(motivo))"
      else
        echo "$NO_AUTORIZADA: EL SERVIDOR $1 RECHAZO SU CUENTA ($(motivo))"
      fi ;;
    *TLS/SSL*"does not support"*) echo "EL SERVIDOR $1 NO ACEPTA CONEXIONES CIFRADAS ($(motivo))" ;;
    *TLS/SSL*[Cc]ertificate* | *TLS/SSL*[Vv]erif*) echo "EL CERTIFICADO DEL SERVIDOR $1 NO ES VALIDO ($(motivo))" ;;
    *) motivo ;;
  esac
}

# The checksums of the tables of $TABLAS, "table checksum" a line, in their order: at
# the warehouse (node, central) or here (local).
sumas() { # central ADDRESS | local
  if [ "$1" = local ]; then
    LEIDAS=$(base_local -N -B -e "CHECKSUM TABLE $(echo $TABLAS | sed 's/ /, /g')" 2>"$ERRORES") ||
      return 1
  else
    LEIDAS=$(central "$2" -N -B "$BASE_CENTRAL" -e "CHECKSUM TABLE $(echo $TABLAS | sed 's/ /, /g')" \
               2>"$ERRORES") || return 1
  fi
  printf '%s\n' "$LEIDAS" | por_tabla
}
# CHECKSUM TABLE's lines ("database.table<tab>checksum") as "table checksum" lines.  Only
# a number is a checksum: any other line (a table missing: NULL) is left out, and its
# table is copied.
por_tabla() { sed -n 's/^[^.]*\.\([a-z_]*\)\t\([0-9][0-9]*\)$/\1 \2/p'; }
suma_de() { # table "list of sums"
  printf '%s\n' "$2" | sed -n "s/^$1 //p"
}
# The tables to copy: those whose central or local checksum is not the one recorded.
a_copiar() { # central sums, local sums, recorded "table central local" lines
  for tabla in $TABLAS; do
    if [ "$(suma_de "$tabla" "$1") $(suma_de "$tabla" "$2")" != "$(suma_de "$tabla" "$3")" ]; then
      printf '%s ' "$tabla"
    fi
  done
}

# The rows of the tables named, from one node, read in one transaction, into tablas.sql.
volcar() { # address tables...
  NODO=$1
  shift
  mariadb-dump --defaults-file="$TEMPORAL/bodega.cnf" --default-character-set=utf8mb4 --protocol=TCP \
    -h "$NODO" -P 3306 \
    ${CA:+"--ssl-ca=$CA"} ${CA:+--ssl-verify-server-cert} \
    ${CERTIFICADO:+"--ssl-cert=$CERTIFICADO"} ${CLAVE_CERTIFICADO:+"--ssl-key=$CLAVE_CERTIFICADO"} \
    --single-transaction --no-create-info --complete-insert --skip-triggers --skip-add-locks \
    --skip-disable-keys --compact "$BASE_CENTRAL" "$@" >"$TEMPORAL/tablas.sql" 2>"$ERRORES"
}

# Reads the tables that changed from one node into tablas.sql ($COPIAR names them,
# $SUMAS_CENTRAL holds the central checksums they were read at); on failure the reason
# is in $ERRORES.
# The connection is tried first with a time limit (the dump itself has none), and a
# Galera node that is not in step with its cluster -- still joining, or giving a state
# transfer -- is passed over: what it holds may be behind the others.
leer() { # address
  ESTADO=$(central "$1" -N -B -e "SHOW VARIABLES LIKE 'wsrep_on'; SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>"$ERRORES") ||
    return 1
  ESTADO=$(echo "$ESTADO" | tr '\t' '=')
  case "$ESTADO" in
    *wsrep_on=ON*)
      case "$ESTADO" in
        *wsrep_local_state_comment=Synced*) ;;
        *)
          echo "NODO NO SINCRONIZADO CON SU CLUSTER ($(echo "$ESTADO" | sed -n 's/^wsrep_local_state_comment=//p'))" >"$ERRORES"
          return 1
          ;;
      esac
      ;;
  esac
  SUMAS_CENTRAL=$(sumas central "$1") || return 1
  SUMAS_LOCAL=$(sumas local) || return 1
  REGISTRADAS=$(base_local -N -B -e "SELECT act_tabla, act_suma_central, act_suma_local
                                     FROM sys_actualizacion" 2>"$ERRORES" | tr '\t' ' ') || return 1
  COPIAR=$(a_copiar "$SUMAS_CENTRAL" "$SUMAS_LOCAL" "$REGISTRADAS")
  for intento in 1 2; do
    : >"$TEMPORAL/tablas.sql"
    if [ -n "$COPIAR" ]; then
      volcar "$1" $COPIAR || return 1
    fi
    # Nothing read: nothing to keep in step with.
    [ -n "$COPIAR" ] || return 0
    # A table left out that changed while the others were read is read with them.
    DESPUES=$(sumas central "$1") || return 1
    CAMBIADAS=
    for tabla in $TABLAS; do
      case " $COPIAR" in *" $tabla "*) continue ;; esac
      [ "$(suma_de "$tabla" "$SUMAS_CENTRAL")" = "$(suma_de "$tabla" "$DESPUES")" ] ||
        CAMBIADAS="$CAMBIADAS$tabla "
    done
    [ -z "$CAMBIADAS" ] && return 0
    SUMAS_CENTRAL=$DESPUES
    COPIAR="$COPIAR$CAMBIADAS"
  done
  # Still changing: everything, from one read.
  COPIAR="$TABLAS "
  volcar "$1" $TABLAS
}

CENTRAL=
IFS=$NL # the list is split into its lines once, when the loop begins
for DIRECCION in $ORDEN; do
  unset IFS
  paso 2 "LEYENDO LOS DATOS DEL SERVIDOR CENTRAL $DIRECCION"
  if leer "$DIRECCION"; then
    CENTRAL=$DIRECCION
    break
  fi
  # Every node knows the same accounts: one that refuses this one, all do.
  case "$(razon "$DIRECCION")" in
    "$NO_AUTORIZADA"*) fallar "$(razon "$DIRECCION")" ;;
  esac
  if [ "$CANTIDAD" -eq 1 ]; then
    fallar "NO SE PUDO LEER EL SERVIDOR CENTRAL $DIRECCION: $(razon "$DIRECCION")"
  fi
  anotar "AVISO: NO SE PUDO LEER EL SERVIDOR CENTRAL $DIRECCION: $(razon "$DIRECCION")"
done
unset IFS
if [ -z "$CENTRAL" ]; then
  fallar "NO SE PUDO LEER NINGUNO DE LOS SERVIDORES CENTRALES ($(printf '%s\n' "$ORDEN" | paste -sd,))"
fi
# The customers, when they are to be deleted and loaded again, as they were when the
# refresh began: every one of them locked until the commit.
REVISAR_CLIENTES=
case " $COPIAR" in
  *" mae_clientes "*)
    REVISAR_CLIENTES="  SELECT $HUELLA_CLIENTES INTO clientes FROM mae_clientes FOR UPDATE;
  IF clientes <> '$(texto_sql "$CLIENTES_LEIDOS")' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='$CAMBIARON';
  END IF;" ;;
esac
# A refusal inside the load ends the client at once (it stops at the first error),
# without a commit: the transaction is rolled back and the local data stays as it was.
{
  echo "START TRANSACTION;" &&
    cat <<FIN &&
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE nuevos INT;
  DECLARE clientes TEXT;
  SELECT count(*) INTO nuevos FROM mae_clientes WHERE clv_codigo_barra='NUEVO' FOR UPDATE;
  IF nuevos > 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='$SIN_ENVIAR';
  END IF;
$REVISAR_CLIENTES
END//
DELIMITER ;
FIN
    for tabla in $COPIAR; do echo "DELETE FROM $tabla;"; done &&
    cat "$TEMPORAL/tablas.sql" &&
    echo "CHECKSUM TABLE $(echo $COPIAR | sed 's/ /, /g');" &&
    echo "COMMIT;"
} >"$TEMPORAL/datos.sql" 2>"$ERRORES" ||
  fallar "NO SE PUDIERON PREPARAR LOS DATOS RECIBIDOS: $(motivo)"
paso 3 "CARGANDO LOS DATOS EN LA BASE LOCAL"
if [ -z "$COPIAR" ]; then
  echo "SIN CAMBIOS EN BODEGA NI AQUI DESDE LA ULTIMA ACTUALIZACION: NO SE COPIO NINGUNA TABLA"
else
  echo "TABLAS QUE CAMBIARON: $(echo $COPIAR | sed 's/ /, /g')"
  # What came from the warehouse is loaded as data only: --sandbox refuses any client
  # command that reaches the files of this machine (\! system, source, tee...).
  # Its output: the checksums of the rows loaded, taken before the commit.
  if ! base_local --sandbox -N -B <"$TEMPORAL/datos.sql" >"$TEMPORAL/cargadas" 2>"$ERRORES"; then
    for razon in "$SIN_ENVIAR" "$CAMBIARON"; do
      case "$(motivo)" in
        *"(45000)"*"$razon"*) fallar "$razon" ;;
      esac
    done
    fallar "NO SE PUDO ACTUALIZAR LA BASE LOCAL; QUEDA COMO ESTABA: $(motivo)"
  fi
  # What was copied, for the next refresh (lost, the next one copies these again): the
  # checksum of the rows loaded, as the warehouse's and as the local table's.
  CARGADAS=$(por_tabla <"$TEMPORAL/cargadas")
  for tabla in $COPIAR; do
    suma=$(suma_de "$tabla" "$CARGADAS")
    [ -n "$suma" ] &&
      echo "REPLACE INTO sys_actualizacion VALUES ('$tabla', $suma, $suma,
            '$(texto_sql "$CENTRAL")', NOW());"
  done | base_local 2>"$ERRORES" ||
    echo "AVISO: NO SE ANOTO LO COPIADO; LA PROXIMA ACTUALIZACION LO COPIARA DE NUEVO: $(motivo)"
fi

CLIENTES=$(base_local -N -B -e "SELECT count(*) FROM mae_clientes" 2>/dev/null)
PRODUCTOS=$(base_local -N -B -e "SELECT count(*) FROM mae_productos" 2>/dev/null)
anotar "DATOS ACTUALIZADOS DESDE $CENTRAL: ${CLIENTES:-?} CLIENTES, ${PRODUCTOS:-?} PRODUCTOS"
