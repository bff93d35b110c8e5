#!/usr/bin/env bash
# Builds the Debian package of Corvella (release build installed under /usr) into
# build-package/, and prints its file name.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_PACKAGE_BUILD:-$top/build-package}
"$top/scripts/install-deps.sh" >&2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF >&2
cmake --build "$build" >&2
(cd "$build" && cpack -G DEB >&2)
ls "$build"/corvella_*.deb
