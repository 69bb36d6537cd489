#include "transfer/clear.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "db/console.h"
#include "db/dialect.h"
#include "db/exec.h"
#include "db/lock.h"
#include "db/lock_budget.h"
#include "db/outcome.h"
#include "db/retry.h"
#include "db/row_budget.h"
#include "front/globals.h"
#include "transfer/core_tables.h"
#include "transfer/ddl_retry.h"
#include "transfer/node_tables.h"

namespace {

// -X passes over a failed statement, but not over a lost connection.
bool GoOnAfterFailure() { return g_bContinueOnError && !ConnectionLost(); }

// Whether the last commit of the clearing failed for a reason the database
// calls temporary.
bool g_commitTemporary = false;

// Begins a transaction of the clearing. Returns false after saying so.
bool BeginClearing() {
  if (DBBegin(g_hDbConnection)) return true;
  printf("ERROR: cannot start transaction\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  return false;
}

// Commits the clearing's transaction so far, setting g_commitTemporary.
// Returns false after saying so.
bool CommitClearing() {
  g_commitTemporary = false;
  if (DBCommit(g_hDbConnection)) return true;
  g_commitTemporary = DBFailureIsTemporary(g_hDbConnection);
  printf("ERROR: cannot commit transaction\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  return false;
}

// Commits the clearing's transaction so far and begins the next one.
// Returns false after saying which failed.
bool CommitAndBeginAgain() { return CommitClearing() && BeginClearing(); }

}  // namespace

bool DropNodeDataTables() {
  db_result_t result = ExecSelect(CurrentDialect().table_list_query);
  if (result == nullptr) return GoOnAfterFailure();
  std::vector<std::string> tables;
  for (int i = 0; i < DBGetNumRows(result); i++) {
    std::string name = DBGetFieldString(result, i, 0);
    if (IsNodeDataTableName(name.c_str())) tables.push_back(name);
  }
  DBFreeResult(result);
  size_t batch = NodeTablesPerTransaction();
  size_t in_transaction = 0;
  for (const std::string& table : tables) {
    if (in_transaction == batch && !CommitAndBeginAgain()) return false;
    if (in_transaction == batch) in_transaction = 0;
    std::string query = "DROP TABLE " + table;
    std::string what = "dropping table " + table;
    if (!ExecDdlWithRetry(query.c_str(), what.c_str()) && !GoOnAfterFailure()) {
      return false;
    }
    in_transaction++;
  }
  return true;
}

namespace {

// Where one transaction may change at most piece rows, deletes rows of
// table in committed pieces until what is left, with the in_transaction
// rows the open transaction has deleted already, fits one transaction;
// the table's DELETE then takes the rest. A clearing stopped half way
// leaves a database that the next import clears again from the start, as
// it does after the committed batches of per-node tables.
bool DeleteInPieces(const char* table, int64_t piece, int64_t* in_transaction) {
  std::string count_query = std::string("SELECT COUNT(*) FROM ") + table;
  db_result_t result = ExecSelect(count_query.c_str());
  if (result == nullptr) return GoOnAfterFailure();
  int64_t left = DBGetNumRows(result) > 0 ? DBGetFieldInt64(result, 0, 0) : 0;
  DBFreeResult(result);
  if (*in_transaction + left <= piece) {
    *in_transaction += left;
    return true;
  }
  if (*in_transaction > 0 && !CommitAndBeginAgain()) return false;
  std::string statement = DeleteSomeRowsStatement(table, piece);
  for (; left > piece; left -= piece) {
    if (!ExecQuery(statement.c_str()) && !GoOnAfterFailure()) return false;
    if (!CommitAndBeginAgain()) return false;
  }
  *in_transaction = left;
  return true;
}

}  // namespace

bool DeleteCoreTableRows() {
  int64_t piece = RowsPerTransaction();
  int64_t in_transaction = 0;
  for (int i = 0; g_apszCoreTables[i] != nullptr; i++) {
    if (piece > 0 &&
        !DeleteInPieces(g_apszCoreTables[i], piece, &in_transaction)) {
      return false;
    }
    char query[256];
    snprintf(query, sizeof query, "DELETE FROM %s", g_apszCoreTables[i]);
    if (!ExecQuery(query) && !GoOnAfterFailure()) return false;
  }
  return true;
}

namespace {

// Whether the last DeleteAndCommit failed for a reason the database calls
// temporary.
bool g_deleteTemporary = false;

// Deletes the core tables' rows in the open transaction and commits it.
// When a statement or a commit of it failed for a temporary reason, sets
// g_deleteTemporary and returns false with no transaction open: the rows
// deleted since the last commit are back, and deleting all rows again from
// the start changes nothing else. Otherwise returns false after reporting
// a failure.
bool DeleteAndCommit() {
  uint64_t temporary_before = TemporaryFailureCount();
  g_commitTemporary = false;
  bool ok = DeleteCoreTableRows() && CommitClearing();
  // Under -X a statement refused for a temporary reason is passed over,
  // and what followed it ran outside the undone transaction.
  g_deleteTemporary =
      !ConnectionLost() &&
      (g_commitTemporary || TemporaryFailureCount() != temporary_before);
  if (ok && !g_deleteTemporary) return true;
  DBRollback(g_hDbConnection);
  return false;
}

}  // namespace

bool ClearValidatedDatabase() {
  printf(
      "\n\nWARNING!!!\nThis operation will clear all configuration and "
      "collected data from database.\nAre you sure (y/N)?");
  fflush(stdout);
  if (!AskYesNo()) return false;
  if (!BeginClearing()) return false;
  if (!DropNodeDataTables()) {
    DBRollback(g_hDbConnection);
    return false;
  }
  for (int attempt = 1;; attempt++) {
    unsigned long failures = RunFailureCount();
    if (DeleteAndCommit()) break;
    if (!g_deleteTemporary ||
        !WaitBeforeRetry(attempt, "deleting the rows of the core tables", "")) {
      return false;
    }
    // The undone try took no effect; the next one tells the outcome.
    ForgetRunFailuresSince(failures);
    if (!BeginClearing()) return false;
  }
  printf("Database successfully cleared\n");
  return true;
}

bool ClearDatabase() {
  return CheckSchemaAndLock() && ClearValidatedDatabase();
}
