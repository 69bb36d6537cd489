// The driver library's public operations over the chosen backend.

#include "db/driver/driver.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "db/driver/backend.h"
#include "db/driver/sql_text.h"

// Defaults that stay in force when the configuration sets nothing. DBInit reads g_szDbDriver, and
// DBConnect reads the other settings each time it connects.
char g_szDbDriver[260] = "sqlite";
char g_szDbDrvParams[260] = "";
char g_szDbServer[260] = "localhost";
char g_szDbName[256] = "orvane_db";
char g_szDbLogin[64] = "orvane";
char g_szDbPassword[64] = "";
bool g_bDbAllowCreate = false;

// The state behind a db_handle_t. The backend connection is held by unique_ptr, so the delete in
// DBDisconnect also closes it.
struct DbConnection {
  std::unique_ptr<driver::Connection> conn;
  // Written only by EndOrBegin, so it holds the text of DBBegin, DBCommit or DBRollback. Every
  // other call reports through its errorText argument instead.
  std::string last_error;
  // Set by the failure that found the link gone; nothing is sent after it.
  bool lost = false;
  // Holds the first failure's text, or a fixed sentence when the backend gave none. Refused hands
  // this text to every later call.
  std::string lost_error;
  // The text of the loss has been shown (see DBClaimLossReport).
  bool loss_reported = false;
  // The server's lock table size, once read; -1 before.
  int64_t lock_table_capacity = -1;
};

// A result fetched in full. The caller owns it and releases it with DBFreeResult.
struct DbResult {
  driver::BufferedResult data;
};

// owner is not owned here. DBFetch uses it to record a loss, so the connection handle must outlive
// the result.
struct DbAsyncResult {
  db_handle_t owner;
  std::unique_ptr<driver::Cursor> cursor;
};

// owner is not owned here either. The row and finish calls check it for a loss and record new
// failures on it.
struct DbBulkInsert {
  db_handle_t owner;
  std::unique_ptr<driver::BulkInsert> insert;
};

namespace {

// Set by DBInit and reset by DBUnloadDriver, but never deleted here. While it is null, DBConnect
// returns null.
driver::Backend* g_backend = nullptr;

// A null buffer is skipped, so the Ex forms accept nullptr. snprintf cuts the text to
// DBERR_BUFFER_SIZE - 1 bytes and always ends it with a NUL.
void CopyError(const std::string& text, char* buffer) {
  if (buffer == nullptr) return;
  snprintf(buffer, DBERR_BUFFER_SIZE, "%s", text.c_str());
}

// After a failure whose text is error: notes whether the backend found the
// connection gone.
void NoteFailure(db_handle_t conn, const std::string& error) {
  // Only the first loss is kept. Later failures never overwrite lost_error, and a failure while
  // the backend still has the link changes nothing.
  if (conn->lost || !conn->conn->IsLost()) return;
  conn->lost = true;
  conn->lost_error =
      error.empty() ? "the connection to the database was lost" : error;
}

// Returns true, with the text of the loss in *error, when the connection is
// lost: the call must then fail without sending anything.
bool Refused(db_handle_t conn, std::string* error) {
  if (!conn->lost) return false;
  *error = conn->lost_error;
  return true;
}

// The same check for C-style callers. errorText may be null because CopyError skips it.
bool Refused(db_handle_t conn, char* errorText) {
  if (!conn->lost) return false;
  CopyError(conn->lost_error, errorText);
  return true;
}

// Sets *data and *size to the value; false for NULL or a place outside
// the result.
bool FieldAt(db_result_t result, int row, int column, const char** data,
             size_t* size) {
  // Negative positions are rejected before the cast to size_t, where -1 would become a huge index.
  // For example, row -1 returns false without calling Get.
  return result != nullptr && row >= 0 && column >= 0 &&
         result->data.Get(static_cast<size_t>(row), static_cast<size_t>(column),
                          data, size);
}

// Returns the first column of the first row of a silent query, or nullopt
// when the query fails or finds no row.
driver::Value QueryFirstValue(db_handle_t conn, const char* query) {
  // Silent: the error text is neither printed nor returned. It is only passed on so that a lost
  // link is still recorded.
  driver::BufferedResult result;
  std::string error;
  if (Refused(conn, &error)) return std::nullopt;
  if (!conn->conn->Select(query, &result, &error)) {
    NoteFailure(conn, error);
    return std::nullopt;
  }
  return result.At(0, 0);
}

}  // namespace

bool DBInit(int, int, int, void (*)(unsigned int, const char*, const char*)) {
  // The raw configured name goes to FindBackend, but the message shows the normalized form of that
  // name.
  g_backend = driver::FindBackend(g_szDbDriver);
  if (g_backend == nullptr) {
    fprintf(stderr, "schemon: no database driver named \"%s\"\n",
            driver::NormalizeDriverName(g_szDbDriver).c_str());
    return false;
  }
  return true;
}

db_handle_t DBConnect() {
  if (g_backend == nullptr) return nullptr;
  driver::ConnectParams params;
  params.server = g_szDbServer;
  params.name = g_szDbName;
  params.login = g_szDbLogin;
  params.password = g_szDbPassword;
  params.options = g_szDbDrvParams;
  params.allow_create = g_bDbAllowCreate;
  std::string error;
  // On failure no handle is allocated. The backend's reason goes to standard error with the tool's
  // prefix.
  std::unique_ptr<driver::Connection> conn = g_backend->Connect(params, &error);
  if (conn == nullptr) {
    fprintf(stderr, "schemon: %s\n", error.c_str());
    return nullptr;
  }
  auto* handle = new DbConnection;
  handle->conn = std::move(conn);
  return handle;
}

// Deleting null does nothing. Async and bulk handles keep a pointer to this connection, so free
// them first.
void DBDisconnect(db_handle_t conn) { delete conn; }

// Only the pointer is reset. Later DBConnect calls return null until DBInit runs again.
void DBUnloadDriver() { g_backend = nullptr; }

int DBGetStoredSyntax(db_handle_t conn) {
  if (conn == nullptr) return -1;
  // The metadata table is tried first. The config value is hash-escaped, so only that one is
  // decoded in place before the name is looked up.
  driver::Value stored = QueryFirstValue(
      conn, "SELECT var_value FROM metadata WHERE var_name='Syntax'");
  if (!stored.has_value()) {
    stored = QueryFirstValue(
        conn, "SELECT var_value FROM config WHERE var_name='DBSyntax'");
    if (stored.has_value()) DecodeSQLString(&(*stored)[0]);
  }
  // When neither table yields a value, the result is -1.
  return stored.has_value() ? SyntaxFromName(stored->c_str()) : -1;
}

RunGuardKind DBGetRunGuardKind(db_handle_t conn) {
  return conn != nullptr ? conn->conn->GuardKind() : RunGuardKind::kNone;
}

int DBGetNativeSyntax(db_handle_t conn) {
  return conn != nullptr ? conn->conn->NativeSyntax() : -1;
}

int DBGetSyntax(db_handle_t conn) {
  if (conn == nullptr) return -1;
  int stored = DBGetStoredSyntax(conn);
  // A stored syntax wins over the native one. For example, stored -1 falls back to the backend's
  // dialect.
  return stored >= 0 ? stored : DBGetNativeSyntax(conn);
}

bool DBReadSchemaVersion(db_handle_t conn, int* version) {
  *version = 0;
  if (conn == nullptr) return false;
  driver::Value value = QueryFirstValue(
      conn, "SELECT var_value FROM metadata WHERE var_name='SchemaVersion'");
  if (!value.has_value()) {
    value = QueryFirstValue(
        conn, "SELECT var_value FROM config WHERE var_name='DBFormatVersion'");
  }
  if (!value.has_value()) return false;
  *version = static_cast<int>(strtol(value->c_str(), nullptr, 10));
  return true;
}

int DBGetSchemaVersion(db_handle_t conn) {
  // version needs no initializer, because DBReadSchemaVersion writes it before any return.
  int version;
  DBReadSchemaVersion(conn, &version);
  return version;
}

void DBSetStatementGuard(db_handle_t conn, bool on) {
  if (conn != nullptr) conn->conn->SetStatementGuard(on);
}

int64_t DBGetLockTableCapacity(db_handle_t conn) {
  if (conn == nullptr) return 0;
  // -1 marks "not read yet", and the read's error text is discarded. A negative answer from the
  // backend would leave the cache unset, so the next call reads again.
  if (conn->lock_table_capacity < 0) {
    std::string error;
    conn->lock_table_capacity = conn->conn->LockTableCapacity(&error);
  }
  return conn->lock_table_capacity;
}

bool DBSetTrialRun(db_handle_t conn, bool on) {
  return conn != nullptr && conn->conn->SetTrialRun(on);
}

bool DBBeginStatementGroup(db_handle_t conn, char* errorText) {
  *errorText = 0;
  if (conn == nullptr) return false;
  std::string error;
  if (conn->conn->BeginStatementGroup(&error)) return true;
  snprintf(errorText, DBERR_BUFFER_SIZE, "%s", error.c_str());
  return false;
}

bool DBEndStatementGroup(db_handle_t conn, bool keep, char* errorText) {
  *errorText = 0;
  if (conn == nullptr) return false;
  std::string error;
  if (conn->conn->EndStatementGroup(keep, &error)) return true;
  snprintf(errorText, DBERR_BUFFER_SIZE, "%s", error.c_str());
  return false;
}

bool DBRunsSeries(db_handle_t conn) {
  return conn != nullptr && conn->conn->RunsSeries();
}

bool DBExecuteSeries(db_handle_t conn, const driver::StatementSeries& series,
                     size_t* done, char* errorText) {
  *done = 0;
  if (conn == nullptr || Refused(conn, errorText)) return false;
  // Each row must carry exactly one value per entry of series.integer. For example, 3 entries and
  // a row of 2 values fails before anything is sent, with *done still 0.
  for (const auto& row : series.rows) {
    if (row.size() != series.integer.size()) {
      CopyError("a row of the series has not one value per placeholder",
                errorText);
      return false;
    }
  }
  std::string error;
  if (conn->conn->ExecuteSeries(series, done, &error)) return true;
  NoteFailure(conn, error);
  CopyError(error, errorText);
  return false;
}

bool DBQuery(db_handle_t conn, const char* query) {
  // No error text is wanted, and CopyError skips the null pointer.
  return DBQueryEx(conn, query, nullptr);
}

bool DBQueryEx(db_handle_t conn, const char* query, char* errorText) {
  if (conn == nullptr || Refused(conn, errorText)) return false;
  std::string error;
  if (conn->conn->Execute(query, &error)) return true;
  NoteFailure(conn, error);
  CopyError(error, errorText);
  return false;
}

db_result_t DBSelect(db_handle_t conn, const char* query) {
  return DBSelectEx(conn, query, nullptr);
}

db_result_t DBSelectEx(db_handle_t conn, const char* query, char* errorText) {
  if (conn == nullptr || Refused(conn, errorText)) return nullptr;
  // The unique_ptr frees the result on the failure path. release() hands ownership to the caller
  // only on success.
  auto result = std::make_unique<DbResult>();
  std::string error;
  if (!conn->conn->Select(query, &result->data, &error)) {
    NoteFailure(conn, error);
    CopyError(error, errorText);
    return nullptr;
  }
  return result.release();
}

db_async_result_t DBAsyncSelectEx(db_handle_t conn, const char* query,
                                  char* errorText) {
  if (conn == nullptr || Refused(conn, errorText)) return nullptr;
  std::string error;
  std::unique_ptr<driver::Cursor> cursor =
      conn->conn->SelectUnbuffered(query, &error);
  if (cursor == nullptr) {
    NoteFailure(conn, error);
    CopyError(error, errorText);
    return nullptr;
  }
  auto* result = new DbAsyncResult;
  result->owner = conn;
  result->cursor = std::move(cursor);
  return result;
}

int DBGetNumRows(db_result_t result) {
  return result != nullptr ? static_cast<int>(result->data.RowCount()) : 0;
}

int DBGetColumnCount(db_result_t result) {
  return result != nullptr ? static_cast<int>(result->data.columns.size()) : 0;
}

char* DBGetField(db_result_t result, int row, int column, char* buffer,
                 size_t size) {
  // These start as the empty text. A null result or a negative row or column leaves them
  // untouched, so the copy is "".
  const char* data = "";
  size_t length = 0;
  FieldAt(result, row, column, &data, &length);
  // A value is read as C text: it ends at its first NUL byte.
  length = strnlen(data, length);
  // With no buffer, size is ignored and the caller must free the strndup copy.
  if (buffer == nullptr) return strndup(data, length);
  // With size 0, nothing is written, not even a terminator.
  if (size == 0) return buffer;
  // Example: with size 4 and value "abcdef", three bytes "abc" are copied and then the NUL.
  if (length > size - 1) length = size - 1;
  memcpy(buffer, data, length);
  buffer[length] = 0;
  return buffer;
}

std::string DBGetFieldString(db_result_t result, int row, int column) {
  const char* data;
  size_t length;
  // Unlike DBGetField, this keeps the full length, NUL bytes included.
  if (!FieldAt(result, row, column, &data, &length)) return std::string();
  return std::string(data, length);
}

bool DBIsFieldNull(db_result_t result, int row, int column) {
  const char* data;
  size_t length;
  // True for a SQL NULL, and also for a null result or a negative row or column.
  return !FieldAt(result, row, column, &data, &length);
}

int32_t DBGetFieldLong(db_result_t result, int row, int column) {
  // Empty or non-numeric text gives 0. The cast keeps only the low 32 bits of strtol's result.
  return static_cast<int32_t>(
      strtol(DBGetFieldString(result, row, column).c_str(), nullptr, 10));
}

uint32_t DBGetFieldULong(db_result_t result, int row, int column) {
  // Example: "-1" parses to -1 and casts to 4294967295. "4294967295" fits in long long and gives
  // the same value.
  std::string text = DBGetFieldString(result, row, column);
  // Negative ids are stored signed; read them as their 32-bit pattern.
  return static_cast<uint32_t>(strtoll(text.c_str(), nullptr, 10));
}

int64_t DBGetFieldInt64(db_result_t result, int row, int column) {
  return strtoll(DBGetFieldString(result, row, column).c_str(), nullptr, 10);
}

uint32_t DBGetFieldIPAddr(db_result_t result, int row, int column) {
  struct in_addr address;
  if (inet_pton(AF_INET, DBGetFieldString(result, row, column).c_str(),
                &address) != 1) {
    return 0;
  }
  return ntohl(address.s_addr);
}

void DBFreeResult(db_result_t result) { delete result; }

bool DBFetch(db_async_result_t result) {
  if (result == nullptr) return false;
  // A false Fetch with empty error text means the rows ended. Only a non-empty error is checked
  // against the connection for a loss.
  if (result->cursor->Fetch()) return true;
  if (!result->cursor->error().empty()) {
    NoteFailure(result->owner, result->cursor->error());
  }
  return false;
}

const char* DBGetAsyncError(db_async_result_t result) {
  // The pointer refers to text held by the cursor. It is valid only while the result lives.
  if (result == nullptr || result->cursor->error().empty()) return nullptr;
  return result->cursor->error().c_str();
}

int DBGetColumnCountAsync(db_async_result_t result) {
  return result != nullptr ? result->cursor->ColumnCount() : 0;
}

char* DBGetColumnNameAsync(db_async_result_t result, int column, char* buffer,
                           size_t size) {
  // With size above 0, buffer must not be null. snprintf cuts the name to size - 1 bytes.
  if (result == nullptr || size == 0) return nullptr;
  snprintf(buffer, size, "%s", result->cursor->ColumnName(column).c_str());
  return buffer;
}

char* DBGetFieldAsync(db_async_result_t result, int column, char* buffer,
                      size_t size) {
  if (result == nullptr) return nullptr;
  driver::Value value = result->cursor->Field(column);
  // For NULL the buffer is left unwritten. %s also stops the copy at the value's first NUL byte.
  if (!value.has_value()) return nullptr;
  if (size == 0) return buffer;
  snprintf(buffer, size, "%s", value->c_str());
  return buffer;
}

bool DBGetFieldAsyncString(db_async_result_t result, int column,
                           std::string* out) {
  if (result == nullptr) return false;
  driver::Value value = result->cursor->Field(column);
  if (!value.has_value()) {
    // Cleared, so a NULL never leaves the previous value in *out.
    out->clear();
    return false;
  }
  *out = std::move(*value);
  return true;
}

driver::FieldView DBGetFieldAsyncView(db_async_result_t result, int column,
                                      std::string* scratch) {
  if (result == nullptr) return driver::FieldView();
  return result->cursor->View(column, scratch);
}

// The connection argument is not used. Deleting the result frees its cursor.
void DBFreeAsyncResult(db_handle_t, db_async_result_t result) { delete result; }

db_bulk_t DBBulkInsertStart(db_handle_t conn, const char* table,
                            const std::vector<std::string>& columns,
                            char* errorText) {
  // Cleared first, so a null return with empty text tells the caller the backend has no fast path.
  CopyError("", errorText);
  if (conn == nullptr || Refused(conn, errorText)) return nullptr;
  std::string error;
  std::unique_ptr<driver::BulkInsert> insert =
      conn->conn->StartBulkInsert(table, columns, &error);
  if (insert == nullptr) {
    // A null insert with empty text means "no bulk path", not a failure, so it must not be checked
    // as a loss.
    if (!error.empty()) NoteFailure(conn, error);
    CopyError(error, errorText);
    return nullptr;
  }
  auto* bulk = new DbBulkInsert;
  bulk->owner = conn;
  bulk->insert = std::move(insert);
  return bulk;
}

bool DBBulkInsertRow(db_bulk_t bulk, const char* const* values,
                     const size_t* lengths, char* errorText) {
  // bulk must come from DBBulkInsertStart. After a loss found by any call on the connection, each
  // row fails at once.
  if (Refused(bulk->owner, errorText)) return false;
  std::string error;
  if (bulk->insert->AddRow(values, lengths, &error)) return true;
  NoteFailure(bulk->owner, error);
  CopyError(error, errorText);
  return false;
}

bool DBBulkInsertFinish(db_bulk_t bulk, char* errorText) {
  if (Refused(bulk->owner, errorText)) return false;
  std::string error;
  // Rows may be held back until now, so this failure can belong to an earlier row.
  if (bulk->insert->Finish(&error)) return true;
  NoteFailure(bulk->owner, error);
  CopyError(error, errorText);
  return false;
}

void DBBulkInsertFree(db_bulk_t bulk) { delete bulk; }

namespace {

// Runs a transaction command of the backend, unless the connection is lost.
bool EndOrBegin(db_handle_t conn,
                bool (driver::Connection::*command)(std::string*)) {
  // The error goes into last_error, which DBGetLastError returns. After a loss, Refused copies the
  // loss text there too.
  if (conn == nullptr) return false;
  if (Refused(conn, &conn->last_error)) return false;
  // Calls the chosen member function (Begin, Commit or Rollback) on the backend connection.
  if (((*conn->conn).*command)(&conn->last_error)) return true;
  NoteFailure(conn, conn->last_error);
  return false;
}

}  // namespace

bool DBBegin(db_handle_t conn) {
  return EndOrBegin(conn, &driver::Connection::Begin);
}

bool DBCommit(db_handle_t conn) {
  return EndOrBegin(conn, &driver::Connection::Commit);
}

bool DBRollback(db_handle_t conn) {
  return EndOrBegin(conn, &driver::Connection::Rollback);
}

const char* DBGetLastError(db_handle_t conn) {
  // A null handle gives "" rather than a null pointer.
  return conn != nullptr ? conn->last_error.c_str() : "";
}

std::string DBUnreplicatedTableReason(db_handle_t conn, const char* options) {
  // A lost connection answers "" without asking the server, which is the same answer as for a
  // table that replicates.
  if (conn == nullptr || conn->lost || options == nullptr) return "";
  return conn->conn->UnreplicatedTableReason(options);
}

int64_t DBGetTransactionRowLimit(db_handle_t conn) {
  // A null handle gives 0, the value the header gives for "no limit".
  return conn == nullptr ? 0 : conn->conn->TransactionRowLimit();
}

std::string DBGetDatabaseFile(db_handle_t conn) {
  if (conn == nullptr || conn->lost) return "";
  return conn->conn->DatabaseFile();
}

std::string DBDeleteSomeRowsStatement(db_handle_t conn, const char* table,
                                      int64_t rows, const char* condition) {
  // A null condition is passed on as "". The connection's lost flag is not checked here.
  if (conn == nullptr || table == nullptr) return "";
  return conn->conn->DeleteSomeRowsStatement(
      table, rows, condition != nullptr ? condition : "");
}

bool DBFailureIsTemporary(db_handle_t conn) {
  // Both the recorded flag and the backend's current state are checked. A failure that broke the
  // link is never called temporary, even before NoteFailure recorded it.
  return conn != nullptr && !conn->lost && !conn->conn->IsLost() &&
         conn->conn->FailureIsTemporary();
}

bool DBIsConnectionLost(db_handle_t conn) {
  return conn != nullptr && conn->lost;
}

bool DBClaimLossReport(db_handle_t conn) {
  // Example: after a loss, the first call returns true and every later call returns false.
  if (conn == nullptr || !conn->lost || conn->loss_reported) return false;
  conn->loss_reported = true;
  return true;
}

const char* DBGetConnectionLostError(db_handle_t conn) {
  // lost_error stays empty until NoteFailure sets it, so "" is returned before a loss.
  return conn != nullptr ? conn->lost_error.c_str() : "";
}

String DBPrepareString(db_handle_t conn, const char* text) {
  // A null text is quoted as the empty literal. Without a connection, the backend-independent
  // QuoteLiteral is used.
  std::string value = text != nullptr ? text : "";
  if (conn != nullptr) return String(conn->conn->Quote(value));
  return String(driver::QuoteLiteral(value));
}
