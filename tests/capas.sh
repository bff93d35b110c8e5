#!/usr/bin/env bash
# The floors of the program hold by construction: a file of the base builds with the
# base's own headers, and one that includes a header of the screens, or a widget of
# Qt, does not build.  Each case is a target of its own, left out of the normal build.
#   capas.sh BUILD_DIR
set -uo pipefail
build=$1
fallas=0
construir() { cmake --build "$build" --target "$1" 2>&1; }

if ! salida=$(construir capa_base_propio); then
  echo "the base's own headers did not build:" >&2
  echo "$salida" | tail -20 >&2
  exit 1
fi
echo "capa_base_propio: builds"

# case  header that must not be found
while read -r caso cabecera; do
  if salida=$(construir "$caso"); then
    echo "$caso: built, though it includes $cabecera" >&2
    fallas=1
  elif ! echo "$salida" | grep -q "$cabecera: No such file or directory"; then
    echo "$caso: failed for another reason than $cabecera:" >&2
    echo "$salida" | tail -20 >&2
    fallas=1
  else
    echo "$caso: refused ($cabecera not reachable from the base)"
  fi
done <<'CASOS'
capa_base_pantalla ui/pantalla.h
capa_base_ventas sales/nvenotaventa.h
capa_base_widgets QComboBox
CASOS
exit $fallas
