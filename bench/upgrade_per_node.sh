#!/usr/bin/env bash
# Whether the cost of a per-node upgrade step grows with the network, on
# PostgreSQL with its default settings: step 52 to 53 alone on networks of
# several sizes, timed per tenth of the step, and in the same run the same
# statements sent by psql in transactions of the tool's batch size (the
# floor). Prints time per 1,000 nodes of each, their ratio, the tool's CPU
# time and peak memory, and the machine's load.
#   bench/upgrade_per_node.sh [SIZES...]   default 5000 20000 5000 20000
# The database holds only what the step reads: config at version 52, nodes,
# and per node a table of two rows with its item_id and timestamp indexes.
# BUILD names the build directory (default build); DRIVER=odbc runs the tool
# through psqlODBC instead of libpq. The step runs in batches once a network
# has more than 368 nodes (the default lock table).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
BENCH_NAME=schemon_bench_per_node
. bench/servers.sh
SIZES=${*:-5000 20000 5000 20000}
BATCH=368
export PGOPTIONS="-c client_min_messages=warning"

fill_script() {
  python3 - "$1" <<'EOF'
import sys
n = int(sys.argv[1])
w = sys.stdout.write
w("BEGIN;\n"
  "CREATE TABLE config (var_name varchar(63) not null,var_value "
  "varchar(255),is_visible integer,need_server_restart integer,"
  "PRIMARY KEY(var_name));\n"
  "INSERT INTO config VALUES ('DBFormatVersion','52',0,0);\n"
  "CREATE TABLE nodes (id integer not null,PRIMARY KEY(id));\n")
for i in range(n):
    if i % 500 == 0:
        w("COMMIT;\nBEGIN;\n")
    t = "idata_%d" % (1000 + i)
    w("INSERT INTO nodes VALUES (%d);\n" % (1000 + i))
    w("CREATE TABLE %s (item_id integer not null,idata_timestamp integer "
      "not null,idata_value varchar(255));\n" % t)
    w("INSERT INTO %s VALUES (1,1,'a'),(2,2,'b');\n" % t)
    w("CREATE INDEX idx_%s_item_id ON %s(item_id);\n" % (t, t))
    w("CREATE INDEX idx_%s_timestamp ON %s(idata_timestamp);\n" % (t, t))
w("COMMIT;\n")
EOF
}

echo "load before: $(uptime)"
for n in $SIZES; do
  db=${BENCH_DB:-schemon_bench_per_node}
  psql -q "$SCHEMON_TEST_PGSQL dbname=postgres" -c "DROP DATABASE IF EXISTS $db" -c "CREATE DATABASE $db"
  fill_script "$n" | psql -q -v ON_ERROR_STOP=1 "$SCHEMON_TEST_PGSQL dbname=$db" >/dev/null
  psql -q "$SCHEMON_TEST_PGSQL dbname=$db" -c "VACUUM ANALYZE" >/dev/null
  if [[ ${DRIVER:-pgsql} == odbc ]]; then
    printf 'DBDriver = odbc\nDBServer = %s\nDBName = %s\nDBLogin = %s\nDBDrvParams = "Driver=schemon_pgsql;Servername=%s;Port=%s;Database=%s"\n' \
      "$PG_HOST" "$db" "$PG_USER" "$PG_HOST" "$PG_PORT" "$db" >"$WORK/server.conf"
  else
    printf 'DBDriver = pgsql\nDBServer = %s\nDBName = %s\nDBLogin = %s\nDBDrvParams = "port=%s"\n' \
      "$PG_HOST" "$db" "$PG_USER" "$PG_PORT" >"$WORK/server.conf"
  fi
  # The later steps fail on this reduced database; only 52 to 53 is timed,
  # from its first node line to its last.
  /usr/bin/time -f "%U %S %M" -o "$WORK/time" "$SCHEMON" -c "$WORK/server.conf" -f upgrade 2>&1 |
    perl -MTime::HiRes=time -ne '$| = 1; printf "%.6f %s", time, $_' >"$WORK/run.log" || true
  read -r user sys rss <"$WORK/time"
  # The floor: the same drop and index per table, in transactions of BATCH
  # tables, on the tables the tool has just reindexed.
  psql -qAt "$SCHEMON_TEST_PGSQL dbname=$db" -c "SELECT id FROM nodes ORDER BY id" |
    awk -v b=$BATCH 'BEGIN { print "BEGIN;" }
      { print "DROP INDEX IF EXISTS idx_idata_" $1 "_timestamp_id;"
        print "CREATE INDEX idx_idata_" $1 "_timestamp_id ON idata_" $1 "(idata_timestamp,item_id);" }
      NR % b == 0 { print "COMMIT;"; print "BEGIN;" }
      END { print "COMMIT;" }' >"$WORK/floor.sql"
  start=$EPOCHREALTIME
  psql -q -v ON_ERROR_STOP=1 "$SCHEMON_TEST_PGSQL dbname=$db" -f "$WORK/floor.sql" >/dev/null
  floor=$(echo "$EPOCHREALTIME - $start" | bc)
  awk -v n="$n" -v floor="$floor" -v cpu="$(echo "$user + $sys" | bc)" -v rss="$rss" -v machine_load="$(cut -d' ' -f1 /proc/loadavg)" '
    /\* idata_/ { t[++k] = $1 }
    END {
      tenth = int(k / 10); line = ""
      for (i = 0; i < 10; i++) line = line sprintf(" %.2f", (t[(i + 1) * tenth] - t[i * tenth + 1]) * 1000 / tenth)
      took = t[k] - t[1]
      printf "%6d nodes: step 52->53 %7.2f s (%.3f s per 1000 nodes), floor %7.2f s (%.3f), ratio %.2f; schemon CPU %.2f s, peak %.1f MiB; load %s\n", n, took, took * 1000 / n, floor, floor * 1000 / n, took / floor, cpu, rss / 1024, machine_load
      printf "        per 1000 nodes by tenth of the step:%s\n", line
    }' "$WORK/run.log"
  psql -q "$SCHEMON_TEST_PGSQL dbname=postgres" -c "DROP DATABASE $db"
done
echo "load after: $(uptime)"
