#!/usr/bin/env bash
# Private MariaDB servers for tests and the demo.
#
# Every server lives inside the network namespace "$CORVELLA_NS", where it owns its
# address on port 3306 without touching anything else on the machine: the workstation
# database at 127.0.0.1 and the central warehouse database at 127.0.0.2 -- or, with
# --cluster, the central database as a three-node Galera cluster at 127.0.0.2, 127.0.0.3
# and 127.0.0.4 (each node's group communication, incremental and full state transfer
# on ports 4567, 4568 and 4444 of its own address).  The ODBC driver always connects
# over TCP to LocalHost:3306, so whatever talks to them runs inside the namespace:
# scripts/servers.sh exec <command...>
#
#   servers.sh start [demo|empty|bare] [--cluster] [--tls]
#                       start the workstation server and the central database (loading
#                       the schema and, with "demo", the demo data on a first start;
#                       "bare": neither database nor the program's account, as a fresh
#                       MariaDB installation; single servers only)
#   servers.sh reset [demo|empty] [--cluster] [--tls]
#                       the same, then reload both databases from db/
#   servers.sh stop     stop every server and remove the namespace
#   servers.sh status   say which servers answer; for the cluster, each node's state
#                       (wsrep_local_state_comment) and the cluster size it sees
#   servers.sh node stop|kill|start 1|2|3
#                       one node of the cluster (node N listens on 127.0.0.(N+1)):
#                       stop it cleanly, kill it with kill -9, or start it again and
#                       wait until it has rejoined and is Synced (it starts a new
#                       cluster when no other node runs)
#   servers.sh local stop|start|restart [demo|empty]
#                       the workstation server alone, the central database left running
#                       (what a workstation meets when its own server restarts under the
#                       program): stop it cleanly, start it again as start does (and wait
#                       until it takes connections; demo|empty, for a first start only, as
#                       for start), or both
#   servers.sh exec CMD...                    run CMD inside the namespace
#   servers.sh exists   status 0 when the namespace "$CORVELLA_NS" exists (by its whole
#                       name: "corvella" is not "corvella-test")
#   servers.sh sql local|central|node1|node2|node3 [args...]
#                       open the mariadb client on one of them ("central" is the first
#                       cluster node that takes queries, or else the single central server)
#
# start and reset without --cluster run the single central server, with --cluster the
# cluster; both use 127.0.0.2, so each stops the other's servers first.
#
# With --tls the central database takes only encrypted connections
# (require_secure_transport): a test authority made with openssl in $CORVELLA_RUN/tls
# (ca.pem) signs a certificate for each central server, naming its address, and one
# for a client (client.pem, client.key).  On the cluster the nodes' own traffic is
# encrypted with the same certificates: group communication and incremental state
# transfers by Galera, full state transfers (rsync) through stunnel.  A start without
# --tls takes the central servers back to plain connections.  A cluster
# started for the first time bootstraps node 1 and lets nodes 2 and 3 join by a full
# state transfer; one started again bootstraps the node that the last clean stop left
# safe to bootstrap (else the one furthest ahead).  The nodes run as the user mysql,
# whom the state transfer needs, so $CORVELLA_RUN and the folders above it must be
# reachable by that user.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ns=${CORVELLA_NS:-corvella}
run=${CORVELLA_RUN:-/tmp/corvella-servers}
# No password is written here: each server's account gets a random key of its own on
# the server's first start, written to a key file in $run as corvella-admin writes a
# workstation's ("usuario=" and "clave=" lines, readable by root and the system group
# corvella only, made when missing: a test that runs the program as another user of the
# machine puts it in that group).  The
# workstation server's is the program's own account (the file CORVELLA_CLAVE_LOCAL
# names for whatever "exec" runs); the central server's is the warehouse's account of
# the demo's and the tests' workstation (its parameter 204).
local_user=corvella_local
central_user=corvella_pruebas
local_key=$run/base.clave
central_key=$run/bodega.clave

local_db=db_nota_venta_kelt
central_db=db_kelt_bodega
# name  address    database
servers=("local 127.0.0.1 $local_db" "central 127.0.0.2 $central_db")
# name  address
nodes=("node1 127.0.0.2" "node2 127.0.0.3" "node3 127.0.0.4")
provider=/usr/lib/galera/libgalera_smm.so
cluster_address=gcomm://127.0.0.2,127.0.0.3,127.0.0.4

in_ns() { ip netns exec "$ns" "$@"; }

# utf8mb4 whatever the locale: left to itself the client takes the locale's
# character set and would store the demo's letters re-encoded.
client() { # name [args...]
  local name=$1; shift
  mariadb --no-defaults --default-character-set=utf8mb4 --protocol=socket \
    --socket="$run/$name/mysqld.sock" -uroot "$@"
}

# Whether the server takes connections.  (A cluster node cut off from the others still
# does, and still stops when told to, but refuses queries on data: see serves.)
answers() { client "$1" -e "SHOW STATUS LIKE 'Uptime'" >/dev/null 2>&1; }

# Whether the namespace of exactly that name exists: "corvella" is not "corvella-test".
# "ip netns list" prints a namespace a line, "NAME" or "NAME (id: N)".
ns_exists() { # name
  local line
  while IFS= read -r line; do
    [ "${line% (id: *)}" = "$1" ] && return 0
  done < <(ip netns list 2>/dev/null)
  return 1
}

ensure_ns() {
  if ! ns_exists "$ns"; then
    ip netns add "$ns"
  fi
  in_ns ip link set lo up
}

load() { # name database mode
  local name=$1 db=$2 mode=$3 side
  side=$([ "$name" = local ] && echo local || echo central)
  client "$name" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci;"
  client "$name" "$db" < "$top/db/$side-schema.sql"
  local cambio
  for cambio in "$top"/db/migraciones/"$side"-*.sql; do
    [ -e "$cambio" ] || continue
    client "$name" "$db" < "$cambio"
  done
  # What every workstation's screens need (a new workstation's installation loads it).
  [ "$side" = central ] || client "$name" "$db" < "$top/db/local-pantallas.sql"
  if [ "$mode" = demo ]; then
    client "$name" "$db" < "$top/db/$side-demo.sql"
  fi
}

# The options every server takes; a cluster node adds its own.  A central server
# started with --tls takes encrypted connections only.  The event scheduler is on, as
# the warehouse needs it on every node (each node's watch of the workstations' sessions).
server_options() { # dir address
  echo --no-defaults --datadir="$1/data" --tmpdir="$1/tmp" \
    --socket="$1/mysqld.sock" --pid-file="$1/mysqld.pid" \
    --bind-address="$2" --port=3306 --skip-log-bin --skip-name-resolve --event-scheduler=ON \
    --innodb-flush-log-at-trx-commit=2 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_spanish_ci \
    --log-error="$1/error.log"
  if [ "$2" != 127.0.0.1 ] && tls_on; then
    local name
    name=$(basename "$1")
    echo --ssl-ca="$run/tls/ca.pem" --ssl-cert="$run/tls/$name.pem" \
      --ssl-key="$run/tls/$name.key" --require-secure-transport=ON
  fi
}

# --- TLS for the central database ----------------------------------------------------

tls_on() { [ -f "$run/tls/on" ]; }

# A certificate signed by the test authority: for a server, naming its address; for
# the client, its account.
sign() { # name subject [address]
  local name=$1 subject=$2 address=${3:-} dir="$run/tls"
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$subject" \
    -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null
  if [ -n "$address" ]; then
    printf 'subjectAltName=IP:%s\nextendedKeyUsage=serverAuth,clientAuth\n' "$address" >"$dir/$name.ext"
  else
    printf 'extendedKeyUsage=clientAuth\n' >"$dir/$name.ext"
  fi
  openssl x509 -req -in "$dir/$name.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -days 3650 -sha256 -extfile "$dir/$name.ext" -out "$dir/$name.pem" 2>/dev/null
  rm -f "$dir/$name.csr" "$dir/$name.ext"
}

# The authority and the certificates, made once per run folder.
make_certificates() {
  local dir="$run/tls" n
  mkdir -p "$dir"
  if [ ! -f "$dir/ca.pem" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
      -subj "/CN=Corvella autoridad de prueba" -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
    set -- ${servers[1]}
    sign "$1" "$1" "$2"
    for n in "${nodes[@]}"; do
      set -- $n
      sign "$1" "$1" "$2"
    done
    sign client "$central_user"
  fi
  # The nodes run as mysql and read their own keys.
  chgrp mysql "$dir"/*.key
  chmod 640 "$dir"/*.key
  chmod 755 "$dir"
  chmod 644 "$dir"/*.pem
}

# Runs the server in the background; its process id goes to dir/process (written by
# the process itself: "ip netns exec" waits for its command in a process of its own).
launch() { # dir options...
  local dir=$1; shift
  rm -f "$dir/process"
  # shellcheck disable=SC2016  # expanded by that shell
  in_ns setsid sh -c 'echo $$ >"$0/process"; exec mariadbd "$@"' "$dir" "$@" \
    </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 50); do
    [ -s "$dir/process" ] && return 0
    sleep 0.02
  done
}

# The server's process id: as launched, or as the server wrote it.
pid_of() { # name
  local file
  for file in "$run/$1/process" "$run/$1/mysqld.pid"; do
    if [ -s "$file" ]; then cat "$file"; return 0; fi
  done
  return 1
}

running() { # name: its process is alive
  local pid
  pid=$(pid_of "$1") && kill -0 "$pid" 2>/dev/null
}

start_failed() { # name what
  echo "servers.sh: the $1 server $2; see $run/$1/error.log" >&2
  tail -n 20 "$run/$1/error.log" >&2 || true
  return 1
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
  # shellcheck disable=SC2046  # the options hold no spaces
  launch "$dir" $(server_options "$dir" "$address") --user=root --innodb-buffer-pool-size=256M
  for _ in $(seq 1 300); do
    answers "$name" && break
    sleep 0.1
  done
  answers "$name" || start_failed "$name" "did not start"
  # "bare": a server as a fresh installation leaves it (root alone, no database), for
  # the tests of the set-up commands.
  if [ "$fresh" = yes ] && [ "$mode" != bare ]; then
    create_user "$name"
    load "$name" "$db" "$mode"
  elif [ "$mode" != bare ] && [ ! -f "$(key_file "$name")" ]; then
    create_user "$name" # a start cut before it was made
  fi
}

# The server's account, every right on every database (the tests empty and fill the
# tables through it), with a new random key.  The key reaches the server on the client's
# standard input, never on a command line.
key_file() { # name: its account's key file
  if [ "$1" = local ]; then echo "$local_key"; else echo "$central_key"; fi
}
create_user() { # name
  local account file key
  file=$(key_file "$1")
  if [ "$1" = local ]; then account=$local_user; else account=$central_user; fi
  key=$(head -c 600 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | cut -c 1-32)
  getent group corvella >/dev/null || groupadd --system corvella
  ( umask 077; printf 'usuario=%s\nclave=%s\n' "$account" "$key" >"$file" )
  chgrp corvella "$file"
  chmod 640 "$file"
  client "$1" <<<"CREATE OR REPLACE USER '$account'@'%' IDENTIFIED BY '$key';
                  GRANT ALL PRIVILEGES ON *.* TO '$account'@'%'; FLUSH PRIVILEGES;"
}

# Asks the server to shut down (SIGTERM: a clean shutdown, which a cluster node cut off
# from the others also obeys, unlike the SHUTDOWN statement) and waits until its process
# has ended; a cluster node leaves the cluster and records its position on the way out.
# A server still there after a minute is killed.
stop_one() {
  local name=$1 dir="$run/$1" pid
  if pid=$(pid_of "$name") && kill -0 "$pid" 2>/dev/null; then
    kill -s TERM "$pid"
    for _ in $(seq 1 600); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "servers.sh: the $name server did not stop in a minute; killing it" >&2
      kill -s KILL "$pid" 2>/dev/null || true
      while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    fi
  fi
  rm -f "$dir/process" "$dir/mysqld.pid"
}

# --- The central database as a Galera cluster ---------------------------------------

node_address() { # name
  local want=$1 n
  for n in "${nodes[@]}"; do
    set -- $n
    if [ "$1" = "$want" ]; then echo "$2"; fi
  done
}

node_status() { # name variable
  client "$1" -N -B -e "SHOW STATUS LIKE '$2'" 2>/dev/null | cut -f2
}

# The state transfer runs as mysql: the nodes' folders must be its own, and reachable.
check_reachable() {
  mkdir -p "$run"
  if ! runuser -u mysql -- test -x "$run"; then
    echo "servers.sh: the user mysql cannot reach $run, where the cluster nodes keep their data;" \
      "let it through the folders above (chmod o+x)" >&2
    return 1
  fi
}

start_node() { # name address bootstrap(yes|no)
  local name=$1 address=$2 bootstrap=$3 dir="$run/$1"
  mkdir -p "$dir/tmp"
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    chown -R mysql:mysql "$dir"
    mariadb-install-db --no-defaults --user=mysql --datadir="$dir/data" --tmpdir="$dir/tmp" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
  fi
  chown -R mysql:mysql "$dir"
  local new=()
  if [ "$bootstrap" = yes ]; then
    new=(--wsrep-new-cluster)
    # Told to bootstrap, it must not refuse for having stopped before the others.
    if [ -f "$dir/data/grastate.dat" ]; then
      sed -i 's/^safe_to_bootstrap:.*/safe_to_bootstrap: 1/' "$dir/data/grastate.dat"
    fi
  fi
  # shellcheck disable=SC2046
  launch "$dir" $(server_options "$dir" "$address") --user=mysql --innodb-buffer-pool-size=128M \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=corvella \
    --wsrep-cluster-address="$cluster_address" --wsrep-node-name="$name" \
    --wsrep-node-address="$address" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://$address:4567;ist.recv_addr=$address:4568$(galera_tls "$name")" \
    --wsrep-sst-receive-address="$address:4444" --wsrep-sst-method=rsync \
    --wsrep-mode=REQUIRED_PRIMARY_KEY,STRICT_REPLICATION \
    --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB \
    "${new[@]}"
}

# Galera's own encryption of the nodes' traffic, with the node's certificate.
galera_tls() { # name
  if tls_on; then
    printf ';socket.ssl_key=%s;socket.ssl_cert=%s;socket.ssl_ca=%s' \
      "$run/tls/$1.key" "$run/tls/$1.pem" "$run/tls/ca.pem"
  fi
}

wait_synced() { # name seconds
  local name=$1
  for _ in $(seq 1 $(($2 * 5))); do
    [ "$(node_status "$name" wsrep_local_state_comment)" = Synced ] && return 0
    running "$name" || start_failed "$name" "stopped before joining the cluster"
    sleep 0.2
  done
  start_failed "$name" "did not reach the state Synced in $2 s"
}

# The node to bootstrap a cluster that has stopped: the one its last clean stop left
# safe to bootstrap, else the one with the highest position, else node 1.
bootstrap_node() {
  local n best=node1 best_seqno=-1 state seqno
  for n in "${nodes[@]}"; do
    set -- $n
    state="$run/$1/data/grastate.dat"
    [ -f "$state" ] || continue
    if grep -q '^safe_to_bootstrap: *1' "$state"; then echo "$1"; return; fi
    seqno=$(sed -n 's/^seqno: *//p' "$state")
    if [ -n "$seqno" ] && [ "$seqno" -gt "$best_seqno" ]; then best=$1 best_seqno=$seqno; fi
  done
  echo "$best"
}

# Whether the node is part of the cluster's primary component and takes queries.
serves() { [ "$(node_status "$1" wsrep_ready)" = ON ]; }

first_node() { # the first node that serves
  local n
  for n in "${nodes[@]}"; do
    set -- $n
    if serves "$1"; then echo "$1"; return 0; fi
  done
  return 1
}

start_cluster() { # mode
  local mode=$1 n first fresh=no begun
  check_reachable
  begun=$(date +%s)
  if ! first=$(first_node); then
    # Nodes left without a primary component (the others gone) wait for them for
    # ever: stopped, they record how far they got, and the cluster starts anew.
    for n in "${nodes[@]}"; do
      set -- $n
      if running "$1"; then stop_one "$1"; fi
    done
    first=$(bootstrap_node)
    [ -d "$run/$first/data/mysql" ] || fresh=yes
    start_node "$first" "$(node_address "$first")" yes
    wait_synced "$first" 120
  fi
  for n in "${nodes[@]}"; do
    set -- $n
    if ! answers "$1" && ! running "$1"; then start_node "$1" "$2" no; fi
  done
  for n in "${nodes[@]}"; do
    set -- $n
    wait_synced "$1" 180
  done
  if [ "$fresh" = yes ]; then
    create_user "$first"
    load "$first" "$central_db" "$mode"
    settle
  fi
  echo "central cluster: size $(node_status "$first" wsrep_cluster_size), every node Synced" \
    "($(($(date +%s) - begun)) s)"
}

# Returns when every running node has applied what the cluster committed before.
settle() {
  local n
  for n in "${nodes[@]}"; do
    set -- $n
    if serves "$1"; then
      client "$1" -e "SET SESSION wsrep_sync_wait=1; SELECT count(*) FROM $central_db.sys_bloqueos" \
        >/dev/null
    fi
  done
}

stop_cluster() { # last node first: node 1 is then the one safe to bootstrap
  local i
  for i in 2 1 0; do
    set -- ${nodes[$i]}
    stop_one "$1"
  done
}

cluster_used() { [ -d "$run/node1" ]; }

others_run() { # name: whether another node's process is alive
  local want=$1 n
  for n in "${nodes[@]}"; do
    set -- $n
    if [ "$1" != "$want" ] && running "$1"; then return 0; fi
  done
  return 1
}

node_command() { # stop|kill|start number
  local action=${1:-} number=${2:-} name address begun pid
  case "$number" in
    1|2|3) ;;
    *) echo "usage: $0 node stop|kill|start 1|2|3" >&2; exit 2 ;;
  esac
  set -- ${nodes[$((number - 1))]}
  name=$1 address=$2
  case "$action" in
    stop) stop_one "$name"; echo "$name stopped" ;;
    kill)
      if ! running "$name"; then echo "$name: not running"; return 0; fi
      pid=$(pid_of "$name")
      kill -9 "$pid"
      while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
      rm -f "$run/$name/process" "$run/$name/mysqld.pid"
      echo "$name killed"
      ;;
    start)
      check_reachable
      begun=$(date +%s)
      if answers "$name" || running "$name"; then
        echo "$name: already running"
      elif others_run "$name"; then
        start_node "$name" "$address" no
      else
        echo "no other node runs: $name starts a new cluster"
        start_node "$name" "$address" yes
      fi
      wait_synced "$name" 180
      echo "$name Synced, cluster size $(node_status "$name" wsrep_cluster_size)" \
        "($(($(date +%s) - begun)) s)"
      ;;
    *) echo "usage: $0 node stop|kill|start 1|2|3" >&2; exit 2 ;;
  esac
}

local_command() { # stop|start|restart [demo|empty]
  local action=${1:-}
  shift || true
  case "$action" in
    stop|start|restart) ;;
    *) echo "usage: $0 local stop|start|restart [demo|empty]" >&2; exit 2 ;;
  esac
  parse_mode "$@"
  set -- ${servers[0]}
  if [ "$action" != start ]; then
    stop_one "$1"
    echo "$1 stopped"
  fi
  if [ "$action" != stop ]; then
    ensure_ns
    mkdir -p "$run"
    start_one "$1" "$2" "$3" "$mode"
    echo "$1 running"
  fi
}

# -------------------------------------------------------------------------------------

parse_mode() { # [demo|empty] [--cluster] [--tls], in any order
  mode=demo cluster=no tls=no
  local a
  for a in "$@"; do
    case "$a" in
      demo|empty|bare) mode=$a ;;
      --cluster) cluster=yes ;;
      --tls) tls=yes ;;
      *) echo "servers.sh: unknown argument $a" >&2; exit 2 ;;
    esac
  done
}

# The central servers take the TLS setting asked for: a running one that has another
# is stopped, to be started again with it.
set_tls() {
  local n
  if [ "$tls" = yes ] && ! tls_on; then
    make_certificates
    touch "$run/tls/on"
  elif [ "$tls" = no ] && tls_on; then
    rm -f "$run/tls/on"
  else
    [ "$tls" = no ] || make_certificates
    return 0
  fi
  cluster_used && stop_cluster
  stop_one central
}

start_all() {
  ensure_ns
  mkdir -p "$run"
  set_tls
  set -- ${servers[0]}
  start_one "$1" "$2" "$3" "$mode"
  if [ "$cluster" = yes ]; then
    stop_one central
    start_cluster "$mode"
  else
    cluster_used && stop_cluster
    set -- ${servers[1]}
    start_one "$1" "$2" "$3" "$mode"
  fi
}

command=${1:-status}
shift || true
case "$command" in
  start)
    parse_mode "$@"
    start_all
    ;;
  reset)
    parse_mode "$@"
    start_all
    set -- ${servers[0]}
    load "$1" "$3" "$mode"
    if [ "$cluster" = yes ]; then
      load "$(first_node)" "$central_db" "$mode"
      settle
    else
      set -- ${servers[1]}
      load "$1" "$3" "$mode"
    fi
    ;;
  stop)
    cluster_used && stop_cluster
    for s in "${servers[@]}"; do set -- $s; stop_one "$1"; done
    ip netns del "$ns" 2>/dev/null || true
    ;;
  status)
    for s in "${servers[@]}"; do
      set -- $s
      [ "$1" = central ] && cluster_used && [ ! -d "$run/central" ] && continue
      if answers "$1"; then echo "$1 ($2:3306, $3): running"; else echo "$1: stopped"; fi
    done
    if cluster_used; then
      for n in "${nodes[@]}"; do
        set -- $n
        if answers "$1"; then
          line="$1 ($2:3306, $central_db): running, $(node_status "$1" wsrep_local_state_comment)"
          line="$line, cluster size $(node_status "$1" wsrep_cluster_size)"
          primary=$(node_status "$1" wsrep_cluster_status)
          [ "$primary" = Primary ] || line="$line, cut off from the others ($primary)"
          echo "$line"
        else
          echo "$1 ($2:3306): stopped"
        fi
      done
    fi
    ;;
  node)
    node_command "$@"
    ;;
  local)
    local_command "$@"
    ;;
  exists)
    ns_exists "$ns"
    ;;
  exec)
    ensure_ns
    # Replaced by the command, so whoever started it can signal it by this process id.
    exec env CORVELLA_CLAVE_LOCAL="$local_key" ip netns exec "$ns" "$@"
    ;;
  sql)
    name=${1:-local}; shift || true
    if [ "$name" = central ] && cluster_used; then
      name=$(first_node) || name=central
    fi
    db=$([ "$name" = local ] && echo "$local_db" || echo "$central_db")
    client "$name" "$db" "$@"
    ;;
  *)
    echo "usage: $0 start|reset|stop|status|node|local|exec|exists|sql" >&2
    exit 2
    ;;
esac
