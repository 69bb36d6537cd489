#include "db/driver/sql_text.h"

#include <strings.h>

namespace driver {

const char kPgsqlLockTableQuery[] =
    "SELECT current_setting('max_locks_per_transaction')::bigint * "
    "(current_setting('max_connections')::bigint + "
    "current_setting('max_prepared_transactions')::bigint)";

bool IsSingleSelect(const std::string& sql) {
  size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string::npos ||
      strncasecmp(sql.c_str() + start, "SELECT", 6) != 0) {
    return false;
  }
  char quote = 0;
  for (size_t i = start; i < sql.size(); i++) {
    char c = sql[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      return sql.find_first_not_of(" \t\r\n;", i) == std::string::npos;
    }
  }
  return true;
}

}  // namespace driver
