// The run guard on PostgreSQL (through libpq or ODBC): a session-level
// advisory lock with the tool's fixed key. Advisory locks belong to one
// database already, so runs on other databases of the server never meet.
// The server takes the lock back when the session ends, however it ends
// (the client killed, the connection cut, pg_terminate_backend), and a
// session lock outlives any transaction the command rolls back. A run names
// itself in its session's application_name, which other sessions read in
// pg_stat_activity beside the lock in pg_locks.

#include <cstdlib>
#include <string>
#include <vector>

#include "db/run_guard_strategy.h"

namespace {

// The key: "schemon" in ASCII. pg_locks shows a bigint key as its high and
// low 32 bits (classid, objid) with objsubid 1.
const long long kAdvisoryKey = 0x736368656D6F6ELL;

// application_name holds at most 63 bytes.
const size_t kApplicationNameBytes = 63;
const char kNamePrefix[] = "schemon ";

class AdvisoryLockGuard : public RunGuardStrategy {
 public:
  // Gives the lock back before the session ends: the server ends a closed
  // session after the client has gone, and a run started right after this
  // one would find the lock still held until then.
  ~AdvisoryLockGuard() override {
    if (conn_ == nullptr) return;
    std::vector<std::vector<GuardValue>> rows;
    std::string ignored;
    GuardSelect(
        conn_,
        std::string("SELECT ") +
            (shared_ ? "pg_advisory_unlock_shared(" : "pg_advisory_unlock(") +
            std::to_string(kAdvisoryKey) + ")",
        &rows, &ignored);
  }

  GuardOutcome Take(db_handle_t conn, bool shared, const RunIdentity& me,
                    std::vector<RunGuardHolder>* holders,
                    std::string* error) override {
    holders->clear();
    // "schemon <command> <process>@<host>", named before the lock is
    // taken, so that whoever sees the lock sees the name.
    std::string name = kNamePrefix + me.command + " " +
                       std::to_string(me.process_id) + "@" + me.host;
    if (name.size() > kApplicationNameBytes) name.resize(kApplicationNameBytes);
    String quoted = DBPrepareString(conn, name.c_str());
    std::string set = "SET application_name = " + quoted.str();
    if (!GuardExecute(conn, set, error)) return GuardOutcome::kFailed;
    std::string take =
        std::string("SELECT CASE WHEN ") +
        (shared ? "pg_try_advisory_lock_shared(" : "pg_try_advisory_lock(") +
        std::to_string(kAdvisoryKey) + ") THEN 1 ELSE 0 END";
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn, take, &rows, error)) return GuardOutcome::kFailed;
    if (rows.size() == 1 && rows[0][0] == std::string("1")) {
      conn_ = conn;
      shared_ = shared;
      return GuardOutcome::kTaken;
    }
    ReadHolders(conn, holders);
    return GuardOutcome::kHeld;
  }

 private:
  db_handle_t conn_ = nullptr;  // set once the lock is taken
  bool shared_ = false;

  // Reads the sessions that hold the lock; nothing when that fails.
  static void ReadHolders(db_handle_t conn,
                          std::vector<RunGuardHolder>* holders) {
    std::string query =
        "SELECT a.application_name, l.pid, a.client_hostname, "
        "host(a.client_addr), CAST(EXTRACT(EPOCH FROM a.backend_start) AS "
        "bigint) FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = "
        "l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND CAST(l.classid AS bigint) = " +
        std::to_string(kAdvisoryKey >> 32) + " AND CAST(l.objid AS bigint) = " +
        std::to_string(kAdvisoryKey & 0xFFFFFFFFLL) +
        " AND l.objsubid = 1 AND l.pid <> pg_backend_pid() ORDER BY "
        "a.backend_start";
    std::vector<std::vector<GuardValue>> rows;
    std::string error;
    if (!GuardSelect(conn, query, &rows, &error)) return;
    for (const auto& row : rows) {
      RunGuardHolder holder;
      if (row[1].has_value()) holder.session = *row[1];
      if (row[2].has_value()) {
        holder.host = *row[2];
      } else if (row[3].has_value()) {
        holder.host = *row[3];
      }
      if (row[4].has_value())
        holder.since = strtoll(row[4]->c_str(), nullptr, 10);
      if (row[0].has_value()) ReadName(*row[0], &holder);
      holders->push_back(holder);
    }
  }

  // Takes command, process and host from an application_name that a run of
  // the tool set.
  static void ReadName(const std::string& name, RunGuardHolder* holder) {
    if (name.compare(0, sizeof kNamePrefix - 1, kNamePrefix) != 0) return;
    std::string rest = name.substr(sizeof kNamePrefix - 1);
    size_t blank = rest.find(' ');
    size_t at = rest.find('@');
    if (blank == std::string::npos || at == std::string::npos || at < blank) {
      return;
    }
    holder->command = rest.substr(0, blank);
    holder->process_id =
        strtol(rest.substr(blank + 1, at - blank - 1).c_str(), nullptr, 10);
    if (at + 1 < rest.size()) holder->host = rest.substr(at + 1);
  }
};

}  // namespace

std::unique_ptr<RunGuardStrategy> MakeAdvisoryLockGuard() {
  return std::make_unique<AdvisoryLockGuard>();
}
