#!/usr/bin/env bash
# Import of one export file into a single MariaDB server and into a
# three-node MariaDB Galera cluster on the same machine, in one run:
#   bench/galera.sh [NODES] [ROWS]     (default 100 nodes, 1000000 rows)
# ROWS collected-data rows spread over the NODES per-node tables (which have
# no primary key, as the shipped schema makes them), and 140,000 rows of
# event log, alarms and items (those of the last two with 1.5 KB texts). The cluster is loaded twice: with the
# shipped per-node tables, and with a primary key on (item_id,
# idata_timestamp) added to their creation command, to show what the
# missing key costs there. Starts its own servers (tests/servers/, as root)
# in a scratch directory and stops them at the end.
# Environment: BUILD (build directory holding schemon, default build),
# GALERA_PORT (first of the cluster's 23 ports, default 47310),
# GALERA_SETTINGS (further options for the nodes, e.g.
# "--wsrep-max-ws-size=8388608").
# Prints per run the seconds, rows per second, peak memory of schemon (from
# /usr/bin/time -v) and the ratio of the cluster's time to the single
# server's; the time a large DELETE on the per-node tables takes to reach
# node 3 with and without their primary key; the peak memory of every
# server; and the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
nodes=${1:-100}
rows=${2:-1000000}
schemon="$root/${BUILD:-build}/schemon"
[ -x "$schemon" ] || { echo "no $schemon: build first" >&2; exit 1; }
port=${GALERA_PORT:-47310}
base=/dev/shm
[ -w "$base" ] || base=/tmp
work=$(mktemp -d "$base/schemon_galera_bench.XXXXXX")
chmod 755 "$work"
export SCHEMON_TEST_PASSWORD=bench
cleanup() {
  tests/servers/galera_server.sh stop "$work/cluster" || true
  tests/servers/mysql_server.sh stop "$work/single" || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >&2
tests/servers/mysql_server.sh start "$work/single" >/dev/null
SCHEMON_GALERA_SETTINGS=${GALERA_SETTINGS:-} \
  tests/servers/galera_server.sh start "$work/cluster" "$port" >/dev/null

# ---- the data: an SQLite database filled by SQL, exported by schemon -------
src="$work/source.db"
printf 'DBDriver = sqlite\nDBName = %s\n' "$src" >"$work/source.conf"
"$schemon" -c "$work/source.conf" init "$root/lib/sql/dbinit_sqlite.sql" \
  >/dev/null
. "$root/bench/source_file.sh"
fill nodes "$nodes"
fill event_log 100000
fill alarms 20000
fill items 20000
per_node=$((rows / nodes))
fill_node_tables "$nodes" "$per_node"
file="$work/export.db"
"$schemon" -c "$work/source.conf" export "$file" >/dev/null
total=$((140000 + per_node * nodes))
echo "file: $(du -m "$file" | cut -f1) MiB, about $total rows" >&2

# ---- runs ------------------------------------------------------------------
declare -A secs mem
# run NAME SOCKET [CREATION_COMMAND]: a new database, initialised, then the
# timed import.
run() {
  local name=$1 socket=$2 command=${3:-}
  mariadb --no-defaults --socket="$socket" -uroot \
    -e "DROP DATABASE IF EXISTS $name; CREATE DATABASE $name"
  printf 'DBDriver = mysql\nDBServer = %s\nDBName = %s\nDBLogin = root\n' \
    "$socket" "$name" >"$work/$name.conf"
  "$schemon" -c "$work/$name.conf" init "$root/lib/sql/dbinit_mysql.sql" \
    >/dev/null
  if [ -n "$command" ]; then
    mariadb --no-defaults --socket="$socket" -uroot "$name" -e \
      "UPDATE metadata SET var_value='$command' WHERE var_name='IDataTableCreationCommand'"
  fi
  /usr/bin/time -v -o "$work/time.$name" "$schemon" -f -c "$work/$name.conf" \
    import "$file" >"$work/out.$name" 2>&1
  grep -q "Database import complete." "$work/out.$name" ||
    { echo "$name failed:" >&2; tail -5 "$work/out.$name" >&2; exit 1; }
  local wall
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.$name")
  secs[$name]=$(awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }' <<<"$wall")
  mem[$name]=$(($(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.$name") / 1024))
  printf '%-18s %8.1f s %10.0f rows/s  schemon peak %4d MiB  load %s\n' \
    "$name" "${secs[$name]}" "$(awk "BEGIN { print $total / ${secs[$name]} }")" \
    "${mem[$name]}" "$(cut -d' ' -f1 /proc/loadavg)"
}

run single "$work/single/sock"
run cluster "$work/cluster/node1/sock"
run cluster_pk "$work/cluster/node1/sock" \
  "CREATE TABLE idata_%d (item_id integer not null,idata_timestamp integer not null,idata_value varchar(255),PRIMARY KEY(item_id,idata_timestamp)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"
# The nodes hold the same rows.
for n in 2 3; do
  a=$(mariadb --no-defaults --socket="$work/cluster/node1/sock" -uroot -N cluster -e "CHECKSUM TABLE event_log, idata_1" | cut -f2 | tr '\n' ' ')
  b=$(mariadb --no-defaults --socket="$work/cluster/node$n/sock" -uroot -N cluster -e "SET SESSION wsrep_sync_wait=1; CHECKSUM TABLE event_log, idata_1" | cut -f2 | tr '\n' ' ')
  [ "$a" = "$b" ] || echo "node $n differs from node 1: $a / $b" >&2
done

# Deleting half of the collected rows of a tenth of the per-node tables in
# one transaction on node 1: the seconds until node 1 committed, and until
# node 3 (read with wsrep_sync_wait) had applied the row events. Without a
# primary key node 3 finds each deleted row through the item_id index.
now() { date +%s.%N; }
delete_tables=$(((nodes + 9) / 10))
for name in cluster cluster_pk; do
  statements="SET SESSION wsrep_trx_fragment_size=0; START TRANSACTION;"
  for i in $(seq 1 "$delete_tables"); do
    statements+=" DELETE FROM idata_$i WHERE idata_timestamp % 2 = 0;"
  done
  started=$(now)
  mariadb --no-defaults --socket="$work/cluster/node1/sock" -uroot "$name" \
    -e "$statements COMMIT"
  committed=$(now)
  # A read that waits longer than the lock wait timeout fails: read again.
  until mariadb --no-defaults --socket="$work/cluster/node3/sock" -uroot -N \
      "$name" -e "SET SESSION wsrep_sync_wait=1; SELECT COUNT(*) FROM idata_1" \
      >/dev/null 2>&1; do
    sleep 1
  done
  applied=$(now)
  printf '%-18s delete of %d rows: committed on node 1 after %.1f s, applied on node 3 after %.1f s\n' \
    "$name" $((per_node / 2 * delete_tables)) "$(awk "BEGIN { print $committed - $started }")" \
    "$(awk "BEGIN { print $applied - $started }")"
done

echo "ratio cluster/single: $(awk "BEGIN { printf \"%.2f\", ${secs[cluster]} / ${secs[single]} }")," \
  "cluster with primary keys/single: $(awk "BEGIN { printf \"%.2f\", ${secs[cluster_pk]} / ${secs[single]} }")"
peak() { awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$(cat "$1")/status"; }
echo "server peak memory: single $(peak "$work/single/server.pid") MiB," \
  "nodes $(peak "$work/cluster/node1/server.pid")/$(peak "$work/cluster/node2/server.pid")/$(peak "$work/cluster/node3/server.pid") MiB"
echo "import sessions stream fragments of" \
  "$(mariadb --no-defaults --socket="$work/cluster/node1/sock" -uroot -N -e 'SELECT LEAST(@@wsrep_max_ws_size DIV 4, 16777216)')" \
  "bytes (wsrep_max_ws_size $(mariadb --no-defaults --socket="$work/cluster/node1/sock" -uroot -N -e 'SELECT @@wsrep_max_ws_size'))"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
