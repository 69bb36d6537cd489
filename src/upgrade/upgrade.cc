#include "upgrade/upgrade.h"

#include <cstdio>

#include "db/exec.h"
#include "db/lock.h"
#include "db/outcome.h"
#include "db/progress.h"
#include "db/schema_presence.h"
#include "front/globals.h"
#include "upgrade/step_resume.h"

namespace {

// Reports that the step failed and what is done about it.
void PrintRollingBack() {
  ProgressClear();
  printf("Rolling back last stage due to upgrade errors...\n");
}

// Runs one step in a transaction of its own. A step counts as done only
// when its commit succeeded: a failed commit (PostgreSQL turns the COMMIT of
// an aborted transaction into ROLLBACK; MySQL loses a transaction to a
// deadlock) leaves the schema unchanged, so the run must stop there.
bool RunStepInTransaction(const UpgradeStep& step) {
  if (!DBBegin(g_hDbConnection)) {
    PrintQueryError(DBGetLastError(g_hDbConnection), "BEGIN");
    PrintRollingBack();
    return false;
  }
  if (RunResumableStep(step) == 0) {
    PrintRollingBack();
    DBRollback(g_hDbConnection);
    return false;
  }
  if (!DBCommit(g_hDbConnection)) {
    PrintQueryError(DBGetLastError(g_hDbConnection), "COMMIT");
    PrintRollingBack();
    DBRollback(g_hDbConnection);
    return false;
  }
  return true;
}

}  // namespace

const UpgradeStep* FindUpgradeStep(int version) {
  for (const UpgradeStep* step = g_upgradeSteps; step->fromVersion != 0;
       step++) {
    if (step->fromVersion == version) return step;
  }
  return nullptr;
}

int DoUpgrade() {
  printf("Upgrading database...\n");
  int version;
  // An empty database has no version to upgrade from.
  if (!ReadStoredSchemaVersion(&version)) return RefusedStatus();
  if (version == DB_FORMAT_VERSION) {
    printf("Your database format is up to date\n");
    return EXIT_DONE;
  }
  if (version > DB_FORMAT_VERSION) {
    PrintDatabaseTooNew(version);
    return RefusedStatus();
  }
  char status[LOCK_TEXT_SIZE], info[LOCK_TEXT_SIZE];
  if (LockStatusSetAsStored(status, info)) {
    printf(
        "Database is locked by server %s [%s]\n"
        "Stop that server; if it is no longer running, remove its lock with "
        "the \"unlock\" command.\n",
        status, info);
    return RefusedStatus();
  }
  // No step for the version the database has: nothing is changed.
  bool no_first_step = false;
  const int start = version;
  while (version < DB_FORMAT_VERSION) {
    const UpgradeStep* step = FindUpgradeStep(version);
    if (step == nullptr) {
      printf("Unable to find upgrade procedure for version %d\n", version);
      no_first_step = version == start;
      if (!no_first_step) NoteRunFailure();
      break;
    }
    printf("Upgrading from version %d to %d\n", version, version + 1);
    fflush(stdout);
    // The step's tasks are drawn below its line once it runs long.
    ProgressPhaseBegin(nullptr);
    bool done = RunStepInTransaction(*step);
    ProgressPhaseEnd();
    if (!done) break;
    version++;
  }
  bool succeeded = version == DB_FORMAT_VERSION;
  printf("Database upgrade %s\n", succeeded ? "succeeded" : "failed");
  if (succeeded) return EXIT_DONE;
  return no_first_step ? RefusedStatus() : EXIT_FAILED;
}
