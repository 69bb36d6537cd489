#include "check/check.h"

#include <cstdio>

#include "check/node_repairs.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/console.h"
#include "db/exec.h"
#include "db/lock.h"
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

// Prints the counts, then commits or rolls back the check's transaction.
// A run with failed lookups never calls the database clean or fully
// repaired: a line of its own says how many failed. Returns false when the
// commit failed.
bool FinishTransaction() {
  if (g_nLookupsFailed > 0) {
    printf("%d lookups failed, the database was not checked completely\n",
           g_nLookupsFailed);
  }
  if (g_nIssuesFound == 0) {
    if (g_nLookupsFailed == 0) {
      printf("Database doesn't contain any errors\n");
    }
    DBCommit(g_hDbConnection);
    return true;
  }
  printf("%d errors was found, %d errors was corrected\n", g_nIssuesFound,
         g_nIssuesRepaired);
  if (g_nIssuesRepaired != g_nIssuesFound) {
    fputs("Database still contain errors\n", stdout);
  } else if (g_nLookupsFailed > 0) {
    fputs("Database may still contain errors\n", stdout);
  } else {
    fputs("All errors in database was fixed\n", stdout);
  }
  if (g_nIssuesRepaired <= 0) {
    DBRollback(g_hDbConnection);
    return true;
  }
  printf("Commit changes (Y/N) ");
  if (!AskYesNo()) {
    DropDeferredNodeRepairs();
    printf("Rolling back changes...\n");
    if (DBRollback(g_hDbConnection)) {
      printf("All changes made to database was cancelled\n");
    }
    return true;
  }
  printf("Committing changes...\n");
  if (DBCommit(g_hDbConnection)) {
    if (!RunDeferredNodeRepairs()) return false;
    printf("Changes was successfully committed to database\n");
    return true;
  }
  DropDeferredNodeRepairs();
  printf("ERROR: cannot commit changes, the database was not changed\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  // A database that keeps the transaction open after a failed commit must
  // not commit it later.
  DBRollback(g_hDbConnection);
  return false;
}

}  // namespace

void DoCheck() {
  printf("Checking database:\n");
  if (!CheckSchemaVersion()) {
    printf("Database check %s\n", "aborted");
    return;
  }
  char status[LOCK_TEXT_SIZE], info[LOCK_TEXT_SIZE];
  if (ReadLockStatus(status, info) && !AskAndRemoveLock(status, info)) {
    printf("Database check %s\n", "aborted");
    return;
  }
  // The forced unlock above stays whatever the transaction's fate.
  if (!DBBegin(g_hDbConnection)) {
    // Without the transaction every repair would stay at once, whatever
    // the answer to the commit question.
    printf("ERROR: cannot start transaction\n");
    PrintDatabaseText(DBGetLastError(g_hDbConnection));
    printf("Database check %s\n", "aborted");
    return;
  }
  for (const CheckStage& stage : kCheckStages) {
    stage.procedure(stage.title);
    // Nothing more reaches the database, and the server has dropped the
    // transaction with every repair made so far.
    if (ConnectionLost()) {
      printf("Database check %s\n", "aborted");
      return;
    }
  }
  bool committed = FinishTransaction();
  printf("Database check %s\n", committed ? "completed" : "aborted");
}
