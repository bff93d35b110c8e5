#!/usr/bin/env bash
# Builds the Debian package of Corvella (release build installed under /usr) into
# build-package/ (or $CORVELLA_PACKAGE_BUILD), and prints the path of that package.
#   package.sh                         build, then make the package
#   package.sh --only BUILD OUTPUT     the package of a build made already, into the
#                                      folder OUTPUT (the package test makes its own so)
# Packages of earlier runs left in the folder (corvella_*.deb, another version
# perhaps) are removed first: the path printed is always the one just made.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

package() { # build output
  local build output made
  mkdir -p "$2"
  build=$(cd "$1" && pwd) output=$(cd "$2" && pwd)
  rm -f "$output"/corvella_*.deb
  (cd "$build" && cpack -G DEB -B "$output" >&2)
  made=$(find "$output" -maxdepth 1 -name 'corvella_*.deb')
  if [ -z "$made" ] || [ "$(wc -l <<<"$made")" -ne 1 ]; then
    echo "package.sh: expected one package in $output, found: ${made:-none}" >&2
    exit 1
  fi
  echo "$made"
}

if [ "${1:-}" = --only ]; then
  [ $# -eq 3 ] || { echo "usage: $0 [--only BUILD OUTPUT]" >&2; exit 2; }
  package "$2" "$3"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--only BUILD OUTPUT]" >&2; exit 2; }

build=${CORVELLA_PACKAGE_BUILD:-$top/build-package}
"$top/scripts/install-deps.sh" >&2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF >&2
cmake --build "$build" >&2
package "$build" "$build"
