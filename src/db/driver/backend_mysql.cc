// The mysql backend: MySQL and MariaDB through MariaDB Connector/C.
// DBServer is a host name or address, or the path of the server's socket
// when it starts with "/"; DBName, DBLogin and DBPassword are what they say.
// DBDrvParams options: port, socket, connect_timeout, read_timeout,
// write_timeout (seconds), compress=1, ssl=1 (refuse an unencrypted
// connection), ssl_ca, ssl_cert, ssl_key, ssl_verify=1 (check the server's
// certificate). The connection always uses utf8mb4 and strict mode
// (STRICT_ALL_TABLES added to the server's sql_mode). On a node of a Galera
// cluster the session streams its transactions in fragments within the
// node's write-set limit (galera_node.h).

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "db/driver/backend.h"
#include "db/driver/bulk.h"
#include "db/driver/galera_node.h"
#include "db/driver/sql_text.h"
#include "db/driver/syntax.h"

namespace driver {
namespace {

struct MysqlCloser {
  void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
struct MysqlResultFreer {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
struct MysqlStmtCloser {
  void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
using MysqlHandle = std::unique_ptr<MYSQL, MysqlCloser>;
using MysqlStmt = std::unique_ptr<MYSQL_STMT, MysqlStmtCloser>;
using MysqlResult = std::unique_ptr<MYSQL_RES, MysqlResultFreer>;

std::string ErrorText(MYSQL* mysql) {
  const char* text = mysql_error(mysql);
  return text != nullptr && *text != 0 ? text : "unknown MySQL error";
}

// Reads and frees the results of the further statements of a multiple
// statement text. Returns false and fills *error when one of them failed.
bool DrainMoreResults(MYSQL* mysql, std::string* error) {
  for (;;) {
    int status = mysql_next_result(mysql);
    if (status < 0) return true;
    if (status > 0) {
      if (error != nullptr) *error = ErrorText(mysql);
      return false;
    }
    MysqlResult result(mysql_store_result(mysql));
  }
}

class MysqlCursor : public Cursor {
 public:
  MysqlCursor(MYSQL* mysql, MysqlResult result)
      : mysql_(mysql), result_(std::move(result)) {}

  ~MysqlCursor() override {
    // Freeing an unbuffered result reads the rows not fetched yet, which
    // the connection needs before it can run anything else.
    result_.reset();
    DrainMoreResults(mysql_, nullptr);
  }

  bool Fetch() override {
    if (done_) return false;
    row_ = mysql_fetch_row(result_.get());
    if (row_ != nullptr) {
      lengths_ = mysql_fetch_lengths(result_.get());
      return true;
    }
    done_ = true;
    if (mysql_errno(mysql_) != 0) error_ = ErrorText(mysql_);
    return false;
  }

  int ColumnCount() const override {
    return static_cast<int>(mysql_num_fields(result_.get()));
  }

  std::string ColumnName(int column) const override {
    if (column < 0 || column >= ColumnCount()) return "";
    return mysql_fetch_field_direct(result_.get(),
                                    static_cast<unsigned>(column))
        ->name;
  }

  Value Field(int column) const override {
    if (row_ == nullptr || column < 0 || column >= ColumnCount() ||
        row_[column] == nullptr) {
      return std::nullopt;
    }
    return std::string(row_[column], lengths_[column]);
  }

  FieldView View(int column, std::string*) const override {
    FieldView view;
    if (row_ == nullptr || column < 0 || column >= ColumnCount() ||
        row_[column] == nullptr) {
      return view;
    }
    view.kind = FieldView::kText;
    view.text = row_[column];
    view.length = lengths_[column];
    return view;
  }

  const std::string& error() const override { return error_; }

 private:
  MYSQL* mysql_;
  MysqlResult result_;
  MYSQL_ROW row_ = nullptr;
  unsigned long* lengths_ = nullptr;
  bool done_ = false;
  std::string error_;
};

class MysqlConnection : public Connection {
 public:
  MysqlConnection(MysqlHandle mysql, GaleraNode galera)
      : mysql_(std::move(mysql)), galera_(std::move(galera)) {}

  bool Execute(const std::string& sql, std::string* error) override {
    if (!Send(sql, error)) return false;
    MysqlResult result(mysql_store_result(mysql_.get()));
    if (result == nullptr && mysql_field_count(mysql_.get()) != 0) {
      return Failed(error);
    }
    result.reset();
    if (!DrainMoreResults(mysql_.get(), error)) return Failed(error);
    return true;
  }

  bool RunsSeries() const override { return true; }

  // A server-side prepared statement. Inside a transaction, on a server
  // that takes arrays of parameters, the rows go 1000 at a time in one
  // execution, guarded by a savepoint: when one of them fails the array is
  // undone and its rows are run one at a time up to the failed one, which
  // reports it and leaves the rows before it done. Elsewhere one execution
  // per row.
  bool ExecuteSeries(const StatementSeries& series, size_t* done,
                     std::string* error) override {
    *done = 0;
    MysqlStmt stmt(mysql_stmt_init(mysql_.get()));
    if (stmt == nullptr) return Failed(error);
    if (mysql_stmt_prepare(stmt.get(), series.shape.data(),
                           series.shape.size()) != 0) {
      return StmtFailed(stmt.get(), error);
    }
    if (mysql_stmt_param_count(stmt.get()) != series.integer.size()) {
      *error = "the statement does not take the values given for it";
      return false;
    }
    size_t total = series.rows.size();
    bool arrays = in_transaction_ && total > 1 && TakesParameterArrays();
    while (*done < total) {
      size_t end = std::min(total, *done + kSeriesArrayRows);
      if (arrays && end - *done > 1) {
        if (!Execute(std::string("SAVEPOINT ") + kSeriesSavepoint, error)) {
          return false;
        }
        if (RunSeriesArray(stmt.get(), series, *done, end, error)) {
          *done = end;
          continue;
        }
        if (transaction_lost_ || IsLost()) return false;
        std::string failure = *error;
        if (!Execute(std::string("ROLLBACK TO SAVEPOINT ") + kSeriesSavepoint,
                     error)) {
          *error = failure + "; cannot restore the transaction: " + *error;
          return false;
        }
      }
      for (; *done < end; ++*done) {
        if (!RunSeriesRow(stmt.get(), series.integer, series.rows[*done],
                          error)) {
          return false;
        }
      }
    }
    return true;
  }

  // Inside a transaction a single read travels between a savepoint and the
  // undo to it, in one round trip: the server then releases the metadata
  // locks the read took instead of keeping them to the end of the
  // transaction. It looks up each table a statement opens among the locks
  // the session holds one by one, so a check that read every per-node
  // table of a large network in its one transaction spent time in
  // proportion to the tables read before. A read changes nothing, so the
  // undo loses nothing; it still sees the transaction's earlier changes.
  bool Select(const std::string& sql, BufferedResult* out,
              std::string* error) override {
    out->Clear();
    if (in_transaction_ && IsSingleSelect(sql)) {
      std::string guarded = std::string("SAVEPOINT ") + kReadSavepoint + ";" +
                            sql + ";ROLLBACK TO SAVEPOINT " + kReadSavepoint;
      if (!Send(guarded, error)) return false;
      MysqlResult savepoint(mysql_store_result(mysql_.get()));
      savepoint.reset();
      int status = mysql_next_result(mysql_.get());
      if (status > 0) return Failed(error);
      if (status < 0) {
        *error = "the server sent no result for the read";
        return false;
      }
    } else if (!Send(sql, error)) {
      return false;
    }
    MysqlResult result(mysql_store_result(mysql_.get()));
    if (result == nullptr) {
      if (mysql_field_count(mysql_.get()) != 0) return Failed(error);
      return DrainMoreResults(mysql_.get(), error) || Failed(error);
    }
    unsigned columns = mysql_num_fields(result.get());
    MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
    for (unsigned c = 0; c < columns; c++)
      out->columns.push_back(fields[c].name);
    out->Reserve(mysql_num_rows(result.get()));
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
      unsigned long* lengths = mysql_fetch_lengths(result.get());
      for (unsigned c = 0; c < columns; c++) {
        if (row[c] == nullptr) {
          out->AddNull();
        } else {
          out->Add(row[c], lengths[c]);
        }
      }
    }
    result.reset();
    return DrainMoreResults(mysql_.get(), error) || Failed(error);
  }

  std::unique_ptr<Cursor> SelectUnbuffered(const std::string& sql,
                                           std::string* error) override {
    if (!Send(sql, error)) return nullptr;
    MysqlResult result(mysql_use_result(mysql_.get()));
    if (result == nullptr) {
      if (mysql_field_count(mysql_.get()) != 0) {
        Failed(error);
        return nullptr;
      }
      // A statement without rows: report it as an empty result.
      if (!DrainMoreResults(mysql_.get(), error)) {
        Failed(error);
        return nullptr;
      }
      return std::make_unique<EmptyCursor>();
    }
    return std::make_unique<MysqlCursor>(mysql_.get(), std::move(result));
  }

  // A DDL statement commits implicitly and ends the open transaction. With
  // autocommit off the server opens the next one at once, so what follows
  // the last DDL of a transaction is still undone by its rollback; with
  // autocommit on it would be committed statement by statement.
  bool Begin(std::string* error) override {
    transaction_lost_ = false;
    lost_reason_.clear();
    last_code_ = 0;
    if (mysql_autocommit(mysql_.get(), 0) != 0) return Failed(error);
    if (!Execute("START TRANSACTION", error)) {
      mysql_autocommit(mysql_.get(), 1);
      return false;
    }
    in_transaction_ = true;
    return true;
  }

  bool Commit(std::string* error) override {
    in_transaction_ = false;
    if (transaction_lost_) {
      transaction_lost_ = false;
      std::string ignored;
      Execute("ROLLBACK", &ignored);
      mysql_autocommit(mysql_.get(), 1);
      *error = lost_reason_.empty()
                   ? kLostTransaction
                   : "the transaction was rolled back: " + lost_reason_ +
                         "; nothing of it was committed";
      return false;
    }
    bool committed = Execute("COMMIT", error);
    if (!committed) {
      std::string ignored;
      Execute("ROLLBACK", &ignored);
    }
    mysql_autocommit(mysql_.get(), 1);
    return committed;
  }

  bool Rollback(std::string* error) override {
    in_transaction_ = false;
    transaction_lost_ = false;
    bool rolled_back = Execute("ROLLBACK", error);
    mysql_autocommit(mysql_.get(), 1);
    return rolled_back;
  }

  int NativeSyntax() override { return SYNTAX_MYSQL; }

  // A named lock holds on the node that grants it only.
  RunGuardKind GuardKind() override {
    return galera_.on ? RunGuardKind::kClusterRows : RunGuardKind::kNamedLock;
  }

  std::string UnreplicatedTableReason(const std::string& options) override {
    return galera_.UnreplicatedTableReason(options);
  }

  int64_t TransactionRowLimit() override {
    return galera_.on ? galera_.max_ws_rows : 0;
  }

  std::string DeleteSomeRowsStatement(const std::string& table, int64_t rows,
                                      const std::string& condition) override {
    std::string where = condition.empty() ? "" : " WHERE " + condition;
    return "DELETE FROM " + table + where + " LIMIT " + std::to_string(rows);
  }

  // The handle's own error when it still has one (a bulk insert's failure
  // reaches only the handle), else the last one reported, which a failed
  // commit's rollback does not clear.
  bool FailureIsTemporary() override {
    unsigned int code = mysql_errno(mysql_.get());
    std::string text = code != 0 ? ErrorText(mysql_.get()) : last_text_;
    if (code == 0) code = last_code_;
    return !IsLinkError(code) &&
           (code == ER_LOCK_DEADLOCK ||
            (galera_.on && GaleraNode::IsTemporaryFailure(code, text)));
  }

  // The error of the last call on the handle tells; it is remembered, since
  // a later successful call (there is none on a lost link) would clear it.
  bool IsLost() override {
    if (!lost_) lost_ = IsLinkError(mysql_errno(mysql_.get()));
    return lost_;
  }

  std::unique_ptr<BulkInsert> StartBulkInsert(
      const std::string& table, const std::vector<std::string>& columns,
      std::string* error) override {
    return MakeMysqlBulkInsert(mysql_.get(), table, columns, error);
  }

  // mysql_real_escape_string follows the session's NO_BACKSLASH_ESCAPES
  // mode, which the server reports with every answer.
  std::string Quote(const std::string& text) override {
    std::string quoted(text.size() * 2 + 3, '\0');
    quoted[0] = '\'';
    unsigned long length = mysql_real_escape_string(mysql_.get(), &quoted[1],
                                                    text.data(), text.size());
    quoted.resize(length + 1);
    quoted += '\'';
    return quoted;
  }

 private:
  // The empty result of a statement that returns no rows.
  class EmptyCursor : public Cursor {
   public:
    bool Fetch() override { return false; }
    int ColumnCount() const override { return 0; }
    std::string ColumnName(int) const override { return ""; }
    Value Field(int) const override { return std::nullopt; }
    const std::string& error() const override { return error_; }

   private:
    std::string error_;
  };

  static constexpr const char* kLostTransaction =
      "the transaction was rolled back by the database after an earlier "
      "error (deadlock, lock wait or lost connection); nothing of it was "
      "committed";

  static constexpr size_t kSeriesArrayRows = 1000;
  static constexpr const char* kSeriesSavepoint = "schemon_series";
  static constexpr const char* kReadSavepoint = "schemon_read";

  // True when the server executes a statement for arrays of parameters in
  // one round trip (MariaDB; MySQL does not).
  bool TakesParameterArrays() {
    unsigned long basic = 0, extended = 0;
    if (mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_SERVER_CAPABILITIES,
                          &basic) != 0 ||
        mariadb_get_infov(mysql_.get(),
                          MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES,
                          &extended) != 0) {
      return false;
    }
    return (basic & CLIENT_MYSQL) == 0 &&
           (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
  }

  // Executes stmt once for rows [begin, end) of series, as arrays of
  // parameters (column-wise: one array per placeholder).
  bool RunSeriesArray(MYSQL_STMT* stmt, const StatementSeries& series,
                      size_t begin, size_t end, std::string* error) {
    size_t count = end - begin;
    size_t columns = series.integer.size();
    std::vector<MYSQL_BIND> binds(columns);
    std::vector<std::vector<long long>> numbers(columns);
    std::vector<std::vector<char*>> texts(columns);
    std::vector<std::vector<unsigned long>> lengths(columns);
    std::vector<std::vector<char>> indicators(columns);
    for (size_t c = 0; c < columns; c++) {
      MYSQL_BIND& bind = binds[c];
      memset(&bind, 0, sizeof bind);
      indicators[c].assign(count, STMT_INDICATOR_NONE);
      bool integer = series.integer[c];
      for (size_t r = 0; r < count && integer; r++) {
        const auto& value = series.rows[begin + r][c];
        if (value.has_value() && !ParseSeriesInteger(*value, nullptr)) {
          integer = false;
        }
      }
      if (integer) {
        numbers[c].assign(count, 0);
        for (size_t r = 0; r < count; r++) {
          const auto& value = series.rows[begin + r][c];
          if (value.has_value()) {
            ParseSeriesInteger(*value, &numbers[c][r]);
          } else {
            indicators[c][r] = STMT_INDICATOR_NULL;
          }
        }
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = numbers[c].data();
      } else {
        texts[c].assign(count, nullptr);
        lengths[c].assign(count, 0);
        for (size_t r = 0; r < count; r++) {
          const auto& value = series.rows[begin + r][c];
          if (value.has_value()) {
            texts[c][r] = const_cast<char*>(value->data());
            lengths[c][r] = value->size();
          } else {
            indicators[c][r] = STMT_INDICATOR_NULL;
          }
        }
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = texts[c].data();
        bind.length = lengths[c].data();
      }
      bind.u.indicator = indicators[c].data();
    }
    unsigned int size = static_cast<unsigned int>(count);
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size) != 0 ||
        mysql_stmt_bind_param(stmt, binds.data()) != 0 ||
        mysql_stmt_execute(stmt) != 0) {
      return StmtFailed(stmt, error);
    }
    return true;
  }

  // Executes stmt once with the values of one row.
  bool RunSeriesRow(MYSQL_STMT* stmt, const std::vector<bool>& integer,
                    const std::vector<std::optional<std::string>>& row,
                    std::string* error) {
    size_t columns = integer.size();
    std::vector<MYSQL_BIND> binds(columns);
    std::vector<long long> numbers(columns, 0);
    std::vector<unsigned long> lengths(columns, 0);
    std::vector<my_bool> nulls(columns, 0);
    for (size_t c = 0; c < columns; c++) {
      MYSQL_BIND& bind = binds[c];
      memset(&bind, 0, sizeof bind);
      bind.is_null = &nulls[c];
      if (!row[c].has_value()) {
        nulls[c] = 1;
        bind.buffer_type = MYSQL_TYPE_NULL;
      } else if (integer[c] && ParseSeriesInteger(*row[c], &numbers[c])) {
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &numbers[c];
      } else {
        lengths[c] = row[c]->size();
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = const_cast<char*>(row[c]->data());
        bind.buffer_length = lengths[c];
        bind.length = &lengths[c];
      }
    }
    unsigned int size = 0;
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size) != 0 ||
        mysql_stmt_bind_param(stmt, binds.data()) != 0 ||
        mysql_stmt_execute(stmt) != 0) {
      return StmtFailed(stmt, error);
    }
    return true;
  }

  // Reports the statement's error as Failed reports the connection's.
  bool StmtFailed(MYSQL_STMT* stmt, std::string* error) {
    unsigned int code = mysql_stmt_errno(stmt);
    const char* text = mysql_stmt_error(stmt);
    *error = text != nullptr && *text != 0 ? text : "unknown MySQL error";
    if (IsLinkError(code)) lost_ = true;
    Note(code, error);
    return false;
  }

  bool Send(const std::string& sql, std::string* error) {
    if (mysql_real_query(mysql_.get(), sql.data(), sql.size()) != 0) {
      return Failed(error);
    }
    return true;
  }

  // Reports the connection's current error. Inside a transaction, notes the
  // errors after which the server has rolled back the whole transaction,
  // so that the commit cannot report success.
  bool Failed(std::string* error) {
    *error = ErrorText(mysql_.get());
    Note(mysql_errno(mysql_.get()), error);
    return false;
  }

  // Adds to the server's terse text of a refusal for the row limit which
  // setting refused, remembers the failure and notes whether it ended the
  // transaction.
  void Note(unsigned int code, std::string* error) {
    std::string row_limit = galera_.RowLimitReason(code, *error);
    if (!row_limit.empty()) *error += ": " + row_limit;
    Remember(code, *error);
    NoteTransactionLoss(code, row_limit);
  }

  void Remember(unsigned int code, const std::string& text) {
    last_code_ = code;
    last_text_ = text;
  }

  // Inside a transaction, notes an error code after which the server has
  // rolled back the whole transaction; row_limit is the row limit's reason
  // when the error is the refusal for it (see GaleraNode::RowLimitReason).
  void NoteTransactionLoss(unsigned int code, const std::string& row_limit) {
    if (!in_transaction_) return;
    // A cluster that could not replicate a fragment, or refused the node
    // while it was out of the primary view, has undone the transaction; a
    // lock wait timeout undoes only its statement.
    if (galera_.on && code != ER_LOCK_DEADLOCK &&
        code != ER_LOCK_WAIT_TIMEOUT &&
        GaleraNode::IsTemporaryFailure(code, last_text_)) {
      transaction_lost_ = true;
      return;
    }
    // Over the row limit, the node has rolled back the whole transaction;
    // what the session sends next would be committed without it.
    if (!row_limit.empty()) {
      transaction_lost_ = true;
      lost_reason_ = row_limit;
      return;
    }
    switch (code) {
      case ER_LOCK_DEADLOCK:
      case CR_SERVER_GONE_ERROR:
      case CR_SERVER_LOST:
        transaction_lost_ = true;
        break;
      case ER_LOCK_WAIT_TIMEOUT:
        // Rolls back only the statement unless the server is told otherwise.
        transaction_lost_ = RollsBackOnTimeout();
        break;
      default:
        break;
    }
  }

  bool RollsBackOnTimeout() {
    static const char kQuery[] = "SELECT @@innodb_rollback_on_timeout";
    if (mysql_real_query(mysql_.get(), kQuery, sizeof kQuery - 1) != 0) {
      return true;  // cannot tell: assume the worse
    }
    MysqlResult result(mysql_store_result(mysql_.get()));
    MYSQL_ROW row = result != nullptr ? mysql_fetch_row(result.get()) : nullptr;
    return row == nullptr || row[0] == nullptr || atoi(row[0]) != 0;
  }

  // The errors after which the session is gone: the link broke, or the
  // server ended the session (killed it, or is shutting down).
  static bool IsLinkError(unsigned int code) {
    switch (code) {
      case CR_SERVER_GONE_ERROR:
      case CR_SERVER_LOST:
      case ER_CONNECTION_KILLED:
      case ER_SERVER_SHUTDOWN:
        return true;
      default:
        return false;
    }
  }

  MysqlHandle mysql_;
  GaleraNode galera_;
  unsigned int last_code_ = 0;
  std::string last_text_;
  bool in_transaction_ = false;
  bool transaction_lost_ = false;
  std::string lost_reason_;  // why, where it is not kLostTransaction's
  bool lost_ = false;
};

// Reads a whole number option into *out. Returns false and fills *error when
// the value is no number in [0, max].
bool ParseNumber(const std::pair<std::string, std::string>& option,
                 unsigned max, unsigned* out, std::string* error) {
  char* end = nullptr;
  long value = strtol(option.second.c_str(), &end, 10);
  if (option.second.empty() || *end != 0 || value < 0 ||
      static_cast<unsigned long>(value) > max) {
    *error = "mysql: option \"" + option.first +
             "\" must be a number from 0 to " + std::to_string(max);
    return false;
  }
  *out = static_cast<unsigned>(value);
  return true;
}

// Where and how long to connect, from the server setting and the options.
struct Endpoint {
  std::string host;
  std::string socket;
  unsigned port = 0;
  unsigned connect_timeout = 30;
};

// Applies one backend option to the handle or the endpoint. Returns false
// and fills *error for an unknown option or a value out of its range.
bool ApplyOption(const std::pair<std::string, std::string>& option,
                 MYSQL* mysql, Endpoint* endpoint, std::string* error) {
  const std::string& key = option.first;
  const char* value = option.second.c_str();
  unsigned number = 0;
  if (key == "port") return ParseNumber(option, 65535, &endpoint->port, error);
  if (key == "connect_timeout") {
    return ParseNumber(option, 3600, &endpoint->connect_timeout, error);
  }
  if (key == "socket") {
    endpoint->socket = option.second;
  } else if (key == "read_timeout" || key == "write_timeout") {
    if (!ParseNumber(option, 86400, &number, error)) return false;
    mysql_options(mysql,
                  key == "read_timeout" ? MYSQL_OPT_READ_TIMEOUT
                                        : MYSQL_OPT_WRITE_TIMEOUT,
                  &number);
  } else if (key == "compress") {
    if (!ParseNumber(option, 1, &number, error)) return false;
    if (number != 0) mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
  } else if (key == "ssl" || key == "ssl_verify") {
    if (!ParseNumber(option, 1, &number, error)) return false;
    my_bool flag = number != 0;
    mysql_options(
        mysql,
        key == "ssl" ? MYSQL_OPT_SSL_ENFORCE : MYSQL_OPT_SSL_VERIFY_SERVER_CERT,
        &flag);
  } else if (key == "ssl_ca") {
    mysql_options(mysql, MYSQL_OPT_SSL_CA, value);
  } else if (key == "ssl_cert") {
    mysql_options(mysql, MYSQL_OPT_SSL_CERT, value);
  } else if (key == "ssl_key") {
    mysql_options(mysql, MYSQL_OPT_SSL_KEY, value);
  } else {
    *error = "mysql: unknown option \"" + key + "\"";
    return false;
  }
  return true;
}

// Sets the session up after the connection: strict mode, the write
// timeout, and on a Galera node streaming replication; reads into *galera
// what the node allows. Returns false and fills *error on failure.
bool PrepareSession(MYSQL* mysql, GaleraNode* galera, std::string* error) {
  // Strict mode makes a value that does not fit its column fail its
  // statement instead of being cut or changed with a warning; the
  // server's other modes (NO_BACKSLASH_ESCAPES among them) are kept. A
  // row-by-row reader may pause between rows for longer than the
  // server's default write timeout, after which the server would drop it.
  static const char kSession[] =
      "SET SESSION sql_mode=CONCAT_WS(',',NULLIF(@@SESSION.sql_mode,''),"
      "'STRICT_ALL_TABLES'), net_write_timeout=3600";
  if (mysql_real_query(mysql, kSession, sizeof kSession - 1) != 0) {
    *error = "mysql: cannot set the session mode: " + ErrorText(mysql);
    return false;
  }
  std::string galera_error;
  if (!GaleraNode::Read(mysql, galera, &galera_error)) {
    *error = "mysql: cannot read the server's variables: " + galera_error;
    return false;
  }
  std::string streaming = galera->SessionStatement();
  if (!streaming.empty() &&
      mysql_real_query(mysql, streaming.data(), streaming.size()) != 0) {
    *error = "mysql: cannot set streaming replication for the session: " +
             ErrorText(mysql);
    return false;
  }
  return true;
}

class MysqlBackend : public Backend {
 public:
  const char* name() const override { return "mysql"; }

  std::unique_ptr<Connection> Connect(const ConnectParams& params,
                                      std::string* error) override {
    std::vector<std::pair<std::string, std::string>> options;
    if (!ParseOptions(params.options, &options, error)) {
      *error = "mysql: " + *error;
      return nullptr;
    }
    MysqlHandle mysql(mysql_init(nullptr));
    if (mysql == nullptr) {
      *error = "mysql: out of memory";
      return nullptr;
    }
    Endpoint endpoint;
    endpoint.host = params.server;
    if (!endpoint.host.empty() && endpoint.host[0] == '/') {
      endpoint.socket = endpoint.host;
      endpoint.host = "localhost";
    }
    for (const auto& option : options) {
      if (!ApplyOption(option, mysql.get(), &endpoint, error)) return nullptr;
    }
    if (!ConnectHandle(mysql.get(), params, endpoint, error)) return nullptr;
    GaleraNode galera;
    if (!PrepareSession(mysql.get(), &galera, error)) return nullptr;
    return std::make_unique<MysqlConnection>(std::move(mysql),
                                             std::move(galera));
  }

 private:
  // Connects the handle to the endpoint with the login of params. Returns
  // false and fills *error on failure.
  static bool ConnectHandle(MYSQL* mysql, const ConnectParams& params,
                            const Endpoint& endpoint, std::string* error) {
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &endpoint.connect_timeout);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A silent reconnect would lose an open transaction unnoticed.
    my_bool reconnect = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
    const std::string& host = endpoint.host;
    const std::string& socket = endpoint.socket;
    if (mysql_real_connect(mysql, host.empty() ? nullptr : host.c_str(),
                           params.login.c_str(), params.password.c_str(),
                           params.name.empty() ? nullptr : params.name.c_str(),
                           endpoint.port,
                           socket.empty() ? nullptr : socket.c_str(),
                           CLIENT_MULTI_STATEMENTS) == nullptr) {
      *error = "mysql: " + ErrorText(mysql);
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeMysqlBackend() {
  return std::make_unique<MysqlBackend>();
}

}  // namespace driver
