#!/usr/bin/env bash
# Configures and builds Corvella in build/ (or $CORVELLA_BUILD).  CORVELLA_SANITIZE=ON
# builds it with AddressSanitizer and UndefinedBehaviorSanitizer (kept in that build's
# cache: later builds of the same folder need not say it again).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}
type=${CORVELLA_BUILD_TYPE:-RelWithDebInfo}
# Two commands building the same folder at once (two benchmark runs, the demo beside
# the tests) take turns instead of writing the same files together.
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  ${CORVELLA_SANITIZE:+-DCORVELLA_SANITIZE="$CORVELLA_SANITIZE"} >/dev/null
cmake --build "$build"
