// The upgrade step table: one row per schema version from 14 to 97, each
// step raising the stored version by exactly one, in ascending order and
// closed by a terminating entry; and the runner that performs one row.
#ifndef SCHEMON_UPGRADE_STEP_TABLE_H_
#define SCHEMON_UPGRADE_STEP_TABLE_H_

#include "upgrade/step_operations.h"

#define UPGRADE_FIRST_VERSION 14
#define UPGRADE_STEP_COUNT 84

// The procedure of a step that needs code: makes the step's changes inside
// the transaction the caller began. Returns non-zero when they are made and
// 0 when the step failed (reported). The new version is written after it
// (see PerformUpgradeStep).
using StepProcedure = int();

// One version step, from fromVersion to fromVersion + 1: a list of
// operations, or a procedure of its own where the step needs code.
struct UpgradeStep {
  int fromVersion;
  // The operations of a step that is only operations; null for the others.
  const StepOperations* operations;
  // The step's own MigrateNToM where it needs code; null for the others.
  StepProcedure* procedure = nullptr;
};

// The 84 steps (14 to 97) in ascending order, then the entry whose
// fromVersion is 0.
extern const UpgradeStep g_upgradeSteps[UPGRADE_STEP_COUNT + 1];

// Performs step inside the transaction the caller began: its operations
// in order, each guarded (a failed one ends the step unless -X is set), or
// its procedure; then the statement that writes the new version fromVersion +
// 1, guarded like every operation. Returns 1 on success and 0 on failure.
int PerformUpgradeStep(const UpgradeStep& step);

#endif  // SCHEMON_UPGRADE_STEP_TABLE_H_
