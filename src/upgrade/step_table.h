// The upgrade step table: one row per schema version from 14 to 97, each
// step raising the stored version by exactly one, in ascending order and
// closed by a terminating entry; and the runner that performs one row.
#ifndef SCHEMON_UPGRADE_STEP_TABLE_H_
#define SCHEMON_UPGRADE_STEP_TABLE_H_

#include "upgrade/step_operations.h"

#define UPGRADE_FIRST_VERSION 14
#define UPGRADE_STEP_COUNT 84

struct UpgradeStep;

// Makes the changes of step inside the transaction the caller began.
// Returns non-zero when they are made and 0 when the step failed
// (reported). The new version is written after it (see PerformUpgradeStep).
using StepProcedure = int(const UpgradeStep& step);

// One version step, from fromVersion to fromVersion + 1.
struct UpgradeStep {
  int fromVersion;
  // RunStepOperations for a step that is only its operations, the step's
  // own MigrateNToM where it needs code; null only in the terminating
  // entry.
  StepProcedure* procedure;
  // The operations of a step without code of its own; null for the others.
  const StepOperations* operations = nullptr;
};

// The 84 steps (14 to 97) in ascending order, then the entry {0, nullptr}.
extern const UpgradeStep g_upgradeSteps[UPGRADE_STEP_COUNT + 1];

// The procedure of a step that is only its operations: performs
// step.operations in order, each guarded. Returns 1, or 0 when one failed
// and -X is not set.
StepProcedure RunStepOperations;

// Performs step inside the transaction the caller began: its procedure,
// then the statement that writes the new version fromVersion + 1, guarded
// like every operation. Returns 1 on success and 0 on failure.
int PerformUpgradeStep(const UpgradeStep& step);

#endif  // SCHEMON_UPGRADE_STEP_TABLE_H_
