#!/usr/bin/env bash
# The demo command without a display (DISPLAY and WAYLAND_DISPLAY empty, or unset):
# it says so in one line and ends with a failing status, before installing,
# building or starting anything -- no build folder, no servers, no X server.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
trabajo=
trap 'rm -rf ${trabajo:+"$trabajo"}' EXIT
trabajo=$(mktemp -d)
espacio_existe() { # name: a namespace of exactly that name
  CORVELLA_NS=$1 "$top/scripts/servers.sh" exists
}

for caso in unset empty; do
  build=$trabajo/build-$caso
  if [ $caso = unset ]; then
    entorno=(env -u DISPLAY -u WAYLAND_DISPLAY)
  else
    entorno=(env DISPLAY= WAYLAND_DISPLAY=)
  fi
  # A namespace that nothing uses: started servers would show there.
  estado=0
  "${entorno[@]}" CORVELLA_BUILD="$build" CORVELLA_NS=corvella-sin-pantalla \
    CORVELLA_RUN="$trabajo/servidores" timeout 20 "$top/scripts/demo.sh" \
    >"$trabajo/salida" 2>&1 || estado=$?
  salida=$(cat "$trabajo/salida")
  [ "$estado" -ne 0 ] && [ "$estado" -ne 124 ] ||
    { echo "$caso: the demo ended with status $estado: $salida" >&2; exit 1; }
  [ "$(wc -l <"$trabajo/salida")" -eq 1 ] && grep -qi "no display" <<<"$salida" ||
    { echo "$caso: not one line saying there is no display: $salida" >&2; exit 1; }
  if [ -e "$build" ] || [ -e "$trabajo/servidores" ] || espacio_existe corvella-sin-pantalla; then
    echo "$caso: the demo built or started something before ending" >&2
    exit 1
  fi
  echo "$caso: $salida"
done
