// The pgsql backend: PostgreSQL through libpq.
// DBServer is a host name, an address or a unix-socket directory; DBName,
// DBLogin and DBPassword are what they say. DBDrvParams holds further libpq
// connection keywords ("port=5433 sslmode=require"). Every value reaches
// libpq as its own keyword, never pasted into a connection string.
//
// PostgreSQL aborts a whole transaction after one failed statement. Inside
// a transaction every statement is therefore guarded by a savepoint, so that
// a failure undoes only that statement, as on the other databases, unless
// the caller turned the guard off. Each savepoint costs more the more
// tables and indexes the transaction has created: at its end the server
// walks every relation it has cached.

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "db/driver/backend.h"
#include "db/driver/bulk.h"
#include "db/driver/pgsql_exec.h"
#include "db/driver/pgsql_pipeline.h"
#include "db/driver/pgsql_savepoint.h"
#include "db/driver/sql_text.h"
#include "db/driver/statement_shape.h"
#include "db/driver/syntax.h"

namespace driver {

namespace {

Value ResultValue(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::nullopt;
  return std::string(PQgetvalue(result, row, column),
                     static_cast<size_t>(PQgetlength(result, row, column)));
}

// Rows read in single-row mode. The first result (which carries the column
// descriptions) is read before the cursor is made.
class PgsqlCursor : public Cursor {
 public:
  PgsqlCursor(PGconn* conn, PgResult first, PgSavepoint guard)
      : conn_(conn), header_(std::move(first)), guard_(std::move(guard)) {
    if (PQresultStatus(header_.get()) == PGRES_SINGLE_TUPLE) {
      pending_ = true;
    } else {
      // The query ended with no row; its final result is already read.
      Finish(true);
    }
  }

  ~PgsqlCursor() override {
    if (!done_) {
      // Abandoned early: the remaining rows must still be read before the
      // connection can run anything else.
      DrainResults(conn_);
      Finish(true);
    }
  }

  bool Fetch() override {
    if (pending_) {
      pending_ = false;
      row_ = header_.get();
      return true;
    }
    row_ = nullptr;
    current_.reset();
    if (done_) return false;
    PgResult next(PQgetResult(conn_));
    if (next == nullptr) {
      Finish(true);
      return false;
    }
    ExecStatusType status = PQresultStatus(next.get());
    if (status == PGRES_SINGLE_TUPLE) {
      current_ = std::move(next);
      row_ = current_.get();
      return true;
    }
    bool ok = status == PGRES_TUPLES_OK;
    if (!ok) error_ = PgsqlErrorText(conn_, next.get());
    next.reset();
    DrainResults(conn_);
    Finish(ok);
    return false;
  }

  int ColumnCount() const override { return PQnfields(header_.get()); }

  std::string ColumnName(int column) const override {
    const char* name = PQfname(header_.get(), column);
    return name != nullptr ? name : "";
  }

  Value Field(int column) const override {
    if (row_ == nullptr || column < 0 || column >= PQnfields(row_)) {
      return std::nullopt;
    }
    return ResultValue(row_, 0, column);
  }

  FieldView View(int column, std::string*) const override {
    FieldView view;
    if (row_ == nullptr || column < 0 || column >= PQnfields(row_) ||
        PQgetisnull(row_, 0, column)) {
      return view;
    }
    view.kind = FieldView::kText;
    view.text = PQgetvalue(row_, 0, column);
    view.length = static_cast<size_t>(PQgetlength(row_, 0, column));
    return view;
  }

  const std::string& error() const override { return error_; }

 private:
  void Finish(bool ok) {
    done_ = true;
    std::string restore_error;
    guard_.Release(ok, &restore_error);
    if (!restore_error.empty() && error_.empty()) error_ = restore_error;
  }

  PGconn* conn_;
  PgResult header_;   // first result: column descriptions, maybe a row
  PgResult current_;  // the row read by the last Fetch, when not header_
  const PGresult* row_ = nullptr;
  PgSavepoint guard_;     // nested: ended when the last row is read
  bool pending_ = false;  // header_ holds a row not yet returned
  bool done_ = false;
  std::string error_;
};

class PgsqlConnection : public Connection {
 public:
  explicit PgsqlConnection(PgConn conn) : conn_(std::move(conn)) {}

  bool Execute(const std::string& sql, std::string* error) override {
    return Run(sql, nullptr, error);
  }

  bool RunsSeries() const override { return true; }

  // The rows go in pipelines of prepared executions. Inside a transaction
  // one savepoint guards a whole pipeline: a failed row aborts the rest, so
  // the pipeline is undone and the rows before the failed one are run again
  // in a pipeline of their own.
  bool ExecuteSeries(const StatementSeries& series, size_t* done,
                     std::string* error) override {
    *done = 0;
    size_t total = series.rows.size();
    while (*done < total) {
      size_t end = std::min(total, *done + kSeriesPipelineRows);
      size_t ran = 0;
      if (RunSeriesPipeline(series, *done, end, &ran, error)) {
        *done = end;
        continue;
      }
      if (ran == 0) return false;
      // The rows before the failed one were undone with the pipeline.
      std::string failure = *error;
      size_t again = 0;
      if (!RunSeriesPipeline(series, *done, *done + ran, &again, error)) {
        *done += again;
        return false;
      }
      *done += ran;
      *error = failure;
      return false;
    }
    return true;
  }

  bool Select(const std::string& sql, BufferedResult* out,
              std::string* error) override {
    out->Clear();
    std::string shape;
    std::vector<int64_t> values;
    if (ShapeSelect(sql, &shape, &values) &&
        SelectPipelined(shape, values, out)) {
      return true;
    }
    // Also after a failed pipelined try: the plain run gives the failure
    // its own text (with the numbers, not the placeholders).
    out->Clear();
    return Run(sql, out, error);
  }

  std::unique_ptr<Cursor> SelectUnbuffered(const std::string& sql,
                                           std::string* error) override {
    PgSavepoint guard(conn_.get(), &savepoint_live_);
    if (!guard.SetNested(error)) return nullptr;
    if (!PQsendQuery(conn_.get(), sql.c_str())) {
      *error = PgsqlErrorText(conn_.get(), nullptr);
      guard.Release(false, error);
      return nullptr;
    }
    // Fails only when not called right after PQsendQuery; the rows would
    // then simply arrive in one result.
    PQsetSingleRowMode(conn_.get());
    PgResult first(PQgetResult(conn_.get()));
    ExecStatusType status =
        first != nullptr ? PQresultStatus(first.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK &&
        status != PGRES_COMMAND_OK) {
      *error = PgsqlErrorText(conn_.get(), first.get());
      if (first != nullptr) EndCopy(conn_.get(), status);
      first.reset();
      DrainResults(conn_.get());
      guard.Release(false, error);
      return nullptr;
    }
    // A query without rows is complete; later statements of a multiple
    // statement text are read and dropped.
    if (status != PGRES_SINGLE_TUPLE) DrainResults(conn_.get());
    return std::make_unique<PgsqlCursor>(conn_.get(), std::move(first),
                                         std::move(guard));
  }

  void SetStatementGuard(bool on) override { guard_statements_ = on; }

  bool SetTrialRun(bool on) override {
    trial_run_ = on;
    return true;
  }

  // One savepoint for a whole group: the server walks its relations at the
  // end of each savepoint, once a transaction has made more than a few.
  bool BeginStatementGroup(std::string* error) override {
    if (group_open_ || PQtransactionStatus(conn_.get()) != PQTRANS_INTRANS) {
      *error = "a statement group needs an open transaction and no group";
      return false;
    }
    std::string sql = SetSavepointSql(
        kGroupSavepoint, savepoint_live_ ? kStatementSavepoint : nullptr);
    savepoint_live_ = false;
    if (!Simple(sql.c_str(), error)) return false;
    group_open_ = true;
    return true;
  }

  bool EndStatementGroup(bool keep, std::string* error) override {
    if (!group_open_) {
      *error = "no statement group is open";
      return false;
    }
    group_open_ = false;
    std::string release = ReleaseSavepointSql(kGroupSavepoint);
    std::string sql =
        keep ? release
             : RollbackToSavepointSql(kGroupSavepoint) + ";" + release;
    return Simple(sql.c_str(), error);
  }

  bool Begin(std::string* error) override {
    savepoint_live_ = false;
    group_open_ = false;
    return Simple("BEGIN", error);
  }

  bool Commit(std::string* error) override {
    savepoint_live_ = false;
    group_open_ = false;
    PgResult result(Exec(conn_.get(), "COMMIT"));
    if (!Succeeded(result.get())) {
      *error = PgsqlErrorText(conn_.get(), result.get());
      return false;
    }
    // After an unguarded error PostgreSQL answers COMMIT with success and
    // the command tag ROLLBACK: nothing was committed.
    if (strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0) {
      *error = kLostTransaction;
      return false;
    }
    return true;
  }

  bool Rollback(std::string* error) override {
    savepoint_live_ = false;
    group_open_ = false;
    return Simple("ROLLBACK", error);
  }

  int NativeSyntax() override { return SYNTAX_POSTGRESQL; }

  RunGuardKind GuardKind() override { return RunGuardKind::kAdvisoryLock; }

  int64_t LockTableCapacity(std::string* error) override {
    PgResult result(Exec(conn_.get(), kPgsqlLockTableQuery));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK ||
        PQntuples(result.get()) != 1) {
      *error = PgsqlErrorText(conn_.get(), result.get());
      return 0;
    }
    return strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10);
  }

  // After a failed write libpq may still call the connection good until it
  // reads; reading what has come shows a closed connection at once.
  bool IsLost() override {
    PGconn* conn = conn_.get();
    if (PQstatus(conn) != CONNECTION_BAD) PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_BAD;
  }

  // A failed COPY aborts an open transaction; the caller rolls it back.
  std::unique_ptr<BulkInsert> StartBulkInsert(
      const std::string& table, const std::vector<std::string>& columns,
      std::string* error) override {
    if (PQtransactionStatus(conn_.get()) == PQTRANS_INERROR) {
      *error = kAbortedTransaction;
      return nullptr;
    }
    return MakePgsqlBulkInsert(conn_.get(), table, columns, error);
  }

  // A plain literal when the text has no backslash (read the same whatever
  // standard_conforming_strings says), else an escape-string literal, whose
  // meaning does not depend on that setting either.
  std::string Quote(const std::string& text) override {
    return QuoteLiteral(text, Backslashes::kEscapeString);
  }

 private:
  static constexpr const char* kLostTransaction =
      "the transaction was rolled back by the database after an earlier "
      "error; nothing of it was committed";

  // The tags of the commands of a pipeline.
  enum Command { kGuardCommand, kPrepareCommand, kQueryCommand, kRowCommand };

  // Runs a statement, keeping the rows of its last result in *out when out
  // is not null. Inside a transaction a savepoint is set before it; the
  // savepoint stays alive after success and is released together with
  // setting the next one, so that at most one exists and a statement costs
  // one extra round trip. The statement travels alone: a statement that does
  // not even parse must not take the guard down with it.
  bool Run(const std::string& sql, BufferedResult* out, std::string* error) {
    PGconn* conn = conn_.get();
    PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state == PQTRANS_INERROR) {
      *error = kAbortedTransaction;
      return false;
    }
    bool guarded = (guard_statements_ || trial_run_) && !group_open_ &&
                   state == PQTRANS_INTRANS;
    PgSavepoint savepoint(conn, &savepoint_live_);
    if (guarded && !savepoint.Set(error)) return false;
    bool ok = SendStatement(sql, out, error);
    if (!guarded) return ok;
    // The statement itself may have ended the transaction (COMMIT).
    if (savepoint.Settle(error) == PQTRANS_INTRANS && ok &&
        (trial_run_ || (out != nullptr && IsSingleSelect(sql)))) {
      UndoToGuard(&savepoint);
    }
    return ok;
  }

  // Sends sql and reads all its results, keeping the rows of the last in
  // *out when out is not null. On failure *error is the first failure's
  // text.
  bool SendStatement(const std::string& sql, BufferedResult* out,
                     std::string* error) {
    PGconn* conn = conn_.get();
    if (!PQsendQuery(conn, sql.c_str())) {
      *error = PgsqlErrorText(conn, nullptr);
      return false;
    }
    bool ok = true;
    PgResult last;
    while (PGresult* raw = PQgetResult(conn)) {
      PgResult result(raw);
      ExecStatusType status = PQresultStatus(raw);
      if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) {
        EndCopy(conn, status);
      }
      if (!Succeeded(raw)) {
        if (ok) *error = PgsqlErrorText(conn, raw);
        ok = false;
      }
      last = std::move(result);
    }
    if (ok && out != nullptr && last != nullptr) CopyRows(last.get(), out);
    return ok;
  }

  // Undoes the transaction to the savepoint set before a statement that
  // succeeded: a read (which changed nothing) or a trial run. The locks
  // the statement took on its tables and indexes go with the undo instead
  // of staying until the transaction ends; a check that reads every
  // per-node table would otherwise fill the server's lock table. The
  // savepoint stays.
  void UndoToGuard(PgSavepoint* savepoint) {
    savepoint_live_ = savepoint->RollBack();
  }

  // Sets *name to the name of the statement prepared for key and returns
  // true; else names the statement to prepare for it (prefix and a number)
  // and returns false.
  bool FindPrepared(const std::string& key, const char* prefix,
                    std::string* name) const {
    auto known = prepared_.find(key);
    if (known != prepared_.end()) {
      *name = known->second;
      return true;
    }
    *name = prefix + std::to_string(prepared_.size());
    return false;
  }

  // Runs a query of a known shape as a prepared statement with its numbers
  // bound, sending the statement guard, the preparation (the first time),
  // the query and the undo that drops its locks (see UndoToGuard) in
  // one pipeline: one round trip. Returns false, with the
  // transaction as it was before, when anything in it failed.
  bool SelectPipelined(const std::string& shape,
                       const std::vector<int64_t>& values,
                       BufferedResult* out) {
    PGconn* conn = conn_.get();
    PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS) return false;
    std::string name;
    bool known = FindPrepared(shape, "schemon_shape_", &name);
    // Once the cache is full a new shape runs unnamed, still in one trip.
    bool unnamed = !known && prepared_.size() >= kPreparedShapes;
    PgPipeline pipeline(conn);
    if (!pipeline.entered()) return false;
    PgSavepoint savepoint(conn, &savepoint_live_);
    bool guarded = state == PQTRANS_INTRANS;
    if (guarded) savepoint.Queue(&pipeline, kGuardCommand);
    QueueShapeQuery(&pipeline, shape, unnamed ? "" : name, !known && !unnamed,
                    values);
    if (guarded) savepoint.QueueRollBack(&pipeline, kGuardCommand);
    bool ok = pipeline.Sync();
    bool prepared = false;
    PgResult rows;
    pipeline.Finish([&](int command, PgResult result) {
      if (!Succeeded(result.get())) {
        ok = false;
      } else if (command == kPrepareCommand) {
        prepared = true;
      }
      if (command == kQueryCommand) rows = std::move(result);
    });
    if (prepared) prepared_.emplace(shape, name);
    if (guarded) savepoint.Settle(nullptr);
    if (!ok || rows == nullptr ||
        PQresultStatus(rows.get()) != PGRES_TUPLES_OK) {
      return false;
    }
    CopyRows(rows.get(), out);
    return true;
  }

  // Queues the query of shape with its numbers bound as 64-bit integers:
  // prepared as name first when prepare, run as the statement name, or
  // unnamed when name is empty.
  static void QueueShapeQuery(PgPipeline* pipeline, const std::string& shape,
                              const std::string& name, bool prepare,
                              const std::vector<int64_t>& values) {
    std::vector<std::string> numbers;
    for (int64_t v : values) numbers.push_back(std::to_string(v));
    std::vector<const char*> params;
    for (const std::string& number : numbers) params.push_back(number.c_str());
    std::vector<Oid> types(params.size(), kPgInt8);
    if (prepare) {
      pipeline->Prepare(kPrepareCommand, name, NumberPlaceholders(shape),
                        types);
    }
    if (name.empty()) {
      pipeline->Query(kQueryCommand, NumberPlaceholders(shape), types, params);
    } else {
      pipeline->Execute(kQueryCommand, name, params);
    }
  }

  // Runs rows [begin, end) of series in one pipeline: the guard (inside a
  // transaction), the preparation the first time, one execution per row,
  // one sync. On failure *ran is the number of rows that succeeded before
  // the failed one and *error its text; inside a transaction everything
  // the pipeline did is undone then.
  bool RunSeriesPipeline(const StatementSeries& series, size_t begin,
                         size_t end, size_t* ran, std::string* error) {
    *ran = 0;
    PGconn* conn = conn_.get();
    PGTransactionStatusType state = PQtransactionStatus(conn);
    if (!CanRunPipeline(state, error)) return false;
    std::string key = SeriesKey(series);
    std::string name;
    bool prepare = !FindPrepared(key, "schemon_series_", &name);
    PgPipeline pipeline(conn);
    if (!pipeline.entered()) {
      *error = PgsqlErrorText(conn, nullptr);
      return false;
    }
    PgSavepoint savepoint(conn, &savepoint_live_);
    bool guarded = state == PQTRANS_INTRANS;
    if (guarded) savepoint.Queue(&pipeline, kGuardCommand);
    QueueSeries(&pipeline, series, name, prepare, begin, end);
    bool ok = pipeline.Sync();
    if (!ok) *error = PgsqlErrorText(conn, nullptr);
    bool prepared = false;
    pipeline.Finish([&](int command, PgResult result) {
      if (Succeeded(result.get())) {
        if (command == kPrepareCommand) prepared = true;
        if (command == kRowCommand && ok) ++*ran;
      } else if (ok) {
        ok = false;
        *error = PgsqlErrorText(conn, result.get());
      }
    });
    if (prepared) prepared_.emplace(key, name);
    // A failure that did not abort the transaction (none is known) must
    // still undo the pipeline, as promised.
    if (guarded && savepoint.Settle(error) == PQTRANS_INTRANS && !ok) {
      savepoint.RollBack();
    }
    return ok;
  }

  // True when a pipeline can start in state (idle or in a transaction);
  // else false with *error.
  bool CanRunPipeline(PGTransactionStatusType state, std::string* error) {
    if (state == PQTRANS_INERROR) {
      *error = kAbortedTransaction;
      return false;
    }
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS) {
      *error = PgsqlErrorText(conn_.get(), nullptr);
      return false;
    }
    return true;
  }

  // The key of series' prepared statement: its parameters' kinds and text.
  static std::string SeriesKey(const StatementSeries& series) {
    std::string key = "series:";
    for (bool integer : series.integer) key += integer ? 'i' : 't';
    return key + ":" + series.shape;
  }

  // Queues the preparation of series as name (when prepare) and one
  // execution for each of rows [begin, end), until one cannot be sent.
  static void QueueSeries(PgPipeline* pipeline, const StatementSeries& series,
                          const std::string& name, bool prepare, size_t begin,
                          size_t end) {
    if (prepare) {
      std::vector<Oid> types;
      for (bool integer : series.integer) {
        types.push_back(integer ? kPgInt8 : 0);
      }
      pipeline->Prepare(kPrepareCommand, name, NumberPlaceholders(series.shape),
                        types);
    }
    std::vector<const char*> params(series.integer.size());
    for (size_t r = begin; pipeline->sent() && r < end; r++) {
      const auto& row = series.rows[r];
      for (size_t i = 0; i < params.size(); i++) {
        params[i] = row[i].has_value() ? row[i]->c_str() : nullptr;
      }
      pipeline->Execute(kRowCommand, name, params);
    }
  }

  // Writes the shape's "?" placeholders (outside quotes) as $1, $2, ...
  static std::string NumberPlaceholders(const std::string& shape) {
    std::string numbered;
    int next = 1;
    for (SqlScanner scanner(shape, kStringAndNameQuotes); !scanner.AtEnd();
         scanner.Next()) {
      if (!scanner.quoted() && scanner.piece() == "?") {
        numbered += "$" + std::to_string(next++);
      } else {
        numbered += scanner.piece();
      }
    }
    return numbered;
  }

  // Stores the column names and every row of r in *out.
  static void CopyRows(const PGresult* r, BufferedResult* out) {
    int columns = PQnfields(r);
    int rows = PQntuples(r);
    for (int c = 0; c < columns; c++) out->columns.push_back(PQfname(r, c));
    out->Reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; row++) {
      for (int c = 0; c < columns; c++) {
        if (PQgetisnull(r, row, c)) {
          out->AddNull();
        } else {
          out->Add(PQgetvalue(r, row, c),
                   static_cast<size_t>(PQgetlength(r, row, c)));
        }
      }
    }
  }

  // Runs a transaction command, which never gets a savepoint.
  bool Simple(const char* sql, std::string* error) {
    PgResult result(Exec(conn_.get(), sql));
    if (Succeeded(result.get())) return true;
    *error = PgsqlErrorText(conn_.get(), result.get());
    return false;
  }

  // Shapes prepared on the server, by their statement names; once full,
  // further shapes run unnamed.
  static constexpr size_t kPreparedShapes = 64;
  // Rows of a series per pipeline: their results stay small enough for the
  // socket buffers while the rows are still being sent.
  static constexpr size_t kSeriesPipelineRows = 1000;

  PgConn conn_;
  // The savepoint of the last statement run inside the transaction still
  // exists; the next statement releases it.
  bool savepoint_live_ = false;
  // Statements run by Run inside a transaction get their savepoint.
  bool guard_statements_ = true;
  // Statements run by Run inside a transaction are undone after they ran.
  bool trial_run_ = false;
  // A statement group is open: Run guards no statement of it.
  bool group_open_ = false;
  std::map<std::string, std::string> prepared_;
};

void IgnoreNotice(void*, const char*) {}

using Settings = std::vector<std::pair<std::string, std::string>>;

// Fills *settings with the libpq keywords and values of a connection:
// defaults first, then the connection parameters, then DBDrvParams, so
// that the configuration file overrides the defaults. False with *error
// for an option that DBDrvParams may not hold.
bool ConnectionSettings(const ConnectParams& params, Settings* settings,
                        std::string* error) {
  Settings options;
  if (!ParseOptions(params.options, &options, error)) {
    *error = "pgsql: " + *error;
    return false;
  }
  *settings = {
      {"connect_timeout", "30"},
      {"client_encoding", "UTF8"},
      {"application_name", "schemon"},
  };
  if (!params.server.empty()) settings->emplace_back("host", params.server);
  if (!params.name.empty()) settings->emplace_back("dbname", params.name);
  if (!params.login.empty()) settings->emplace_back("user", params.login);
  if (!params.password.empty()) {
    settings->emplace_back("password", params.password);
  }
  for (auto& option : options) {
    if (option.first == "password" || option.first == "dbname") {
      *error = "pgsql: option \"" + option.first +
               "\" is not allowed in DBDrvParams; use DBPassword or DBName";
      return false;
    }
    settings->push_back(std::move(option));
  }
  return true;
}

class PgsqlBackend : public Backend {
 public:
  const char* name() const override { return "pgsql"; }

  std::unique_ptr<Connection> Connect(const ConnectParams& params,
                                      std::string* error) override {
    Settings settings;
    if (!ConnectionSettings(params, &settings, error)) return nullptr;
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& setting : settings) {
      keys.push_back(setting.first.c_str());
      values.push_back(setting.second.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PgConn conn(PQconnectdbParams(keys.data(), values.data(), 0));
    if (conn == nullptr) {
      *error = "pgsql: out of memory";
      return nullptr;
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
      *error = "pgsql: " + PgsqlErrorText(conn.get(), nullptr);
      return nullptr;
    }
    PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
    return std::make_unique<PgsqlConnection>(std::move(conn));
  }
};

}  // namespace

std::unique_ptr<Backend> MakePgsqlBackend() {
  return std::make_unique<PgsqlBackend>();
}

}  // namespace driver
