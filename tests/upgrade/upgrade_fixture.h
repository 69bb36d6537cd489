// The fixture of the upgrade suites: a fresh database per test and backend
// (see support/backend_test.h) with helpers to read what a step left
// behind, to run one step the way the upgrade driver does, and to load the
// version-63 baseline.
#ifndef SCHEMON_TESTS_UPGRADE_UPGRADE_FIXTURE_H_
#define SCHEMON_TESTS_UPGRADE_UPGRADE_FIXTURE_H_

#include <string>
#include <vector>

#include "support/backend_test.h"

// A column whose values an upgrade makes anew each run: the time of the
// object properties move and the new identifiers of users and groups.
struct VolatileColumn {
  const char* table;
  const char* column;
};
extern const VolatileColumn kUpgradeVolatileColumns[3];

// Whether column of table (both in lower case) is one of
// kUpgradeVolatileColumns.
bool IsUpgradeVolatileColumn(const std::string& table,
                             const std::string& column);

class UpgradeTest : public BackendTest {
 protected:
  // The stored schema version: metadata's SchemaVersion when that table
  // exists, else config's DBFormatVersion; -1 when neither is readable.
  int StoredVersion();

  // The column names of table in lower case, in catalog order, in the test
  // database or in db; empty when the table does not exist.
  std::vector<std::string> Columns(const std::string& table,
                                   TestDatabase* db = nullptr);
  // The same with each name followed by " " and its type family: "int",
  // "text" or the catalog's type name.
  std::vector<std::string> TypedColumns(const std::string& table,
                                        TestDatabase* db = nullptr);
  bool HasColumn(const std::string& table, const std::string& column);

  // The base tables of db (the test database when null) in lower case,
  // sorted, the per-node tables included.
  std::vector<std::string> TableNames(TestDatabase* db = nullptr);

  // {var_value, is_visible, need_server_restart} of a config row, or empty.
  std::vector<std::string> ConfigRow(const std::string& name);

  // Runs the step of the step table that starts at version from, in this
  // process (after ConnectInProcess) inside a transaction, committing on
  // success and rolling back on failure, as the driver does. Returns the
  // step's result (0 when the table has no such step); *out gets what it
  // printed when out is set.
  int RunStep(int from, std::string* out = nullptr);

  // The lines "Upgrading from version %d to %d\n" for from..to-1.
  static std::string StepLines(int from, int to);

  // Adds count nodes from id 1000 to a database loaded with the version-14
  // baseline, each with its per-node table of three values; one in ten is
  // marked deleted, and one in forty has no table (deleted nodes' tables
  // may be gone).
  void AddBaseline14Nodes(TestDatabase* db, int count);

  // Fills db (the test database when null) with the version-63 baseline of
  // its syntax.
  void LoadBaseline63(TestDatabase* db = nullptr);
};

#endif  // SCHEMON_TESTS_UPGRADE_UPGRADE_FIXTURE_H_
