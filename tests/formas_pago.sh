#!/usr/bin/env bash
# Paying a note with the real program in a real X server, driven with real keys
# (xdotool), against the private servers loaded with the demo data: a new note paid
# with a cheque, a card and cash ("Formas de pago [F9]"), with a bad date, a wrong
# RUT, a whole card number and payments that do not add up each refused on the way;
# kept with the note and reopened; a line added afterwards (the payments no longer
# match: said, and opened); the note sent (its payments at the warehouse, exactly);
# the sent note's payments only shown; its printed copy read back.  After each step
# the databases are checked; every screen passed is saved as a screenshot.
#   formas_pago.sh PROGRAM SCREENSHOT_DIR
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

cargar_demo "$top"

# A note's payments on one side, a line each: method and amount, then each field's
# number and value.
pagos() { # consulta_local|consulta_central note
  "$1" "SELECT CONCAT(p.fpa_id,':',p.pag_monto,IFNULL(CONCAT(' ',(SELECT GROUP_CONCAT(CONCAT(v.fpd_id,'=',v.fpm_valor) ORDER BY v.fpd_id SEPARATOR ' ') FROM sys_formas_pago_detalle_mov v WHERE v.nve_id=p.nve_id AND v.pag_linea=p.pag_linea AND v.wst_id=p.wst_id)),'')) FROM nve_nota_venta_pago p WHERE p.nve_id=$2 AND p.wst_id=3 ORDER BY p.pag_linea"
}
total() { consulta_local "SELECT nve_total FROM nve_nota_venta WHERE nve_id=$1"; }

echo "start, login, a new note of customer 1"
iniciar_x "$shots"
HOME=$runtime CUPS_SERVER=$runtime/sin-impresoras.sock "$programa" >"$shots/pagos.log" 2>&1 &
pid=$!
iniciar_sesion jperez pera123
w=$(ventana "Menu General")
clic "$w" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 137 617 # "Nuevo"
ventana "Notas de ventas" >/dev/null
escribir 1
teclas Return Return Return # customer, observation, delivery day
escribir 1002
teclas Return
escribir 2
teclas Return Return Return # quantity, discount, "Ok"
foto nota

echo "F9: a cheque, with a bad date and a wrong RUT refused on the way"
teclas F9
ventana "Formas de pago" >/dev/null
foto pagos-vacios
escribir CH
teclas Return
escribir 1000
teclas Return
escribir BCI
teclas Return
escribir 4512
teclas Return
escribir 30/02/2027
teclas Return
mensaje fecha-imposible
ventana "Formas de pago" >/dev/null
escribir 20/12/2026
teclas Return
escribir 76.345.120-9
teclas Return
mensaje rut-malo
ventana "Formas de pago" >/dev/null
escribir 76.345.120-8
teclas Return
foto cheque
teclas Return # "Ok"

echo "a card: a whole card number is not taken"
escribir T
teclas Return
escribir 500
teclas Return
escribir 4111111111111111
foto numero-de-tarjeta-completo
teclas Return
mensaje tarjeta-completa
ventana "Formas de pago" >/dev/null
escribir 4242
teclas Return
escribir "ñ'1\"B"
teclas Return
escribir 3
foto tarjeta
teclas Return Return # instalments, "Ok"

echo "kept before they add up: refused; then the rest in cash"
teclas F4
mensaje no-suman
ventana "Formas de pago" >/dev/null
escribir E
teclas Return Return # the amount offered: what is still to cover
foto pagos
teclas Return # "Ok"
foto pagos-completos
teclas F4
ventana "Notas de ventas" >/dev/null
foto nota-con-pagos
teclas F4
visor=$(ventana "Visualizador de Notas de Venta")
nota=$(consulta_local "SELECT max(nve_id) FROM nve_nota_venta")
t=$(total "$nota")
igual "the note's payments, with their fields" \
  "2:1000 1=BCI 2=4512 3=20-12-2026 4=76345120-8|3:500 1=4242 2=ñ'1\"B 3=3|1:$((t - 1500))" \
  "$(pagos consulta_local "$nota" | paste -sd '|')"
igual "no card number but its last four digits" 0 "$(consulta_local "SELECT count(*) FROM sys_formas_pago_detalle_mov WHERE fpm_valor LIKE '%4111%'")"

echo "reopened: the same payments; a line added, the payments no longer match"
clic "$visor" 22 171 # the tick of the first row: the new note (newest first)
clic "$visor" 50 617 # "Ver Ficha"
ventana "Notas de ventas" >/dev/null
teclas F9
ventana "Formas de pago" >/dev/null
foto pagos-reabiertos
teclas F10
ventana "Notas de ventas" >/dev/null
teclas Return Return Return
escribir 1001
teclas Return
escribir 1
teclas Return Return Return
mensaje pagos-ya-no-corresponden
ventana "Formas de pago" >/dev/null
foto pagos-por-cubrir
escribir E
teclas Return Return Return # cash, the amount offered, "Ok"
teclas F4
ventana "Notas de ventas" >/dev/null
teclas F4
visor=$(ventana "Visualizador de Notas de Venta")
t2=$(total "$nota")
igual "the note's new total, covered by one more line" \
  "2:1000 1=BCI 2=4512 3=20-12-2026 4=76345120-8|3:500 1=4242 2=ñ'1\"B 3=3|1:$((t - 1500))|1:$((t2 - t))" \
  "$(pagos consulta_local "$nota" | paste -sd '|')"

echo "sent: the payments at the warehouse, exactly"
clic "$visor" 813 617 # "Retornar"
w=$(ventana "Menu General")
clic "$w" 259 88
envio=$(ventana "Envio de datos")
fila=$(consulta_local "SELECT count(*) FROM nve_nota_venta a INNER JOIN mae_clientes b ON a.cli_id=b.cli_id WHERE nve_estado='ED' AND nve_id<$nota")
clic "$envio" 20 $((102 + 20 * fila)) # the tick of the note (listed by number)
clic "$envio" 962 536 # "Envio"
mensaje envio-satisfactorio
igual "the note, sent" PF "$(consulta_local "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=$nota")"
igual "its payments at the warehouse, as here" "$(pagos consulta_local "$nota")" "$(pagos consulta_central "$nota")"
envio=$(ventana "Envio de datos")
clic "$envio" 1048 536 # "Salir"
w=$(ventana "Menu General")

echo "the sent note: its payments only shown; printed"
antes=$(pagos consulta_local "$nota")
clic "$w" 98 88
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 22 171
clic "$visor" 50 617 # "Ver Ficha"
ventana "Notas de ventas" >/dev/null
teclas F9
ventana "Formas de pago" >/dev/null
foto pagos-de-nota-enviada
teclas Tab Return Delete F4 # a line taken back, taken out, kept: none of it is done
foto pagos-de-nota-enviada-sin-cambios
teclas F10
ventana "Notas de ventas" >/dev/null
igual "the sent note's payments, unchanged" "$antes" "$(pagos consulta_local "$nota")"
teclas F7
ventana "Opciones de impresión" >/dev/null
teclas F4
mensaje nota-guardada-en-pdf
pdf="$runtime/Documents/NOTA DE VENTA $nota.pdf"
impreso=$(pdftotext -layout -enc UTF-8 "$pdf" - 2>/dev/null | tr -s " ")
for visto in "Forma de pago:" "CHEQUE \$ 1.000: Banco BCI, Número de cheque 4512, Fecha de cobro 20-12-2026, RUT del girador 76345120-8" \
  "TARJETA \$ 500: Últimos 4 dígitos 4242, Código de autorización ñ'1\"B, Cuotas 3"; do
  igual "the printed copy says: $visto" 1 "$(grep -cF -- "$visto" <<<"$impreso" || true)"
done
paso=$((paso + 1))
pdftoppm -png -r 80 -singlefile "$pdf" "$shots/$(printf '%02d' $paso)-nota-impresa"
ventana "Notas de ventas" >/dev/null
teclas F10
visor=$(ventana "Visualizador de Notas de Venta")
clic "$visor" 813 617 # "Retornar"
w=$(ventana "Menu General")
clic "$w" 581 88 # "Salir del Sistema"
fin_del_programa "$shots/pagos.log"
echo "paying a note: done"
