#!/usr/bin/env bash
# Configures and builds Corvella in build/ (or $CORVELLA_BUILD).  CORVELLA_SANITIZE=ON
# builds it with AddressSanitizer and UndefinedBehaviorSanitizer (kept in that build's
# cache: later builds of the same folder need not say it again).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}
type=${CORVELLA_BUILD_TYPE:-RelWithDebInfo}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  ${CORVELLA_SANITIZE:+-DCORVELLA_SANITIZE="$CORVELLA_SANITIZE"} >/dev/null
cmake --build "$build"
