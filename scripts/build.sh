#!/usr/bin/env bash
# Configures and builds Corvella in build/ (or $CORVELLA_BUILD).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}
type=${CORVELLA_BUILD_TYPE:-RelWithDebInfo}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build"
