#include "check/check.h"

#include <cstdio>

#include "check/node_repairs.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/console.h"
#include "db/exec.h"
#include "db/lock.h"
#include "db/outcome.h"
#include "db/retry.h"
#include "front/globals.h"

namespace {

struct CheckStage {
  const char* title;  // the stage line's title (a format for components)
  void (*procedure)(const char* title);
};

const CheckStage kCheckStages[] = {
    {"Checking node objects...", VerifyNodeObjects},
    {"Checking %s objects...", VerifyInterfaceObjects},
    {"Checking %s objects...", VerifyNetworkServiceObjects},
    {"Checking cluster objects...", VerifyClusterMembers},
    {"Checking template to node mapping...", VerifyTemplateMappings},
    {"Checking object properties...", VerifyObjectTimestamps},
    {"Checking event processing policy...", VerifyEventPolicy},
    {"Checking collected data...", VerifyCollectedData},
};

// How a run of the stages in one transaction ended.
enum RunOutcome {
  // Completed: nothing found; every error found repaired and committed;
  // errors left in the database.
  kRunClean,
  kRunRepaired,
  kRunErrorsLeft,
  kRunAborted,
  // The database undid the transaction, or refused to begin or commit it,
  // for a reason it calls temporary: nothing of the run took effect, and
  // running it again from the start may succeed.
  kRunUndone,
};

// Prints the counts, then commits or rolls back the check's transaction.
// A run with failed statements never calls the database clean or fully
// repaired: a line of its own says how many failed, and the run has failed
// part-way. What it repaired is still offered for the commit; a run that
// repaired nothing rolls back.
RunOutcome FinishTransaction() {
  if (g_nCheckFailures > 0) {
    NoteRunFailure();
    printf("%d statements failed, the check is incomplete\n", g_nCheckFailures);
  }
  if (g_nIssuesFound == 0) {
    if (g_nCheckFailures > 0) {
      DBRollback(g_hDbConnection);
      return kRunErrorsLeft;
    }
    printf("Database doesn't contain any errors\n");
    DBCommit(g_hDbConnection);
    return kRunClean;
  }
  printf("%d errors was found, %d errors was corrected\n", g_nIssuesFound,
         g_nIssuesRepaired);
  if (g_nIssuesRepaired != g_nIssuesFound) {
    fputs("Database still contain errors\n", stdout);
  } else if (g_nCheckFailures > 0) {
    fputs("Database may still contain errors\n", stdout);
  } else {
    fputs("All errors in database was fixed\n", stdout);
  }
  if (g_nIssuesRepaired <= 0) {
    DBRollback(g_hDbConnection);
    return kRunErrorsLeft;
  }
  printf("Commit changes (Y/N) ");
  if (!AskYesNo()) {
    DropDeferredNodeRepairs();
    printf("Rolling back changes...\n");
    if (DBRollback(g_hDbConnection)) {
      printf("All changes made to database was cancelled\n");
    }
    return kRunErrorsLeft;
  }
  printf("Committing changes...\n");
  if (DBCommit(g_hDbConnection)) {
    if (!RunDeferredNodeRepairs()) return kRunAborted;
    printf("Changes was successfully committed to database\n");
    return g_nIssuesRepaired == g_nIssuesFound ? kRunRepaired : kRunErrorsLeft;
  }
  bool temporary = DBFailureIsTemporary(g_hDbConnection);
  DropDeferredNodeRepairs();
  printf("ERROR: cannot commit changes, the database was not changed\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  // A database that keeps the transaction open after a failed commit must
  // not commit it later.
  DBRollback(g_hDbConnection);
  return temporary ? kRunUndone : kRunAborted;
}

// Refuses every statement of a run once the database has undone its
// transaction: on a database where each statement outside a transaction
// commits by itself, the rest of a repair would otherwise take effect.
bool RunStatementOfLiveRun(const char* query, bool loud) {
  if (RunUndoneByDatabase()) return false;
  return SendQueryDirect(query, loud);
}

// Installs RunStatementOfLiveRun for its lifetime.
class LiveRunGuard {
 public:
  LiveRunGuard() { SetStatementRunner(RunStatementOfLiveRun); }
  ~LiveRunGuard() { SetStatementRunner(nullptr); }
  LiveRunGuard(const LiveRunGuard&) = delete;
  LiveRunGuard& operator=(const LiveRunGuard&) = delete;
};

// Runs the eight stages in one transaction and finishes it, from zeroed
// counters.
RunOutcome RunStages() {
  StartCheckRun();
  DropDeferredNodeRepairs();
  if (!DBBegin(g_hDbConnection)) {
    // Without the transaction every repair would stay at once, whatever
    // the answer to the commit question.
    bool temporary = DBFailureIsTemporary(g_hDbConnection);
    printf("ERROR: cannot start transaction\n");
    PrintDatabaseText(DBGetLastError(g_hDbConnection));
    return temporary ? kRunUndone : kRunAborted;
  }
  LiveRunGuard guard;
  for (const CheckStage& stage : kCheckStages) {
    stage.procedure(stage.title);
    // Nothing more reaches the database, and the server has dropped the
    // transaction with every repair made so far.
    if (ConnectionLost()) return kRunAborted;
    if (RunUndoneByDatabase()) {
      DropDeferredNodeRepairs();
      DBRollback(g_hDbConnection);
      printf(
          "ERROR: the database undid the check's transaction, the "
          "database was not changed\n");
      return kRunUndone;
    }
  }
  return FinishTransaction();
}

}  // namespace

int DoCheck() {
  printf("Checking database:\n");
  if (!CheckSchemaVersion()) {
    printf("Database check %s\n", "aborted");
    return RefusedStatus();
  }
  char status[LOCK_TEXT_SIZE], info[LOCK_TEXT_SIZE];
  if (ReadLockStatus(status, info)) {
    int unlocked = AskAndRemoveLock(status, info);
    if (unlocked != EXIT_DONE) {
      printf("Database check %s\n", "aborted");
      return unlocked;
    }
  }
  // The forced unlock above stays whatever the transaction's fate.
  for (int attempt = 1;; attempt++) {
    unsigned long failures = RunFailureCount();
    RunOutcome outcome = RunStages();
    switch (outcome) {
      case kRunClean:
      case kRunRepaired:
      case kRunErrorsLeft:
        printf("Database check %s\n", "completed");
        return outcome == kRunClean      ? EXIT_DONE
               : outcome == kRunRepaired ? EXIT_REPAIRED
                                         : EXIT_ERRORS_LEFT;
      case kRunAborted:
        printf("Database check %s\n", "aborted");
        return EXIT_FAILED;
      case kRunUndone:
        break;
    }
    // A run again asks its questions again: only under -f, where no
    // answer comes from the administrator, does it run by itself.
    if (!g_bRepairWithoutAsking ||
        !WaitBeforeRetry(attempt, "running the check", "")) {
      printf("The failure is temporary: run the check again\n");
      printf("Database check %s\n", "aborted");
      return EXIT_FAILED;
    }
    // The undone run took no effect; the next one tells the outcome.
    ForgetRunFailuresSince(failures);
  }
}
