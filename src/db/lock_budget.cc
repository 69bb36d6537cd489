/*
 * Derives the lock budget and the per-node batch size from the server's lock-table capacity.
 */
#include "db/lock_budget.h"

#include <cstdint>

#include "db/driver/driver.h"
#include "front/globals.h"

int64_t LockBudget() {
  return DBGetLockTableCapacity(g_hDbConnection) / 2;
}

size_t NodeTablesPerTransaction() {
  int64_t budget = LockBudget();
  if (budget <= 0) return SIZE_MAX;
  // For example, budget 3200 gives (3200 - 256) / 8 = 368 tables, and a budget under 256 gives 1.
  int64_t tables = (budget - kCoreTableLocks) / kLocksPerNodeTable;
  return tables > 1 ? static_cast<size_t>(tables) : 1;
}
