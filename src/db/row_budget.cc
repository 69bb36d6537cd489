/*
 * Turns the server's transaction row limit into a row budget, and builds the driver's limited
 * DELETE.
 */
#include "db/row_budget.h"

#include <algorithm>

#include "db/driver/driver.h"
#include "front/globals.h"

int64_t RowsPerTransaction() {
  int64_t limit = DBGetTransactionRowLimit(g_hDbConnection);
  if (limit <= 0) return 0;
  // A tenth of the limit is kept back, at least 1 row: a limit of 10000 gives 9000, and a limit of
  // 5 gives 4.
  int64_t margin = std::max<int64_t>(1, limit / 10);
  return std::max<int64_t>(1, limit - margin);
}

std::string DeleteSomeRowsStatement(const char* table, int64_t rows,
                                    const char* condition) {
  return DBDeleteSomeRowsStatement(g_hDbConnection, table, rows, condition);
}
