#include "transfer/import.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "db/exec.h"
#include "db/lock.h"
#include "db/outcome.h"
#include "db/retry.h"
#include "db/row_budget.h"
#include "front/globals.h"
#include "transfer/clear.h"
#include "transfer/core_tables.h"
#include "transfer/ddl_retry.h"
#include "transfer/export.h"
#include "transfer/import_check.h"
#include "transfer/import_file.h"
#include "transfer/node_command.h"
#include "transfer/progress.h"

namespace {

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// The values of the file's current row, as the database receives them.
class FileRow {
 public:
  explicit FileRow(int columns)
      : pointers_(static_cast<size_t>(columns)),
        lengths_(static_cast<size_t>(columns)),
        numbers_(static_cast<size_t>(columns)) {}

  void Read(sqlite3_stmt* stmt) {
    for (size_t i = 0; i < pointers_.size(); i++) {
      int column = static_cast<int>(i);
      switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
          pointers_[i] = nullptr;
          lengths_[i] = 0;
          break;
        case SQLITE_FLOAT: {
          // SQLite's own text of a real keeps 15 digits; 17 read back
          // as the same number.
          char text[40];
          snprintf(text, sizeof text, "%.17g",
                   sqlite3_column_double(stmt, column));
          numbers_[i] = text;
          pointers_[i] = numbers_[i].c_str();
          lengths_[i] = numbers_[i].size();
          break;
        }
        case SQLITE_BLOB:
          pointers_[i] =
              static_cast<const char*>(sqlite3_column_blob(stmt, column));
          lengths_[i] = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
          if (pointers_[i] == nullptr) pointers_[i] = "";
          break;
        default:
          pointers_[i] =
              reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
          lengths_[i] = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
          if (pointers_[i] == nullptr) pointers_[i] = "";
          break;
      }
    }
  }

  const char* const* values() const { return pointers_.data(); }
  const size_t* lengths() const { return lengths_.data(); }

  // Appends the values as literals of the database, NULL for a null.
  // Returns the index of the first value holding a NUL byte, which the
  // text of a statement cannot carry (it would end the value there), or -1.
  int AppendLiterals(std::string* sql) const {
    for (size_t i = 0; i < pointers_.size(); i++) {
      if (i > 0) *sql += ',';
      if (pointers_[i] == nullptr) {
        *sql += "NULL";
      } else if (memchr(pointers_[i], 0, lengths_[i]) != nullptr) {
        return static_cast<int>(i);
      } else {
        std::string value(pointers_[i], lengths_[i]);
        *sql += DBPrepareString(g_hDbConnection, value.c_str()).str();
      }
    }
    return -1;
  }

 private:
  std::vector<const char*> pointers_;
  std::vector<size_t> lengths_;
  std::vector<std::string> numbers_;
};

// Runs one INSERT as ExecQuery does, clearing the progress line before a
// failure is reported.
bool RunInsert(const std::string& sql) {
  if (g_bShowQueries) return ExecQuery(sql.c_str());
  char error[DBERR_BUFFER_SIZE] = "";
  if (DBQueryEx(g_hDbConnection, sql.c_str(), error)) return true;
  ProgressClear();
  PrintQueryError(error, sql.c_str());
  return false;
}

enum CopyOutcome { kCopyDone, kCopyFailed, kCopyBulkFailed };

void PrintFileQueryFailed(const char* select, const char* error) {
  NoteRunFailure();
  ProgressClear();
  printf("ERROR: SQL query \"%s\" on import file failed (%s)\n", select, error);
}

// Stores the one value of a count query in *count.
int StoreCount(void* count, int, char** values, char**) {
  *static_cast<long*>(count) = values[0] != nullptr ? atol(values[0]) : 0;
  return 0;
}

// The file's rows of one table, read in the file's order by one select
// that can be started again at any row.
class FileTable {
 public:
  FileTable(sqlite3* file, const char* table) : file_(file), table_(table) {
    snprintf(select_, sizeof select_, "SELECT * FROM %s", table);
  }

  // Places the select before row first (0 for the first row), preparing it
  // again and stepping over the rows before first unless it is there
  // already. Returns false after reporting a failure.
  bool Seek(int64_t first) {
    if (stmt_ != nullptr && position_ == first) return true;
    sqlite3_stmt* raw = nullptr;
    position_ = -1;
    stmt_.reset();
    if (sqlite3_prepare_v2(file_, select_, -1, &raw, nullptr) != SQLITE_OK) {
      PrintFileQueryFailed(select_, sqlite3_errmsg(file_));
      sqlite3_finalize(raw);
      return false;
    }
    stmt_.reset(raw);
    columns_.clear();
    if (!ReadFileColumns(stmt_.get(), table_, &columns_)) {
      stmt_.reset();
      return false;
    }
    for (int64_t i = 0; i < first; i++) {
      if (sqlite3_step(stmt_.get()) != SQLITE_ROW) {
        PrintFileQueryFailed(select_, sqlite3_errmsg(file_));
        stmt_.reset();
        return false;
      }
    }
    position_ = first;
    return true;
  }

  // Counts rows stepped past; a failed copy leaves the place unknown.
  void Advanced(int64_t rows, bool ok) {
    position_ = ok ? position_ + rows : -1;
  }

  // Returns the number of rows of the table, or -1 after reporting a
  // failure.
  int64_t CountRows() const {
    std::string count = std::string("SELECT COUNT(*) FROM ") + table_;
    long rows = -1;
    char* message = nullptr;
    if (sqlite3_exec(file_, count.c_str(), StoreCount, &rows, &message) !=
        SQLITE_OK) {
      PrintFileQueryFailed(
          count.c_str(), message != nullptr ? message : sqlite3_errmsg(file_));
      sqlite3_free(message);
      return -1;
    }
    return rows;
  }

  sqlite3* file() const { return file_; }
  const char* table() const { return table_; }
  const char* select() const { return select_; }
  sqlite3_stmt* stmt() const { return stmt_.get(); }
  const std::vector<std::string>& columns() const { return columns_; }

 private:
  sqlite3* file_;
  const char* table_;
  char select_[256];
  std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt_;
  std::vector<std::string> columns_;
  int64_t position_ = -1;
};

// Frees a bulk insert that was started; a finished one too.
struct BulkFree {
  void operator()(db_bulk_t bulk) const { DBBulkInsertFree(bulk); }
};
using BulkHandle =
    std::unique_ptr<std::remove_pointer<db_bulk_t>::type, BulkFree>;

// Returns "INSERT INTO table (c1,c2,...) VALUES (", the text each row's
// statement starts with.
std::string InsertPrefix(const char* table,
                         const std::vector<std::string>& columns) {
  std::string prefix = std::string("INSERT INTO ") + table + " (";
  for (size_t i = 0; i < columns.size(); i++) {
    prefix += (i > 0 ? "," : "") + columns[i];
  }
  return prefix + ") VALUES (";
}

// Inserts row with one INSERT statement through the execution layer.
// Returns false after reporting why (a NUL byte no statement can carry, or
// the statement's failure).
bool InsertRowByStatement(const FileRow& row, const std::string& prefix,
                          const FileTable& rows) {
  std::string sql = prefix;
  int nul = row.AppendLiterals(&sql);
  if (nul >= 0) {
    ProgressClear();
    printf(
        "ERROR: value of column %s in table %s holds a NUL byte, which "
        "an SQL statement cannot carry\n",
        rows.columns()[static_cast<size_t>(nul)].c_str(), rows.table());
    PrintFileQueryFailed(rows.select(), "query aborted");
    return false;
  }
  sql += ")";
  if (!RunInsert(sql)) {
    PrintFileQueryFailed(rows.select(), "query aborted");
    return false;
  }
  return true;
}

// Copies the next rows of the file's table into the database, all that are
// left or at most limit when limit is not 0: through the bulk path when
// bulk is set and the backend has one, else one INSERT per row through the
// execution layer (echoed under -t, each failure reported with its
// statement). On kCopyBulkFailed nothing has been printed yet.
CopyOutcome CopyRows(FileTable* rows, int64_t limit, bool bulk_wanted,
                     std::string* bulk_error) {
  sqlite3_stmt* stmt = rows->stmt();
  FileRow row(static_cast<int>(rows->columns().size()));
  char error[DBERR_BUFFER_SIZE] = "";
  BulkHandle bulk;
  if (bulk_wanted) {
    bulk.reset(DBBulkInsertStart(g_hDbConnection, rows->table(),
                                 rows->columns(), error));
    if (bulk == nullptr && error[0] != 0) {
      *bulk_error = error;
      return kCopyBulkFailed;
    }
  }
  const std::string prefix = InsertPrefix(rows->table(), rows->columns());
  CopyOutcome outcome = kCopyDone;
  int64_t copied = 0;
  int rc = SQLITE_DONE;
  while ((limit == 0 || copied < limit) &&
         (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    copied++;
    row.Read(stmt);
    if (bulk != nullptr) {
      if (!DBBulkInsertRow(bulk.get(), row.values(), row.lengths(), error)) {
        *bulk_error = error;
        outcome = kCopyBulkFailed;
        break;
      }
    } else if (!InsertRowByStatement(row, prefix, *rows)) {
      outcome = kCopyFailed;
      break;
    }
    ProgressRow();
  }
  if (outcome == kCopyDone && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    bulk.reset();
    PrintFileQueryFailed(rows->select(), sqlite3_errmsg(rows->file()));
    rows->Advanced(copied, false);
    return kCopyFailed;
  }
  if (bulk != nullptr && outcome == kCopyDone &&
      !DBBulkInsertFinish(bulk.get(), error)) {
    *bulk_error = error;
    outcome = kCopyBulkFailed;
  }
  bulk.reset();
  rows->Advanced(copied, outcome == kCopyDone);
  return outcome;
}

// Copies the rows of the table from row first on, at most limit of them
// (all when limit is 0); see CopyRows.
CopyOutcome CopyTable(FileTable* rows, int64_t first, int64_t limit,
                      bool bulk_wanted, std::string* bulk_error) {
  if (!rows->Seek(first)) return kCopyFailed;
  return CopyRows(rows, limit, bulk_wanted, bulk_error);
}

// Checks the file and the database, clears the database and loads it.
// Returns the exit status: EXIT_REFUSED when a check or the clearing
// question refused the import before any change, EXIT_FAILED when the
// clearing or a load failed.
int ImportAll(sqlite3* file, const char* path) {
  int version = 0;
  if (!ReadImportFileVersion(file, path, &version) ||
      !CheckImportFileFinished(file, path)) {
    return EXIT_REFUSED;
  }
  if (version != DB_FORMAT_VERSION) {
    printf(
        "ERROR: Import file was created for database format version %d, "
        "but this tool was compiled for database format version %d\n",
        version, DB_FORMAT_VERSION);
    return EXIT_REFUSED;
  }
  // Everything that can be known without writing is checked before the
  // clearing, so that a file that cannot load whole leaves the database as
  // it was.
  NodeTableFormats formats;
  if (!CheckSchemaAndLock() || !ReadNodeTableFormats(&formats) ||
      !CheckNodeTablesReplicated(formats) || !CheckImportFile(file, formats)) {
    return RefusedStatus();
  }
  // The clearing notes every failure of its own; without one, it stopped
  // at its question.
  unsigned long failures = RunFailureCount();
  if (!ClearValidatedDatabase()) {
    return RunFailureCount() != failures ? EXIT_FAILED : RefusedStatus();
  }
  for (int i = 0; g_apszCoreTables[i] != nullptr; i++) {
    if (!ImportTable(file, g_apszCoreTables[i])) return EXIT_FAILED;
  }
  return ImportNodeDataTables(file, formats) ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace

namespace {

bool BeginTableTransaction() {
  if (DBBegin(g_hDbConnection)) return true;
  printf("ERROR: unable to start transaction in target database\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  return false;
}

// Loads the rows of the table from row first on, at most limit of them
// (all when limit is 0), in one transaction. On a failure that the database
// called temporary, *error is its text and *temporary is set, and the
// transaction has been rolled back.
bool LoadRows(FileTable* rows, int64_t first, int64_t limit, bool* temporary,
              std::string* error) {
  const char* table = rows->table();
  if (!BeginTableTransaction()) {
    *temporary = DBFailureIsTemporary(g_hDbConnection);
    *error = DBGetLastError(g_hDbConnection);
    return false;
  }
  std::string bulk_error;
  CopyOutcome outcome =
      CopyTable(rows, first, limit, !g_bShowQueries, &bulk_error);
  if (outcome == kCopyBulkFailed && DBFailureIsTemporary(g_hDbConnection)) {
    *temporary = true;
    *error = bulk_error;
    DBRollback(g_hDbConnection);
    return false;
  }
  if (outcome == kCopyBulkFailed && ConnectionLost()) {
    // Nothing reaches the database any more, so the copy cannot be tried
    // again row by row: the fast path's failure is all there is to say.
    ProgressClear();
    printf("ERROR: unable to copy table %s into target database\n", table);
    PrintDatabaseText(bulk_error.c_str());
    return false;
  }
  if (outcome == kCopyBulkFailed) {
    // The fast path cannot say which row failed: copy the rows again one
    // by one, so that the failing row is reported with its statement.
    DBRollback(g_hDbConnection);
    if (!BeginTableTransaction()) return false;
    outcome = CopyTable(rows, first, limit, false, &bulk_error);
  }
  if (outcome != kCopyDone) {
    *temporary = DBFailureIsTemporary(g_hDbConnection);
    DBRollback(g_hDbConnection);
    return false;
  }
  if (!DBCommit(g_hDbConnection)) {
    *temporary = DBFailureIsTemporary(g_hDbConnection);
    *error = DBGetLastError(g_hDbConnection);
    if (*temporary) return false;
    ProgressClear();
    printf("ERROR: unable to commit transaction in target database\n");
    PrintDatabaseText(DBGetLastError(g_hDbConnection));
    return false;
  }
  return true;
}

// Runs LoadRows again after each failure that the database called
// temporary, within the bounds of WaitBeforeRetry.
bool LoadRowsWithRetry(FileTable* rows, int64_t first, int64_t limit) {
  std::string what = std::string("loading table ") + rows->table();
  for (int attempt = 1;; attempt++) {
    bool temporary = false;
    std::string error;
    unsigned long failures = RunFailureCount();
    if (LoadRows(rows, first, limit, &temporary, &error)) return true;
    ProgressClear();
    if (!temporary || !WaitBeforeRetry(attempt, what.c_str(), error.c_str())) {
      if (temporary) {
        printf("ERROR: unable to load table %s into target database\n",
               rows->table());
        PrintDatabaseText(error.c_str());
      }
      return false;
    }
    // The undone try took no effect; the next one tells the outcome.
    ForgetRunFailuresSince(failures);
  }
}

}  // namespace

// A table's transaction that the database undid for a temporary reason (a
// cluster forming a new view after losing a node) runs again from its
// start; nothing of it took effect.
//
// Where the database lets one transaction change only so many rows (a
// cluster node's limit on a write-set's rows, which holds even for a
// transaction sent in fragments), a table with more rows than that is
// loaded in pieces, each committed on its own. This loses nothing the
// single transaction would keep: the clearing was committed before any
// table is loaded, so the database is not the one before the import
// whatever happens to a table, and an import that fails or is killed half
// way is run again from the start, whose clearing removes the pieces
// already loaded. A piece undone for a temporary reason runs again alone.
bool ImportTable(sqlite3* file, const char* table) {
  printf("Importing table %s\n", table);
  FileTable rows(file, table);
  int64_t piece = RowsPerTransaction();
  int64_t total = 0;
  if (piece > 0) {
    total = rows.CountRows();
    if (total < 0) return false;
    if (total <= piece) piece = 0;
  }
  ProgressStart();
  for (int64_t first = 0;; first += piece) {
    if (!LoadRowsWithRetry(&rows, first, piece)) return false;
    if (piece == 0 || first + piece >= total) break;
  }
  ProgressClear();
  return true;
}

bool ImportNodeDataTables(sqlite3* file, const NodeTableFormats& formats) {
  db_result_t nodes = ExecSelect("SELECT id FROM nodes");
  if (nodes == nullptr) return false;
  bool ok = true;
  int rows = DBGetNumRows(nodes);
  for (int i = 0; ok && i < rows; i++) {
    long id = static_cast<int32_t>(DBGetFieldULong(nodes, i, 0));
    char table[64];
    snprintf(table, sizeof table, "idata_%ld", id);
    std::string what = std::string("creating table ") + table;
    std::string statement;
    if (!FormatNodeCommand("IDataTableCreationCommand", formats.create.c_str(),
                           id, 1, &statement) ||
        !ExecDdlWithRetry(statement.c_str(), what.c_str())) {
      ok = false;
      break;
    }
    what = std::string("creating the indexes of table ") + table;
    for (size_t k = 0; ok && k < formats.indexes.size(); k++) {
      ok = FormatNodeCommand(IndexCommandName(k).c_str(),
                             formats.indexes[k].c_str(), id, 2, &statement) &&
           ExecDdlWithRetry(statement.c_str(), what.c_str());
    }
    if (!ok) break;
    ok = ImportTable(file, table);
  }
  DBFreeResult(nodes);
  return ok;
}

int DoImport(const char* file) {
  sqlite3* db = OpenImportFile(file);
  if (db == nullptr) {
    printf("Database import failed.\n");
    return EXIT_REFUSED;
  }
  int status = ImportAll(db, file);
  sqlite3_close(db);
  printf(status == EXIT_DONE ? "Database import complete.\n"
                             : "Database import failed.\n");
  return status;
}
