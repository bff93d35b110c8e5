# Shared by the real-window tests (sourced): a private X server, waiting for
# windows, screenshots.
#   iniciar_x CAPTURAS      starts Xvfb (a few tries), exports DISPLAY
#   esperar_ventana TITULO SEGUNDOS
#   captura NOMBRE          screenshot of the whole screen to CAPTURAS/NOMBRE.png
#   terminar_x              stops the X server (also on exit)
#   sin_informes LOG...     fails when a program's log holds a report of the sanitizer build

# The X server and its file are made by iniciar_x, so that a test sets the trap that
# calls terminar_x before either exists.
_x_numero=
_x_pid=
terminar_x() {
  [ -n "$_x_pid" ] && kill "$_x_pid" 2>/dev/null || true
  _x_pid=
  [ -z "$_x_numero" ] || rm -f "$_x_numero"
  _x_numero=
}

iniciar_x() {
  _x_capturas=$1
  mkdir -p "$_x_capturas"
  [ -n "$_x_numero" ] || _x_numero=$(mktemp)
  # Xvfb picks a free display itself and writes its number to the pipe; the test
  # goes on only once that display answers.
  for intento in 1 2 3; do
    : >"$_x_numero"
    # -noreset: the server does not start over when its last client (the check
    # below) leaves, which would refuse the next client for a moment.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$_x_numero" \
      >"$_x_capturas/xvfb-$intento.log" 2>&1 &
    _x_pid=$!
    for _ in $(seq 1 100); do [ -s "$_x_numero" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$_x_numero") QT_QPA_PLATFORM=xcb
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 && return 0
    kill "$_x_pid" 2>/dev/null || true
    _x_pid=
  done
  echo "no X server could be started; see $_x_capturas/xvfb-*.log" >&2
  return 1
}

esperar_ventana() { # title seconds
  local limite=$((SECONDS + $2))
  while [ $SECONDS -lt $limite ]; do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no window '$1' after $2 s" >&2
  return 1
}

captura() { # name
  import -window root "$_x_capturas/$1.png" 2>/dev/null || true
}

# In the sanitizer build a program writes its reports (memory errors, undefined
# behaviour, leaks at exit) to its error output, which these tests keep in a log.
sin_informes() { # log...
  local log
  for log in "$@"; do
    if grep -q -E 'ERROR: [A-Za-z]+Sanitizer|runtime error: ' "$log" 2>/dev/null; then
      echo "sanitizer report in $log:" >&2
      cat "$log" >&2
      return 1
    fi
  done
}
