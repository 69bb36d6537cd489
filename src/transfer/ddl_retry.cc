/*
 * Sends a statement, and after a temporary failure waits, looks whether the database already shows
 * its effect, and resends only if not.
 */
#include "transfer/ddl_retry.h"

#include "db/exec.h"
#include "db/retry.h"
#include "front/globals.h"
#include "upgrade/ddl_lookup.h"
#include "upgrade/ddl_statement.h"

bool ExecDdlWithRetry(const char* statement, const char* what) {
  // An empty statement counts as done without being sent.
  if (*statement == 0) return true;
  DdlStatement ddl = ParseDdl(statement);
  // Only a recognized DDL kind can be looked up, so any other statement is never retried.
  bool lookable = ddl.kind != DdlStatement::kNotDdl &&
                  ddl.kind != DdlStatement::kOther;
  for (int attempt = 1;; attempt++) {
    if (g_bShowQueries) EchoQuery(statement);
    char error[DBERR_BUFFER_SIZE] = "";
    if (DBQueryEx(g_hDbConnection, statement, error)) return true;
    if (!lookable || !DBFailureIsTemporary(g_hDbConnection) ||
        !WaitBeforeRetry(attempt, what, error)) {
      PrintQueryError(error, statement);
      return false;
    }
    // A lookup that fails leaves the statement to be sent again; its own
    // failure then tells.
    if (LookAtDdl(ddl).state == DdlLook::kDone) return true;
  }
}
