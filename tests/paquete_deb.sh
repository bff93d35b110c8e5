#!/usr/bin/env bash
# The Debian package on this machine: built from the build tree, installed, Corvella
# started from its desktop entry against the private servers up to the login
# screen, then purged, leaving nothing behind.
#   paquete_deb.sh BUILD_DIR SCREENSHOT_DIR
set -euo pipefail
build=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/x11.sh"
source "$top/tests/datos_demo.sh"

if dpkg-query -W -f='${Status}' corvella 2>/dev/null | grep -q installed; then
  echo "corvella is installed on this machine already; the package test leaves it alone"
  exit 77
fi
# The installation and the program use the system's ODBC files, as in production.
unset ODBCSYSINI ODBCINI
trabajo=$(mktemp -d)
programa=
trap 'kill $programa 2>/dev/null || true; terminar_x; dpkg --purge corvella >/dev/null 2>&1 || true; rm -rf "$trabajo"' EXIT

(cd "$build" && cpack -G DEB -B "$trabajo" >/dev/null)
deb=$(ls "$trabajo"/corvella_*.deb)
# What the package brings: its files and links, and the folders of its own.
archivos="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|') /usr/lib/corvella /usr/share/corvella"
echo "package: $(basename "$deb")"

DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null
[ "$(readlink -f /usr/bin/corvella)" = /usr/lib/corvella/corvella ]
[ -x /usr/lib/corvella/corvella-config ] && [ -f /usr/lib/corvella/Extras/banner.jpg ]
for entrada in corvella corvella-config; do
  desktop-file-validate /usr/share/applications/$entrada.desktop
  [ -f /usr/share/icons/hicolor/256x256/apps/$entrada.png ]
done
odbcinst -q -d -n "MySQL ODBC 5.1 Driver" | grep -q '^Setup=/usr/lib/corvella/libcorvellaodbcsetup.so$'
echo "installed: programs, Extras, desktop entries, icons, driver entry"

# Started as the desktop starts it: the Exec line of its entry.  The driver entry is
# the system's; the user's data sources go to a file of the test's own (they would
# go to ~/.odbc.ini), the single-instance lock to a runtime folder of its own.
cargar_demo "$top"
iniciar_x "$shots"
ejecutar=$(sed -n 's/^Exec=//p' /usr/share/applications/corvella.desktop)
ODBCINI=$trabajo/odbc.ini XDG_RUNTIME_DIR=$trabajo $ejecutar >"$shots/paquete.log" 2>&1 &
programa=$!
esperar_ventana "Splash, Sistema Ferolan By Vantrel" 15
esperar_ventana "Inicio de Sesi" 20
captura paquete-login
grep -q '^\[Corvella\]' "$trabajo/odbc.ini"
echo "started from the desktop entry: login screen reached"
kill $programa
wait $programa 2>/dev/null || true
programa=

DEBIAN_FRONTEND=noninteractive dpkg --purge corvella >/dev/null
for f in $archivos; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; exit 1; fi
done
if odbcinst -q -d 2>/dev/null | grep -q 'MySQL ODBC 5.1 Driver'; then
  echo "the driver entry is still registered" >&2
  exit 1
fi
echo "purged: nothing left behind"
