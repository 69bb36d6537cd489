// Small readers of statement texts that the backends share: what kind of
// statement a text holds, without parsing it.
#ifndef SCHEMON_DB_DRIVER_SQL_TEXT_H_
#define SCHEMON_DB_DRIVER_SQL_TEXT_H_

#include <string>

namespace driver {

// True when sql is one SELECT statement: it starts with SELECT (after
// blanks) and a ";" outside quotes may only end it.
bool IsSingleSelect(const std::string& sql);

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_SQL_TEXT_H_
