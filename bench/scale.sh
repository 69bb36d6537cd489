#!/usr/bin/env bash
# Runs the commands of a large network at two sizes, to show that each
# command's time grows in proportion to the network and its memory does
# not grow past the goal: on a generated version-98 network (see
# check_generate.py) with data stamped in the future in every node's table,
# "-f check", "export", "-f import" of that export into a new database, and
# "check" of the imported database; on PostgreSQL and MariaDB also the floor
# of the check's per-node statements sent by the client ("chk-floor", see
# check_floor).
# PostgreSQL and MariaDB are throwaway servers with the settings they ship
# with (PostgreSQL's lock table of 64 entries a connection included).
#   bench/scale.sh [SERVER_NODES [SQLITE_NODES [SMALL_NODES]]]
#                                   defaults 50000, 20000 and 5000
# BUILD (default build) is the build directory; BACKENDS (default
# "sqlite pgsql mysql") the backends to run. For each backend and size it
# prints every command's wall time, peak memory and failed statements, then
# the time per 1,000 nodes at both sizes and their ratio (goal: at most
# 1.3; peak memory under 64 MiB; no failed statement). Exits 1 when a
# statement failed or a command did not end as it should.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD:-build}
export BUILD SERVER_NODES=${1:-50000}
export SQLITE_NODES=${2:-20000}
export SMALL_NODES=${3:-5000}
export BACKENDS=${BACKENDS:-sqlite pgsql mysql}

if [[ -z "${SCALE_BENCH_INNER:-}" ]]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j2 --target schemon >/dev/null
  SCALE_BENCH_INNER=1 TMPDIR=${TMPDIR:-/dev/shm} \
    exec tests/servers/with_servers.sh "$ROOT/bench/scale.sh" "$@"
fi

SCHEMON=$ROOT/$BUILD/schemon
WORK=$(mktemp -d "${TMPDIR:-/tmp}/scale_bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILED=0
RESULTS=$WORK/results.txt

setting() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

PG_HOST=$(setting "$SCHEMON_TEST_PGSQL" host)
PG_PORT=$(setting "$SCHEMON_TEST_PGSQL" port)
PG_USER=$(setting "$SCHEMON_TEST_PGSQL" user)
psql_cmd=(psql -X -q -h "$PG_HOST" -p "$PG_PORT" -U "$PG_USER")
MYSQL_SOCKET=$(setting "$SCHEMON_TEST_MYSQL" socket)
mysql_cmd=(mysql -S "$MYSQL_SOCKET" -u root)

# Makes an empty database NAME of the backend and writes its configuration
# file to $WORK/NAME.conf.
new_database() {
  local backend=$1 name=$2 conf=$WORK/$2.conf
  case $backend in
  sqlite)
    rm -f "$WORK/$name.db"
    printf 'DBDriver=sqlite\nDBName=%s\n' "$WORK/$name.db" >"$conf"
    ;;
  pgsql)
    "${psql_cmd[@]}" -d postgres -c 'SET client_min_messages = warning' \
      -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" >/dev/null
    printf 'DBDriver=pgsql\nDBServer=%s\nDBName=%s\nDBLogin=%s\nDBDrvParams="port=%s"\n' \
      "$PG_HOST" "$name" "$PG_USER" "$PG_PORT" >"$conf"
    ;;
  mysql)
    "${mysql_cmd[@]}" -e "DROP DATABASE IF EXISTS $name; CREATE DATABASE $name"
    printf 'DBDriver=mysql\nDBServer=localhost\nDBName=%s\nDBLogin=root\nDBDrvParams="socket=%s"\n' \
      "$name" "$MYSQL_SOCKET" >"$conf"
    ;;
  esac
  "$SCHEMON" -c "$conf" init "lib/sql/dbinit_$backend.sql" >/dev/null
}

# Loads the generated network of NODES nodes into database NAME.
generate() {
  local backend=$1 name=$2 nodes=$3
  local gen=(python3 bench/check_generate.py "$backend" "$nodes" --future-everywhere)
  case $backend in
  sqlite) "${gen[@]}" | sqlite3 -bail "$WORK/$name.db" >/dev/null ;;
  pgsql)
    "${gen[@]}" | "${psql_cmd[@]}" -d "$name" -v ON_ERROR_STOP=1 >/dev/null
    "${psql_cmd[@]}" -d "$name" -c ANALYZE >/dev/null
    ;;
  mysql) "${gen[@]}" | "${mysql_cmd[@]}" "$name" ;;
  esac
}

# Sets elapsed (seconds) and rss (KiB) of the caller from the report of
# /usr/bin/time -v in $WORK/time.txt.
read_time() {
  elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' \
    "$WORK/time.txt" | awk -F: '{s=0; for (i=1; i<=NF; i++) s=s*60+$i; print s}')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time.txt")
}

# Runs schemon with ARGS on database NAME's configuration, the answers on
# standard input coming from /dev/null, and records its figures:
#   timed BACKEND NODES COMMAND EXPECTED NAME ARGS...
# EXPECTED is a line the output must hold.
timed() {
  local backend=$1 nodes=$2 command=$3 expected=$4 name=$5
  shift 5
  local out=$WORK/$command.out
  /usr/bin/time -v -o "$WORK/time.txt" "$SCHEMON" -c "$WORK/$name.conf" "$@" \
    >"$out" </dev/null || true
  local elapsed rss failed ok=yes
  read_time
  failed=$(grep -c -e 'SQL query failed' -e '^ERROR' "$out" || true)
  if ! grep -qF "$expected" "$out"; then ok=no; fi
  if [[ $failed -ne 0 || $ok != yes ]]; then
    FAILED=1
    grep -m 3 -A 2 -e 'SQL query failed' -e '^ERROR' "$out" >&2 || true
    tail -n 5 "$out" >&2
  fi
  printf '%-7s %6d nodes  %-8s %8.1f s  %6.1f MiB  failed=%d  ended-well=%s\n' \
    "$backend" "$nodes" "$command" "$elapsed" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
    "$failed" "$ok"
  echo "$backend $nodes $command $elapsed $rss $failed $ok" >>"$RESULTS"
}

# The floor of every export file: sqlite3 making the file's per-node
# tables as the export does (the table as the file's metadata makes it,
# without indexes, then its rows in a transaction of their own), with the
# export's settings, on the file's schema script.
file_floor() {
  local backend=$1 nodes=$2 floor=$WORK/floor.db
  rm -f "$floor"
  python3 - "$nodes" >"$WORK/floor.sql" <<'PY'
import sys
n = int(sys.argv[1])
out = sys.stdout
out.write("PRAGMA synchronous=OFF;\nPRAGMA cache_size=-16384;\n")
out.write(".read lib/sql/dbschema_sqlite.sql\n")
for k in range(n):
    t = "idata_%d" % (100000 + k)
    out.write("CREATE TABLE %s (item_id integer not null,idata_timestamp "
              "integer not null,idata_value varchar(255));\n"
              "BEGIN;\nINSERT INTO %s VALUES (1,1699999400,'1'),"
              "(2,1699999700,'1'),(3,2147480000,'1');\nCOMMIT;\n"
              % (t, t))
PY
  /usr/bin/time -v -o "$WORK/time.txt" sqlite3 -bail "$floor" \
    <"$WORK/floor.sql" >/dev/null
  local elapsed rss
  read_time
  printf '%-7s %6d nodes  %-8s %8.1f s  %6.1f MiB  (sqlite3 making the same file)\n' \
    "$backend" "$nodes" file-floor "$elapsed" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
  echo "$backend $nodes file-floor $elapsed $rss 0 yes" >>"$RESULTS"
  rm -f "$floor" "$WORK/floor.sql"
}

# The floor of the check's work on the per-node tables of a server: the
# client (psql, mysql) sending what the check sends to each node's table on
# a network past the count of tables one of its transactions may touch
# (368 with PostgreSQL's default lock table, 1,000 on MariaDB): its count of
# data in the future and the trial of the deletion in a transaction rolled
# back, a new session after each batch of that many tables, then the
# deletions in one transaction a batch, each batch in a new session (rolled
# back here, so that the tool finds the data after it). Time and memory of
# the client itself are nothing; the figure is the server's.
check_floor() {
  local backend=$1 nodes=$2 batch
  local client
  case $backend in
  pgsql) batch=368 client="${psql_cmd[*]} -d scale_source -v ON_ERROR_STOP=1" ;;
  mysql) batch=1000 client="${mysql_cmd[*]} scale_source" ;;
  *) return 0 ;;
  esac
  python3 - "$nodes" "$(date +%s)" "$batch" "$WORK/check_floor" <<'PY'
import sys
n, now, batch, prefix = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
tables = ["idata_%d" % (100000 + k) for k in range(n)]
chunks = [tables[i:i + batch] for i in range(0, n, batch)]
part = 0
for chunk in chunks:
    with open("%s.%05d.sql" % (prefix, part), "w") as out:
        for t in chunk:
            out.write("SELECT count(*) FROM %s WHERE idata_timestamp>%d;\n"
                      "BEGIN;\nDELETE FROM %s WHERE idata_timestamp>%d;\n"
                      "ROLLBACK;\n" % (t, now, t, now))
    part += 1
for chunk in chunks:
    with open("%s.%05d.sql" % (prefix, part), "w") as out:
        out.write("BEGIN;\n")
        for t in chunk:
            out.write("DELETE FROM %s WHERE idata_timestamp>%d;\n" % (t, now))
        out.write("ROLLBACK;\n")
    part += 1
PY
  /usr/bin/time -v -o "$WORK/time.txt" bash -c \
    "for f in $WORK/check_floor.*.sql; do $client <\$f >/dev/null || exit 1; done"
  local elapsed rss
  read_time
  printf '%-7s %6d nodes  %-8s %8.1f s  %10s  (the client sending the per-node statements of the check)\n' \
    "$backend" "$nodes" chk-floor "$elapsed" "-"
  echo "$backend $nodes chk-floor $elapsed 0 0 yes" >>"$RESULTS"
  rm -f "$WORK"/check_floor.*.sql
}

run_size() {
  local backend=$1 nodes=$2 start
  new_database "$backend" scale_source
  start=$(now)
  generate "$backend" scale_source "$nodes"
  echo "$backend $nodes nodes: generated in $(seconds_since "$start") s"
  check_floor "$backend" "$nodes"
  timed "$backend" "$nodes" check "Changes was successfully committed" \
    scale_source -f check
  timed "$backend" "$nodes" export "Database export complete." \
    scale_source export "$WORK/scale.export"
  file_floor "$backend" "$nodes"
  new_database "$backend" scale_target
  timed "$backend" "$nodes" import "Database import complete." \
    scale_target -f import "$WORK/scale.export"
  timed "$backend" "$nodes" recheck "Database doesn't contain any errors" \
    scale_target check
  rm -f "$WORK/scale.export"
  case $backend in
  sqlite) rm -f "$WORK/scale_source.db" "$WORK/scale_target.db" ;;
  pgsql) "${psql_cmd[@]}" -d postgres -c 'DROP DATABASE scale_source' \
           -c 'DROP DATABASE scale_target' >/dev/null ;;
  mysql) "${mysql_cmd[@]}" -e 'DROP DATABASE scale_source; DROP DATABASE scale_target' ;;
  esac
}

echo "load before: $(uptime)"
for backend in $BACKENDS; do
  big=$SERVER_NODES
  if [[ $backend == sqlite ]]; then big=$SQLITE_NODES; fi
  run_size "$backend" "$SMALL_NODES"
  run_size "$backend" "$big"
  echo "load now: $(uptime)"
done
echo "load after: $(uptime)"

python3 - "$RESULTS" <<'PY'
import sys
rows = [l.split() for l in open(sys.argv[1])]
by = {}
for backend, nodes, command, elapsed, rss, failed, ok in rows:
    by.setdefault((backend, command), []).append(
        (int(nodes), float(elapsed), int(rss) / 1024, int(failed), ok))
print("\n%-7s %-8s %10s %10s %7s %9s %7s" % (
    "backend", "command", "s/1k small", "s/1k big", "ratio", "peak MiB", "failed"))
for (backend, command), runs in by.items():
    runs.sort()
    small, big = runs[0], runs[-1]
    per_small = small[1] * 1000 / small[0]
    per_big = big[1] * 1000 / big[0]
    print("%-7s %-8s %10.2f %10.2f %7.2f %9.1f %7d" % (
        backend, command, per_small, per_big, per_big / max(per_small, 1e-9),
        max(r[2] for r in runs), sum(r[3] for r in runs)))
PY
exit "$FAILED"
