// How runs of the tool keep each other off one database: the kind of guard
// a connection's database offers (see db/run_guard.h for the guard itself).
// The backend that knows the product behind the connection tells it.
#ifndef SCHEMON_DB_DRIVER_GUARD_KIND_H_
#define SCHEMON_DB_DRIVER_GUARD_KIND_H_

enum class RunGuardKind {
  // The database offers nothing the tool uses: the run is not guarded.
  kNone,
  // PostgreSQL: an advisory lock of the session, shared or exclusive.
  kAdvisoryLock,
  // One MySQL or MariaDB server: named locks of the session (GET_LOCK).
  kNamedLock,
  // A node of a Galera cluster: rows of a replicated table, renewed by a
  // heartbeat, since a named lock holds on one node only.
  kClusterRows,
  // SQLite: an operating-system lock on a file beside the database file.
  kFileLock,
};

#endif  // SCHEMON_DB_DRIVER_GUARD_KIND_H_
