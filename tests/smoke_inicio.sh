#!/usr/bin/env bash
# Starts the real program in a real X server against the private servers: the
# splash gives way to the login screen; a second start refuses to run; another
# user of the machine starts it meanwhile and reaches the login; after the first
# one is killed, a new start reaches the login again.
#   smoke_inicio.sh PROGRAM SCREENSHOT_DIR SETUP_LIBRARY
# (SETUP_LIBRARY: the ODBC driver setup library named by the driver entry.)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$1
shots=${2:-.}
setup=${3:?usage: smoke_inicio.sh PROGRAM SCREENSHOT_DIR SETUP_LIBRARY}
mkdir -p "$shots"

source "$top/tests/x11.sh"
pids=()
runtime= temporal=
trap 'kill "${pids[@]}" 2>/dev/null || true; terminar_x; rm -rf ${runtime:+"$runtime"} ${temporal:+"$temporal"}' EXIT

# The program's single-instance lock lives in the user's runtime folder: a private
# one, so that a program running elsewhere on the machine does not count as the
# first instance.  The temp folder is shared by every user, as the machine's is.
runtime=$(mktemp -d)
temporal=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime TMPDIR=$temporal
chmod 1777 "$TMPDIR"
# The other user: its own home and runtime folder, and the program as an installation
# gives it to every user -- a copy with its Extras folder beside it, and a driver entry
# of its own naming a copy of the setup library -- for the build may lie in a folder
# that only its owner enters (every home folder under /root is mode 700).  The program
# links no library of the build.
otro=65534
casa=$(mktemp -d)
# The words that run a command as that user, in its home: words, not a function, so
# that "$!" of a program started so in the background names the program itself.
# It is in the group corvella, as a user who runs Corvella is: the database's key is
# theirs to read.
como_otro=(setpriv --reuid=$otro --regid=$otro --groups="$(getent group corvella | cut -d: -f3)"
           env -C "$casa")
mkdir -m 700 "$casa/run"
chown -R $otro:$otro "$casa"
instalado=$(mktemp -d)
chmod 755 "$instalado"
cp "$program" "$setup" "$instalado/"
cp -r "$(dirname "$program")/Extras" "$instalado/"
ODBCSYSINI=$instalado/odbc ODBCINI=$instalado/odbc/odbc.ini \
  "$top/scripts/register-driver.sh" "$instalado/$(basename "$setup")"
chmod -R a+rX "$instalado"
# Checked as that user, so that a folder it cannot pass shows here at once and not as a
# window that never comes.
# shellcheck disable=SC2016  # expanded by that shell
if ! "${como_otro[@]}" sh -c 'test -x "$1/$2" && test -r "$1/Extras/banner.jpg" &&
                      test -r "$1/odbc/odbcinst.ini" && test -r "$1/$3" && test -w "$4/run"' \
     sh "$instalado" "$(basename "$program")" "$(basename "$setup")" "$casa"; then
  echo "the other user (uid $otro) cannot reach the program copied to $instalado or its home" \
    "$casa: let it through the folders above them (chmod o+x), or set TMPDIR to a folder" \
    "every user can reach" >&2
  exit 1
fi
if ! bibliotecas=$("${como_otro[@]}" ldd "$instalado/$(basename "$program")" 2>&1) ||
   grep -q 'not found' <<<"$bibliotecas"; then
  echo "the other user (uid $otro) cannot load the program's libraries:" >&2
  echo "$bibliotecas" >&2
  exit 1
fi

iniciar_x "$shots"

# Waits for a window of that process whose title contains the text; fails at once
# when the process has ended.
ventana_de() { # pid title seconds
  local limite=$((SECONDS + $3)) w
  while [ $SECONDS -lt $limite ]; do
    if ! kill -0 "$1" 2>/dev/null; then
      echo "process $1 ended without a window '$2'" >&2
      return 1
    fi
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
"${como_otro[@]}" env HOME="$casa" XDG_RUNTIME_DIR="$casa/run" ODBCSYSINI="$instalado/odbc" \
  ODBCINI="$casa/odbc.ini" "$instalado/$(basename "$program")" >"$shots/otro-usuario.log" 2>&1 &
ajeno=$!
pids+=($ajeno)
ventana_de $ajeno "Inicio de Sesi" 20 || { cat "$shots/otro-usuario.log" >&2; exit 1; }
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
sin_informes "$shots"/{primera,segunda,tercera,otro-usuario}.log
