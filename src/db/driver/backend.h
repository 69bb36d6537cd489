// The contract every database backend of the driver library fulfils.
// A backend turns connection settings into a Connection; a Connection runs
// statements, returns buffered or row-by-row results and owns transactions.
// Backends never throw: every failure is a false/null result plus a text.
#ifndef SCHEMON_DB_DRIVER_BACKEND_H_
#define SCHEMON_DB_DRIVER_BACKEND_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/driver/buffered_result.h"
#include "db/driver/field_view.h"
#include "db/driver/guard_kind.h"
#include "db/driver/statement_series.h"

namespace driver {

// Connection settings as the server configuration file gives them.
struct ConnectParams {
  std::string server;  // host, address, socket directory or DSN
  std::string name;    // database name (for SQLite: the file path)
  std::string login;
  std::string password;
  std::string options;  // backend options, "key=value;key=value" or blanks
  bool allow_create = false;  // SQLite: create the file when it is missing
};

// A result read one row at a time. The connection must not run another
// statement until the cursor is destroyed (some backends stream it).
class Cursor {
 public:
  virtual ~Cursor() = default;
  // Moves to the next row. Returns false at the end or on a failure; the
  // two are told apart by error().
  virtual bool Fetch() = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int column) const = 0;
  // Returns the value of the current row's column; nullopt for NULL.
  virtual Value Field(int column) const = 0;
  // Returns the value of the current row's column without copying it where
  // the backend can; a text may point into *scratch. Valid until the next
  // Fetch. The default copies the text of Field into *scratch.
  virtual FieldView View(int column, std::string* scratch) const {
    FieldView view;
    Value value = Field(column);
    if (!value.has_value()) return view;
    *scratch = std::move(*value);
    view.kind = FieldView::kText;
    view.text = scratch->data();
    view.length = scratch->size();
    return view;
  }
  // Returns the text of a failure met by Fetch, or empty when none was.
  virtual const std::string& error() const = 0;
};

// Rows added to one table through the database's fast path (a prepared
// statement, COPY, multi-row statements). Rows may be held back until
// Finish, so a failure may be reported for a row added earlier; the caller
// then rolls back its transaction.
class BulkInsert {
 public:
  virtual ~BulkInsert() = default;
  // Adds one row: one value per column given at the start, a null pointer
  // for SQL NULL; each value is lengths[i] bytes long. Returns false and
  // fills *error on failure.
  virtual bool AddRow(const char* const* values, const size_t* lengths,
                      std::string* error) = 0;
  // Sends the rows still held back. Returns false and fills *error when the
  // database refused any row.
  virtual bool Finish(std::string* error) = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;

  // Starts a bulk insert into table (columns in the order AddRow gives
  // them; the caller guarantees plain identifiers). Returns null with
  // *error left empty when the backend has no fast path, and null with
  // *error filled when it cannot start. No other statement may run on the
  // connection until the object is destroyed.
  virtual std::unique_ptr<BulkInsert> StartBulkInsert(
      const std::string& /*table*/, const std::vector<std::string>& /*columns*/,
      std::string* /*error*/) {
    return nullptr;
  }

  // Runs one statement (or several, where the backend allows) with no
  // result. Returns false and fills *error on failure. Inside an open
  // transaction a failure undoes only this statement.
  virtual bool Execute(const std::string& sql, std::string* error) = 0;

  // Whether Execute inside an open transaction guards each statement, so
  // that its failure undoes only itself where the database would lose the
  // whole transaction (on by default). Off, a failed statement may leave
  // the transaction able only to roll back: for callers whose failure ends
  // the transaction anyway.
  virtual void SetStatementGuard(bool /*on*/) {}

  // Whether Execute inside an open transaction undoes each statement right
  // after it ran, whether it succeeded or not, with the locks it took: a
  // trial that tells whether a statement would succeed without keeping
  // what it did. Returns false when the backend cannot undo a single
  // statement (then nothing changes).
  virtual bool SetTrialRun(bool /*on*/) { return false; }

  // Opens a group of statements inside the open transaction, guarded by
  // one savepoint instead of one each: where every savepoint's end costs
  // time in proportion to what the transaction has made (PostgreSQL), a
  // caller sending thousands of statements pays it once a group. Until
  // EndStatementGroup, Execute guards no statement, and a failed one may
  // leave the transaction able only to be undone to the group's start.
  // Returns false with *error empty when the backend has no such guard
  // (each statement keeps its own), and with the reason when it could not
  // be set.
  virtual bool BeginStatementGroup(std::string* error) {
    error->clear();
    return false;
  }

  // Ends the group: keeps its statements, or with keep false undoes every
  // statement since BeginStatementGroup, also after a failed one. Returns
  // false and fills *error when that fails or no group is open.
  virtual bool EndStatementGroup(bool /*keep*/, std::string* error) {
    *error = "no statement group is open";
    return false;
  }

  // True when ExecuteSeries runs a series as one prepared statement.
  virtual bool RunsSeries() const { return false; }

  // Runs the rows of series in order, each as one statement, through the
  // statement prepared once (and, where the database takes them, many rows
  // per round trip). Stops at the first row that fails: *done is the number
  // of rows that succeeded before it, *error its text. As with Execute, a
  // failed row inside an open transaction undoes only itself; the rows
  // before it stay. Returns true when every row succeeded. Only called
  // where RunsSeries is true, with one value in each row per placeholder.
  virtual bool ExecuteSeries(const StatementSeries& /*series*/, size_t* done,
                             std::string* error) {
    *done = 0;
    *error = "statement series are not supported";
    return false;
  }

  // Runs a query and fetches all rows into *out. The query only reads:
  // inside an open transaction a backend may end a SELECT by undoing it to
  // a savepoint, so that the locks it took go at once instead of at the
  // end of the transaction (PostgreSQL), and it still sees what the
  // transaction wrote before it.
  virtual bool Select(const std::string& sql, BufferedResult* out,
                      std::string* error) = 0;

  // Runs a query whose rows are fetched on demand. Returns null and fills
  // *error on failure.
  virtual std::unique_ptr<Cursor> SelectUnbuffered(const std::string& sql,
                                                   std::string* error) = 0;

  // Transactions. Commit fails, and says so, when the database rolled the
  // transaction back on its own after an error.
  virtual bool Begin(std::string* error) = 0;
  virtual bool Commit(std::string* error) = 0;
  virtual bool Rollback(std::string* error) = 0;

  // Returns the syntax code of the connected database (SYNTAX_* of
  // syntax.h), or -1 when the backend cannot tell.
  virtual int NativeSyntax() = 0;

  // Returns text as a complete single-quoted SQL literal for this
  // connection's rules.
  virtual std::string Quote(const std::string& text) = 0;

  // Returns the kind of guard by which runs of the tool keep each other off
  // the connected database (none where the product offers nothing used).
  virtual RunGuardKind GuardKind() { return RunGuardKind::kNone; }

  // Returns the number of entries in the server's shared lock table, which
  // every session of the server draws on for each table or index its open
  // transaction has touched; 0 when the database keeps no such table or
  // does not tell. *error is filled when reading it failed (0 is returned).
  virtual int64_t LockTableCapacity(std::string* /*error*/) { return 0; }

  // Returns why a table made with options (the text appended to its CREATE
  // TABLE, such as " TYPE=MyISAM" or a whole CREATE TABLE statement) would
  // exist on the connected server only: the server is a node of a cluster
  // that copies every change to the other nodes, but not changes of tables
  // of that storage engine. Empty when such a table is kept like any other
  // (always, where the database is no such node).
  virtual std::string UnreplicatedTableReason(const std::string& /*options*/) {
    return "";
  }

  // Returns the most rows one transaction may change on the server, 0 when
  // it sets no limit. (A limit on a transaction's size in bytes is kept by
  // the backend itself, see backend_mysql.cc.)
  virtual int64_t TransactionRowLimit() { return 0; }

  // Returns a statement that deletes at most rows rows of table, in no
  // particular order, of those that meet condition (an SQL condition; all
  // when it is empty); empty where TransactionRowLimit is always 0.
  virtual std::string DeleteSomeRowsStatement(
      const std::string& /*table*/, int64_t /*rows*/,
      const std::string& /*condition*/) {
    return "";
  }

  // Returns true when the last failure, asked right after it (a failed
  // Commit counts, although it rolls back), is one the database reports as
  // temporary and after which nothing of the open transaction, or of the
  // statement run outside one, has taken effect: a deadlock, a cluster
  // forming a new view, a certification conflict. Running the transaction
  // again from its start may then succeed. False for a lost connection.
  virtual bool FailureIsTemporary() { return false; }

  // Returns the path of the file that holds the connected database, for an
  // embedded database (SQLite, also reached through ODBC); empty for a
  // database on a server, or when the backend cannot tell.
  virtual std::string DatabaseFile() { return ""; }

  // Returns true once the link to the database is gone (the server closed
  // the connection, went away or the network failed): every later call
  // fails as well. Asked right after a failure, which may be the one that
  // found it. An embedded database is never lost.
  virtual bool IsLost() { return false; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Returns the driver name as written in DBDriver, in lower case.
  virtual const char* name() const = 0;
  // Opens a connection. Returns null and fills *error on failure; the error
  // never contains the password.
  virtual std::unique_ptr<Connection> Connect(const ConnectParams& params,
                                              std::string* error) = 0;
};

// Returns the backend registered under the driver name, or null. The name is
// matched case-insensitively after removing a directory and a ".ddr"
// extension ("/opt/x/lib/PGSQL.ddr" finds "pgsql").
Backend* FindBackend(const std::string& driver_name);

// Returns the normalised driver name that FindBackend looks up.
std::string NormalizeDriverName(const std::string& driver_name);

// Parses "key=value;key=value" (";" or blanks between pairs, values may be
// single-quoted to hold either) into *out. Returns false and fills *error on
// a malformed text.
bool ParseOptions(const std::string& text,
                  std::vector<std::pair<std::string, std::string>>* out,
                  std::string* error);

// Reads every remaining row of cursor into *out (replacing its content).
// Returns false and fills *error when fetching fails; backends whose
// buffered results are their row-by-row results read to the end use it.
bool FetchAll(Cursor* cursor, BufferedResult* out, std::string* error);

// Backend factories, one per file; null where the backend is not built in.
std::unique_ptr<Backend> MakeSqliteBackend();
std::unique_ptr<Backend> MakePgsqlBackend();
std::unique_ptr<Backend> MakeMysqlBackend();
std::unique_ptr<Backend> MakeOdbcBackend();

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_BACKEND_H_
