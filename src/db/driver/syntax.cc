/*
 * Maps syntax codes to stored names and to product names through two tables indexed by code. Both
 * tables must follow the order of the SYNTAX_ codes, 0 to 4.
 */
#include "db/driver/syntax.h"

#include <cstring>

namespace {
const char* const kSyntaxNames[SYNTAX_COUNT] = {"MYSQL", "PGSQL", "MSSQL",
                                                "ORACLE", "SQLITE"};
const char* const kProductNames[SYNTAX_COUNT] = {
    "MySQL/MariaDB", "PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLite"};
}  // namespace

int SyntaxFromName(const char* name) {
  for (int i = 0; i < SYNTAX_COUNT; i++) {
    if (strcmp(name, kSyntaxNames[i]) == 0) return i;
  }
  return -1;
}

const char* SyntaxName(int code) {
  return (code >= 0 && code < SYNTAX_COUNT) ? kSyntaxNames[code] : "";
}

const char* SyntaxProductName(int code) {
  return (code >= 0 && code < SYNTAX_COUNT) ? kProductNames[code] : "";
}

// An out-of-range code never conflicts with anything. For example, (0, -1) is false, (0, 1) is
// true, and (1, 1) is false.
bool SyntaxesConflict(int a, int b) {
  return a >= 0 && a < SYNTAX_COUNT && b >= 0 && b < SYNTAX_COUNT && a != b;
}
