// "check" of a network with more per-node tables than one transaction of
// the check may touch, with a repair in every node's table and one in a
// core table before them. On MySQL and MariaDB (whose changed transaction
// keeps the lock of every table it opened) and on PostgreSQL (whose default
// lock table gives a budget of a few hundred tables), the per-node tables
// are read and their repairs tried on connections of their own, and the
// repairs run again after the commit; SQLite keeps them in its one
// transaction. Everywhere the outcome is the one transaction's: nothing
// before the yes, everything after it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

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
  std::string out = Check({}, std::string(kNodes + 1, 'y') + "n");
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
  std::string out = Check({"-t", "-f"});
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
  ASSERT_NE(Check({"-f"}).find("Database check completed\n"),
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
    std::string rerun = Check({"-f"});
    EXPECT_NE(rerun.find("Database check completed\n"), std::string::npos)
        << rerun;
    EXPECT_EQ(rerun.find("SQL query failed"), std::string::npos) << rerun;
    EXPECT_EQ(FutureRows(), 0);
    EXPECT_EQ(NodeRows("idata_timestamp=1700000000"), kNodes);
  }
  EXPECT_GE(kills, 5);
}

INSTANTIATE_BACKEND_SUITE(LargeNetworkCheckTest);

}  // namespace
