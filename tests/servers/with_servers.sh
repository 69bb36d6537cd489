#!/bin/bash
# Runs a command with throwaway PostgreSQL and MariaDB servers, a
# three-node MariaDB Galera cluster and an ODBC registration, all in one
# temporary directory that is removed afterwards, also when the command
# fails or is interrupted.
#   tests/servers/with_servers.sh CMD [ARGS...]
# Exports for CMD: SCHEMON_TEST_PGSQL, SCHEMON_TEST_MYSQL, SCHEMON_TEST_ODBC,
# SCHEMON_TEST_GALERA (node 1) and SCHEMON_TEST_GALERA_DIR (the cluster's
# directory for tests/servers/galera_server.sh), ODBCSYSINI, ODBCINSTINI,
# ODBCINI, SCHEMON_TEST_PASSWORD_USER and SCHEMON_TEST_PASSWORD. Returns
# CMD's exit code, or 1 when a server does not start.
# SCHEMON_TEST_PGSQL_PORT overrides the PostgreSQL port (54347);
# SCHEMON_TEST_GALERA_PORT the first of the cluster's ports (default: a
# free range found at random); SCHEMON_TEST_GALERA=0 starts no cluster. The
# cluster's nodes take write-sets of 2 MiB at most, so that the tests of the
# limit need no large tables.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

[ $# -ge 1 ] || die "usage: $0 CMD [ARGS...]"
[ "$(id -u)" -eq 0 ] || die "must run as root (servers run as postgres/root)"

root=$(mktemp -d /tmp/schemon_servers.XXXXXX) || die "mktemp failed"
chmod 755 "$root"
pg_port=${SCHEMON_TEST_PGSQL_PORT:-54347}

cleanup() {
  trap - EXIT INT TERM
  "$here/pgsql_server.sh" stop "$root/pgsql"
  "$here/mysql_server.sh" stop "$root/mysql"
  # A cluster still starting is let finish, so that its nodes can be stopped.
  [ -z "${galera_start:-}" ] || wait "$galera_start" 2>/dev/null
  "$here/galera_server.sh" stop "$root/galera"
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Known only to this run; the tests check that it never shows in output.
export SCHEMON_TEST_PASSWORD_USER=schemon_pw
export SCHEMON_TEST_PASSWORD="pw-$(head -c 8 /dev/urandom | od -An -tx1 | tr -d ' \n')"

# The cluster takes longest to start: it starts while the others do.
ports_free() {
  ! ss -Htan "( sport >= :$1 and sport <= :$(($1 + 22)) )" 2>/dev/null |
    grep -q .
}
galera="" galera_start=""
if [ "${SCHEMON_TEST_GALERA:-}" != 0 ]; then
  galera_port=${SCHEMON_TEST_GALERA_PORT:-}
  while [ -z "$galera_port" ]; do
    galera_port=$((20000 + RANDOM % 30000))
    ports_free "$galera_port" || galera_port=""
  done
  SCHEMON_GALERA_SETTINGS="--wsrep-max-ws-size=2097152" \
    "$here/galera_server.sh" start "$root/galera" "$galera_port" \
    >"$root/galera.settings" &
  galera_start=$!
fi

pgsql=$("$here/pgsql_server.sh" start "$root/pgsql" "$pg_port") || exit 1
mysql=$("$here/mysql_server.sh" start "$root/mysql") || exit 1
"$here/odbc_registration.sh" "$root/odbc" "$root/pgsql" "$pg_port" || exit 1
if [ -n "$galera_start" ]; then
  wait "$galera_start" || exit 1
  galera=$(cat "$root/galera.settings")
fi

export SCHEMON_TEST_PGSQL=$pgsql
export SCHEMON_TEST_MYSQL=$mysql
export SCHEMON_TEST_ODBC=1
export SCHEMON_TEST_GALERA=$galera SCHEMON_TEST_GALERA_DIR=$root/galera
export ODBCSYSINI=$root/odbc ODBCINSTINI=odbcinst.ini ODBCINI=$root/odbc/odbc.ini
say "PostgreSQL: $SCHEMON_TEST_PGSQL"
say "MariaDB: $SCHEMON_TEST_MYSQL"
say "ODBC registration: $ODBCSYSINI"
[ -z "$galera" ] || say "Galera node 1: $SCHEMON_TEST_GALERA"

"$@"
rc=$?
exit $rc
