// Small readers of statement texts that the backends share (what kind of
// statement a text holds, without parsing it), and the texts of the
// queries more than one backend sends.
#ifndef SCHEMON_DB_DRIVER_SQL_TEXT_H_
#define SCHEMON_DB_DRIVER_SQL_TEXT_H_

#include <string>

namespace driver {

// True when sql is one SELECT statement: it starts with SELECT (after
// blanks) and a ";" outside quotes may only end it.
bool IsSingleSelect(const std::string& sql);

// The query whose one value is the number of entries in a PostgreSQL
// server's shared lock table: max_locks_per_transaction for each
// connection and prepared transaction the server allows. Directly and
// through ODBC alike.
extern const char kPgsqlLockTableQuery[];

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_SQL_TEXT_H_
