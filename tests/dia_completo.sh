#!/usr/bin/env bash
# A salesperson's day with the real program in a real X server, driven with real
# keys and clicks (xdotool), against the private servers loaded with the demo data:
# start, login, sales notes, a new note (customer by id and from the lookup list,
# lines by code and from the product lookup, a new customer), save, annul another
# note, receive refused, send, the sent note reopened (only read), printed and
# annulled, the annulment sent, receive allowed.  After each step the databases are
# checked; every screen passed is saved as a screenshot.
#   dia_completo.sh PROGRAM SCREENSHOT_DIR
#
# Screens are found by their titles; buttons without a key of their own are clicked
# at their place in the window (the screens have fixed sizes).
set -euo pipefail
programa=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/x11.sh"
source "$top/tests/recorrido.sh"
source "$top/tests/datos_demo.sh"

# A runtime folder of its own: the single-instance lock of a program running
# elsewhere on the machine does not count.
pid= runtime=
trap 'kill $pid 2>/dev/null || true; terminar_x; rm -rf ${runtime:+"$runtime"}' EXIT
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
titulo="CORVELLA - NOTAS DE VENTA" # the system's title, caption of its messages
paso=0


cargar_demo "$top"
notas_antes=$(consulta_local "SELECT count(*) FROM nve_nota_venta")

echo "start, splash skipped, login"
iniciar_x "$shots"
# A home of its own (its documents folder is where printed PDF files go) and a print
# service that is not there: a workstation without any printer.
# The refresh's reading of the central data waits for the file "seguir" (a minute at
# most), so that its window is seen while the refresh runs.
mkdir "$runtime/lento"
cat >"$runtime/lento/mariadb-dump" <<FIN
#!/bin/sh
n=0
while [ ! -e "$runtime/lento/seguir" ] && [ \$n -lt 600 ]; do sleep 0.1; n=\$((n + 1)); done
exec "$(command -v mariadb-dump)" "\$@"
FIN
chmod +x "$runtime/lento/mariadb-dump"
PATH=$runtime/lento:$PATH HOME=$runtime CUPS_SERVER=$runtime/sin-impresoras.sock "$programa" >"$shots/dia.log" 2>&1 &
pid=$!
w=$(ventana "Splash, Sistema Ferolan By Vantrel")
foto splash
teclas space
w=$(ventana "Inicio de Sesión...")
foto login
escribir jperez
teclas Return
escribir pera123
teclas Return
w=$(ventana "Menu General")
foto menu

echo "sales notes: the viewer, then a new note"
clic "$w" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
foto visor
clic "$visor" 137 617
editor=$(ventana "Notas de ventas")
foto nota-nueva
escribir 1
teclas Return
foto cliente-por-id
teclas Escape F2
ayuda=$(ventana "Ayuda $titulo")
foto ayuda-clientes
escribir HOTEL
teclas Tab Down
foto ayuda-clientes-filtrada
teclas Return
ficha=$(ventana "Ficha cliente")
foto ficha-cliente
teclas alt+r
w=$(ventana "Notas de ventas")
escribir "entregar temprano"
teclas Return Return
foto cliente-de-la-lista

echo "lines: one typed by code, two from the product lookup"
escribir 1002
teclas Return
escribir 2
teclas Return Return
foto linea-por-codigo
teclas Return # the focused "Ok" adds the line
foto linea-agregada
teclas F2
productos=$(ventana "Ayuda de productos")
escribir LE
teclas Return           # search: the list takes the focus on its first row
teclas Return           # GALLETAS DE VINO (1023)
escribir 1
teclas Return Return Return # quantity, discount, "OK"
teclas Down Return      # LECHE ENTERA (1009)
escribir 1
teclas Return Return Return
foto ayuda-productos
teclas Tab Tab Tab Tab Return # "Aplicar": the lines go to the note, which is saved
sleep 1
nota=$(consulta_local "SELECT max(nve_id) FROM nve_nota_venta")
igual "notes after the product lookup" $((notas_antes + 1)) "$(consulta_local "SELECT count(*) FROM nve_nota_venta")"
igual "customer of the note (from the lookup list)" 6 "$(consulta_local "SELECT cli_id FROM nve_nota_venta WHERE nve_id=$nota")"
igual "lines of the note" "1002 1009 1023" "$(consulta_local "SELECT GROUP_CONCAT(pro_codigo_plu ORDER BY pro_codigo_plu SEPARATOR ' ') FROM nve_nota_venta_mov WHERE nve_id=$nota")"
clic "$productos" 1097 616 # "Salir"
w=$(ventana "Notas de ventas")

echo "a new customer from the note (F5)"
teclas F5
cliente=$(ventana "Nuevo cliente")
teclas alt+n
escribir 12345678-5
teclas Return
escribir "almacen la prueba"
teclas Return
escribir "calle nueva 123"
teclas Return
escribir santiago
teclas Return
foto cliente-nuevo
teclas alt+g
sleep 1
igual "new customer, marked NUEVO" "ALMACEN LA PRUEBA" "$(consulta_local "SELECT cli_nombre FROM mae_clientes WHERE cli_rut='12345678-5' AND clv_codigo_barra='NUEVO'")"
teclas alt+r
w=$(ventana "Notas de ventas")

echo "save: the viewer shows the note again"
teclas F4
visor=$(ventana "Visualizador de Notas de Venta")
foto visor-con-la-nota
igual "the note, saved in state ED with its total" "ED 1" "$(consulta_local "SELECT CONCAT(nve_estado,' ',nve_total=(SELECT SUM(nvm_total) FROM nve_nota_venta_mov m WHERE m.nve_id=n.nve_id)) FROM nve_nota_venta n WHERE nve_id=$nota")"

echo "another note annulled"
anulada=$(consulta_local "SELECT nve_id FROM nve_nota_venta WHERE nve_estado<>'NU' ORDER BY nve_id DESC LIMIT 1,1")
clic "$visor" 22 191 # the tick of the second row (newest first)
foto visor-marcada
clic "$visor" 395 617 # "Eliminar"
mensaje pregunta-eliminar
mensaje notas-eliminadas
igual "annulled note $anulada" NU "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$anulada")"
igual "the new note" ED "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota")"
visor=$(ventana "Visualizador de Notas de Venta")
foto visor-sin-la-anulada
clic "$visor" 813 617 # "Retornar"
w=$(ventana "Menu General")

echo "receiving refused while a new customer is unsent"
clic "$w" 420 88
mensaje recepcion-rechazada
recepcion=$(ventana "Recepcion de datos")
foto recepcion-rechazada
igual "nothing received while refused" 1 "$(consulta_local "SELECT count(*) FROM mae_clientes WHERE clv_codigo_barra='NUEVO'")"
clic "$recepcion" 508 236 # "Salir"
w=$(ventana "Menu General")

echo "sending: the new note ticked"
reservas() { consulta_central "SELECT GROUP_CONCAT(pro_reservado_sv ORDER BY pro_codigo_plu) FROM mae_productos WHERE pro_codigo_plu IN (1002,1009,1023)"; }
reservas_antes=$(reservas)
clic "$w" 259 88
envio=$(ventana "Envio de datos")
foto envio
fila=$(consulta_local "SELECT count(*) FROM nve_nota_venta a INNER JOIN mae_clientes b ON a.cli_id=b.cli_id WHERE nve_estado='ED' AND nve_id<$nota")
clic "$envio" 20 $((102 + 20 * fila)) # the tick of the new note (listed by number)
foto envio-marcada
clic "$envio" 962 536 # "Envio"
mensaje envio-satisfactorio
igual "the note, sent" PF "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota")"
igual "the note at the warehouse, with its lines" 3 "$(consulta_central "SELECT count(*) FROM nve_nota_venta_mov WHERE nve_id=$nota AND wst_id=3")"
igual "the new customer at the warehouse" "ALMACEN LA PRUEBA" "$(consulta_central "SELECT cli_nombre FROM mae_clientes WHERE cli_rut='12345678-5'")"
igual "no unsent customers left" 0 "$(consulta_local "SELECT count(*) FROM mae_clientes WHERE clv_codigo_barra='NUEVO'")"
igual "the other pending notes, not ticked" ED "$(consulta_local "SELECT GROUP_CONCAT(DISTINCT nve_estado) FROM nve_nota_venta WHERE nve_id IN (3,4)")"
envio=$(ventana "Envio de datos")
foto envio-despues
clic "$envio" 1048 536 # "Salir"
w=$(ventana "Menu General")

echo "the sent note: only read; then annulled, and the annulment sent"
enviada() { # the note on one side: state, total, lines
  "$1" "SELECT CONCAT(nve_estado,' ',nve_total,' ',(SELECT GROUP_CONCAT(CONCAT(pro_codigo_plu,'x',nvm_cantidad) ORDER BY pro_codigo_plu) FROM nve_nota_venta_mov m WHERE m.nve_id=n.nve_id AND m.wst_id=n.wst_id)) FROM nve_nota_venta n WHERE nve_id=$nota AND wst_id=3"
}
local_antes=$(enviada consulta_local) central_antes=$(enviada consulta_central)
clic "$w" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 22 171 # the tick of the first row: the sent note (newest first)
clic "$visor" 50 617 # "Ver Ficha"
editor=$(ventana "Notas de ventas")
foto nota-enviada-solo-lectura
# Printed with F7: with no printer at all, the print options open saying why; "PDF"
# (the only choice here) is kept with F4 and the note is written as a PDF file.
teclas F7
ventana "Opciones de impresión" >/dev/null
foto opciones-impresion-sin-impresora
teclas F4
mensaje nota-guardada-en-pdf
pdf="$runtime/Documents/NOTA DE VENTA $nota.pdf"
igual "the printed note, in the documents folder" "NOTA DE VENTA N° $nota — ENVIADA A BODEGA" \
  "$(pdftotext -layout -enc UTF-8 "$pdf" - 2>/dev/null | tr -s " " | grep -o "NOTA DE VENTA N° $nota — ENVIADA A BODEGA" || true)"
# The printed page, as an image beside the screenshots.
paso=$((paso + 1))
pdftoppm -png -r 80 -singlefile "$pdf" "$shots/$(printf '%02d' $paso)-nota-impresa"
igual "the workstation's printer, kept" PDF "$(consulta_local "SELECT par_valor FROM sys_parametros WHERE par_id=400")"
ventana "Notas de ventas" >/dev/null
teclas Tab Tab BackSpace 9 F4
mensaje nota-enviada-no-se-modifica
igual "the sent note, here, after F4" "$local_antes" "$(enviada consulta_local)"
igual "the sent note, at the warehouse, after F4" "$central_antes" "$(enviada consulta_central)"
ventana "Notas de ventas" >/dev/null
teclas F10
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 22 171
clic "$visor" 395 617 # "Eliminar"
mensaje pregunta-eliminar-enviada
mensaje anulacion-por-enviar
igual "the sent note, annulled here, its annulment to travel" AP "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota")"
igual "the warehouse's note, untouched until the send" "$central_antes" "$(enviada consulta_central)"
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 813 617 # "Retornar"
w=$(ventana "Menu General")
clic "$w" 259 88
envio=$(ventana "Envio de datos")
foto envio-con-anulacion
clic "$envio" 962 536 # "Envio"
mensaje anulacion-enviada
igual "the note annulled at the warehouse" NU "$(consulta_central "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota AND wst_id=3")"
igual "the warehouse's reservations, as before the note was sent" "$reservas_antes" "$(reservas)"
igual "the note annulled here" NU "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota")"
envio=$(ventana "Envio de datos")
clic "$envio" 1048 536 # "Salir"
w=$(ventana "Menu General")

echo "receiving, now allowed"
registro=$(dirname "$programa")/Extras/BackUP/actualiza.log
antes=$( (grep -c "DATOS ACTUALIZADOS" "$registro" 2>/dev/null || true) | head -n 1)
clic "$w" 420 88
recepcion=$(ventana "Recepcion de datos")
foto recepcion
clic "$recepcion" 404 236 # "Recepciona Datos": the refresh runs in a window of its own
actualizacion=$(ventana "Actualizacion de datos")
foto actualizacion-en-curso
touch "$runtime/lento/seguir"
limite=$((SECONDS + 30))
until [ "$( (grep -c "DATOS ACTUALIZADOS" "$registro" 2>/dev/null || true) | head -n 1)" -gt "${antes:-0}" ]; do
  [ $SECONDS -lt $limite ] || { echo "the refresh did not finish; see $registro" >&2; exit 1; }
  sleep 0.5
done
igual "customers after the refresh, as at the warehouse" "$(consulta_central "SELECT count(*) FROM mae_clientes")" "$(consulta_local "SELECT count(*) FROM mae_clientes")"
igual "the new customer, now with its warehouse id" "$(consulta_central "SELECT cli_id FROM mae_clientes WHERE cli_rut='12345678-5'")" "$(consulta_local "SELECT cli_id FROM mae_clientes WHERE cli_rut='12345678-5'")"
sleep 1
foto actualizacion-terminada
clic "$recepcion" 508 236 # "Salir"
eval "$(xdotool getwindowgeometry --shell "$actualizacion")"
clic "$actualizacion" $((WIDTH - 50)) $((HEIGHT - 22)) # "Cerrar"
w=$(ventana "Menu General")
foto menu-final
clic "$w" 581 88 # "Salir del Sistema"
fin_del_programa "$shots/dia.log"
echo "the day's road: done"
