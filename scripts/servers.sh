#!/usr/bin/env bash
# Private MariaDB servers for tests and the demo.
#
# Both servers live inside the network namespace "$CORVELLA_NS", where they own
# 127.0.0.1:3306 (the workstation database) and 127.0.0.2:3306 (the central
# warehouse database) without touching anything else on the machine.  The ODBC
# driver always connects over TCP to LocalHost:3306, so whatever talks to them
# runs inside the namespace:  scripts/servers.sh exec <command...>
#
#   servers.sh start [demo|empty]   start both servers (loading the schema and,
#                                   with "demo", the demo data on a first start)
#   servers.sh reset [demo|empty]   reload both databases from db/
#   servers.sh stop                 stop both servers and remove the namespace
#   servers.sh status               say whether they answer
#   servers.sh exec CMD...          run CMD inside the namespace
#   servers.sh sql local|central    open the mariadb client on one of them
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ns=${CORVELLA_NS:-corvella}
run=${CORVELLA_RUN:-/tmp/corvella-servers}
user=vantrel_db
password=qorvant583

# name  address    database
servers=("local 127.0.0.1 db_nota_venta_kelt" "central 127.0.0.2 db_kelt_bodega")

in_ns() { ip netns exec "$ns" "$@"; }

# utf8mb4 whatever the locale: left to itself the client takes the locale's
# character set and would store the demo's letters re-encoded.
client() { # name [args...]
  local name=$1; shift
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=socket \
    --socket="$run/$name/mysqld.sock" -uroot "$@"
}

answers() { client "$1" -e 'SELECT 1' >/dev/null 2>&1; }

ensure_ns() {
  if ! ip netns list | grep -qw "$ns"; then
    ip netns add "$ns"
  fi
  in_ns ip link set lo up
}

load() { # name database mode
  local name=$1 db=$2 mode=$3 side
  side=$([ "$name" = local ] && echo local || echo central)
  client "$name" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci;"
  client "$name" "$db" < "$top/db/$side-schema.sql"
  if [ "$mode" = demo ]; then
    client "$name" "$db" < "$top/db/$side-demo.sql"
  fi
}

start_one() { # name address database mode
  local name=$1 address=$2 db=$3 mode=$4 dir="$run/$1" fresh=no
  if answers "$name"; then return 0; fi
  # A temporary folder of its own: a server that starts deletes every temporary-table
  # file it finds in its temporary folder, those of the other servers on the machine
  # included, whose queries then fail ("Error on delete of '/tmp/#sql-temptable-...'").
  mkdir -p "$dir/tmp"
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    mariadb-install-db --no-defaults --user=root --datadir="$dir/data" --tmpdir="$dir/tmp" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
    fresh=yes
  fi
  in_ns setsid mariadbd --no-defaults --user=root --datadir="$dir/data" --tmpdir="$dir/tmp" \
    --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
    --bind-address="$address" --port=3306 --skip-log-bin --skip-name-resolve \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_spanish_ci \
    --log-error="$dir/error.log" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    answers "$name" && break
    sleep 0.1
  done
  if ! answers "$name"; then
    echo "servers.sh: the $name server did not start; see $dir/error.log" >&2
    tail -n 20 "$dir/error.log" >&2 || true
    return 1
  fi
  if [ "$fresh" = yes ]; then
    client "$name" -e "CREATE USER '$user'@'%' IDENTIFIED BY '$password';
                       GRANT ALL PRIVILEGES ON *.* TO '$user'@'%'; FLUSH PRIVILEGES;"
    load "$name" "$db" "$mode"
  fi
}

stop_one() {
  local name=$1 dir="$run/$1"
  if answers "$name"; then
    client "$name" -e 'SHUTDOWN' >/dev/null 2>&1 || true
    for _ in $(seq 1 100); do
      answers "$name" || break
      sleep 0.1
    done
  fi
  if [ -f "$dir/mysqld.pid" ]; then
    kill "$(cat "$dir/mysqld.pid")" 2>/dev/null || true
    rm -f "$dir/mysqld.pid"
  fi
}

command=${1:-status}
shift || true
case "$command" in
  start)
    mode=${1:-demo}
    ensure_ns
    for s in "${servers[@]}"; do start_one $s "$mode"; done
    ;;
  reset)
    mode=${1:-demo}
    ensure_ns
    for s in "${servers[@]}"; do
      set -- $s
      start_one "$1" "$2" "$3" "$mode"
      load "$1" "$3" "$mode"
    done
    ;;
  stop)
    for s in "${servers[@]}"; do set -- $s; stop_one "$1"; done
    ip netns del "$ns" 2>/dev/null || true
    ;;
  status)
    for s in "${servers[@]}"; do
      set -- $s
      if answers "$1"; then echo "$1 ($2:3306, $3): running"; else echo "$1: stopped"; fi
    done
    ;;
  exec)
    ensure_ns
    in_ns "$@"
    ;;
  sql)
    name=${1:-local}; shift || true
    db=$([ "$name" = local ] && echo db_nota_venta_kelt || echo db_kelt_bodega)
    client "$name" "$db" "$@"
    ;;
  *)
    echo "usage: $0 start|reset|stop|status|exec|sql" >&2
    exit 2
    ;;
esac
