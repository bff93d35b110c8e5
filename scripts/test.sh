#!/usr/bin/env bash
# Installs what is missing, builds, starts private database servers and runs every test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVELLA_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

# The tests' servers live apart from the demo's, so both can run at once.
export CORVELLA_NS=corvella-test CORVELLA_RUN=/tmp/corvella-test-servers
"$top/scripts/servers.sh" reset empty
trap '"$top/scripts/servers.sh" stop' EXIT
"$top/scripts/servers.sh" exec ctest --test-dir "$build" --output-on-failure "$@"
