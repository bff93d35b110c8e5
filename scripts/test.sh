#!/usr/bin/env bash
# Installs what is missing, builds, starts private database servers and runs every test.
# Arguments go to ctest (e.g. -R tst_ventas, -E paquete_deb).
#   CORVELLA_SANITIZE=ON       the same tests in the sanitizer build (build-asan/ unless
#                              CORVELLA_BUILD says otherwise)
#   CORVELLA_NS, CORVELLA_RUN  the servers' namespace and folder (corvella-test,
#                              /tmp/corvella-test-servers)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${CORVELLA_SANITIZE:-OFF}" = ON ]; then
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build-asan}
else
  export CORVELLA_BUILD=${CORVELLA_BUILD:-$top/build}
fi

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

# The tests' servers live apart from the demo's, so both can run at once.
export CORVELLA_NS=${CORVELLA_NS:-corvella-test} CORVELLA_RUN=${CORVELLA_RUN:-/tmp/corvella-test-servers}
# Stopped however the run ends, a start that fails part-way included.
trap '"$top/scripts/servers.sh" stop' EXIT
"$top/scripts/servers.sh" reset empty
"$top/scripts/servers.sh" exec ctest --test-dir "$CORVELLA_BUILD" --output-on-failure "$@"
