# Sourced by a test that runs servers of its own: a namespace, a folder and data
# sources apart from the other tests', stopped and removed however the test ends.
#   source servidores_propios.sh NAME
# Then: $servers (scripts/servers.sh), $caja (the test's folder, which the cluster's
# nodes, running as mysql, can reach), and CORVELLA_NS, CORVELLA_RUN and ODBCINI
# exported for the servers and the programs.
servers=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/servers.sh
export CORVELLA_NS=${CORVELLA_NS:-corvella}-$1$$
caja=
# A test that starts something of its own (a program, an X server) puts how to end it
# in $al_salir: it runs first.
al_salir=
trap 'eval "$al_salir"
      [ -z "$caja" ] || { CORVELLA_RUN=$caja/servidores "$servers" stop >/dev/null 2>&1 || true
                          rm -rf "$caja"; }' EXIT
caja=$(mktemp -d)
chmod 755 "$caja"
export CORVELLA_RUN=$caja/servidores ODBCINI=$caja/odbc.ini
