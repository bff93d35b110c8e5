#!/usr/bin/env bash
# The workstation's administration in a real X server with real keys and clicks
# (xdotool), against the private servers loaded with the demo data: a supervisor logs
# in (the password kept as text becomes its hash), opens "Administración", creates a
# user in "Usuarios", looks at the profiles' grid, changes the system's title in
# "Parámetros del Sistema" and reads the record of changes; the new user then logs in,
# must choose a password of their own first, and finds no "Administración" in the
# menu.  After each step the database is checked; every screen passed is saved as a
# screenshot.
#   administracion.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
programa=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/x11.sh"
source "$top/tests/recorrido.sh"
source "$top/tests/datos_demo.sh"

pid= runtime=
trap 'kill $pid 2>/dev/null || true; terminar_x; rm -rf ${runtime:+"$runtime"}' EXIT
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
titulo="CORVELLA - NOTAS DE VENTA"
paso=0

usuario() { # name: "password-kind profile must-change active"
  consulta_local "SELECT CONCAT(IF(usu_password LIKE '\$argon2id\$%','hash','texto'),' ',per_id,' ',
                    usu_cambiar_clave,' ',usu_activo) FROM mae_usuarios WHERE usu_nusuario='$1'"
}
registro() { # the record of changes: user, action, object, before, after
  consulta_local "SELECT CONCAT_WS('|',usu_nusuario,aud_accion,aud_objeto,aud_antes,aud_despues)
                  FROM sys_auditoria ORDER BY aud_id"
}
entrar() { # user password
  HOME=$runtime "$programa" >>"$shots/administracion.log" 2>&1 &
  pid=$!
  iniciar_sesion "$1" "$2"
}
salir() {
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  pid=
}

cargar_demo "$top"
iniciar_x "$shots"

echo "a supervisor logs in: the password kept as text becomes its hash"
igual "cdiaz before the login" "texto 2 0 1" "$(usuario cdiaz)"
entrar cdiaz admin2026
menu=$(ventana "Menu General")
foto menu-supervisor
igual "cdiaz after the login" "hash 2 0 1" "$(usuario cdiaz)"

echo "Administración, Usuarios, Nuevo: a user with an odd name and a first password"
clic "$menu" 537 88 # "Administración"
administracion=$(ventana "Administración")
foto administracion
teclas Return # the focused "Usuarios"
usuarios=$(ventana "Visualizador de Usuarios")
foto usuarios
clic "$usuarios" 137 617 # "Nuevo"
ventana "Nuevo Usuario" >/dev/null
escribir "ana.oneil"
teclas Return
escribir "Ana O'Neil Peña"
# The profile and salesperson as offered, and Enter past "Activo" (it stays ticked).
teclas Return Return Return Return
escribir "inicial1"
teclas Return
escribir "inicial1"
foto usuario-nuevo
teclas Return Return # to "Grabar", and press it
mensaje usuario-grabado
igual "the new user" "hash 1 1 1" "$(usuario ana.oneil)"
igual "the new user's name" "Ana O'Neil Peña" \
  "$(consulta_local "SELECT usu_nombre FROM mae_usuarios WHERE usu_nusuario='ana.oneil'")"
ventana "Visualizador de Usuarios" >/dev/null
foto usuarios-con-el-nuevo
clic "$usuarios" 813 617 # "Retornar"

echo "the profiles' grid; the system's title changed in the parameters"
ventana "Administración" >/dev/null
teclas Tab Tab Return # "Perfiles y Accesos"
perfiles=$(ventana "Perfiles y Accesos")
foto perfiles
clic "$perfiles" 224 577 # "Retornar"
ventana "Administración" >/dev/null
teclas Tab Return # "Parámetros del Sistema"
parametros=$(ventana "Parámetros del Sistema")
teclas Down Down Down Down Down Down Down Down # from 1, past 2 to 8 of the demo, to 10
teclas Return # to its value
foto parametro-elegido
teclas ctrl+a
escribir "CORVELLA KELT - ESTACION 3"
teclas Return
titulo="CORVELLA KELT - ESTACION 3" # the messages' caption from now on
mensaje parametro-grabado
igual "parameter 10" "CORVELLA KELT - ESTACION 3" \
  "$(consulta_local "SELECT par_valor FROM sys_parametros WHERE par_id=10")"
foto parametros
clic "$parametros" 929 497 # "Retornar"

echo "the record of changes, newest first"
ventana "Administración" >/dev/null
teclas Tab Return # "Registro de Cambios"
ventana "Visualizador de Registro de cambios" >/dev/null
foto registro-de-cambios
igual "the record of changes" "cdiaz|USUARIO CREADO|usuario ana.oneil||nombre=Ana O'Neil Peña; perfil=VENDEDOR; vendedor=0; activo=SI
cdiaz|PARAMETRO MODIFICADO|parametro 10|CORVELLA - NOTAS DE VENTA|CORVELLA KELT - ESTACION 3" "$(registro)"
salir

echo "the new user must choose a password first, and has no administration"
entrar ana.oneil INICIAL1
ventana "Cambio de Clave" >/dev/null
foto cambio-de-clave
escribir "Propia#26"
teclas Return
escribir "Propia#26"
teclas Return
mensaje clave-cambiada
ventana "Menu General" >/dev/null
foto menu-vendedor
igual "ana.oneil after the change" "hash 1 0 1" "$(usuario ana.oneil)"
igual "the last change recorded" "ana.oneil|CLAVE CAMBIADA|usuario ana.oneil||" "$(registro | tail -n 1)"
salir
entrar ana.oneil propia#26
ventana "Menu General" >/dev/null
if xdotool search --onlyvisible --name "^Cambio de Clave\$" >/dev/null 2>&1; then
  echo "the change of password was asked again" >&2
  exit 1
fi
foto menu-otra-vez
salir
sin_informes "$shots/administracion.log"
echo "ok"
