#!/usr/bin/env bash
# The workstation's own database server restarts under the running program, in a real
# X server with real keys and clicks (xdotool), against the private servers loaded with
# the demo data: login, the list of notes, a new note with a customer and a line; the
# workstation server stopped; "Grabar [F4]" while it is down says so in plain Spanish
# and keeps the note on screen; the server started again; F4 saves the note once; the
# list shows it and it opens again ("Ver Ficha", printed to a PDF file and read back);
# the server restarted once more while the main menu is shown, and the list of notes
# opens.  After each step the databases are checked; every screen passed is saved as a
# screenshot.
#   reinicio_local.sh PROGRAM SCREENSHOT_DIR
# The servers are those of scripts/servers.sh with CORVELLA_NS and CORVELLA_RUN, as
# scripts/test.sh gives them: the workstation server is stopped and started with
# "servers.sh local".
set -euo pipefail
programa=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${CORVELLA_NS:?the namespace of the servers (scripts/test.sh gives it)}"
: "${CORVELLA_RUN:?the folder of the servers (scripts/test.sh gives it)}"
source "$top/tests/x11.sh"
source "$top/tests/recorrido.sh"
source "$top/tests/datos_demo.sh"
servidores=$top/scripts/servers.sh

# Whatever happens, the workstation server is left running for the tests that follow.
pid= runtime=
trap 'kill $pid 2>/dev/null || true; terminar_x; rm -rf ${runtime:+"$runtime"};
      "$servidores" local start >/dev/null 2>&1 || true' EXIT
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
titulo="CORVELLA - NOTAS DE VENTA" # the system's title, caption of its messages
paso=0

# Fails when a window with exactly that title is shown.
sin_ventana() { # title what
  if xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
    echo "step $paso: $2" >&2
    captura "fallo-$paso"
    exit 1
  fi
}
# The notes of the workstation: number, customer, state and lines, one note a line.
notas() {
  consulta_local "SELECT CONCAT(nve_id,' ',cli_id,' ',nve_estado,' ',(SELECT GROUP_CONCAT(
                    CONCAT(pro_codigo_plu,'x',nvm_cantidad) ORDER BY pro_codigo_plu)
                  FROM nve_nota_venta_mov m WHERE m.nve_id=n.nve_id)) FROM nve_nota_venta n
                  ORDER BY nve_id"
}

case "$("$servidores" status)" in
  *"local ("*"): running"*) ;;
  *) echo "the workstation server of $CORVELLA_RUN is not running" >&2; exit 1 ;;
esac
cargar_demo "$top"
antes=$(notas)
nueva=$(($(consulta_local "SELECT max(nve_id) FROM nve_nota_venta") + 1))

echo "login, the list of notes, a new note with a customer and a line"
iniciar_x "$shots"
# A home of its own (printed PDF files go to its documents folder) and no print
# service: a workstation without any printer.
HOME=$runtime CUPS_SERVER=$runtime/sin-impresoras.sock "$programa" >"$shots/reinicio.log" 2>&1 &
pid=$!
iniciar_sesion jperez pera123
menu=$(ventana "Menu General")
clic "$menu" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
foto visor
clic "$visor" 137 617 # "Nuevo"
ventana "Notas de ventas" >/dev/null
escribir 1
teclas Return
escribir "llamar antes"
teclas Return Return
escribir 1002
teclas Return
escribir 3
teclas Return Return
teclas Return # the focused "Ok" adds the line
foto nota-escrita
igual "the notes, nothing saved yet" "$antes" "$(notas)"

echo "the workstation server stopped: F4 says so, the note stays"
"$servidores" local stop
sleep 3
teclas F4
# The customer is read again first: a refused query is said with the program's caption.
ventana Corvella >/dev/null
foto mensaje-servidor-caido
teclas Return
igual "what the program logged of the refused query" \
  "SE PERDIO LA CONEXION CON LA BASE DE DATOS (EL SERVIDOR NO RESPONDE; ESPERE UN MOMENTO Y VUELVA A INTENTARLO)" \
  "$(grep -o "SE PERDIO LA CONEXION CON LA BASE DE DATOS (EL SERVIDOR NO RESPONDE; ESPERE UN MOMENTO Y VUELVA A INTENTARLO)" \
       "$shots/reinicio.log" | head -n 1 || true)"
ventana "Notas de ventas" >/dev/null
foto nota-conservada
# What the editor shows, read back from its export (F6 needs no database): the whole
# note, its customer too.
teclas F6
mensaje planilla-guardada
planilla=("$runtime"/Documents/*.xlsx) # the only workbook of this home
contenido=$("$top/tests/support/leer_xlsx.py" "${planilla[0]}" 2>/dev/null || true)
for texto in "COMERCIAL LOS ANDES LTDA" "LLAMAR ANTES" "ARROZ GRADO 1 GRANO LARGO 1 KG"; do
  igual "the note on screen while the server is down" "$texto" \
    "$(grep -o "$texto" <<<"$contenido" | head -n 1 || true)"
done
ventana "Notas de ventas" >/dev/null

echo "the workstation server started again: F4 saves the note once"
"$servidores" local start
igual "the notes, nothing saved while the server was down" "$antes" "$(notas)"
teclas F4
visor=$(ventana "Visualizador de Notas de Venta")
sin_ventana "Notas de ventas" "the editor is still open after the save"
sin_ventana "$titulo" "a message after the save"
foto visor-con-la-nota
igual "the notes, the new one saved once" "$antes
$nueva 1 ED 1002x3.00" "$(notas)"

echo "the note opened again from the list, printed to a PDF file"
clic "$visor" 22 171 # the tick of the first row: the new note (newest first)
clic "$visor" 50 617 # "Ver Ficha"
ventana "Notas de ventas" >/dev/null
foto nota-abierta
teclas F7 # no printer: the print options open; F4 keeps "PDF"
ventana "Opciones de impresión" >/dev/null
teclas F4
mensaje nota-guardada-en-pdf
pdf="$runtime/Documents/NOTA DE VENTA $nueva.pdf"
texto=$(pdftotext -layout -enc UTF-8 "$pdf" - 2>/dev/null | tr -s " " || true)
igual "the note opened again, its customer" "COMERCIAL LOS ANDES LTDA" \
  "$(grep -o "COMERCIAL LOS ANDES LTDA" <<<"$texto" | head -n 1 || true)"
igual "the note opened again, its line" "ARROZ GRADO 1 GRANO LARGO 1 KG" \
  "$(grep -o "ARROZ GRADO 1 GRANO LARGO 1 KG" <<<"$texto" | head -n 1 || true)"
ventana "Notas de ventas" >/dev/null
teclas F10
visor=$(ventana "Visualizador de Notas de Venta")
igual "the notes, unchanged by opening one" "$antes
$nueva 1 ED 1002x3.00" "$(notas)"
clic "$visor" 813 617 # "Retornar"
menu=$(ventana "Menu General")

echo "the workstation server restarted under the main menu: the list of notes opens"
"$servidores" local restart
clic "$menu" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
sleep 1
sin_ventana "$titulo" "a message on opening the list of notes"
foto visor-tras-reinicio
clic "$visor" 813 617 # "Retornar"
menu=$(ventana "Menu General")
clic "$menu" 581 88 # "Salir del Sistema"
fin_del_programa "$shots/reinicio.log"
echo "the workstation server restarted under the program: done"
