#!/usr/bin/env bash
# A salesperson's day with the real program in a real X server, driven with real
# keys and clicks (xdotool), against the private servers loaded with the demo data:
# start, login, sales notes, a new note (customer by id and from the lookup list,
# lines by code and from the product lookup, a new customer), save, annul another
# note, receive refused, send, receive allowed.  After each step the databases are
# checked; every screen passed is saved as a screenshot.
#   dia_completo.sh PROGRAM SCREENSHOT_DIR
#
# Not yet part of the test suite: it reaches the product lookup; the steps after
# "Aplicar" (new customer, save, annul, send, receive) are still to be written.
set -euo pipefail
programa=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/x11.sh"
source "$top/tests/datos_demo.sh"

export TMPDIR=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; terminar_x; rm -rf "$TMPDIR"' EXIT
titulo="CORVELLA - NOTAS DE VENTA" # the system's title, caption of its messages
paso=0

# The newest visible window with exactly that title, with the keyboard's focus.
ventana() { # title [seconds]
  local limite=$((SECONDS + ${2:-15})) w
  while [ $SECONDS -lt $limite ]; do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    if [ -n "$w" ]; then
      xdotool windowfocus --sync "$w" >/dev/null 2>&1 || true
      sleep 1.5 # painted
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  echo "no window '$1' after ${2:-15} s" >&2
  captura "fallo-$paso"
  return 1
}
# A screenshot named after the step.
foto() { paso=$((paso + 1)); captura "$(printf '%02d' $paso)-$1"; }
teclas() { xdotool key --delay 80 "$@"; sleep 0.3; }
escribir() { xdotool type --delay 40 "$1"; sleep 0.2; }
clic() { # window x y (relative to the window)
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
}
# A message of the system: its text is not readable here, so it is photographed and
# answered with Enter (the default button).
mensaje() { # name
  ventana "$titulo" >/dev/null
  foto "mensaje-$1"
  teclas Return
}
igual() { # what expected actual
  if [ "$2" != "$3" ]; then
    echo "step $paso, $1: expected '$2', found '$3'" >&2
    captura "fallo-$paso"
    exit 1
  fi
  echo "  ok: $1 = $3"
}

cargar_demo "$top"
notas_antes=$(consulta_local "SELECT count(*) FROM nve_nota_venta")

echo "start, splash skipped, login"
iniciar_x "$shots"
"$programa" >"$shots/dia.log" 2>&1 &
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
teclas Return Tab Tab Tab Home Return
escribir 1
teclas Return Return space # quantity, discount, "OK"
teclas Down Return
escribir 1
teclas Return Return space
foto ayuda-productos
teclas Tab Tab Tab Tab space # "Aplicar": the lines go to the note, which is saved
sleep 1
nota=$(consulta_local "SELECT max(nve_id) FROM nve_nota_venta")
igual "notes after the product lookup" $((notas_antes + 1)) "$(consulta_local "SELECT count(*) FROM nve_nota_venta")"
igual "customer of the note (from the lookup list)" 6 "$(consulta_local "SELECT cli_id FROM nve_nota_venta WHERE nve_id=$nota")"
igual "lines of the note" "1002 1009 1023" "$(consulta_local "SELECT GROUP_CONCAT(pro_codigo_plu ORDER BY pro_codigo_plu SEPARATOR ' ') FROM nve_nota_venta_mov WHERE nve_id=$nota")"
teclas Escape
w=$(ventana "Notas de ventas")

echo "a new customer from the note (F5)"
teclas F5
cliente=$(ventana "Nuevo cliente")
teclas alt+n
foto cliente-nuevo
