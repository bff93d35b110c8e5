#!/usr/bin/env bash
# Starts the real program in a real X server against the private servers: the
# splash gives way to the login screen; a second start refuses to run; another
# user of the machine starts it meanwhile and reaches the login; after the first
# one is killed, a new start reaches the login again.
#   smoke_inicio.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
program=$1
shots=${2:-.}
mkdir -p "$shots"

# The program's single-instance lock lives in the user's runtime folder: a private
# one, so that a program running elsewhere on the machine does not count as the
# first instance.  The temp folder is shared by every user, as the machine's is.
export XDG_RUNTIME_DIR=$(mktemp -d)
export TMPDIR=$(mktemp -d)
chmod 1777 "$TMPDIR"
# The other user: its own home and runtime folder.
otro=65534
casa=$(mktemp -d)
mkdir -m 700 "$casa/run"
chown -R $otro:$otro "$casa"

source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; terminar_x; rm -rf "$XDG_RUNTIME_DIR" "$TMPDIR" "$casa"' EXIT
iniciar_x "$shots"

# Waits for a window of that process whose title contains the text.
ventana_de() { # pid title seconds
  local limite=$((SECONDS + $3)) w
  while [ $SECONDS -lt $limite ]; do
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      case "$(xdotool getwindowname "$w" 2>/dev/null)" in *"$2"*) return 0 ;; esac
    done
    sleep 0.2
  done
  echo "no window '$2' of process $1 after $3 s" >&2
  return 1
}

"$program" >"$shots/primera.log" 2>&1 &
pids+=($!)
esperar_ventana "Splash, Sistema Ferolan By Vantrel" 10
captura splash
esperar_ventana "Inicio de Sesi" 15
captura login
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
captura segunda-instancia
kill $second
echo "second instance refused"

# Another user of the machine starts Corvella meanwhile: one program per user
# session, so it reaches its own login screen.
setpriv --reuid=$otro --regid=$otro --clear-groups \
  env HOME="$casa" XDG_RUNTIME_DIR="$casa/run" ODBCINI="$casa/odbc.ini" \
  "$program" >"$shots/otro-usuario.log" 2>&1 &
ajeno=$!
pids+=($ajeno)
ventana_de $ajeno "Inicio de Sesi" 20
captura otro-usuario
kill $ajeno
echo "another user's start reached its login screen"

# A program that died leaves no lock behind that matters.
kill -9 "${pids[0]}"
sleep 0.5
"$program" >"$shots/tercera.log" 2>&1 &
pids+=($!)
esperar_ventana "Inicio de Sesi" 15
echo "login screen reached after a crash"
sin_informes "$shots"/{primera,segunda,tercera}.log
