#!/bin/bash
# Starts or stops a throwaway three-node MariaDB Galera cluster (galera-4
# provider) in a directory of its own: every node on loopback ports of its
# own, reachable for clients only through the socket DIR/nodeN/sock. The
# nodes run as user mysql, so that a joiner's state transfer (rsync, run by
# the node) writes into a data directory that user owns.
#   galera_server.sh start DIR PORT   prints the settings that reach node 1
#   galera_server.sh stop DIR
#   galera_server.sh kill DIR N       SIGKILL to node N, returns once gone
#   galera_server.sh restart DIR N    starts node N again; it rejoins and is
#                                     synced. A node that was killed gets a
#                                     full state transfer (see below)
#   galera_server.sh stop-node DIR N  a clean shutdown of node N
#   galera_server.sh query DIR N SQL  runs SQL as root on node N, prints
#                                     the rows tab-separated
# Node N uses the ports PORT+10*(N-1) (group communication), +1 (incremental
# state transfer) and +2 (rsync state transfer). SCHEMON_GALERA_SETTINGS,
# when set at start, holds further server options for every node
# ("--wsrep-max-ws-size=2097152"); they stay for restart. root logs in
# without a password; the login schemon_pw needs $SCHEMON_TEST_PASSWORD.
set -u
. "$(dirname "$0")/common.sh"

nodes=3
provider=/usr/lib/galera/libgalera_smm.so

sock() { echo "$1/node$2/sock"; }
admin() { mariadb-admin --no-defaults --socket="$(sock "$1" "$2")" -uroot \
  --connect-timeout=5 "${@:3}"; }
query() { mariadb --no-defaults --socket="$(sock "$1" "$2")" -uroot -N -B \
  -e "$3"; }

find_programs() {
  if ! command -v mariadbd >/dev/null && [ ! -x /usr/sbin/mariadbd ] ||
      [ ! -f "$provider" ] || ! command -v rsync >/dev/null; then
    install_packages mariadb-server galera-4 rsync mariadb-backup
  fi
  command -v mariadbd >/dev/null || PATH=$PATH:/usr/sbin
  command -v mariadbd >/dev/null || die "mariadbd not found"
  [ -f "$provider" ] || die "the Galera provider $provider is missing"
  id mysql >/dev/null 2>&1 || die "user mysql is missing"
}

# Writes the option file of node n; the cluster address names every node.
write_options() {
  local dir=$1 n=$2 port=$3
  local base=$((port + 10 * (n - 1))) members="" i
  for i in $(seq 1 $nodes); do
    members+="${members:+,}127.0.0.1:$((port + 10 * (i - 1)))"
  done
  cat >"$dir/node$n/my.cnf" <<CNF
[mariadbd]
user=mysql
datadir=$dir/node$n/data
socket=$dir/node$n/sock
pid-file=$dir/node$n/pid
tmpdir=$dir/node$n/tmp
log-error=$dir/node$n/log.err
skip-networking
character-set-server=utf8mb4
innodb-flush-log-at-trx-commit=0
innodb-buffer-pool-size=64M
innodb-log-file-size=16M
binlog-format=ROW
default-storage-engine=InnoDB
innodb-autoinc-lock-mode=2
wsrep-on=ON
wsrep-provider=$provider
wsrep-cluster-name=schemon_test
wsrep-cluster-address=gcomm://$members
wsrep-node-name=node$n
wsrep-node-address=127.0.0.1:$base
wsrep-sst-method=rsync
wsrep-sst-receive-address=127.0.0.1:$((base + 2))
wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:$base;ist.recv_addr=127.0.0.1:$((base + 1));gcache.size=64M;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S
CNF
}

# Starts the server of node n in the background (options of its file, then
# the further ones) and waits until it answers and is synced with the
# cluster. extra are options for this start only (--wsrep-new-cluster).
run_node() {
  local dir=$1 n=$2 extra=${3:-}
  local settings
  settings=$(cat "$dir/settings" 2>/dev/null)
  # The node and its state transfer scripts run as user mysql, which may not
  # write into the caller's TMPDIR.
  # shellcheck disable=SC2086
  TMPDIR=$dir/node$n/tmp mariadbd --defaults-file="$dir/node$n/my.cnf" $extra $settings \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/node$n/server.pid"
  local pid=$!
  local deadline=$((SECONDS + 90))
  until [ "$(query "$dir" "$n" \
      "SELECT variable_value FROM information_schema.global_status WHERE \
variable_name='wsrep_local_state_comment'" 2>/dev/null)" = Synced ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      tail -n 40 "$dir/node$n/log.err" >&2
      die "node $n exited during start-up"
    fi
    if ((SECONDS >= deadline)); then
      tail -n 40 "$dir/node$n/log.err" >&2
      die "node $n was not synced within 90 seconds"
    fi
    sleep 0.3
  done
}

start() {
  local dir=$1 port=$2
  find_programs
  mkdir -p "$dir" && chmod 755 "$dir" || die "cannot make $dir"
  echo "${SCHEMON_GALERA_SETTINGS:-}" >"$dir/settings"
  echo "$port" >"$dir/port"
  local n
  for n in $(seq 1 $nodes); do
    mkdir -p "$dir/node$n/tmp" &&
      chown mysql: "$dir/node$n" "$dir/node$n/tmp" ||
      die "cannot make $dir/node$n"
    write_options "$dir" "$n" "$port"
  done
  # Only the first node needs system tables: the others receive the whole
  # data directory from it by state transfer.
  if ! TMPDIR=$dir/node1/tmp mariadb-install-db --no-defaults --user=mysql \
      --datadir="$dir/node1/data" --auth-root-authentication-method=normal \
      --skip-test-db >"$dir/install.log" 2>&1; then
    cat "$dir/install.log" >&2
    die "mariadb-install-db failed"
  fi
  run_node "$dir" 1 --wsrep-new-cluster
  if ! query "$dir" 1 \
      "CREATE USER 'schemon_pw'@'localhost' IDENTIFIED BY '${SCHEMON_TEST_PASSWORD:-x}'; GRANT ALL ON *.* TO 'schemon_pw'@'localhost'" \
      >"$dir/client.log" 2>&1; then
    cat "$dir/client.log" >&2
    die "cannot create the password login"
  fi
  for n in $(seq 2 $nodes); do
    mkdir -p "$dir/node$n/data" && chown mysql: "$dir/node$n/data" ||
      die "cannot make $dir/node$n/data"
    run_node "$dir" "$n"
  done
  local size
  size=$(query "$dir" 1 "SHOW STATUS LIKE 'wsrep_cluster_size'" | cut -f2)
  [ "$size" = "$nodes" ] || die "the cluster has $size nodes, not $nodes"
  echo "socket=$(sock "$dir" 1) user=root"
}

node_pid() { cat "$1/node$2/server.pid" 2>/dev/null; }

stop_node() {
  local dir=$1 n=$2 pid
  pid=$(node_pid "$dir" "$n")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  admin "$dir" "$n" shutdown >/dev/null 2>&1
  if ! wait_until 30 bash -c "! kill -0 $pid"; then
    say "node $n did not stop in time; killing $pid"
    kill -9 "$pid" 2>/dev/null
    wait_until 10 bash -c "! kill -0 $pid"
  fi
}

# A node killed while it applied a DDL statement was seen to come back
# (MariaDB 10.11.19, galera 26.4.23) recovering a position past that
# statement without its effect (a table created by it missing), and then to
# skip it in the incremental transfer; dropping only grastate.dat did not
# help (the position is recovered from InnoDB). After a kill the node's data
# directory is therefore emptied, so that it rejoins with a full state
# transfer.
kill_node() {
  local dir=$1 n=$2 pid
  pid=$(node_pid "$dir" "$n")
  [ -n "$pid" ] || die "node $n was never started"
  kill -9 "$pid" 2>/dev/null
  wait_until 30 bash -c "! kill -0 $pid" || die "node $n is still there"
  rm -rf "$dir/node$n/data" && mkdir "$dir/node$n/data" &&
    chown mysql: "$dir/node$n/data" || die "cannot empty node $n's data"
}

stop() {
  local dir=$1 n
  [ -d "$dir" ] || return 0
  # The last node down is the one that may bootstrap the data again.
  for n in $(seq $nodes -1 1); do stop_node "$dir" "$n"; done
}

case "${1:-}" in
  start) [ $# -eq 3 ] || die "usage: $0 start DIR PORT"; start "$2" "$3" ;;
  stop) [ $# -eq 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
  kill) [ $# -eq 3 ] || die "usage: $0 kill DIR N"; kill_node "$2" "$3" ;;
  stop-node) [ $# -eq 3 ] || die "usage: $0 stop-node DIR N"
    stop_node "$2" "$3" ;;
  restart) [ $# -eq 3 ] || die "usage: $0 restart DIR N"
    find_programs; run_node "$2" "$3" ;;
  query) [ $# -eq 4 ] || die "usage: $0 query DIR N SQL"
    query "$2" "$3" "$4" ;;
  *) die "usage: $0 start DIR PORT | stop DIR | kill DIR N |" \
       "restart DIR N | stop-node DIR N | query DIR N SQL" ;;
esac
