// The ways the run guard is kept, one per kind of database (see
// db/driver/guard_kind.h), behind one interface, and what they share: who
// this run is, and what a refused run learns of the holders.
#ifndef SCHEMON_DB_RUN_GUARD_STRATEGY_H_
#define SCHEMON_DB_RUN_GUARD_STRATEGY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/driver/driver.h"

// A value of a row the guard reads; nullopt for NULL.
using GuardValue = std::optional<std::string>;

// This run, as it describes itself to runs it refuses.
struct RunIdentity {
  std::string command;  // the command word
  long process_id = 0;
  std::string host;   // this machine's name
  int64_t since = 0;  // when the guard was taken, seconds since 1970
};

// What the database tells of a run that holds the guard; a field it cannot
// tell stays empty (0, or -1 for renewed_ago).
struct RunGuardHolder {
  std::string command;
  long process_id = 0;
  std::string host;
  std::string node;     // the cluster node the holder works on
  std::string session;  // the server's number for the holder's session
  int64_t since = 0;
  int64_t renewed_ago = -1;  // seconds since the holder renewed its guard
};

enum class GuardOutcome {
  kTaken,  // this run holds the guard
  kHeld,   // another run holds it
  kFailed  // it could not be taken
};

// One way of keeping the guard. The object holds the guard from a Take that
// returned kTaken until it is destroyed.
class RunGuardStrategy {
 public:
  virtual ~RunGuardStrategy() = default;

  // Tries once, without waiting for a holder, to take the guard on conn
  // (shared for a run that only reads). kHeld fills *holders with what is
  // known of the runs in the way (possibly nothing, when they ended in the
  // meantime); kFailed fills *error.
  virtual GuardOutcome Take(db_handle_t conn, bool shared,
                            const RunIdentity& me,
                            std::vector<RunGuardHolder>* holders,
                            std::string* error) = 0;
};

// PostgreSQL: an advisory lock of the session.
std::unique_ptr<RunGuardStrategy> MakeAdvisoryLockGuard();
// One MySQL or MariaDB server: named locks of the session.
std::unique_ptr<RunGuardStrategy> MakeNamedLockGuard();
// A Galera cluster: rows of a replicated table with a heartbeat.
std::unique_ptr<RunGuardStrategy> MakeClusterRowGuard();
// SQLite: an OS lock on a file beside the database file.
std::unique_ptr<RunGuardStrategy> MakeFileLockGuard();

// Runs a silent query on conn. Returns false and fills *error on failure;
// otherwise *rows holds every row, NULL as nullopt.
bool GuardSelect(db_handle_t conn, const std::string& query,
                 std::vector<std::vector<GuardValue>>* rows,
                 std::string* error);

// Runs a silent statement on conn. Returns false and fills *error on
// failure.
bool GuardExecute(db_handle_t conn, const std::string& statement,
                  std::string* error);

#endif  // SCHEMON_DB_RUN_GUARD_STRATEGY_H_
