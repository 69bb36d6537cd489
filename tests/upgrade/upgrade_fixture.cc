/*
 * Helpers for the upgrade suites that read a database's state back through per-syntax catalog
 * queries, normalized to lower case and type families so that SQLite, PostgreSQL and MySQL results
 * compare equal. RunStep runs one step through the same resumable entry as the driver, inside its
 * own transaction on the in-process connection. The baseline loaders fill a database with the
 * version-63 script of its dialect or with generated version-14 nodes.
 */
#include "upgrade/upgrade_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "db/driver/syntax.h"
#include "front/globals.h"
#include "upgrade/step_resume.h"
#include "upgrade/step_table.h"
#include "upgrade/upgrade.h"

const VolatileColumn kUpgradeVolatileColumns[3] = {
    {"object_properties", "last_modified"},
    {"users", "guid"},
    {"user_groups", "guid"},
};

bool IsUpgradeVolatileColumn(const std::string& table,
                             const std::string& column) {
  // Exact, case-sensitive match, so callers must pass lower-case names.
  for (const VolatileColumn& v : kUpgradeVolatileColumns) {
    if (table == v.table && column == v.column) return true;
  }
  return false;
}

int UpgradeTest::StoredVersion() {
  // As the tool reads it: an empty metadata (a step 86 to 87 interrupted on
  // MySQL, whose CREATE TABLE committed on its own) still leaves config's.
  std::string value =
      db_->TableExists("metadata")
          ? db_->Scalar(
                "SELECT var_value FROM metadata WHERE var_name='SchemaVersion'")
          : "<none>";
  if (value == "<none>") {
    value = db_->Scalar(
        "SELECT var_value FROM config WHERE var_name='DBFormatVersion'");
  }
  // An empty or non-numeric value gives -1, while stoi reads only the leading digits, so "98x"
  // gives 98.
  if (value.empty() || !isdigit(static_cast<unsigned char>(value[0]))) {
    return -1;
  }
  return std::stoi(value);
}

namespace {

// "int" for the integer types, "text" for the character types.
std::string TypeFamily(std::string type) {
  // "int" is tested before "char", so "INTEGER", "bigint" and "NUMBER(10)" map to "int" and
  // "varchar(255)" maps to "text"; an unmatched type such as "REAL" comes back lower-cased.
  std::transform(type.begin(), type.end(), type.begin(), ::tolower);
  if (type.find("int") != std::string::npos ||
      type.find("number") != std::string::npos) {
    return "int";
  }
  if (type.find("char") != std::string::npos ||
      type.find("text") != std::string::npos ||
      type.find("clob") != std::string::npos) {
    return "text";
  }
  return type;
}

}  // namespace

std::vector<std::string> UpgradeTest::TypedColumns(const std::string& table,
                                                   TestDatabase* db) {
  if (db == nullptr) db = db_.get();
  std::string sql;
  // Anything other than SQLite or PostgreSQL uses the MySQL catalog, scoped to the current
  // DATABASE().
  switch (syntax()) {
    case SYNTAX_SQLITE:
      sql = "SELECT name,type FROM pragma_table_info('" + table + "')";
      break;
    case SYNTAX_POSTGRESQL:
      sql =
          "SELECT column_name,data_type FROM information_schema.columns WHERE "
          "table_schema=current_schema() AND table_name='" +
          table + "' ORDER BY ordinal_position";
      break;
    default:
      sql =
          "SELECT column_name,data_type FROM information_schema.columns WHERE "
          "table_schema=DATABASE() AND table_name='" +
          table + "' ORDER BY ordinal_position";
      break;
  }
  std::vector<std::string> names;
  for (const auto& row : db->Rows(sql)) {
    std::string name = row[0];
    // Names are lower-cased because backends report them in different cases.
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    names.push_back(name + " " + TypeFamily(row[1]));
  }
  return names;
}

std::vector<std::string> UpgradeTest::Columns(const std::string& table,
                                              TestDatabase* db) {
  std::vector<std::string> names = TypedColumns(table, db);
  // Cuts each entry at its first space, so "var_name text" becomes "var_name".
  for (std::string& name : names) name = name.substr(0, name.find(' '));
  return names;
}

std::vector<std::string> UpgradeTest::TableNames(TestDatabase* db) {
  if (db == nullptr) db = db_.get();
  std::string sql;
  switch (syntax()) {
    case SYNTAX_SQLITE:
      // '#' is the LIKE escape here because '_' would otherwise match any character; SQLite's own
      // tables are left out.
      sql =
          "SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
          "LIKE 'sqlite#_%' ESCAPE '#'";
      break;
    case SYNTAX_POSTGRESQL:
      sql =
          "SELECT table_name FROM information_schema.tables WHERE "
          "table_schema=current_schema() AND table_type='BASE TABLE'";
      break;
    default:
      // The run guard's table on a Galera cluster is the tool's own, not
      // part of the schema, and its rows differ from run to run.
      sql =
          "SELECT table_name FROM information_schema.tables WHERE "
          "table_schema=DATABASE() AND table_type='BASE TABLE' AND "
          "table_name<>'schemon_run_guard'";
      break;
  }
  std::vector<std::string> names;
  for (const auto& row : db->Rows(sql)) {
    std::string name = row[0];
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    names.push_back(name);
  }
  // Sorted because catalog order differs between backends.
  std::sort(names.begin(), names.end());
  return names;
}

bool UpgradeTest::HasColumn(const std::string& table,
                            const std::string& column) {
  std::vector<std::string> names = Columns(table);
  return std::find(names.begin(), names.end(), column) != names.end();
}

std::vector<std::string> UpgradeTest::ConfigRow(const std::string& name) {
  auto rows = db_->Rows(
      "SELECT var_value,is_visible,need_server_restart FROM config WHERE "
      "var_name='" +
      name + "'");
  // Only the first matching row is returned; an empty vector means there is no such row.
  return rows.empty() ? std::vector<std::string>() : rows[0];
}

int UpgradeTest::RunStep(int from, std::string* out) {
  const UpgradeStep* step = FindUpgradeStep(from);
  EXPECT_NE(step, nullptr) << from;
  if (step == nullptr) return 0;
  // Capture starts before the transaction so that everything the step prints is collected.
  if (out != nullptr) ::testing::internal::CaptureStdout();
  DBBegin(g_hDbConnection);
  int result = RunResumableStep(*step);
  // A nonzero result means success; a missing step also returns 0, which looks the same as a
  // failed step.
  if (result != 0) {
    EXPECT_TRUE(DBCommit(g_hDbConnection)) << DBGetLastError(g_hDbConnection);
  } else {
    DBRollback(g_hDbConnection);
  }
  // Flushes buffered printf output before the capture is read back.
  fflush(stdout);
  if (out != nullptr) *out = ::testing::internal::GetCapturedStdout();
  return result;
}

std::string UpgradeTest::StepLines(int from, int to) {
  std::string lines;
  for (int v = from; v < to; v++) {
    lines += "Upgrading from version " + std::to_string(v) + " to " +
             std::to_string(v + 1) + "\n";
  }
  return lines;
}

void UpgradeTest::LoadBaseline63(TestDatabase* db) {
  if (db == nullptr) db = db_.get();
  const char* dialect = syntax() == SYNTAX_SQLITE       ? "sqlite"
                        : syntax() == SYNTAX_POSTGRESQL ? "pgsql"
                                                        : "mysql";
  std::string path = std::string(SCHEMON_SOURCE_DIR) +
                     "/tests/upgrade/baseline63/baseline63_" + dialect + ".sql";
  std::ifstream file(path, std::ios::binary);
  // On failure ASSERT_TRUE returns from this function, and the caller keeps running with an empty
  // database.
  ASSERT_TRUE(file.good()) << path;
  std::stringstream text;
  text << file.rdbuf();
  db->Exec(text.str());
}

void UpgradeTest::AddBaseline14Nodes(TestDatabase* db, int count) {
  std::string rows;
  for (int i = 0; i < count; i++) {
    std::string id = std::to_string(1000 + i);
    rows +=
        "INSERT INTO nodes (id,name,status,is_deleted,primary_ip,is_snmp,"
        "is_agent,is_bridge,is_router,snmp_version,community,auth_method,"
        "secret,agent_port,status_poll_type,snmp_oid,is_local_mgmt,"
        "discovery_flags,inherit_access_rights,image_id,description) "
        "VALUES (" +
        id + ",'node-" + std::to_string(i) + "',0," +
        (i % 10 == 9 ? "1" : "0") + ",'10.1." + std::to_string(i / 250) + "." +
        std::to_string(i % 250) + "'," + std::to_string(i % 2) + "," +
        std::to_string(i / 2 % 2) +
        ",0,0,1,'public',0,'',4700,0,'',0,0,1,0,'#00');\n";
    // Every fortieth node has no per-node table, for example i=39, which is also marked deleted
    // because 39%10==9. Each table gets two rows at timestamp i and one at i+1.
    if (i % 40 != 39) {
      std::string table = "idata_" + id;
      std::string t = std::to_string(i);
      rows += "CREATE TABLE " + table +
              " (item_id integer not null,idata_timestamp integer not null,"
              "idata_value varchar(255));\nINSERT INTO " +
              table + " VALUES (1," + t + ",'a'),(2," + t + ",'b'),(1," +
              std::to_string(i + 1) + ",'c');\n";
    }
    // Statements are sent in batches of 50 nodes, plus the remainder at the last node.
    if (i % 50 == 49 || i == count - 1) {
      db->Exec(rows);
      rows.clear();
    }
  }
}
