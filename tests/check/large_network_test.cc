// "check" of a network with more per-node tables than one transaction of
// the check may touch, with a repair in every node's table and one in a
// core table before them. On MySQL and MariaDB (whose changed transaction
// keeps the lock of every table it opened) and on PostgreSQL (whose default
// lock table gives a budget of a few hundred tables), the per-node tables
// are read and their repairs tried on connections of their own, and the
// repairs run again after the commit; SQLite keeps them in its one
// transaction. Everywhere the outcome is the one transaction's: nothing
// before the yes, everything after it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "check/check_fixture.h"
#include "check/node_repairs.h"
#include "db/driver/syntax.h"
#include "support/child_process.h"

namespace {

constexpr int kNodes = static_cast<int>(kSideConnectionNodeTables) + 200;
constexpr int kFirstNode = 10000;

class LargeNetworkCheckTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    if (HasFatalFailure()) return;
    // Object 8's invalid timestamp is a repair in a core table, made
    // before the walk over the per-node tables.
    AddObject(1, "10.0.0.0");
    AddObject(8, "Stale", 0, 0);
    db_->Exec("INSERT INTO subnets (id,ip_addr) VALUES (1,'10.0.0.0')");
    std::string batch;
    for (int k = 0; k < kNodes; k++) {
      std::string n = std::to_string(kFirstNode + k);
      batch += "INSERT INTO nodes (id,primary_ip) VALUES (" + n +
               ",'10.0.0.1');\n"
               "INSERT INTO object_properties (object_id,name,status,"
               "is_deleted,last_modified,inherit_access_rights,comments) "
               "VALUES (" +
               n + ",'node" + n +
               "',0,0,1700000000,1,'#00');\n"
               "INSERT INTO nsmap (subnet_id,node_id) VALUES (1," +
               n +
               ");\n"
               "CREATE TABLE idata_" +
               n +
               " (item_id integer not null, idata_timestamp integer not "
               "null, idata_value varchar(255));\n"
               "INSERT INTO idata_" +
               n +
               " (item_id,idata_timestamp,idata_value) VALUES "
               "(1,1700000000,'past');\n"
               "INSERT INTO idata_" +
               n +
               " (item_id,idata_timestamp,idata_value) VALUES "
               "(1,2147480000,'future');\n";
      // A hundred tables at a time fit any lock table.
      if (k % 100 == 99 || k == kNodes - 1) {
        db_->Exec(batch);
        batch.clear();
      }
    }
  }

  // The rows of all per-node tables that meet the condition.
  long NodeRows(const std::string& condition) {
    long rows = 0;
    for (int k = 0; k < kNodes; k++) {
      rows += std::stol(Count("idata_" + std::to_string(kFirstNode + k) +
                              " WHERE " + condition));
    }
    return rows;
  }
  // The rows stamped in the future in all per-node tables.
  long FutureRows() { return NodeRows("idata_timestamp>1700000000"); }

  // Stamps a row of every per-node table in the future again.
  void PlantFutureRows() {
    std::string batch;
    for (int k = 0; k < kNodes; k++) {
      batch += "INSERT INTO idata_" + std::to_string(kFirstNode + k) +
               " (item_id,idata_timestamp,idata_value) VALUES "
               "(1,2147480000,'future');\n";
      if (k % 100 == 99 || k == kNodes - 1) {
        db_->Exec(batch);
        batch.clear();
      }
    }
  }

  // Ends the newest session of the test database other than the test's
  // own: while the check walks the per-node tables, its second connection.
  void CutNewestSession() {
    if (syntax() == SYNTAX_MYSQL) {
      std::string id = db_->Scalar(
          "SELECT id FROM information_schema.processlist WHERE "
          "db=DATABASE() AND id<>CONNECTION_ID() ORDER BY id DESC LIMIT 1");
      db_->Exec("KILL " + id);
    } else {
      // True, as libpq and psqlODBC give it.
      std::string ended = db_->Scalar(
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
          "datname=current_database() AND pid<>pg_backend_pid() ORDER BY "
          "backend_start DESC LIMIT 1");
      EXPECT_TRUE(ended == "t" || ended == "1") << ended;
    }
  }

  // The end of a run whose kNodes + 1 repairs were all made.
  static std::string Summary() {
    std::string repairs = std::to_string(kNodes + 1);
    return repairs + " errors was found, " + repairs +
           " errors was corrected\n"
           "All errors in database was fixed\n"
           "Commit changes (Y/N) ";
  }
};

TEST_P(LargeNetworkCheckTest, DeclinedCommitLeavesEveryTableAsItWas) {
  std::string out =
      Check({}, std::string(kNodes + 1, 'y') + "n", EXIT_ERRORS_LEFT);
  EXPECT_NE(out.find(Summary() + "N\nRolling back changes...\n"
                                 "All changes made to database was cancelled\n"
                                 "Database check completed\n"),
            std::string::npos)
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_EQ(out.find("SQL query failed"), std::string::npos);
  EXPECT_EQ(FutureRows(), kNodes);
  EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "1");
}

TEST_P(LargeNetworkCheckTest, ForcedRunRepairsEveryNodeAndCommits) {
  std::string out = Check({"-t", "-f"}, "", EXIT_REPAIRED);
  const std::string tail =
      "Changes was successfully committed to database\n"
      "Database check completed\n";
  EXPECT_NE(out.find(Summary() + "Y\nCommitting changes...\n"),
            std::string::npos)
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("SQL query failed"), std::string::npos);
  EXPECT_EQ(FutureRows(), 0);
  EXPECT_EQ(Count("idata_" + std::to_string(kFirstNode) +
                  " WHERE idata_timestamp=1700000000"),
            "1");
  EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "0");

  // On the servers the first node's repair is tried during the walk and
  // made after the commit; on SQLite it is made once, in the transaction.
  const std::string repair =
      ">>> DELETE FROM idata_" + std::to_string(kFirstNode) + " WHERE";
  size_t first = out.find(repair);
  size_t commit = out.find("Committing changes...\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(commit, std::string::npos);
  EXPECT_LT(first, commit);
  size_t again = out.find(repair, first + 1);
  if (syntax() != SYNTAX_SQLITE) {
    EXPECT_NE(again, std::string::npos);
    EXPECT_GT(again, commit);
  } else {
    EXPECT_EQ(again, std::string::npos);
  }

  EXPECT_EQ(Check({}), "Checking database:\n" + AllStagesPassed() +
                           "Database doesn't contain any errors\n"
                           "Database check completed\n");
}

// A forced check killed at random moments: the rows in the past, never
// offered for deletion, all stay, and the rerun repairs what the killed run
// did not commit.
TEST_P(LargeNetworkCheckTest, KilledChecksLoseNothingElseAndRerunsComplete) {
  auto start = std::chrono::steady_clock::now();
  ASSERT_NE(Check({"-f"}, "", EXIT_REPAIRED).find("Database check completed\n"),
            std::string::npos);
  long reference =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
  KillMoments moments(reference, 4242);
  int kills = 0;
  for (int tries = 0; kills < 5 && tries < 20; tries++) {
    PlantFutureRows();
    ChildProcess run;
    ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "-f", "check"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(moments.Next()));
    run.Signal(SIGKILL);
    ASSERT_TRUE(run.Wait(30000));
    if (run.out().find("Database check completed\n") == std::string::npos) {
      kills++;
    } else {
      moments.Completed();
    }
    // The killed session's locks, and the run guard, go when the server
    // has ended the session.
    WaitForServerSessionsToEnd();
    EXPECT_EQ(NodeRows("idata_timestamp=1700000000"), kNodes) << run.out();
    EXPECT_LE(FutureRows(), kNodes) << run.out();
    // A killed run may have committed all its repairs before it died.
    int status = FutureRows() > 0 ? EXIT_REPAIRED : EXIT_DONE;
    std::string rerun = Check({"-f"}, "", status);
    EXPECT_NE(rerun.find("Database check completed\n"), std::string::npos)
        << rerun;
    EXPECT_EQ(rerun.find("SQL query failed"), std::string::npos) << rerun;
    EXPECT_EQ(FutureRows(), 0);
    EXPECT_EQ(NodeRows("idata_timestamp=1700000000"), kNodes);
  }
  EXPECT_GE(kills, 5);
}

// Where the check has a second connection.
class CutSecondConnectionTest : public LargeNetworkCheckTest {
 protected:
  void SetUp() override {
    if (GetParam().syntax == SYNTAX_SQLITE) {
      GTEST_SKIP() << "SQLite has one connection";
    }
    LargeNetworkCheckTest::SetUp();
  }
};

// The second connection cut while the check asks about the sixth node's
// data, after the repairs of object 8 and the first five nodes were
// accepted: the sixth node's repair cannot be tried, the nodes after it
// cannot be read, and each counts as a failure; the run commits what it
// repaired, says the check is incomplete and has failed part-way, and a
// rerun finds and repairs the rest.
TEST_P(CutSecondConnectionTest, EndsTheWalkAndTheRerunRepairs) {
  std::string fifo = dir_ + "/answers";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading and writing, so that neither end waits for the
  // other to open it.
  int answers = open(fifo.c_str(), O_RDWR);
  ASSERT_GE(answers, 0);
  ChildProcess run;
  ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "check"}, fifo));
  ASSERT_EQ(write(answers, "yyyyyy", 6), 6);
  const std::string sixth = "\rFound collected data for node [" +
                            std::to_string(kFirstNode + 5) +
                            "] with timestamp in the future. Correct? (Y/N) ";
  bool asked = run.WaitForOutput(sixth, 120000);
  if (asked) CutNewestSession();
  // Yes to the sixth node and to the commit.
  ASSERT_EQ(write(answers, "yy", 2), 2);
  close(answers);
  ASSERT_TRUE(run.Wait(120000)) << run.out();
  ASSERT_TRUE(asked) << run.out();
  const std::string out = run.out();
  const int left = kNodes - 6;
  // The trial of the sixth node's repair fails at its BEGIN or, where the
  // BEGIN is only noted (psqlODBC), at its statement.
  const size_t answered = out.find(sixth + "Y\n");
  ASSERT_NE(answered, std::string::npos) << out;
  const std::string after = out.substr(answered + sixth.size() + 2);
  EXPECT_TRUE(after.rfind("ERROR: cannot start transaction\n", 0) == 0 ||
              after.rfind("SQL query failed (", 0) == 0)
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(
      out.find("ERROR: second connection to the database lost; "
               "collected data of " +
               std::to_string(left) + " nodes not checked\n" +
               StageLine(kStageTitles[7], "ERROR ") + std::to_string(left + 1) +
               " statements failed, the check is incomplete\n"
               "7 errors was found, 6 errors was corrected\n"
               "Database still contain errors\n"
               "Commit changes (Y/N) Y\n"
               "Committing changes...\n"
               "Changes was successfully committed to database\n"
               "Database check completed\n"),
      std::string::npos)
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(run.exit_code(), EXIT_FAILED);
  EXPECT_EQ(FutureRows(), kNodes - 5);
  EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "0");

  std::string rerun = Check({"-f"}, "", EXIT_REPAIRED);
  std::string repairs = std::to_string(kNodes - 5);
  EXPECT_NE(rerun.find(repairs + " errors was found, " + repairs +
                       " errors was corrected\n"
                       "All errors in database was fixed\n"),
            std::string::npos)
      << rerun.substr(rerun.size() > 2000 ? rerun.size() - 2000 : 0);
  EXPECT_EQ(FutureRows(), 0);
  EXPECT_EQ(NodeRows("idata_timestamp=1700000000"), kNodes);
}

// On a node of a Galera cluster that refuses a transaction of more than 20
// rows: the walk's trials and the repairs after the commit keep within 18
// (the limit less a tenth). The first node's table holds 51 rows in the
// future, which is tried as its first 18 and run in two pieces of 18 and
// the rest; the other repairs run 18 to a transaction, not 1,000. Had any
// transaction gone over the limit, the node would have refused it.
class LargeNetworkRowLimitTest : public LargeNetworkCheckTest {
 protected:
  void TearDown() override {
    if (limit_set_) db_->Exec("SET GLOBAL wsrep_max_ws_rows=0");
    LargeNetworkCheckTest::TearDown();
  }
  bool limit_set_ = false;
};

TEST_P(LargeNetworkRowLimitTest, RepairsAfterTheCommitKeepWithinTheRowLimit) {
  const std::string first = "idata_" + std::to_string(kFirstNode);
  db_->Exec("SET SESSION max_recursive_iterations=100");
  db_->Exec("INSERT INTO " + first +
            " (item_id,idata_timestamp,idata_value) WITH RECURSIVE s(i) AS "
            "(SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<50) SELECT "
            "i,2147480000,'future' FROM s");
  // The node the tool connects to is the one that counts the rows.
  db_->Exec("SET GLOBAL wsrep_max_ws_rows=20");
  limit_set_ = true;
  std::string out = Check({"-t", "-f"}, "", EXIT_REPAIRED);
  EXPECT_NE(out.find(Summary() + "Y\nCommitting changes...\n"),
            std::string::npos)
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_NE(out.find("Changes was successfully committed to database\n"
                     "Database check completed\n"),
            std::string::npos)
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_EQ(out.find("SQL query failed"), std::string::npos);
  size_t commit = out.find("Committing changes...\n");
  ASSERT_NE(commit, std::string::npos);
  const std::string deletion = ">>> DELETE FROM " + first + " WHERE ";
  std::vector<std::string> tried, run;
  for (size_t at = out.find(deletion); at != std::string::npos;
       at = out.find(deletion, at + 1)) {
    size_t end = out.find('\n', at);
    std::string form =
        out.compare(end - 9, 9, " LIMIT 18") == 0 ? "piece" : "whole";
    (at < commit ? tried : run).push_back(form);
  }
  EXPECT_EQ(tried, std::vector<std::string>({"piece"}));
  EXPECT_EQ(run, std::vector<std::string>({"piece", "piece", "whole"}));
  EXPECT_EQ(FutureRows(), 0);
  EXPECT_EQ(NodeRows("idata_timestamp=1700000000"), kNodes);
}

INSTANTIATE_BACKEND_SUITE(LargeNetworkCheckTest);
INSTANTIATE_GALERA_SUITE(LargeNetworkRowLimitTest);
INSTANTIATE_BACKEND_SUITE(CutSecondConnectionTest);

}  // namespace
