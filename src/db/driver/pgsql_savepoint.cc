/*
 * Implements the statement-savepoint guard over libpq. A kept guard sets the savepoint, releasing
 * the one left alive before in the same trip. Afterwards Settle reads PQtransactionStatus, rolls
 * back to the savepoint when the transaction is in error, and records in the shared *live_ flag
 * whether the savepoint still exists. A nested guard sets the savepoint only inside an open
 * transaction, and Release either releases it or rolls back to it and releases it. The destructor
 * settles or fails whatever the guard still holds.
 */
#include "db/driver/pgsql_savepoint.h"

#include "db/driver/pgsql_exec.h"

namespace driver {

PgSavepoint::PgSavepoint(PgSavepoint&& other) noexcept
    : conn_(other.conn_), live_(other.live_), state_(other.state_) {
  // The moved-from guard becomes kNone, so its destructor sends nothing.
  other.state_ = State::kNone;
}

PgSavepoint::~PgSavepoint() {
  if (state_ == State::kKept) Settle(nullptr);
  if (state_ == State::kNested) Release(false, nullptr);
}

bool PgSavepoint::Set(std::string* error) {
  std::string sql = SetSavepointSql(kStatementSavepoint,
                                    *live_ ? kStatementSavepoint : nullptr);
  *live_ = false;
  PgResult result(Exec(conn_, sql));
  if (!Succeeded(result.get())) {
    *error = "cannot set a savepoint: " + PgsqlErrorText(conn_, result.get());
    return false;
  }
  state_ = State::kKept;
  return true;
}

void PgSavepoint::Queue(PgPipeline* pipeline, int tag) {
  if (*live_) pipeline->Query(tag, ReleaseSavepointSql(kStatementSavepoint));
  pipeline->Query(tag, SetSavepointSql(kStatementSavepoint, nullptr));
  *live_ = false;
  state_ = State::kKept;
}

void PgSavepoint::QueueRollBack(PgPipeline* pipeline, int tag) {
  pipeline->Query(tag, RollbackToSavepointSql(kStatementSavepoint));
}

PGTransactionStatusType PgSavepoint::Settle(std::string* error) {
  PGTransactionStatusType state = PQtransactionStatus(conn_);
  // A guard that is not kept returns the state without touching *live_.
  if (state_ != State::kKept) return state;
  state_ = State::kNone;
  // Example: the guarded statement fails inside a transaction, so the state is PQTRANS_INERROR;
  // rolling back to the savepoint restores the transaction and keeps the savepoint, so *live_
  // becomes true.
  if (state == PQTRANS_INERROR) {
    PgResult undo(Exec(conn_, RollbackToSavepointSql(kStatementSavepoint)));
    *live_ = Succeeded(undo.get());
    if (!*live_ && error != nullptr) {
      *error += "; cannot restore the transaction: " +
                PgsqlErrorText(conn_, undo.get());
    }
  } else if (state == PQTRANS_INTRANS) {
    *live_ = true;
  }
  return state;
}

bool PgSavepoint::RollBack() {
  PgResult undo(Exec(conn_, RollbackToSavepointSql(kStatementSavepoint)));
  return Succeeded(undo.get());
}

bool PgSavepoint::SetNested(std::string* error) {
  PGTransactionStatusType state = PQtransactionStatus(conn_);
  if (state == PQTRANS_INERROR) {
    *error = kAbortedTransaction;
    return false;
  }
  // Outside a transaction the guard stays kNone, so Release does nothing.
  if (state != PQTRANS_INTRANS) return true;
  PgResult result(Exec(conn_, SetSavepointSql(kStatementSavepoint, nullptr)));
  if (!Succeeded(result.get())) {
    *error = PgsqlErrorText(conn_, result.get());
    return false;
  }
  state_ = State::kNested;
  return true;
}

void PgSavepoint::Release(bool ok, std::string* error) {
  if (state_ != State::kNested) return;
  state_ = State::kNone;
  PGTransactionStatusType state = PQtransactionStatus(conn_);
  // The work itself may have ended the transaction (COMMIT).
  if (state != PQTRANS_INTRANS && state != PQTRANS_INERROR) return;
  std::string release = ReleaseSavepointSql(kStatementSavepoint);
  std::string sql =
      ok && state == PQTRANS_INTRANS
          ? release
          : RollbackToSavepointSql(kStatementSavepoint) + "; " + release;
  PgResult result(Exec(conn_, sql));
  if (!Succeeded(result.get()) && error != nullptr) {
    if (!error->empty()) *error += "; ";
    *error += "cannot restore the transaction: " +
              PgsqlErrorText(conn_, result.get());
  }
}

}  // namespace driver
