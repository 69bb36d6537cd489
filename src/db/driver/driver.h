// The driver library's public operations: set-up from the configuration
// globals, one connection, statements, buffered and row-by-row results,
// transactions and SQL text helpers. Success is non-zero (or non-null),
// failure 0 (or null); rows and columns count from 0.
#ifndef SCHEMON_DB_DRIVER_DRIVER_H_
#define SCHEMON_DB_DRIVER_DRIVER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "db/driver/field_view.h"
#include "db/driver/guard_kind.h"
#include "db/driver/statement_series.h"
#include "db/driver/syntax.h"
#include "front/runtime/qz_string.h"

#define DBERR_BUFFER_SIZE 1024

struct DbConnection;
struct DbResult;
struct DbAsyncResult;
typedef DbConnection* db_handle_t;
typedef DbResult* db_result_t;
typedef DbAsyncResult* db_async_result_t;
struct DbBulkInsert;
typedef DbBulkInsert* db_bulk_t;

// Connection settings, filled by the configuration loader before DBInit.
extern char g_szDbDriver[260];
extern char g_szDbDrvParams[260];
extern char g_szDbServer[260];
extern char g_szDbName[256];
extern char g_szDbLogin[64];
extern char g_szDbPassword[64];

// When set before DBConnect, an embedded database file that does not exist
// yet is created; otherwise a missing file fails the connection.
extern bool g_bDbAllowCreate;

// Selects the backend named by g_szDbDriver. Returns false (and prints the
// reason on standard error) when the name is unknown. The integers and the
// callback are accepted for compatibility and unused.
bool DBInit(int flags, int reserved1, int reserved2,
            void (*callback)(unsigned int, const char*, const char*));

// Connects with the configuration globals. Returns null on failure, after
// printing the backend's reason on standard error.
db_handle_t DBConnect();

// Closes the connection and releases the handle; null is ignored.
void DBDisconnect(db_handle_t conn);

// Forgets the backend chosen by DBInit.
void DBUnloadDriver();

// Returns the database syntax code: a stored "Syntax" in metadata or
// "DBSyntax" in config wins; otherwise the backend's own dialect; -1 when
// neither tells.
int DBGetSyntax(db_handle_t conn);

// Returns the syntax code the database stores ("Syntax" in metadata, else
// "DBSyntax" in config), or -1 when it stores none or a name the tool does
// not know. Runs silently.
int DBGetStoredSyntax(db_handle_t conn);

// Returns the syntax code of the product the connection reaches: the
// backend's own dialect, and through ODBC the product the driver reports
// (SQL_DBMS_NAME); -1 when that product is unknown to the tool.
int DBGetNativeSyntax(db_handle_t conn);

// Returns the kind of guard the connected database offers against other
// runs of the tool (see driver::Connection::GuardKind).
RunGuardKind DBGetRunGuardKind(db_handle_t conn);

// Returns the schema version: "SchemaVersion" of metadata when present, else
// "DBFormatVersion" of config, else 0. Runs silently.
int DBGetSchemaVersion(db_handle_t conn);

// Reads the schema version as DBGetSchemaVersion does into *version.
// Returns false, with *version 0, when the database stores none (or the
// queries failed). Runs silently.
bool DBReadSchemaVersion(db_handle_t conn, int* version);

// Runs a statement without result. The Ex form copies the database's error
// text into errorText (DBERR_BUFFER_SIZE bytes) on failure.
bool DBQuery(db_handle_t conn, const char* query);
bool DBQueryEx(db_handle_t conn, const char* query, char* errorText);

// Turns the guard of each statement inside a transaction on or off (see
// driver::Connection::SetStatementGuard).
void DBSetStatementGuard(db_handle_t conn, bool on);

// Returns the number of entries of the server's shared lock table (see
// driver::Connection::LockTableCapacity), read once per connection and
// silently; 0 when the database has none or it cannot be read.
int64_t DBGetLockTableCapacity(db_handle_t conn);

// Turns trial runs of statements inside a transaction on or off (see
// driver::Connection::SetTrialRun). Returns false when the backend has none.
bool DBSetTrialRun(db_handle_t conn, bool on);

// Opens a group of statements under one guard (see
// driver::Connection::BeginStatementGroup). Returns false with errorText
// empty when the backend has none, and with the reason when it failed.
bool DBBeginStatementGroup(db_handle_t conn, char* errorText);

// Ends the open group, keeping or undoing its statements (see
// driver::Connection::EndStatementGroup).
bool DBEndStatementGroup(db_handle_t conn, bool keep, char* errorText);

// True when DBExecuteSeries prepares a series once and binds each row's
// values; elsewhere the caller runs the rows' statements as texts.
bool DBRunsSeries(db_handle_t conn);

// Runs the rows of series in order, each as one statement (see
// driver::Connection::ExecuteSeries). Stops at the first row that fails;
// *done is the number of rows that succeeded before it, and errorText gets
// its error text. Returns true when every row succeeded.
bool DBExecuteSeries(db_handle_t conn, const driver::StatementSeries& series,
                     size_t* done, char* errorText);

// Runs a query and fetches all rows. Returns a result owned by the caller
// (release with DBFreeResult), or null on failure.
db_result_t DBSelect(db_handle_t conn, const char* query);
db_result_t DBSelectEx(db_handle_t conn, const char* query, char* errorText);

// Runs a query whose rows are fetched one by one with DBFetch. No other
// statement may run on the connection until DBFreeAsyncResult.
db_async_result_t DBAsyncSelectEx(db_handle_t conn, const char* query,
                                  char* errorText);

// Buffered results. A NULL reads as the empty text (and as 0).
int DBGetNumRows(db_result_t result);
int DBGetColumnCount(db_result_t result);
// Copies the value, cut to size - 1 bytes and zero-terminated, into buffer
// and returns buffer; with a null buffer returns a new malloc'ed copy.
char* DBGetField(db_result_t result, int row, int column, char* buffer,
                 size_t size);
// Returns the whole value; NULL reads as the empty text.
std::string DBGetFieldString(db_result_t result, int row, int column);
bool DBIsFieldNull(db_result_t result, int row, int column);
int32_t DBGetFieldLong(db_result_t result, int row, int column);
uint32_t DBGetFieldULong(db_result_t result, int row, int column);
int64_t DBGetFieldInt64(db_result_t result, int row, int column);
// Returns the IPv4 address in dotted text as a host-order integer; 0 when the
// text is no address.
uint32_t DBGetFieldIPAddr(db_result_t result, int row, int column);
void DBFreeResult(db_result_t result);

// Unbuffered results.
// Moves to the next row; false at the end or on a failure (see
// DBGetAsyncError).
bool DBFetch(db_async_result_t result);
// Returns the text of a failure met while fetching, or null when the rows
// simply ended.
const char* DBGetAsyncError(db_async_result_t result);
int DBGetColumnCountAsync(db_async_result_t result);
char* DBGetColumnNameAsync(db_async_result_t result, int column, char* buffer,
                           size_t size);
// Copies the current row's value into buffer (cut to fit) and returns it, or
// returns null for a NULL value.
char* DBGetFieldAsync(db_async_result_t result, int column, char* buffer,
                      size_t size);
// Stores the whole value in *out. Returns false for a NULL value.
bool DBGetFieldAsyncString(db_async_result_t result, int column,
                           std::string* out);
// Returns the current row's value as the backend holds it (a number where
// it keeps one), without copying where it can; a text may point into
// *scratch. Valid until the next DBFetch.
driver::FieldView DBGetFieldAsyncView(db_async_result_t result, int column,
                                      std::string* scratch);
void DBFreeAsyncResult(db_handle_t conn, db_async_result_t result);

// Bulk insert: rows into one table through the database's fast path. Start
// returns null with an empty errorText when the backend has none (the
// caller then inserts row by row), and null with the reason when it cannot
// start. Rows may be held back until Finish, so a failure can belong to an
// earlier row. Until DBBulkInsertFree no other statement may run on the
// connection. Table and column names must be plain identifiers.
db_bulk_t DBBulkInsertStart(db_handle_t conn, const char* table,
                            const std::vector<std::string>& columns,
                            char* errorText);
// Adds one row of values (null pointer: NULL) with their byte lengths.
bool DBBulkInsertRow(db_bulk_t bulk, const char* const* values,
                     const size_t* lengths, char* errorText);
bool DBBulkInsertFinish(db_bulk_t bulk, char* errorText);
void DBBulkInsertFree(db_bulk_t bulk);

// Transactions on the connection.
bool DBBegin(db_handle_t conn);
bool DBCommit(db_handle_t conn);
bool DBRollback(db_handle_t conn);
// Returns the database's text for the last failed DBBegin, DBCommit or
// DBRollback on the connection.
const char* DBGetLastError(db_handle_t conn);

// Returns true once a failure has shown the connection lost (the server
// closed it, went away or the link broke). From then on every call on the
// connection fails at once without sending anything, with the text of that
// failure, which DBGetConnectionLostError returns ("" before the loss).
bool DBIsConnectionLost(db_handle_t conn);
const char* DBGetConnectionLostError(db_handle_t conn);

// Returns true the first time it is asked about a lost connection, false
// after that and for a connection that is not lost: the text of each
// connection's loss is shown once, whichever of a command's connections
// it was.
bool DBClaimLossReport(db_handle_t conn);

// Returns why a table made with options (table options or a whole CREATE
// TABLE statement) would exist on the connected server only, although the
// server is a node of a replicating cluster (see
// driver::Connection::UnreplicatedTableReason); empty when it would not.
std::string DBUnreplicatedTableReason(db_handle_t conn, const char* options);

// Returns the most rows one transaction may change on the server; 0 when
// there is no limit.
int64_t DBGetTransactionRowLimit(db_handle_t conn);

// Returns a statement that deletes at most rows rows of table, of those
// that meet condition when it is given (see
// driver::Connection::DeleteSomeRowsStatement); empty where the database
// sets no row limit.
std::string DBDeleteSomeRowsStatement(db_handle_t conn, const char* table,
                                      int64_t rows,
                                      const char* condition = nullptr);

// Returns the path of the file that holds the connected database (see
// driver::Connection::DatabaseFile); empty for a database on a server.
std::string DBGetDatabaseFile(db_handle_t conn);

// Returns true when the failure just met is one the database calls
// temporary, having undone the whole transaction (see
// driver::Connection::FailureIsTemporary); never after a lost connection.
bool DBFailureIsTemporary(db_handle_t conn);

// Returns text as a complete single-quoted SQL literal for the connection.
String DBPrepareString(db_handle_t conn, const char* text);

// Returns a new malloc'ed hash-escaped copy of text: characters that cannot
// stand between single quotes as they are, and "#", become "#" and two hex
// digits; the empty text becomes "#00".
char* EncodeSQLString(const char* text);

// Decodes hash-escaped text in place.
void DecodeSQLString(char* text);

#endif  // SCHEMON_DB_DRIVER_DRIVER_H_
