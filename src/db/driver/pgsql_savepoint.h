// The savepoints by which the PostgreSQL backend keeps a failed statement
// from aborting the whole transaction, as it would there: their names and
// the guard that sets the statement
// savepoint before a statement (or a pipeline of them) and settles it
// after.
#ifndef SCHEMON_DB_DRIVER_PGSQL_SAVEPOINT_H_
#define SCHEMON_DB_DRIVER_PGSQL_SAVEPOINT_H_

#include <libpq-fe.h>

#include <string>

#include "db/driver/pgsql_pipeline.h"
#include "db/driver/sql_text.h"

namespace driver {

// The savepoint that guards statements and pipelines.
inline constexpr char kStatementSavepoint[] = "schemon_stmt";
// The savepoint that guards a statement group as a whole.
inline constexpr char kGroupSavepoint[] = "schemon_group";

// The failure of a statement sent while the transaction is aborted.
inline constexpr char kAbortedTransaction[] =
    "the transaction was aborted by an earlier error; nothing runs until it "
    "is rolled back";

// Guards work inside a transaction with the statement savepoint, so that a
// failure undoes only that work. Used in one of two ways:
//  - kept: Set or Queue sets the savepoint, releasing in the same trip the
//    one that the last guarded work left alive (*live); after the work
//    Settle rolls the transaction back to it when the work aborted it, and
//    leaves it alive for the next guard to release. So at most one exists,
//    and guarded work costs one round trip more.
//  - nested: SetNested sets it over any live one (for work that spans
//    calls, such as a cursor's rows), and Release ends it, released after
//    success or rolled back to and released after a failure.
// A guard that goes set is settled (kept) or ended as failed (nested).
class PgSavepoint {
 public:
  // live: the connection's mark that the statement savepoint of the last
  // kept guard still exists.
  PgSavepoint(PGconn* conn, bool* live) : conn_(conn), live_(live) {}
  PgSavepoint(PgSavepoint&& other) noexcept;
  PgSavepoint& operator=(PgSavepoint&&) = delete;
  ~PgSavepoint();

  // Sets the savepoint (kept) in one round trip. Returns false with *error
  // ("cannot set a savepoint: " and the server's text) when it cannot.
  bool Set(std::string* error);
  // Queues what Set sends as commands of pipeline, tagged tag.
  void Queue(PgPipeline* pipeline, int tag);
  // Queues the rollback to the savepoint, which stays, after the work.
  void QueueRollBack(PgPipeline* pipeline, int tag);
  // Ends a kept guard after its work: see the class comment. When the
  // rollback fails, "; cannot restore the transaction: " and the server's
  // text are added to *error (unless error is null). Returns the state of
  // the transaction after the work.
  PGTransactionStatusType Settle(std::string* error);
  // Rolls the transaction back to the savepoint, which stays; true when the
  // server did.
  bool RollBack();

  // Sets the savepoint (nested) when a transaction is open; outside one it
  // does nothing, as work there runs in autocommit. Returns false with
  // *error when the transaction is aborted or the server refuses.
  bool SetNested(std::string* error);
  // Ends a nested guard after its work succeeded (ok) or failed. When that
  // fails the failure is added to *error (unless error is null).
  void Release(bool ok, std::string* error);

 private:
  enum class State { kNone, kKept, kNested };

  PGconn* conn_;
  bool* live_;
  State state_ = State::kNone;
};

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_PGSQL_SAVEPOINT_H_
