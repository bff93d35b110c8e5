# The steps of a real-window test (sourced after x11.sh): finding a window, a
# screenshot per step, keys, typing, clicks, answering a message, comparing, logging
# in, the program's end.  The test sets `paso` (the step's number, 0 at the start),
# `titulo` (the caption of the system's messages) and `pid` (the program's process).

# The newest visible window with exactly that title, with the keyboard's focus.
ventana() { # title [seconds]
  local limite=$((SECONDS + ${2:-15})) w
  while [ $SECONDS -lt $limite ]; do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    if [ -n "$w" ]; then
      # Let the program paint and focus it; a window that does not get the
      # keyboard by itself (the first one) is given it.
      sleep 1.5
      if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$w" ]; then
        xdotool windowfocus --sync "$w" >/dev/null 2>&1 || true
        sleep 0.5
      fi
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
# Past the splash screen (Space) and the login as that user.
iniciar_sesion() { # user password
  ventana "Splash, Sistema Ferolan By Vantrel" >/dev/null
  teclas space
  ventana "Inicio de Sesión..." >/dev/null
  escribir "$1"
  teclas Return
  escribir "$2"
  teclas Return
}
# The program, told to end, ends by itself (the sanitizer build looks for leaks on the
# way out, which takes a few seconds), with status 0 and no sanitizer report in its log.
fin_del_programa() { # log
  local estado=0
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the program did not end" >&2; exit 1; fi
  wait "$pid" || estado=$?
  pid=
  sin_informes "$1"
  if [ $estado -ne 0 ]; then
    echo "the program ended with status $estado; see $1" >&2
    exit 1
  fi
}
