// What a transaction keeps of PostgreSQL's shared lock table, directly and
// through ODBC: a read through DBSelect keeps no lock once it has its rows
// (yet sees the transaction's own writes), a trial run keeps neither what
// a statement did nor its locks, and the size of the lock table is the one
// the server has. The locks are counted in pg_locks from the test's own
// connection, by the backend process of the connection under test. Through
// a data source (DSN) psqlODBC gets the same keywords from the backend as
// through a connection string.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "db/driver/api_connection.h"
#include "db/driver/backend.h"
#include "db/driver/driver.h"
#include "db/driver/syntax.h"
#include "support/backend_test.h"
#include "support/test_db_pgsql.h"

namespace {

constexpr int kTables = 40;

class ReadLocksTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    if (syntax() != SYNTAX_POSTGRESQL) {
      GTEST_SKIP() << "only PostgreSQL keeps a shared lock table";
    }
    std::string tables;
    for (int i = 0; i < kTables; i++) {
      tables += "CREATE TABLE t_" + std::to_string(i) +
                " (id integer PRIMARY KEY, v varchar(10));\n";
    }
    db_->Exec(tables);
    api_ = std::make_unique<ApiConnection>(db_->ConfigText());
    ASSERT_NE(api_->handle(), nullptr);
    pid_ = Value("SELECT pg_backend_pid()");
    ASSERT_FALSE(pid_.empty());
  }
  void TearDown() override {
    api_.reset();
    BackendTest::TearDown();
  }

  db_handle_t h() { return api_->handle(); }

  // Returns the first value of a query run through DBSelect on the
  // connection under test ("" when it fails or has no row).
  std::string Value(const std::string& sql) {
    char error[DBERR_BUFFER_SIZE] = "";
    db_result_t result = DBSelectEx(h(), sql.c_str(), error);
    EXPECT_NE(result, nullptr) << sql << ": " << error;
    if (result == nullptr) return "";
    std::string value =
        DBGetNumRows(result) > 0 ? DBGetFieldString(result, 0, 0) : "";
    DBFreeResult(result);
    return value;
  }

  bool Query(const std::string& sql) {
    char error[DBERR_BUFFER_SIZE] = "";
    bool ok = DBQueryEx(h(), sql.c_str(), error);
    last_error_ = error;
    return ok;
  }

  // Locks that the connection under test holds on the tables t_*.
  std::string LocksOnTables() {
    return db_->Scalar(
        "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = "
        "l.relation WHERE l.pid = " +
        pid_ + " AND c.relname LIKE 't\\_%'");
  }

  std::unique_ptr<ApiConnection> api_;
  std::string pid_;
  std::string last_error_;
};

TEST_P(ReadLocksTest, ReadsInsideATransactionKeepNoLock) {
  ASSERT_TRUE(DBBegin(h()));
  ASSERT_TRUE(Query("INSERT INTO t_0 (id, v) VALUES (1, 'a')")) << last_error_;
  std::string insert_locks = LocksOnTables();
  EXPECT_NE(insert_locks, "0");
  for (int i = 1; i < kTables; i++) {
    EXPECT_EQ(Value("SELECT count(*) FROM t_" + std::to_string(i)), "0");
  }
  // The transaction's own write is seen by a read, whose locks go as well.
  EXPECT_EQ(Value("SELECT v FROM t_0 WHERE id = 1"), "a");
  EXPECT_EQ(LocksOnTables(), insert_locks) << "only the insert's locks";
  // A failed read undoes only itself.
  EXPECT_EQ(DBSelect(h(), "SELECT * FROM t_missing"), nullptr);
  ASSERT_TRUE(Query("INSERT INTO t_1 (id, v) VALUES (2, 'b')")) << last_error_;
  ASSERT_TRUE(DBCommit(h())) << DBGetLastError(h());
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_0"), "1");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_1"), "1");
  EXPECT_EQ(LocksOnTables(), "0");
}

TEST_P(ReadLocksTest, TrialRunLeavesNothingAndNoLock) {
  ASSERT_TRUE(DBBegin(h()));
  ASSERT_TRUE(Query("INSERT INTO t_0 (id, v) VALUES (1, 'kept')"))
      << last_error_;
  std::string insert_locks = LocksOnTables();
  ASSERT_TRUE(DBSetTrialRun(h(), true));
  struct Case {
    const char* sql;
    bool succeeds;
  } const kCases[] = {
      {"INSERT INTO t_1 (id, v) VALUES (1, 'x')", true},
      {"UPDATE t_0 SET v = 'changed'", true},
      {"DELETE FROM t_2", true},
      {"DROP TABLE t_3", true},
      {"ALTER TABLE t_4 ADD COLUMN w integer", true},
      {"INSERT INTO t_5 (id, v) VALUES (1, 'too long a text')", false},
      {"INSERT INTO t_missing (id) VALUES (1)", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Query(c.sql), c.succeeds) << c.sql << ": " << last_error_;
  }
  EXPECT_EQ(LocksOnTables(), insert_locks)
      << "only the locks of the insert before the trial";
  ASSERT_TRUE(DBSetTrialRun(h(), false));
  ASSERT_TRUE(Query("INSERT INTO t_6 (id, v) VALUES (1, 'kept')"))
      << last_error_;
  ASSERT_TRUE(DBCommit(h())) << DBGetLastError(h());
  EXPECT_EQ(db_->Scalar("SELECT v FROM t_0"), "kept");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_1"), "0");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_3"), "0");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM information_schema.columns "
                        "WHERE table_name = 't_4'"),
            "2");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_6"), "1");
  EXPECT_EQ(LocksOnTables(), "0");
}

TEST_P(ReadLocksTest, LockTableCapacityIsTheServers) {
  EXPECT_EQ(std::to_string(DBGetLockTableCapacity(h())),
            db_->Scalar("SELECT current_setting('max_locks_per_transaction')"
                        "::bigint * (current_setting('max_connections')::"
                        "bigint + current_setting('max_prepared_transactions')"
                        "::bigint)"));
}

INSTANTIATE_BACKEND_SUITE(ReadLocksTest);

// Returns the first value of a query, "" when it fails or has no row.
std::string ValueOf(db_handle_t h, const std::string& sql) {
  db_result_t result = DBSelect(h, sql.c_str());
  if (result == nullptr) return "";
  std::string value =
      DBGetNumRows(result) > 0 ? DBGetFieldString(result, 0, 0) : "";
  DBFreeResult(result);
  return value;
}

// The data source of the test registration names the database "postgres".
TEST(OdbcDataSourceTest, TheBackendsKeywordsReachPsqlodbc) {
  std::optional<PgsqlTestServer> server = PgsqlTestServerFromEnv();
  const char* odbc = getenv("SCHEMON_TEST_ODBC");
  if (!server || odbc == nullptr || std::string(odbc) != "1") {
    GTEST_SKIP() << "needs SCHEMON_TEST_ODBC=1 and SCHEMON_TEST_PGSQL";
  }
  std::string config =
      "DBDriver = odbc\nDBServer = schemon_pgsql_dsn\n"
      "DBLogin = " +
      server->user + "\n";
  driver::ConnectParams params;
  params.server = "schemon_pgsql_dsn";
  params.login = server->user;
  std::string error_text;
  std::unique_ptr<driver::Connection> watcher =
      driver::FindBackend("odbc")->Connect(params, &error_text);
  ASSERT_NE(watcher, nullptr) << error_text;
  ApiConnection api(config);
  db_handle_t h = api.handle();
  ASSERT_NE(h, nullptr);
  std::string pid = ValueOf(h, "SELECT pg_backend_pid()");
  ASSERT_FALSE(pid.empty());

  // Read in pieces: after the first row of a long result the session
  // still holds the cursor open, in the transaction psqlODBC opened for it.
  char error[DBERR_BUFFER_SIZE] = "";
  db_async_result_t cursor =
      DBAsyncSelectEx(h, "SELECT g FROM generate_series(1, 100000) g", error);
  ASSERT_NE(cursor, nullptr) << error;
  ASSERT_TRUE(DBFetch(cursor));
  driver::BufferedResult state;
  ASSERT_TRUE(
      watcher->Select("SELECT state FROM pg_stat_activity WHERE pid = " + pid,
                      &state, &error_text))
      << error_text;
  ASSERT_EQ(state.RowCount(), 1u);
  EXPECT_EQ(state.At(0, 0).value_or("NULL"), "idle in transaction");
  DBFreeAsyncResult(h, cursor);

  // Through the data source too, a failed statement inside a transaction
  // undoes only itself and a trial run undoes its statement.
  ASSERT_TRUE(DBBegin(h));
  EXPECT_FALSE(DBQuery(h, "INSERT INTO schemon_no_such_table VALUES (1)"));
  ASSERT_TRUE(DBSetTrialRun(h, true));
  EXPECT_TRUE(DBQuery(h, "CREATE TABLE schemon_dsn_trial (i integer)"));
  ASSERT_TRUE(DBSetTrialRun(h, false));
  EXPECT_EQ(ValueOf(h,
                    "SELECT count(*) FROM pg_class WHERE relname = "
                    "'schemon_dsn_trial'"),
            "0");
  ASSERT_TRUE(DBCommit(h)) << DBGetLastError(h);
}

}  // namespace
