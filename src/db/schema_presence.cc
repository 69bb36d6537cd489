#include "db/schema_presence.h"

#include <cstdio>

#include "db/dialect.h"
#include "db/exec.h"
#include "front/globals.h"

namespace {

// True when the connected schema lists no table. A list that cannot be
// read tells nothing: false.
bool DatabaseHasNoTables() {
  db_result_t result =
      DBSelect(g_hDbConnection, CurrentDialect().table_list_query);
  if (result == nullptr) return false;
  bool none = DBGetNumRows(result) == 0;
  DBFreeResult(result);
  return none;
}

}  // namespace

bool ReadStoredSchemaVersion(int* version) {
  bool stored = DBReadSchemaVersion(g_hDbConnection, version);
  // A version that could not be read for a lost connection is no version.
  if (ReportConnectionLost()) return false;
  if (stored) return true;
  if (DatabaseHasNoTables()) {
    printf(
        "Your database is empty: it has no tables and no schema version.\n"
        "Use \"init\" command to initialize it first.\n");
  } else if (!ReportConnectionLost()) {
    printf(
        "Your database has no schema version: it is not an Orvane server "
        "database, or its initialization did not complete.\n"
        "Use \"init\" command on a new, empty database to initialize it.\n");
  }
  return false;
}
