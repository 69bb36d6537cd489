// The schema operations of the upgrade steps on every backend: scripts
// with failing lines, type markers and table options, server variables,
// the conversion of hash-escaped columns and the move into metadata.

#include "upgrade/schema_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "front/globals.h"
#include "upgrade/upgrade_fixture.h"

namespace {

// Each test runs once per database backend, through the instantiation at the end. The helper below
// captures what the operations under test print, so tests can compare it with the expected query
// trace and failure reports.
class SchemaOpsTest : public UpgradeTest {
 protected:
  // Runs op in this process and returns what it printed.
  template <typename Op>
  std::string Output(Op op) {
    ::testing::internal::CaptureStdout();
    op();
    // The operations print through stdio, so bytes still in the stdout buffer would be missed by
    // the capture unless they are flushed before it ends.
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
};

// A plain test without the backend fixture: it sets the global syntax itself for each case, so one
// run checks all five mappings. For example, Oracle turns $SQL:TEXT into clob and $SQL:INT64 into
// number(20).
TEST(SqlTypesTest, MarkersBecomeTheTypeNamesOfEachSyntax) {
  const struct {
    int syntax;
    const char* out;
  } cases[] = {
      {SYNTAX_MYSQL, "a text,b text,c bigint"},
      {SYNTAX_POSTGRESQL, "a varchar,b varchar,c bigint"},
      {SYNTAX_MSSQL, "a text,b text,c bigint"},
      {SYNTAX_ORACLE, "a clob,b clob,c number(20)"},
      {SYNTAX_SQLITE, "a varchar,b varchar,c number(20)"},
  };
  for (const auto& c : cases) {
    g_nDbSyntax = c.syntax;
    // A writable array, since the markers are replaced in place. Each replacement here is no
    // longer than its marker: the 9-character $SQL:TEXT becomes at most 7 characters and the
    // 10-character $SQL:INT64 at most 10, so the result fits.
    char text[] = "a $SQL:TEXT,b $SQL:TEXT,c $SQL:INT64";
    ReplaceTypeMarkers(text);
    EXPECT_STREQ(text, c.out) << c.syntax;
  }
  // The global is set back so tests run later in the same process do not inherit the last case's
  // syntax.
  g_nDbSyntax = 0;
}

TEST_P(SchemaOpsTest, ScriptStopsAtAFailingLineUnlessContinuing) {
  db_->Exec("CREATE TABLE t (a integer)");
  ConnectInProcess();
  // Lines are separated by newlines and the script ends at the <END> line; the middle insert fails
  // because its table does not exist.
  const char* script =
      "INSERT INTO t (a) VALUES (1)\n"
      "INSERT INTO no_such_table (a) VALUES (2)\n"
      "INSERT INTO t (a) VALUES (3)\n"
      "<END>";
  bool ok = true;
  std::string out = Output([&] { ok = RunScript(script); });
  // Without continue-on-error the run returns false after the second line, so only the value 1
  // reaches the table, and the report quotes the failing statement on a line of its own.
  EXPECT_FALSE(ok);
  EXPECT_EQ(db_->Rows("SELECT a FROM t ORDER BY a"),
            (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_NE(out.find("SQL query failed ("), std::string::npos) << out;
  EXPECT_NE(out.find("\nINSERT INTO no_such_table (a) VALUES (2)\n"),
            std::string::npos)
      << out;

  // Emptied so the second run's rows are not added to the first run's 1; the table has no key to
  // refuse a duplicate.
  db_->Exec("DELETE FROM t");
  g_bContinueOnError = 1;
  // With g_bContinueOnError set, the third line still runs after the failure is reported, and the
  // whole run counts as success.
  out = Output([&] { ok = RunScript(script); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(db_->Rows("SELECT a FROM t ORDER BY a"),
            (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
  EXPECT_NE(out.find("SQL query failed ("), std::string::npos) << out;
}

TEST_P(SchemaOpsTest, ScriptOfOnlyEndAndTracing) {
  ConnectInProcess();
  g_bShowQueries = 1;
  bool ok = false;
  // A script of only the end marker sends nothing, so even with tracing on nothing is printed, and
  // it still succeeds.
  EXPECT_EQ(Output([&] { ok = RunScript("<END>"); }), "");
  EXPECT_TRUE(ok);
  std::string out = Output([&] {
    ok = RunScript(
        "CREATE TABLE t (a $SQL:TEXT)\nINSERT INTO t (a) VALUES "
        "('#00')\n<END>");
  });
  EXPECT_TRUE(ok);
  // Traced as sent: markers replaced, DDL in the form of the database.
  std::string create = syntax() == SYNTAX_MYSQL ? "CREATE TABLE t (a text)"
                                                : "CREATE TABLE t (a varchar)";
  // Each traced statement is prefixed with ">>> ". The hash escape in the literal is sent
  // unchanged.
  EXPECT_EQ(out, ">>> " + create + "\n>>> INSERT INTO t (a) VALUES ('#00')\n");
}

TEST_P(SchemaOpsTest, AddTableReplacesMarkersAndAppendsOptionsOnMysqlOnly) {
  ConnectInProcess();
  g_bShowQueries = 1;
  // Given in the TYPE= form. On MySQL it is appended as ENGINE=; on the other databases it is left
  // off entirely.
  g_pszTableOptions = " TYPE=InnoDB";
  bool ok = false;
  std::string out = Output([&] {
    ok = AddTable(
        "CREATE TABLE t (id $SQL:INT64 not null,a $SQL:TEXT,b $SQL:TEXT,"
        "PRIMARY KEY(id))");
  });
  EXPECT_TRUE(ok) << out;
  EXPECT_EQ(Columns("t"), (std::vector<std::string>{"id", "a", "b"}));
  std::string expected =
      syntax() == SYNTAX_MYSQL
          ? "CREATE TABLE t (id bigint not null,a text,b text,"
            "PRIMARY KEY(id)) ENGINE=InnoDB"
          : std::string("CREATE TABLE t (id ") +
                (syntax() == SYNTAX_SQLITE ? "number(20)" : "bigint") +
                " not null,a varchar,b varchar,PRIMARY KEY(id))";
  // The trace holds exactly one statement, the single CREATE. The insert after it uses a key above
  // 2^32 (4294967296) to show that the id column got a 64-bit type.
  EXPECT_EQ(out, ">>> " + expected + "\n");
  // A 64-bit key fits.
  db_->Exec("INSERT INTO t (id,a,b) VALUES (5000000000,'x','y')");
}

TEST_P(SchemaOpsTest, TableOptionsGiveTheEngineOnMysql) {
  // Only MySQL has storage engines to read back from information_schema.
  if (syntax() != SYNTAX_MYSQL) GTEST_SKIP() << "MySQL only";
  ConnectInProcess();
  const struct {
    const char* options;
    const char* table;
    const char* engine;
  } cases[] = {{" TYPE=InnoDB", "t_innodb", "InnoDB"},
               {" TYPE=MyISAM", "t_myisam", "MyISAM"}};
  // Each case creates its own table because tables made by earlier cases stay in the database for
  // the rest of the test.
  for (const auto& c : cases) {
    g_pszTableOptions = c.options;
    ASSERT_TRUE(AddTable((std::string("CREATE TABLE ") + c.table +
                          " (id integer not null,PRIMARY KEY(id))")
                             .c_str()));
    EXPECT_EQ(db_->Scalar("SELECT engine FROM information_schema.tables WHERE "
                          "table_schema=DATABASE() AND table_name='" +
                          std::string(c.table) + "'"),
              c.engine);
  }
}

TEST_P(SchemaOpsTest, AddServerVariableAddsKeepsOrOverwrites) {
  // As the rows read back by ConfigRow show, its three fields are var_value, is_visible and
  // need_server_restart, in that order.
  CreateServerTables(80);
  db_->Exec(
      "INSERT INTO config (var_name,var_value,is_visible,need_server_restart) "
      "VALUES ('Kept','old',0,1)");
  ConnectInProcess();
  g_bShowQueries = 1;
  std::string out;
  // Present, no overwrite: only the silent test runs.
  out = Output([] { EXPECT_TRUE(AddServerVariable("Kept", "new", 1, 0, 0)); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ConfigRow("Kept"), (std::vector<std::string>{"old", "0", "1"}));
  // Present, overwrite: one UPDATE, the flags stay.
  out = Output([] { EXPECT_TRUE(AddServerVariable("Kept", "it's", 1, 0, 1)); });
  // The value is stored hash-escaped, with the apostrophe becoming #27, and the update leaves
  // is_visible and need_server_restart as they were.
  EXPECT_EQ(out,
            ">>> UPDATE config SET var_value='it#27s' WHERE var_name='Kept'\n");
  EXPECT_EQ(ConfigRow("Kept"), (std::vector<std::string>{"it#27s", "0", "1"}));
  // Absent: inserted with its flags, the value hash-escaped.
  EXPECT_TRUE(AddServerVariable("Added", "", 1, 1, 0));
  // An empty value is stored as #00.
  EXPECT_EQ(ConfigRow("Added"), (std::vector<std::string>{"#00", "1", "1"}));
}

TEST_P(SchemaOpsTest, ConvertEscapedColumnDecodesEveryRowInBatches) {
  db_->Exec(
      "CREATE TABLE ev (event_id bigint not null,msg varchar(255),PRIMARY "
      "KEY(event_id))");
  // Keys span a negative number and values past 32 bits. Values hold escapes for quote, backslash,
  // CR/LF, hash, double quote and percent; there is also one plain row and a NULL row added below.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"-3", "it#27s"},          {"2", "back#5Cslash"},
      {"3", "line#0D#0Abreak"},  {"4", "plain"},
      {"6", "hash#23 stays#23"}, {"5000000000", "#00"},
      {"5000000001", "#22q#22"}, {"5000000002", "x#25y"},
  };
  for (const auto& r : rows) {
    db_->Exec("INSERT INTO ev (event_id,msg) VALUES (" + r.first + ",'" +
              r.second + "')");
  }
  db_->Exec("INSERT INTO ev (event_id,msg) VALUES (7,NULL)");
  ConnectInProcess();
  // With batches of two, the rows still holding '#' after the #00 update are fetched as (-3,2),
  // (3,6) and (5000000001,5000000002). Each next batch asks for keys above the last one seen, so
  // the trace must show event_id>6.
  g_nConvertBatchRows = 2;
  g_bShowQueries = 1;
  bool ok = false;
  std::string out =
      Output([&] { ok = ConvertEscapedColumn("ev", "event_id", "msg"); });
  g_nConvertBatchRows = 1000;
  EXPECT_TRUE(ok) << out;
  // Row 6 decodes #23 to a literal '#' yet is not decoded again, because the next batch starts
  // after key 6. The NULL row never matches LIKE and stays NULL.
  EXPECT_EQ(db_->Rows("SELECT event_id,msg FROM ev ORDER BY event_id"),
            (std::vector<std::vector<std::string>>{
                {"-3", "it's"},
                {"2", "back\\slash"},
                {"3", "line\r\nbreak"},
                {"4", "plain"},
                {"6", "hash# stays#"},
                {"7", "<null>"},
                {"5000000000", ""},
                {"5000000001", "\"q\""},
                {"5000000002", "x%y"},
            }));
  // Values of exactly #00 are emptied by one UPDATE before the batches begin, which is why
  // 5000000000 ends up as an empty string.
  EXPECT_NE(out.find(">>> UPDATE ev SET msg='' WHERE msg='#00'\n"),
            std::string::npos);
  EXPECT_NE(out.find(">>> SELECT event_id,msg FROM ev WHERE msg LIKE '%#%' "
                     "ORDER BY event_id LIMIT 2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" AND event_id>6 ORDER BY event_id LIMIT 2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("WHERE event_id=5000000002\n"), std::string::npos) << out;
}

TEST_P(SchemaOpsTest, ConvertEscapedColumnReportsAFailingUpdateInASeries) {
  // Row 120 decodes to a value the table refuses; it sits in the middle of
  // the updates that go to the database together (one prepared statement,
  // a pipeline or an array of values).
  const struct {
    int continue_on_error;
    bool in_transaction;  // as a step runs it: committed at the end
  } cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "-X " << c.continue_on_error
                                    << " transaction " << c.in_transaction);
    // A fresh database and connection for each case, so rows converted by one case cannot hide the
    // failure from the next.
    TearDown();
    SetUp();
    db_->Exec(
        "CREATE TABLE ev (event_id integer not null,msg varchar(255),"
        "PRIMARY KEY(event_id),CHECK (msg<>'bad'))");
    std::string values;
    for (int id = 1; id <= 250; id++) {
      // Rows 1..250 hold v#41, which decodes to vA. Row 120 is the exception: its b#61d decodes to
      // bad, which breaks the CHECK constraint.
      values += (values.empty() ? "(" : ",(") + std::to_string(id) + ",'" +
                (id == 120 ? "b#61d" : "v#41") + "')";
    }
    db_->Exec("INSERT INTO ev (event_id,msg) VALUES " + values);
    ConnectInProcess();
    g_bContinueOnError = c.continue_on_error;
    if (c.in_transaction) ASSERT_TRUE(DBBegin(g_hDbConnection));
    bool ok = true;
    std::string out =
        Output([&] { ok = ConvertEscapedColumn("ev", "event_id", "msg"); });
    // The commit must succeed after the failed update, and the rows converted before the failure
    // are then kept.
    if (c.in_transaction) ASSERT_TRUE(DBCommit(g_hDbConnection));
    EXPECT_FALSE(ok);
    // Tracing is off, so the failure report is the whole output: it must begin the output and end
    // with the failing statement.
    EXPECT_EQ(out.rfind("SQL query failed (", 0), 0u) << out;
    const std::string tail = "):\nUPDATE ev SET msg='bad' WHERE event_id=120\n";
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(db_->Scalar("SELECT msg FROM ev WHERE event_id=120"), "b#61d");
    // Rows 1..119 are converted in every case. After the failure, -X converts rows 121..250, which
    // is 130 rows, and without -X none.
    EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM ev WHERE event_id<120 AND "
                          "msg='vA'"),
              "119");
    // Without -X the conversion ends at the failing row; with it, it goes
    // on past it to the end of the table.
    EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM ev WHERE event_id>120 AND "
                          "msg='vA'"),
              c.continue_on_error ? "130" : "0");
  }
}

// The test rolls back the transaction after the failure at row 3. Every row then returns to its
// stored text, including the #00 row and the already decoded rows 1 and 4, so the conversion
// commits nothing on its own.
TEST_P(SchemaOpsTest, ConvertEscapedColumnRolledBackWithItsStep) {
  db_->Exec(
      "CREATE TABLE ev (event_id integer not null,msg varchar(255),"
      "PRIMARY KEY(event_id),CHECK (msg<>'bad'))");
  db_->Exec(
      "INSERT INTO ev (event_id,msg) VALUES (1,'v#41'),(2,'#00'),(3,'b#61d'),"
      "(4,'v#41')");
  ConnectInProcess();
  ASSERT_TRUE(DBBegin(g_hDbConnection));
  bool ok = true;
  Output([&] { ok = ConvertEscapedColumn("ev", "event_id", "msg"); });
  EXPECT_FALSE(ok);
  ASSERT_TRUE(DBRollback(g_hDbConnection));
  EXPECT_EQ(db_->Rows("SELECT event_id,msg FROM ev ORDER BY event_id"),
            (std::vector<std::vector<std::string>>{
                {"1", "v#41"}, {"2", "#00"}, {"3", "b#61d"}, {"4", "v#41"}}));
}

TEST_P(SchemaOpsTest, ConvertEscapedColumnTracesEachUpdateBeforeItRuns) {
  // The trace reads as statements sent one by one: each update right before
  // it runs, the failing one followed by its report and nothing after it.
  db_->Exec(
      "CREATE TABLE ev (event_id integer not null,msg varchar(255),"
      "PRIMARY KEY(event_id),CHECK (msg<>'bad'))");
  db_->Exec(
      "INSERT INTO ev (event_id,msg) VALUES (1,'it#27s'),(2,'v#41'),"
      "(3,'b#61d'),(4,'v#41')");
  ConnectInProcess();
  // Batches of two make the failure fall in the second batch, after one full batch and one
  // follow-up SELECT.
  g_nConvertBatchRows = 2;
  g_bShowQueries = 1;
  bool ok = true;
  std::string out =
      Output([&] { ok = ConvertEscapedColumn("ev", "event_id", "msg"); });
  g_nConvertBatchRows = 1000;
  EXPECT_FALSE(ok);
  // Quotes in a decoded value are written per syntax: backslash-escaped on MySQL and doubled
  // elsewhere. Row 4 is never updated because the run stops at row 3.
  const std::string head =
      ">>> UPDATE ev SET msg='' WHERE msg='#00'\n"
      ">>> SELECT event_id,msg FROM ev WHERE msg LIKE '%#%' ORDER BY event_id "
      "LIMIT 2\n"
      ">>> UPDATE ev SET msg=" +
      std::string(syntax() == SYNTAX_MYSQL ? "'it\\'s'" : "'it''s'") +
      " WHERE event_id=1\n"
      ">>> UPDATE ev SET msg='vA' WHERE event_id=2\n"
      ">>> SELECT event_id,msg FROM ev WHERE msg LIKE '%#%' AND event_id>2 "
      "ORDER BY event_id LIMIT 2\n"
      ">>> UPDATE ev SET msg='bad' WHERE event_id=3\n"
      "SQL query failed (";
  const std::string tail = "):\nUPDATE ev SET msg='bad' WHERE event_id=3\n";
  EXPECT_EQ(out.rfind(head, 0), 0u) << out;
  // Checked before substr, which would throw if the output were shorter than the tail; it also
  // keeps the head and the tail from overlapping.
  ASSERT_GE(out.size(), head.size() + tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

TEST_P(SchemaOpsTest, ConvertEscapedColumnKeepsValuesLongerThanAnyBuffer) {
  // Texts far past the work buffer and the 1024-byte statement buffers,
  // with escapes at both ends and a quote and a backslash in the middle.
  db_->Exec("CREATE TABLE ev (event_id integer not null,msg text,"
            "PRIMARY KEY(event_id))");
  // Row 1 is stored as 60012 characters (3+30000+6+30000+3) and decodes to 60004
  // (1+30000+2+30000+1); row 2 goes from 1103 characters to 1101.
  const struct {
    int id;
    std::string stored, plain;
  } rows[] = {
      {1, "#22" + std::string(30000, 'x') + "#27#5C" + std::string(30000, 'y') +
              "#22",
       "\"" + std::string(30000, 'x') + "'\\" + std::string(30000, 'y') +
           "\""},
      {2, std::string(1100, 'z') + "#25", std::string(1100, 'z') + "%"},
  };
  for (const auto& r : rows) {
    db_->Exec("INSERT INTO ev (event_id,msg) VALUES (" + std::to_string(r.id) +
              ",'" + r.stored + "')");
  }
  ConnectInProcess();
  bool ok = false;
  std::string out =
      Output([&] { ok = ConvertEscapedColumn("ev", "event_id", "msg"); });
  EXPECT_TRUE(ok) << out;
  for (const auto& r : rows) {
    std::string value =
        db_->Scalar("SELECT msg FROM ev WHERE event_id=" + std::to_string(r.id));
    // Sizes are compared first and the texts through EXPECT_TRUE, so a failure prints lengths
    // rather than 60000-character strings.
    EXPECT_EQ(value.size(), r.plain.size()) << r.id;
    EXPECT_TRUE(value == r.plain) << r.id;
  }
}

TEST_P(SchemaOpsTest, ConvertEscapedColumnStopsAtAFailure) {
  ConnectInProcess();
  bool ok = true;
  // The first statement on the missing table fails, which ends the conversion with false and a
  // failure report.
  std::string out =
      Output([&] { ok = ConvertEscapedColumn("no_such", "id", "msg"); });
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("SQL query failed ("), std::string::npos);
}

TEST_P(SchemaOpsTest, MoveVariableToMetadata) {
  CreateServerTables(87);
  // 253 letters, a quote and two two-byte characters, hash-escaped: decoded
  // it has 256 characters, of which metadata keeps the first 255.
  std::string plain(253, 'a');
  // Stored form: 253 + 15 = 268 bytes. Decoded: 253 + 1 + 4 = 258 bytes, or 256 characters.
  // Cutting to 255 characters drops the last two-byte character, hence plain minus its last two
  // bytes.
  plain += "'\xC3\xA9\xC3\xA9";
  std::string stored(253, 'a');
  stored += "#27#C3#A9#C3#A9";
  SetConfig("IDataTableCreationCommand", stored);
  SetConfig("Other", "x");
  ConnectInProcess();
  // A variable missing from config is not a failure; the call just returns true.
  EXPECT_TRUE(MoveVariableToMetadata("Absent", "Absent"));
  EXPECT_TRUE(MoveVariableToMetadata("IDataTableCreationCommand",
                                     "IDataTableCreationCommand"));
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM metadata WHERE "
                        "var_name='IDataTableCreationCommand'"),
            plain.substr(0, plain.size() - 2));
  // The variable is moved, not copied: its config row is gone and its value lands in metadata
  // decoded, while other variables stay.
  EXPECT_TRUE(ConfigRow("IDataTableCreationCommand").empty());
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM metadata"), "2");
  EXPECT_EQ(ConfigRow("Other")[0], "x");
  // A failed insert (the name is there already) keeps the config row.
  SetConfig("Twice", "1");
  db_->Exec("INSERT INTO metadata (var_name,var_value) VALUES ('Twice','0')");
  std::string out =
      Output([] { EXPECT_FALSE(MoveVariableToMetadata("Twice", "Twice")); });
  EXPECT_NE(out.find("SQL query failed ("), std::string::npos);
  EXPECT_EQ(ConfigRow("Twice")[0], "1");
}

// Creates one instance of each backend test per database; syntax() tells the tests which one they
// run on.
INSTANTIATE_BACKEND_SUITE(SchemaOpsTest);

}  // namespace
