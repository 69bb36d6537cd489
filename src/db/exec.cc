/*
 * Sends statements and selects over g_hDbConnection, echoing them when g_bShowQueries is set and
 * printing each failure. It keeps run-wide counts of failed selects, failed loud statements and
 * temporary failures. Statements pass through an optional installed runner first, while
 * SendQueryDirect goes straight to the database. Once the connection is lost, DBClaimLossReport
 * lets its text be printed only once.
 */
#include "db/exec.h"

#include <cstdio>

#include "db/console.h"
#include "db/outcome.h"
#include "db/progress.h"
#include "front/globals.h"

void EchoQuery(const char* query) {
  ProgressClear();
  SetConsoleColor(CONSOLE_WHITE);
  printf(">>> ");
  SetConsoleColor(CONSOLE_GREEN);
  printf("%s\n", query);
  SetConsoleColor(CONSOLE_NORMAL);
}

namespace {

StatementRunner g_runner = nullptr;

uint64_t g_failedSelects = 0;
uint64_t g_failedStatements = 0;
uint64_t g_temporaryFailures = 0;

// Asked right after a failure, while the database still holds its code.
void CountIfTemporary() {
  if (DBFailureIsTemporary(g_hDbConnection)) g_temporaryFailures++;
}

// Returns false when the text to be printed is that of the lost connection
// and was printed before; marks it printed otherwise.
bool FirstReportOfLoss() {
  return !ConnectionLost() || DBClaimLossReport(g_hDbConnection);
}

}  // namespace

// NoteRunFailure runs before the duplicate-loss check, so the run is marked as failed even when
// nothing is printed.
void PrintQueryError(const char* error_text, const char* query) {
  NoteRunFailure();
  if (!FirstReportOfLoss()) return;
  ProgressClear();
  printf("SQL query failed (%s):\n", error_text);
  SetConsoleColor(CONSOLE_YELLOW);
  printf("%s\n", query);
  SetConsoleColor(CONSOLE_NORMAL);
}

void PrintDatabaseText(const char* text) {
  NoteRunFailure();
  if (!FirstReportOfLoss()) return;
  ProgressClear();
  printf("%s\n", text);
}

bool ConnectionLost() { return DBIsConnectionLost(g_hDbConnection); }

// Returns true whenever the connection is lost, whether or not this call printed anything. Each
// such call notes a run failure again.
bool ReportConnectionLost() {
  if (!ConnectionLost()) return false;
  NoteRunFailure();
  if (DBClaimLossReport(g_hDbConnection)) {
    ProgressClear();
    printf("ERROR: connection to the database lost\n");
    printf("%s\n", DBGetConnectionLostError(g_hDbConnection));
  }
  return true;
}

void SetStatementRunner(StatementRunner runner) { g_runner = runner; }

// On a lost connection, only a loud call counts the statement as failed and reports the loss. A
// silent call just returns false.
bool SendQueryDirect(const char* query, bool loud) {
  if (ConnectionLost()) {
    if (loud) {
      g_failedStatements++;
      ReportConnectionLost();
    }
    return false;
  }
  if (loud && g_bShowQueries) EchoQuery(query);
  char error_text[DBERR_BUFFER_SIZE] = "";
  bool success = DBQueryEx(g_hDbConnection, query, error_text);
  // A temporary failure is counted for silent calls too. The check comes before PrintQueryError,
  // while the database still holds the failure's code.
  if (!success) CountIfTemporary();
  if (!success && loud) {
    g_failedStatements++;
    PrintQueryError(error_text, query);
  }
  return success;
}

bool ExecQuerySilentUnless(const char* query, bool loud) {
  // With a runner installed, this path itself neither echoes nor counts anything; that is left to
  // the runner.
  if (g_runner != nullptr) return g_runner(query, loud);
  return SendQueryDirect(query, loud);
}

bool ExecQuery(const char* query) {
  // The empty-text shortcut exists only here, so ExecQuerySilentUnless still sends an empty text.
  if (*query == 0) return true;
  return ExecQuerySilentUnless(query, true);
}

uint64_t FailedSelectCount() { return g_failedSelects; }

uint64_t FailedStatementCount() { return g_failedStatements; }

uint64_t TemporaryFailureCount() { return g_temporaryFailures; }

// Unlike a silent statement, a select refused on a lost connection prints the loss report, if it
// is the first one, and counts as a failed select.
db_result_t ExecSelect(const char* query) {
  if (ReportConnectionLost()) {
    g_failedSelects++;
    return nullptr;
  }
  if (g_bShowQueries) EchoQuery(query);
  char error_text[DBERR_BUFFER_SIZE] = "";
  db_result_t result = DBSelectEx(g_hDbConnection, query, error_text);
  if (result == nullptr) {
    g_failedSelects++;
    CountIfTemporary();
    PrintQueryError(error_text, query);
  }
  return result;
}

// Follows the same steps as ExecSelect, but through DBAsyncSelectEx, so rows are read one at a
// time instead of buffered.
db_async_result_t ExecSelectUnbuffered(const char* query) {
  if (ReportConnectionLost()) {
    g_failedSelects++;
    return nullptr;
  }
  if (g_bShowQueries) EchoQuery(query);
  char error_text[DBERR_BUFFER_SIZE] = "";
  db_async_result_t result =
      DBAsyncSelectEx(g_hDbConnection, query, error_text);
  if (result == nullptr) {
    g_failedSelects++;
    CountIfTemporary();
    PrintQueryError(error_text, query);
  }
  return result;
}
