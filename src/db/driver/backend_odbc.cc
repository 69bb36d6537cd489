// The odbc backend: any database with an ODBC driver (SQL Server, Oracle),
// through the unixODBC driver manager. DBServer names a data source (DSN),
// used with DBLogin and DBPassword; or DBDrvParams holds a full connection
// string ("Driver=...;Server=...;Database=..."), to which UID and PWD are
// added from DBLogin and DBPassword when it has none. Text travels as wide
// characters and reaches the tool as UTF-8; long values are read in pieces.
// Transactions switch the connection to manual commit.
// Two drivers are told how to behave, by keywords the backend adds to the
// connection string (replacing the user's): psqlODBC reads a result through
// a server cursor, some rows per fetch, and leaves a failed statement to the
// backend, which guards each statement inside a transaction with a
// savepoint of its own as the pgsql backend does (so that a read can drop
// its locks at once and a trial run can undo a statement); the SQLite
// driver steps through a result instead of reading it whole. With other
// drivers the database's own rules decide what a failed statement undoes.

#include <strings.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "db/driver/backend.h"
#include "db/driver/bulk.h"
#include "db/driver/odbc_handles.h"
#include "db/driver/odbc_params.h"
#include "db/driver/sql_text.h"
#include "db/driver/syntax.h"

namespace driver {
namespace {

using odbc::DbcHandle;
using odbc::Diagnostics;
using odbc::EnvHandle;
using odbc::FromWide;
using odbc::StmtHandle;
using odbc::ToWide;

bool Ok(SQLRETURN rc) { return SQL_SUCCEEDED(rc); }

// Reads a column as bytes (UTF-8 for the drivers used narrow).
bool ReadNarrowColumn(SQLHSTMT stmt, SQLUSMALLINT column, Value* out,
                      std::string* error, bool* lost) {
  std::string text;
  char piece[8192];
  const SQLLEN room = sizeof piece - 1;  // less the zero
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc =
        SQLGetData(stmt, column, SQL_C_CHAR, piece, sizeof piece, &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) {
      *error = Diagnostics(SQL_HANDLE_STMT, stmt, "SQLGetData failed", lost);
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      *out = std::nullopt;
      return true;
    }
    bool more = indicator == SQL_NO_TOTAL || indicator > room;
    text.append(piece, static_cast<size_t>(more ? room : indicator));
    if (!more) break;
  }
  *out = std::move(text);
  return true;
}

// Reads column (from 1) of the current row whole, in pieces, as wide text
// (or as bytes when wide is false). Returns false and fills *error on
// failure; *lost is set when the failure was the loss of the connection.
bool ReadColumn(SQLHSTMT stmt, SQLUSMALLINT column, bool wide, Value* out,
                std::string* error, bool* lost) {
  if (!wide) return ReadNarrowColumn(stmt, column, out, error, lost);
  std::basic_string<SQLWCHAR> text;
  SQLWCHAR piece[4096];
  const SQLLEN room = sizeof piece - sizeof(SQLWCHAR);  // less the zero
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc =
        SQLGetData(stmt, column, SQL_C_WCHAR, piece, sizeof piece, &indicator);
    if (rc == SQL_NO_DATA) break;  // the previous piece was the last
    if (!Ok(rc)) {
      *error = Diagnostics(SQL_HANDLE_STMT, stmt, "SQLGetData failed", lost);
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      *out = std::nullopt;
      return true;
    }
    bool more = indicator == SQL_NO_TOTAL || indicator > room;
    SQLLEN bytes = more ? room : indicator;
    text.append(piece, static_cast<size_t>(bytes) / sizeof(SQLWCHAR));
    if (!more) break;
  }
  *out = FromWide(text.data(), text.size());
  return true;
}

// Returns the names of the result's columns, or fills *error.
bool ReadColumnNames(SQLHSTMT stmt, std::vector<std::string>* names,
                     std::string* error, bool* lost) {
  SQLSMALLINT count = 0;
  if (!Ok(SQLNumResultCols(stmt, &count))) {
    *error =
        Diagnostics(SQL_HANDLE_STMT, stmt, "SQLNumResultCols failed", lost);
    return false;
  }
  names->clear();
  for (SQLSMALLINT c = 1; c <= count; c++) {
    SQLWCHAR name[256];
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Ok(SQLDescribeColW(stmt, static_cast<SQLUSMALLINT>(c), name,
                            sizeof name / sizeof *name, &length, &type, &size,
                            &digits, &nullable))) {
      *error =
          Diagnostics(SQL_HANDLE_STMT, stmt, "SQLDescribeCol failed", lost);
      return false;
    }
    size_t used = static_cast<size_t>(length);
    if (used > sizeof name / sizeof *name - 1)
      used = sizeof name / sizeof *name - 1;
    names->push_back(FromWide(name, used));
  }
  return true;
}

class OdbcCursor : public Cursor {
 public:
  // *lost is the connection's mark of a lost link, set by a failed fetch.
  // closed, when given, is called once the statement is freed, with whether
  // every fetch succeeded.
  OdbcCursor(StmtHandle stmt, std::vector<std::string> columns, bool wide,
             bool* lost, std::function<void(bool)> closed)
      : stmt_(std::move(stmt)),
        columns_(std::move(columns)),
        wide_(wide),
        lost_(lost),
        closed_(std::move(closed)) {}

  ~OdbcCursor() override {
    stmt_ = StmtHandle();  // closes the driver's cursor first
    if (closed_) closed_(error_.empty());
  }

  bool Fetch() override {
    row_.clear();
    if (done_) return false;
    SQLRETURN rc = SQLFetch(stmt_.get());
    if (rc == SQL_NO_DATA) {
      done_ = true;
      return false;
    }
    if (!Ok(rc)) {
      done_ = true;
      error_ =
          Diagnostics(SQL_HANDLE_STMT, stmt_.get(), "SQLFetch failed", lost_);
      return false;
    }
    // SQLGetData must read the columns in order; read them all now.
    row_.resize(columns_.size());
    for (size_t c = 0; c < columns_.size(); c++) {
      if (!ReadColumn(stmt_.get(), static_cast<SQLUSMALLINT>(c + 1), wide_,
                      &row_[c], &error_, lost_)) {
        done_ = true;
        row_.clear();
        return false;
      }
    }
    return true;
  }

  int ColumnCount() const override { return static_cast<int>(columns_.size()); }

  std::string ColumnName(int column) const override {
    if (column < 0 || column >= ColumnCount()) return "";
    return columns_[static_cast<size_t>(column)];
  }

  Value Field(int column) const override {
    if (column < 0 || static_cast<size_t>(column) >= row_.size()) {
      return std::nullopt;
    }
    return row_[static_cast<size_t>(column)];
  }

  const std::string& error() const override { return error_; }

 private:
  StmtHandle stmt_;
  std::vector<std::string> columns_;
  std::vector<Value> row_;
  bool wide_;
  bool* lost_;
  std::function<void(bool)> closed_;
  bool done_ = false;
  std::string error_;
};

int SyntaxOfDbms(const std::string& dbms) {
  struct {
    const char* prefix;
    int syntax;
  } const kNames[] = {
      {"Microsoft SQL Server", SYNTAX_MSSQL},
      {"Oracle", SYNTAX_ORACLE},
      {"PostgreSQL", SYNTAX_POSTGRESQL},
      {"MySQL", SYNTAX_MYSQL},
      {"MariaDB", SYNTAX_MYSQL},
      {"SQLite", SYNTAX_SQLITE},
  };
  for (const auto& name : kNames) {
    if (strncasecmp(dbms.c_str(), name.prefix, strlen(name.prefix)) == 0) {
      return name.syntax;
    }
  }
  return -1;
}

// The drivers whose behaviour the backend sets by connection keywords.
enum class DriverKind { kOther, kPsqlodbc, kSqliteOdbc };

// Tells the driver of a connected handle by the file name it reports
// (psqlodbcw.so, psqlodbca.so; libsqlite3odbc.so).
DriverKind KindOfDriver(SQLHDBC dbc) {
  SQLWCHAR wide[256] = {0};
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetInfoW(dbc, SQL_DRIVER_NAME, wide, sizeof wide, &length))) {
    return DriverKind::kOther;
  }
  size_t used = static_cast<size_t>(length) / sizeof(SQLWCHAR);
  if (used > sizeof wide / sizeof *wide - 1)
    used = sizeof wide / sizeof *wide - 1;
  std::string name = FromWide(wide, used);
  if (strcasestr(name.c_str(), "psqlodbc") != nullptr) {
    return DriverKind::kPsqlodbc;
  }
  if (strcasestr(name.c_str(), "sqlite3odbc") != nullptr) {
    return DriverKind::kSqliteOdbc;
  }
  return DriverKind::kOther;
}

struct Keyword {
  const char* name;
  const char* abbreviation;  // the driver's short name, or null
  const char* value;
};

// The keywords the backend sets for a driver, in place of the user's.
// psqlODBC: a SELECT reads through a server cursor, 100 rows per fetch
// (else the whole result arrives before the first row), and a failed
// statement is left to the backend ("Nop" level of rollback on errors):
// the driver's own per-statement savepoint, released before the next
// statement, would destroy any savepoint the backend set after it; and no
// statement is prepared on the server: psqlODBC names such a statement by
// the address of its handle, and one that failed leaves the name behind
// for the next statement prepared at that address.
// SQLite's driver: a SELECT steps through its rows (else it reads them all
// when it starts).
std::vector<Keyword> KeywordsOf(DriverKind kind) {
  switch (kind) {
    case DriverKind::kPsqlodbc:
      return {{"UseDeclareFetch", "B6", "1"},
              {"Fetch", "A7", "100"},
              {"Protocol", "A1", "7.4-0"},
              {"UseServerSidePrepare", "C8", "0"}};
    case DriverKind::kSqliteOdbc:
      return {{"StepAPI", nullptr, "1"}};
    case DriverKind::kOther:
      break;
  }
  return {};
}

class OdbcConnection : public Connection {
 public:
  OdbcConnection(EnvHandle env, DbcHandle dbc, DriverKind kind)
      : env_(std::move(env)), dbc_(std::move(dbc)) {
    SQLWCHAR name[256] = {0};
    SQLSMALLINT length = 0;
    if (Ok(SQLGetInfoW(dbc_.get(), SQL_DBMS_NAME, name, sizeof name,
                       &length))) {
      size_t used = static_cast<size_t>(length) / sizeof(SQLWCHAR);
      if (used > sizeof name / sizeof *name - 1) {
        used = sizeof name / sizeof *name - 1;
      }
      syntax_ = SyntaxOfDbms(FromWide(name, used));
    }
    // The SQLite driver has no wide-character calls, and the driver
    // manager's conversion for it loses all but Latin-1; SQLite's own text
    // is UTF-8, which passes unchanged through the narrow calls.
    wide_ = syntax_ != SYNTAX_SQLITE;
    own_guards_ = kind == DriverKind::kPsqlodbc && syntax_ == SYNTAX_POSTGRESQL;
  }

  ~OdbcConnection() override {
    // An open transaction is rolled back, not left to the driver's choice.
    if (in_transaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
  }

  bool Execute(const std::string& sql, std::string* error) override {
    bool guarded = Guarded();
    if (guarded && !SetGuard(error)) return false;
    bool ok = RunToEnd(sql, error);
    EndStatement(guarded, ok, trial_run_, error);
    return ok;
  }

  void SetStatementGuard(bool on) override { guard_statements_ = on; }

  // Only where the backend sets its own savepoints (psqlODBC).
  bool SetTrialRun(bool on) override {
    if (!own_guards_) return false;
    trial_run_ = on;
    return true;
  }

  // One savepoint for a whole group, where the backend sets its own: the
  // server walks its relations at the end of each savepoint, once a
  // transaction has made more than a few.
  bool BeginStatementGroup(std::string* error) override {
    if (!own_guards_) {
      error->clear();
      return false;
    }
    if (group_open_ || !in_transaction_ || aborted_) {
      *error = "a statement group needs a usable open transaction and no group";
      return false;
    }
    std::string sql = SetSavepointSql(kGroupSavepoint,
                                      savepoint_live_ ? kSavepoint : nullptr);
    savepoint_live_ = false;
    if (!RunToEnd(sql, error, true)) return false;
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
    if (keep) return RunToEnd(release, error, true);
    if (!RunToEnd(RollbackToSavepointSql(kGroupSavepoint) + ";" + release,
                  error, true)) {
      aborted_ = true;
      return false;
    }
    // The failed statement of the group, if any, is undone with it.
    aborted_ = false;
    return true;
  }

  bool RunsSeries() const override { return true; }

  // The statement is prepared once. A series whose statements may run
  // again goes up to 1000 rows at a time (about 4 MiB of bound values at
  // most) as arrays of parameters in one execution. Drivers differ in what
  // a failed execution leaves (psqlODBC undoes all of it, SQLite's keeps
  // the rows before the failed one), so its rows then run again one
  // execution each up to the failed one, which reports it. Other series
  // run one execution per row, whose failure undoes what a plain statement
  // of the database undoes.
  bool ExecuteSeries(const StatementSeries& series, size_t* done,
                     std::string* error) override {
    *done = 0;
    size_t columns = series.integer.size();
    StmtHandle stmt;
    if (!odbc::PrepareStatement(dbc_.get(), wide_, series.shape, &stmt,
                                "statement failed", &lost_, error)) {
      return false;
    }
    odbc::ParameterArrays arrays(columns, wide_, series.integer);
    std::vector<const char*> values(columns);
    std::vector<size_t> lengths(columns);
    size_t total = series.rows.size();
    // After a failed array its rows run one execution each, up to here.
    size_t one_by_one_until = 0;
    while (*done < total) {
      bool arrays_allowed = series.rerunnable && *done >= one_by_one_until;
      size_t most = arrays_allowed ? kSeriesArrayRows : 1;
      size_t end = *done;
      do {
        PointAt(series.rows[end], &values, &lengths);
        if (!arrays.Fits(values.data(), lengths.data(), kSeriesArrayBytes)) {
          break;
        }
        arrays.Add(values.data(), lengths.data());
        end++;
      } while (end < total && arrays.rows() < most);
      bool several = arrays.rows() > 1;
      bool guarded = Guarded();
      if (guarded && !SetGuard(error)) return false;
      bool ok = arrays.Execute(stmt.get(), "statement failed", &lost_, error);
      EndStatement(guarded, ok, trial_run_, error);
      if (ok) {
        *done = end;
        continue;
      }
      if (!several || IsLost()) return false;
      one_by_one_until = end;
    }
    return true;
  }

  // Inside a transaction where the backend guards statements, a single
  // SELECT ends by undoing the transaction to its savepoint: its locks go
  // at once (see EndStatement).
  bool Select(const std::string& sql, BufferedResult* out,
              std::string* error) override {
    out->Clear();
    bool guarded = Guarded();
    if (guarded && !SetGuard(error)) return false;
    bool ok;
    {
      std::unique_ptr<Cursor> cursor = OpenCursor(sql, nullptr, error);
      ok = cursor != nullptr && FetchAll(cursor.get(), out, error);
    }
    EndStatement(guarded, ok, trial_run_ || IsSingleSelect(sql), error);
    return ok;
  }

  std::unique_ptr<Cursor> SelectUnbuffered(const std::string& sql,
                                           std::string* error) override {
    bool guarded = Guarded();
    if (guarded && !SetGuard(error)) return nullptr;
    std::function<void(bool)> closed;
    if (own_guards_) {
      closed = [this, guarded](bool ok) {
        std::string ignored;
        EndStatement(guarded, ok, trial_run_, &ignored);
      };
    }
    std::unique_ptr<Cursor> cursor = OpenCursor(sql, closed, error);
    if (cursor == nullptr) EndStatement(guarded, false, false, error);
    return cursor;
  }

  bool Begin(std::string* error) override {
    if (!SetAutocommit(false, error)) return false;
    in_transaction_ = true;
    savepoint_live_ = false;
    group_open_ = false;
    aborted_ = false;
    return true;
  }

  bool Commit(std::string* error) override {
    if (aborted_) {
      std::string ignored;
      End(SQL_ROLLBACK, &ignored);
      *error = kLostTransaction;
      return false;
    }
    return End(SQL_COMMIT, error);
  }

  bool Rollback(std::string* error) override {
    return End(SQL_ROLLBACK, error);
  }

  int NativeSyntax() override { return syntax_; }

  // By the product behind the driver; a MySQL server is a Galera node when
  // its wsrep_on is ON. SQL Server and Oracle offer no guard the tool uses.
  RunGuardKind GuardKind() override {
    switch (syntax_) {
      case SYNTAX_POSTGRESQL:
        return RunGuardKind::kAdvisoryLock;
      case SYNTAX_SQLITE:
        return RunGuardKind::kFileLock;
      case SYNTAX_MYSQL: {
        BufferedResult result;
        std::string error;
        Value on;
        if (Select("SELECT @@wsrep_on", &result, &error)) on = result.At(0, 0);
        return on.has_value() && (*on == "1" || *on == "ON")
                   ? RunGuardKind::kClusterRows
                   : RunGuardKind::kNamedLock;
      }
      default:
        return RunGuardKind::kNone;
    }
  }

  // PostgreSQL's shared lock table holds max_locks_per_transaction entries
  // for each connection and prepared transaction the server allows.
  int64_t LockTableCapacity(std::string* error) override {
    if (syntax_ != SYNTAX_POSTGRESQL) return 0;
    BufferedResult result;
    if (!Select(kPgsqlLockTableQuery, &result, error)) {
      return 0;
    }
    Value capacity = result.At(0, 0);
    if (result.RowCount() != 1 || !capacity.has_value()) {
      *error = "the size of the lock table cannot be read";
      return 0;
    }
    return strtoll(capacity->c_str(), nullptr, 10);
  }

  // SQLite names the file of its main database in its list of databases
  // (the driver may have been given it through a data source).
  std::string DatabaseFile() override {
    if (syntax_ != SYNTAX_SQLITE) return "";
    BufferedResult result;
    std::string error;
    if (!Select("PRAGMA database_list", &result, &error)) return "";
    for (size_t row = 0; row < result.RowCount(); row++) {
      Value name = result.At(row, 1);
      Value file = result.At(row, 2);
      if (name.has_value() && *name == "main" && file.has_value()) {
        return *file;
      }
    }
    return "";
  }

  // A connection exception in a diagnostic record marks the link lost; so
  // does the driver, where it can tell, through SQL_ATTR_CONNECTION_DEAD.
  bool IsLost() override {
    if (!lost_) {
      SQLUINTEGER dead = SQL_CD_FALSE;
      lost_ = Ok(SQLGetConnectAttr(dbc_.get(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                   SQL_IS_UINTEGER, nullptr)) &&
              dead == SQL_CD_TRUE;
    }
    return lost_;
  }

  std::unique_ptr<BulkInsert> StartBulkInsert(
      const std::string& table, const std::vector<std::string>& columns,
      std::string* error) override {
    return MakeOdbcBulkInsert(dbc_.get(), wide_, table, columns, &lost_, error);
  }

  // Doubled single quotes are the rule everywhere. PostgreSQL and MySQL
  // may also read backslashes as escapes, so a text holding one is written
  // in a form that reads it literally there.
  std::string Quote(const std::string& text) override {
    switch (syntax_) {
      case SYNTAX_POSTGRESQL:
        return QuoteLiteral(text, Backslashes::kEscapeString);
      case SYNTAX_MYSQL:
        return QuoteLiteral(text, Backslashes::kDoubled);
      default:
        return QuoteLiteral(text);
    }
  }

 private:
  static constexpr size_t kSeriesArrayRows = 1000;
  static constexpr size_t kSeriesArrayBytes = 4 << 20;
  static constexpr const char* kSavepoint = "schemon_guard";
  static constexpr const char* kGroupSavepoint = "schemon_group";
  static constexpr const char* kLostTransaction =
      "the transaction was rolled back by the database after an earlier "
      "error; nothing of it was committed";

  // True when the statement about to run gets the backend's savepoint.
  bool Guarded() const {
    return own_guards_ && in_transaction_ && !group_open_ &&
           (guard_statements_ || trial_run_);
  }

  // Sets the savepoint before a statement; the one of the statement before
  // is released first. At most one exists.
  bool SetGuard(std::string* error) {
    std::string guard =
        SetSavepointSql(kSavepoint, savepoint_live_ ? kSavepoint : nullptr);
    savepoint_live_ = false;
    if (RunToEnd(guard, error, true)) return true;
    *error = "cannot set a savepoint: " + *error;
    return false;
  }

  // Ends a statement (its handle freed) where the backend guards them.
  // Inside a transaction, guarded, a failed statement is undone to the
  // savepoint, which keeps the transaction usable, and a succeeded one too
  // when undo is set (a read, or a trial run); unguarded, a failure leaves
  // a transaction that PostgreSQL will not commit. Outside one, a failure
  // ends the transaction psqlODBC opens itself around a SELECT's cursor,
  // which it leaves aborted when the driver does not roll back on errors.
  void EndStatement(bool guarded, bool ok, bool undo, std::string* error) {
    if (!own_guards_) return;
    if (!in_transaction_) {
      std::string ignored;
      if (!ok && !IsLost()) RunToEnd("ROLLBACK", &ignored, true);
      return;
    }
    if (!guarded) {
      if (!ok) aborted_ = true;
      return;
    }
    savepoint_live_ = true;
    if (ok && !undo) return;
    if (!ok && IsLost()) return;
    std::string undo_error;
    if (!RunToEnd(RollbackToSavepointSql(kSavepoint), &undo_error, true)) {
      savepoint_live_ = false;
      aborted_ = true;
      if (!ok) *error += "; cannot restore the transaction: " + undo_error;
    }
  }

  // Runs sql and reads past all its results; no guard. direct runs it
  // without preparing it first (the savepoint statements need nothing of
  // a preparation).
  bool RunToEnd(const std::string& sql, std::string* error,
                bool direct = false) {
    StmtHandle stmt;
    if (!Run(sql, &stmt, error, direct)) return false;
    for (;;) {
      SQLRETURN rc = SQLMoreResults(stmt.get());
      if (rc == SQL_NO_DATA) return true;
      if (!Ok(rc)) {
        *error = Diagnostics(SQL_HANDLE_STMT, stmt.get(), "statement failed",
                             &lost_);
        return false;
      }
    }
  }

  // Runs a query and returns its cursor; no guard. closed, when given, is
  // called when the cursor is destroyed.
  std::unique_ptr<Cursor> OpenCursor(const std::string& sql,
                                     std::function<void(bool)> closed,
                                     std::string* error) {
    StmtHandle stmt;
    if (!Run(sql, &stmt, error)) return nullptr;
    std::vector<std::string> columns;
    if (!ReadColumnNames(stmt.get(), &columns, error, &lost_)) return nullptr;
    return std::make_unique<OdbcCursor>(std::move(stmt), std::move(columns),
                                        wide_, &lost_, std::move(closed));
  }

  // Points *values and *lengths at the values of row (null for NULL).
  static void PointAt(const std::vector<Value>& row,
                      std::vector<const char*>* values,
                      std::vector<size_t>* lengths) {
    for (size_t c = 0; c < row.size(); c++) {
      (*values)[c] = row[c].has_value() ? row[c]->data() : nullptr;
      (*lengths)[c] = row[c].has_value() ? row[c]->size() : 0;
    }
  }

  // Allocates a statement and runs sql on it. SQL_NO_DATA (an UPDATE that
  // touched no row) is success. Wide text is prepared, then executed.
  bool Run(const std::string& sql, StmtHandle* stmt, std::string* error,
           bool direct = false) {
    if (!odbc::AllocateStatement(dbc_.get(), stmt, &lost_, error)) {
      return false;
    }
    SQLRETURN rc;
    if (wide_) {
      std::basic_string<SQLWCHAR> wide = ToWide(sql);
      if (direct) {
        rc = SQLExecDirectW(stmt->get(), &wide[0],
                            static_cast<SQLINTEGER>(wide.size()));
      } else {
        rc = SQLPrepareW(stmt->get(), &wide[0],
                         static_cast<SQLINTEGER>(wide.size()));
        if (Ok(rc)) rc = SQLExecute(stmt->get());
      }
    } else {
      std::string narrow = sql;
      rc = SQLExecDirect(stmt->get(), reinterpret_cast<SQLCHAR*>(&narrow[0]),
                         static_cast<SQLINTEGER>(narrow.size()));
    }
    if (Ok(rc) || rc == SQL_NO_DATA) return true;
    *error =
        Diagnostics(SQL_HANDLE_STMT, stmt->get(), "statement failed", &lost_);
    return false;
  }

  bool SetAutocommit(bool on, std::string* error) {
    SQLRETURN rc =
        SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON
                                                          : SQL_AUTOCOMMIT_OFF),
                          SQL_IS_UINTEGER);
    if (Ok(rc)) return true;
    *error = Diagnostics(SQL_HANDLE_DBC, dbc_.get(),
                         "cannot switch the commit mode", &lost_);
    return false;
  }

  bool End(SQLSMALLINT completion, std::string* error) {
    in_transaction_ = false;
    savepoint_live_ = false;
    group_open_ = false;
    aborted_ = false;
    bool ok = Ok(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), completion));
    if (!ok) {
      *error = Diagnostics(
          SQL_HANDLE_DBC, dbc_.get(),
          completion == SQL_COMMIT ? "commit failed" : "rollback failed",
          &lost_);
      // Whatever the driver kept must not be committed by the switch below.
      if (completion == SQL_COMMIT) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
      }
    }
    std::string mode_error;
    if (!SetAutocommit(true, &mode_error) && ok) {
      *error = mode_error;
      ok = false;
    }
    return ok;
  }

  EnvHandle env_;
  DbcHandle dbc_;
  int syntax_ = -1;
  bool wide_ = true;  // text passes as wide characters, else as UTF-8
  bool in_transaction_ = false;
  bool lost_ = false;  // a diagnostic record said the link is gone
  // The backend guards statements inside a transaction with savepoints of
  // its own (the driver was told to leave failures to it).
  bool own_guards_ = false;
  // Statements run inside a transaction get their savepoint.
  bool guard_statements_ = true;
  // Statements run inside a transaction are undone after they ran.
  bool trial_run_ = false;
  // The savepoint of the last guarded statement still exists.
  bool savepoint_live_ = false;
  // A statement group is open: its statements get no savepoint of their own.
  bool group_open_ = false;
  // A statement failed unguarded: the transaction can only roll back.
  bool aborted_ = false;
};

// One "key=value" pair of a connection string: its trimmed key and where
// the pair lies in the text (without the ";" after it).
struct Pair {
  std::string key;
  size_t start;
  size_t end;
};

// Splits a connection string into its pairs. A braced value may hold
// semicolons.
std::vector<Pair> PairsOf(const std::string& text) {
  std::vector<Pair> pairs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    size_t brace = pair.find('{');
    if (brace != std::string::npos &&
        pair.find('}', brace) == std::string::npos) {
      end = text.find('}', end);
      if (end != std::string::npos) end = text.find(';', end);
      if (end == std::string::npos) end = text.size();
    }
    std::string key = pair.substr(0, pair.find('='));
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    pairs.push_back({key, start, end});
    start = end + 1;
  }
  return pairs;
}

// Returns whether the connection string sets one of the keys (any case).
bool HasKey(const std::string& text, std::initializer_list<const char*> keys) {
  for (const Pair& pair : PairsOf(text)) {
    for (const char* candidate : keys) {
      if (strcasecmp(pair.key.c_str(), candidate) == 0) return true;
    }
  }
  return false;
}

// Returns the connection string with the backend's keywords in place of
// any value the text gives them (under their names or abbreviations).
std::string WithKeywords(const std::string& text,
                         const std::vector<Keyword>& keywords) {
  std::string out;
  for (const Pair& pair : PairsOf(text)) {
    bool replaced = false;
    for (const Keyword& keyword : keywords) {
      replaced = replaced || strcasecmp(pair.key.c_str(), keyword.name) == 0 ||
                 (keyword.abbreviation != nullptr &&
                  strcasecmp(pair.key.c_str(), keyword.abbreviation) == 0);
    }
    if (replaced || pair.key.empty()) continue;
    if (!out.empty()) out += ';';
    out += text.substr(pair.start, pair.end - pair.start);
  }
  for (const Keyword& keyword : keywords) {
    if (!out.empty()) out += ';';
    out += std::string(keyword.name) + "=" + keyword.value;
  }
  return out;
}

// Writes a value for a connection string, braced when it needs to be.
std::string ConnectionValue(const std::string& value) {
  if (value.find_first_of(";{}= ") == std::string::npos) return value;
  std::string braced = "{";
  for (char c : value) {
    if (c == '}') braced += '}';
    braced += c;
  }
  return braced + "}";
}

// Removes the password from a driver's message, should one echo it.
std::string WithoutPassword(std::string text, const std::string& password) {
  if (password.size() < 3) return text;
  for (size_t at = text.find(password); at != std::string::npos;
       at = text.find(password, at)) {
    text.replace(at, password.size(), "***");
  }
  return text;
}

class OdbcBackend : public Backend {
 public:
  const char* name() const override { return "odbc"; }

  // Connects as the settings say; when the driver turns out to be one the
  // backend sets keywords for, connects again with them added to the
  // connection string (a DSN is then named by the string).
  std::unique_ptr<Connection> Connect(const ConnectParams& params,
                                      std::string* error) override {
    EnvHandle env;
    if (!env.Allocate(SQL_NULL_HANDLE) ||
        !Ok(SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION,
                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
      *error = "odbc: cannot set up the ODBC driver manager";
      return nullptr;
    }
    std::string text;
    if (!params.options.empty()) {
      text = params.options;
      while (!text.empty() && (text.back() == ';' || text.back() == ' ')) {
        text.pop_back();
      }
      if (!params.login.empty() && !HasKey(text, {"UID", "User", "Username"})) {
        text += ";UID=" + ConnectionValue(params.login);
      }
      if (!params.password.empty() && !HasKey(text, {"PWD", "Password"})) {
        text += ";PWD=" + ConnectionValue(params.password);
      }
    } else if (params.server.empty()) {
      *error =
          "odbc: DBServer must name a data source, or DBDrvParams "
          "hold a connection string";
      return nullptr;
    }
    DbcHandle dbc;
    if (!Open(env, params, text, &dbc, error)) return nullptr;
    DriverKind kind = KindOfDriver(dbc.get());
    std::vector<Keyword> keywords = KeywordsOf(kind);
    if (!keywords.empty()) {
      if (text.empty()) {
        text = "DSN=" + ConnectionValue(params.server);
        if (!params.login.empty())
          text += ";UID=" + ConnectionValue(params.login);
        if (!params.password.empty()) {
          text += ";PWD=" + ConnectionValue(params.password);
        }
      }
      dbc = DbcHandle();
      if (!Open(env, params, WithKeywords(text, keywords), &dbc, error)) {
        return nullptr;
      }
    }
    return std::make_unique<OdbcConnection>(std::move(env), std::move(dbc),
                                            kind);
  }

 private:
  // Connects *dbc by the connection string text, or by the DSN of params
  // when text is empty. Returns false and fills *error on failure.
  static bool Open(const EnvHandle& env, const ConnectParams& params,
                   const std::string& text, DbcHandle* dbc,
                   std::string* error) {
    if (!dbc->Allocate(env.get())) {
      *error = "odbc: " + Diagnostics(SQL_HANDLE_ENV, env.get(),
                                      "cannot allocate a connection");
      return false;
    }
    SQLSetConnectAttr(dbc->get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(30), SQL_IS_UINTEGER);
    SQLRETURN rc;
    if (!text.empty()) {
      std::basic_string<SQLWCHAR> wide = ToWide(text);
      SQLSMALLINT length = 0;
      rc = SQLDriverConnectW(dbc->get(), nullptr, &wide[0],
                             static_cast<SQLSMALLINT>(wide.size()), nullptr, 0,
                             &length, SQL_DRIVER_NOPROMPT);
    } else {
      std::basic_string<SQLWCHAR> dsn = ToWide(params.server);
      std::basic_string<SQLWCHAR> login = ToWide(params.login);
      std::basic_string<SQLWCHAR> password = ToWide(params.password);
      rc =
          SQLConnectW(dbc->get(), &dsn[0], static_cast<SQLSMALLINT>(dsn.size()),
                      &login[0], static_cast<SQLSMALLINT>(login.size()),
                      &password[0], static_cast<SQLSMALLINT>(password.size()));
    }
    if (!Ok(rc)) {
      *error = "odbc: " +
               WithoutPassword(
                   Diagnostics(SQL_HANDLE_DBC, dbc->get(), "connection failed"),
                   params.password);
      return false;
    }
    dbc->set_connected();
    return true;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeOdbcBackend() {
  return std::make_unique<OdbcBackend>();
}

}  // namespace driver
