#!/usr/bin/env bash
# The private servers keep their temporary tables while another MariaDB server starts
# on the same machine.  A server that starts deletes every temporary-table file
# ("#sql...") in its temporary folder, and servers share the system's one unless told
# otherwise: a query sorting through a temporary table on disk then fails with
# "Error on delete of '/tmp/#sql-temptable-...'".
#
# A pair of servers of this test's own (its own network namespace and run folder)
# holds a temporary table in an open session while a new server is set up with the
# machine's temporary folder; the session must still find the table afterwards.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Servers of this test's own: the clean-up stops those alone, whenever it comes.
export CORVELLA_NS=${CORVELLA_NS:-corvella}-tmp$$
sesion= caja=
trap '[ -n "$sesion" ] && kill $sesion 2>/dev/null; exec 3>&- 2>/dev/null;
      [ -z "$caja" ] || { CORVELLA_RUN=$caja/servidores "$top/scripts/servers.sh" stop >/dev/null 2>&1 || true
                          rm -rf "$caja"; }' EXIT
caja=$(mktemp -d)
# The machine's temporary folder, as every server started from here sees it.
export TMPDIR=$caja/tmp
mkdir -p "$TMPDIR"
export CORVELLA_RUN=$caja/servidores
"$top/scripts/servers.sh" start empty

# A session fed statement by statement through a pipe, which stays open between them.
mkfifo "$caja/ordenes"
"$top/scripts/servers.sh" sql local --unbuffered <"$caja/ordenes" >"$caja/sesion.log" 2>&1 &
sesion=$!
exec 3>"$caja/ordenes"
echo "CREATE TEMPORARY TABLE retenida (a INT) ENGINE=Aria; INSERT INTO retenida VALUES (7);
      SELECT 'creada';" >&3
for _ in $(seq 1 100); do grep -q creada "$caja/sesion.log" && break; sleep 0.1; done
grep -q creada "$caja/sesion.log" || { cat "$caja/sesion.log" >&2; exit 1; }

# Another server set up on this machine.
mariadb-install-db --no-defaults --user=root --datadir="$caja/otro" \
  --auth-root-authentication-method=normal --skip-test-db >"$caja/otro.log" 2>&1

echo "SELECT CONCAT('filas ', count(*)) FROM retenida; DROP TEMPORARY TABLE retenida;" >&3
exec 3>&-
estado=0
wait $sesion || estado=$?
sesion=
if [ $estado -ne 0 ] || ! grep -q "filas 1" "$caja/sesion.log"; then
  echo "the session lost its temporary table when another server started:" >&2
  cat "$caja/sesion.log" >&2
  exit 1
fi
echo "the temporary table outlived another server's start"
