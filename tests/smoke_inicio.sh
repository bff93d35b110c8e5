#!/usr/bin/env bash
# Starts the real program in a real X server against the private servers: the
# splash gives way to the login screen; a second start refuses to run; after the
# first one is killed, a new start reaches the login again.
#   smoke_inicio.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
program=$1
shots=${2:-.}
mkdir -p "$shots"

# The program's single-instance lock lives in the temp folder: a private one, so that
# a program running elsewhere on the machine does not count as the first instance.
export TMPDIR=$(mktemp -d)

# Xvfb picks a free display number itself and writes it to the pipe; the test goes on
# only once that display answers (a few tries, its log kept beside the screenshots).
numero=$(mktemp)
pids=()
xvfb=
trap 'kill "${pids[@]}" 2>/dev/null || true; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$numero" "$TMPDIR"' EXIT
for intento in 1 2 3; do
  : >"$numero"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numero" >"$shots/xvfb-$intento.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$numero" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n 1 "$numero") QT_QPA_PLATFORM=xcb
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 && break
  kill $xvfb 2>/dev/null || true
  xvfb=
done
if [ -z "$xvfb" ]; then
  echo "no X server could be started; see $shots/xvfb-*.log" >&2
  exit 1
fi

wait_window() { # title seconds
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no window '$1' after $2 s" >&2
  return 1
}

"$program" >"$shots/primera.log" 2>&1 &
pids+=($!)
wait_window "Splash, Sistema Ferolan By Vantrel" 10
xwd -root -silent | convert xwd:- "$shots/splash.png" 2>/dev/null || true
wait_window "Inicio de Sesi" 15
xwd -root -silent | convert xwd:- "$shots/login.png" 2>/dev/null || true
echo "login screen reached"

# A second start shows its refusal (a message box of its own) and opens nothing.
"$program" >"$shots/segunda.log" 2>&1 &
second=$!
pids+=($second)
deadline=$((SECONDS + 15))
while [ $SECONDS -lt $deadline ] && ! xdotool search --pid $second >/dev/null 2>&1; do sleep 0.1; done
if ! xdotool search --pid $second >/dev/null 2>&1; then
  echo "the second instance showed no message" >&2
  exit 1
fi
for w in $(xdotool search --pid $second 2>/dev/null); do
  case "$(xdotool getwindowname "$w" 2>/dev/null)" in
    *Splash*|*Inicio*) echo "the second instance opened a screen" >&2; exit 1 ;;
  esac
done
xwd -root -silent | convert xwd:- "$shots/segunda-instancia.png" 2>/dev/null || true
kill $second
echo "second instance refused"

# A program that died leaves no lock behind that matters.
kill -9 "${pids[0]}"
sleep 0.5
"$program" >"$shots/tercera.log" 2>&1 &
pids+=($!)
wait_window "Inicio de Sesi" 15
echo "login screen reached after a crash"
