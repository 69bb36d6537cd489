// The rows one transaction of a command may change. A node of a cluster may
// refuse a transaction that changes more rows than its limit, even one sent
// in fragments; a command that inserts or deletes a whole table's rows asks
// here how many rows to change before it commits, and where it may, works
// in committed pieces of that size. Databases without such a limit set no
// budget.
#ifndef SCHEMON_DB_ROW_BUDGET_H_
#define SCHEMON_DB_ROW_BUDGET_H_

#include <cstdint>
#include <string>

// Returns the most rows one transaction of the command should change: 0
// for no limit, else the server's limit less a margin for rows the server
// may count besides the command's own (those of a trigger an administrator
// added), at least 1.
int64_t RowsPerTransaction();

// Returns a statement that deletes at most rows rows of table (of those
// that meet condition, an SQL condition, when it is given), for a database
// that sets a limit (see RowsPerTransaction); empty elsewhere.
std::string DeleteSomeRowsStatement(const char* table, int64_t rows,
                                    const char* condition = nullptr);

#endif  // SCHEMON_DB_ROW_BUDGET_H_
