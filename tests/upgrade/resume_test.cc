// Upgrades that meet objects a step makes, and steps that fail midway: a
// foreign table stops its step on every database and the run completes once
// it is gone; on MySQL, where DDL commits on its own, an object that already
// is what the step makes is kept, every other one is reported with what
// differs, and a rebuild that fails keeps every row of the old table.

#include <memory>
#include <string>
#include <vector>

#include "db/driver/syntax.h"
#include "upgrade/baseline14.h"
#include "upgrade/ddl_lookup.h"
#include "upgrade/ddl_statement.h"
#include "upgrade/step_resume.h"
#include "upgrade/upgrade_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds one query to the upgrade fixture. The tests below use it on MySQL to check that a run which
// completes leaves no row under the resume mark's variable name in config.
class UpgradeResumeTest : public UpgradeTest {
 protected:
  // Rows of the resume mark; empty once no step is half done.
  Rows MarkRows() {
    // Only var_value is selected, so each row holds one value. Finding no row, not a row with an
    // empty value, is what the tests compare against Rows{}.
    return db_->Rows(std::string("SELECT var_value FROM config WHERE "
                                 "var_name='") +
                     kResumeMarkVariable + "'");
  }
};

// Each case adds a one-column table that a later step creates, expects the run to fail at that
// step, then drops the table and expects the rerun to start there and reach 98.
TEST_P(UpgradeResumeTest, AForeignTableStopsItsStepUntilItIsGone) {
  // Every case loads the version-14 baseline, so backends without one skip the whole test.
  if (Baseline14Path(syntax()).empty()) GTEST_SKIP() << "no version-14 baseline";
  const struct {
    const char* table;
    int step;  // the step that creates the table
    // The start of the report expected right after the step's line on MySQL, where the look before
    // the CREATE names both column lists; other backends are held only to the "SQL query failed ("
    // prefix.
    const char* mysql_report;
  } cases[] = {
      {"conditions", 41,
       "SQL query failed (table conditions exists with columns (id); the step "
       "creates (id, activation_event, deactivation_event, source_object, "
       "active_status, inactive_status, script)):\nCREATE TABLE conditions\t("
       "id integer not null,"},
      {"usm_credentials", 96,
       "SQL query failed (table usm_credentials exists with columns (id); the "
       "step creates (id, user_name, auth_method, priv_method, auth_password, "
       "priv_password)):\nCREATE TABLE usm_credentials (id integer not null,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // A fresh database per case, so the first case's upgraded schema cannot meet the second case's
    // foreign table.
    TearDown();
    SetUp();
    LoadBaseline14(db_.get(), syntax());
    // With only id the table differs from the step's CREATE, so it must not be taken as already
    // made.
    db_->Exec(std::string("CREATE TABLE ") + c.table + " (id integer)");
    RunResult r = Run({"-f", "upgrade"});
    std::string step_line = StepLines(c.step, c.step + 1);
    EXPECT_NE(r.out.find(step_line + "SQL query failed ("), std::string::npos)
        << r.out;
    if (syntax() == SYNTAX_MYSQL) {
      EXPECT_NE(r.out.find(step_line + c.mysql_report), std::string::npos)
          << r.out;
    }
    const std::string tail =
        "Rolling back last stage due to upgrade errors...\n"
        "Database upgrade failed\n";
    // Guards the substr below, which needs the output to be at least as long as the tail.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // The version stays at the failing step (41 for conditions), so the steps before it were
    // committed and the failed one was rolled back.
    EXPECT_EQ(StoredVersion(), c.step);
    // The foreign table is left as it was, with its single column.
    EXPECT_EQ(Columns(c.table), std::vector<std::string>{"id"});

    db_->Exec(std::string("DROP TABLE ") + c.table);
    r = Run({"-f", "upgrade"});
    EXPECT_EQ(r.out.find("SQL query failed"), std::string::npos) << r.out;
    // The rerun's first step line is that same step, so nothing committed before it is run again.
    EXPECT_NE(r.out.find("Upgrading database...\n" + step_line),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Database upgrade succeeded\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(StoredVersion(), 98);
    // More than one column shows the step's own table now stands where the foreign one was.
    EXPECT_GT(Columns(c.table).size(), 1u);
    if (syntax() == SYNTAX_MYSQL) EXPECT_EQ(MarkRows(), Rows{});
  }
}

TEST_P(UpgradeResumeTest, ATableThatIsTheStepsOwnIsKeptOnMysql) {
  if (syntax() != SYNTAX_MYSQL) {
    GTEST_SKIP() << "DDL is transactional here: no step leaves a table";
  }
  // As a run killed right after the CREATE of step 96 to 97 leaves it.
  CreateServerTables(96);
  // The table matches the CREATE of step 96 to 97 column for column, so the look finds it done.
  // The row added here tells whether the step kept the table or made it again.
  db_->Exec(
      "CREATE TABLE usm_credentials (id integer not null,user_name "
      "varchar(255) not null,auth_method integer not null,priv_method "
      "integer not null,auth_password varchar(255),priv_password "
      "varchar(255),PRIMARY KEY(id));\n"
      "INSERT INTO usm_credentials (id,user_name,auth_method,priv_method) "
      "VALUES (1,'kept',0,0)");
  ConnectInProcess();
  std::string out;
  // RunStep runs in this process, hence the connection opened just above; the empty output means
  // nothing was reported.
  EXPECT_EQ(RunStep(96, &out), 1) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(StoredVersion(), 97);
  // The row survives only if the existing table was kept, not dropped and created again.
  EXPECT_EQ(db_->Scalar("SELECT user_name FROM usm_credentials"), "kept");
}

// What the look before a DDL statement finds on MySQL, for each kind of
// object and state.
TEST_P(UpgradeResumeTest, LookAtDdlComparesWithTheDatabase) {
  if (syntax() != SYNTAX_MYSQL) GTEST_SKIP() << "MySQL only";
  // The state every case is looked at against. The looks never run their statements: the cases
  // after "DROP TABLE t" still find t.
  db_->Exec(
      "CREATE TABLE t (id integer not null,name varchar(63),notes text,"
      "PRIMARY KEY(id));\n"
      "CREATE INDEX idx_t_name ON t(name);\n"
      "CREATE VIEW v AS SELECT id FROM t;\n"
      "CREATE TABLE moved (id integer)");
  ConnectInProcess();
  const struct {
    const char* statement;
    // kDone and kToDo carry an empty text; kDifferent names what exists and what the step makes.
    DdlLook::State state;
    const char* text;
  } cases[] = {
      {"CREATE TABLE t (id integer not null,name varchar(63) not null,notes "
       "mediumtext,PRIMARY KEY(id))",
       DdlLook::kDone, ""},
      {"CREATE TABLE u (id integer)", DdlLook::kToDo, ""},
      {"CREATE TABLE t (id integer,name varchar(63))", DdlLook::kDifferent,
       "table t exists with columns (id, name, notes); the step creates (id, "
       "name)"},
      {"CREATE TABLE t (id bigint,name varchar(255),notes text)",
       DdlLook::kDifferent,
       "table t exists with columns (id integer, name varchar(63), notes "
       "text); the step creates (id bigint, name varchar(255), notes text)"},
      {"CREATE TABLE v (id integer)", DdlLook::kDifferent,
       "v exists as a view; the step creates a table"},
      {"DROP TABLE u", DdlLook::kDone, ""},
      {"DROP TABLE t", DdlLook::kToDo, ""},
      {"ALTER TABLE t ADD name varchar(63)", DdlLook::kDone, ""},
      {"ALTER TABLE t ADD NAME varchar(63) not null", DdlLook::kDone, ""},
      {"ALTER TABLE t ADD other integer", DdlLook::kToDo, ""},
      {"ALTER TABLE t ADD name integer", DdlLook::kDifferent,
       "column t.name exists as varchar(63); the step adds it as integer"},
      {"ALTER TABLE t DROP COLUMN other", DdlLook::kDone, ""},
      {"ALTER TABLE t DROP COLUMN name", DdlLook::kToDo, ""},
      {"ALTER TABLE u DROP COLUMN name", DdlLook::kToDo, ""},
      {"ALTER TABLE t MODIFY COLUMN notes text not null", DdlLook::kToDo, ""},
      {"CREATE INDEX idx_t_name ON t(name)", DdlLook::kDone, ""},
      {"CREATE INDEX idx_t_id ON t(id)", DdlLook::kToDo, ""},
      {"CREATE INDEX idx_t_name ON t(name,id)", DdlLook::kDifferent,
       "index idx_t_name of table t exists as an index on (name); the step "
       "creates an index on (name, id)"},
      {"CREATE UNIQUE INDEX idx_t_name ON t(name)", DdlLook::kDifferent,
       "index idx_t_name of table t exists as an index on (name); the step "
       "creates a unique index on (name)"},
      {"DROP INDEX IF EXISTS idx_t_id ON t", DdlLook::kDone, ""},
      {"DROP INDEX idx_t_name ON t", DdlLook::kToDo, ""},
      // A swap, to do, or as it leaves the tables, done.
      {"RENAME TABLE moved TO moved_old, t TO moved", DdlLook::kToDo, ""},
      {"RENAME TABLE t TO moved, x TO t", DdlLook::kDone, ""},
      {"RENAME TABLE moved TO t", DdlLook::kDifferent,
       "the step renames moved to t; tables moved, t exist"},
      {"RENAME TABLE gone TO t_old, new TO t", DdlLook::kDifferent,
       "the step renames gone to t_old and new to t; tables t exist; tables "
       "gone, new, t_old do not"},
      {"RENAME TABLE moved TO moved_old", DdlLook::kToDo, ""},
      {"RENAME TABLE moved_old TO moved", DdlLook::kDone, ""},
      {"ALTER TABLE t ADD PRIMARY KEY(name)", DdlLook::kToDo, ""},
  };
  for (const auto& c : cases) {
    // Parsed, then compared with the live connection. In these cases nullability and text against
    // mediumtext do not count as differences, and a column's name matches in any case.
    DdlLook look = LookAtDdl(ParseDdl(c.statement));
    EXPECT_EQ(look.state, c.state) << c.statement << "\n" << look.text;
    EXPECT_EQ(look.text, c.text) << c.statement;
  }
}

TEST_P(UpgradeResumeTest, ARebuildThatFailsKeepsEveryRowOfTheOldTable) {
  // The failure below needs the database to refuse a value longer than the column's varchar.
  if (syntax() == SYNTAX_SQLITE) {
    GTEST_SKIP() << "SQLite does not hold a varchar to its length";
  }
  // Step 80 to 81 rebuilds dci_schedules, then address_lists, whose new
  // addr1 is varchar(15): the widened column's long value is refused.
  CreateServerTables(80);
  // '192.168.100.100.x' is 17 characters, two more than the 15 of the new addr1. Copying it fails
  // after dci_schedules has already been rebuilt in the same step.
  db_->Exec(
      "CREATE TABLE dci_schedules (item_id integer not null,schedule "
      "varchar(255) not null);\n"
      "INSERT INTO dci_schedules (item_id,schedule) VALUES (7,'*/5 * * * *');\n"
      "INSERT INTO dci_schedules (item_id,schedule) VALUES (7,'0 3 * * *');\n"
      "INSERT INTO dci_schedules (item_id,schedule) VALUES (9,'1 1 * * *');\n"
      "CREATE TABLE address_lists (list_type integer not null,community_id "
      "integer not null,addr_type integer not null,addr1 varchar(40) not "
      "null,addr2 varchar(15) not null);\n"
      "INSERT INTO address_lists VALUES (1,0,0,'10.0.0.0','255.0.0.0');\n"
      "INSERT INTO address_lists VALUES (2,0,1,'192.168.100.100.x','1.1.1.1');\n"
      "INSERT INTO address_lists VALUES (2,0,1,'10.1.1.1','10.1.1.9')");
  // Sorted, so the comparison does not depend on the order in which a rebuild leaves the rows.
  const std::string all_addresses =
      "SELECT list_type,community_id,addr_type,addr1,addr2 FROM address_lists "
      "ORDER BY list_type,addr1";
  Rows addresses = db_->Rows(all_addresses);
  RunResult r = Run({"upgrade"});
  EXPECT_NE(r.out.find(StepLines(80, 81) + "SQL query failed ("),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("'192.168.100.100.x'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Database upgrade failed\n"), std::string::npos);
  // Version 80 together with unchanged rows and columns shows that neither rebuild of the failed
  // step stayed.
  EXPECT_EQ(StoredVersion(), 80);
  EXPECT_EQ(db_->Rows(all_addresses), addresses);
  EXPECT_EQ(Columns("address_lists"),
            (std::vector<std::string>{"list_type", "community_id", "addr_type",
                                      "addr1", "addr2"}));

  // Mended, the rerun completes the step with every row once (and stops
  // at 82 to 83, which needs tables this fixture lacks).
  db_->Exec(
      "UPDATE address_lists SET addr1='192.168.100.1' WHERE "
      "addr1='192.168.100.100.x'");
  // Once the long address is mended, the step runs again from its start; the next step then fails
  // here for lack of tables.
  r = Run({"upgrade"});
  EXPECT_NE(r.out.find("Upgrading database...\n" + StepLines(80, 83)),
            std::string::npos)
      << r.out;
  EXPECT_EQ(StoredVersion(), 82);
  // The rebuild numbers the schedules 1 to 3 in the order the rows were inserted, keeping both
  // rows of item 7.
  EXPECT_EQ(db_->Rows("SELECT item_id,schedule_id,schedule FROM dci_schedules "
                      "ORDER BY schedule_id"),
            (Rows{{"7", "1", "*/5 * * * *"},
                  {"7", "2", "0 3 * * *"},
                  {"9", "3", "1 1 * * *"}}));
  EXPECT_EQ(db_->Rows(all_addresses),
            (Rows{{"1", "0", "0", "10.0.0.0", "255.0.0.0"},
                  {"2", "0", "1", "10.1.1.1", "10.1.1.9"},
                  {"2", "0", "1", "192.168.100.1", "1.1.1.1"}}));
  // Neither rebuild leaves a work table behind, whether of its new or of its old rows.
  for (const char* left : {"dci_schedules_upg_new", "dci_schedules_upg_old",
                           "address_lists_upg_new", "address_lists_upg_old"}) {
    EXPECT_FALSE(db_->TableExists(left)) << left;
  }
  if (syntax() == SYNTAX_MYSQL) EXPECT_EQ(MarkRows(), Rows{});
}

// Instantiated on every backend; each test skips itself where the behaviour it checks does not
// apply.
INSTANTIATE_BACKEND_SUITE(UpgradeResumeTest);

}  // namespace
