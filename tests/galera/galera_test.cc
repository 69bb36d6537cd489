// The tool on node 1 of a three-node MariaDB Galera cluster (the galera
// backend of the test run, whose nodes refuse write-sets over 2 MiB): every
// writing command leaves nodes 2 and 3 holding what node 1 holds; table
// options that would keep a table on one node are refused before anything
// changes; a table several times the write-set limit imports whole; an
// import and an upgrade complete while another node is killed, and a run
// whose own node goes away ends at once with the driver's text. Each test
// ends by comparing the three nodes (BackendTest::TearDown).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/driver/backend.h"
#include "db/driver/syntax.h"
#include "db/outcome.h"
#include "support/backend_test.h"
#include "support/child_process.h"
#include "transfer/transfer_data.h"
#include "upgrade/baseline14.h"

namespace {

constexpr size_t kMysqlLongText = 60000;

class GaleraTest : public BackendTest {
 protected:
  void TearDown() override {
    // A node a test killed comes back (state transfer) before the nodes
    // are compared.
    for (int node : killed_) EXPECT_TRUE(Cluster("restart", node)) << node;
    killed_.clear();
    if (row_limit_set_) SetRowLimit(0);
    BackendTest::TearDown();
  }

  // Runs tests/servers/galera_server.sh action on the run's cluster, with
  // sql for the action query.
  bool Cluster(const std::string& action, int node,
               const std::string& sql = "") {
    std::vector<std::string> args = {
        std::string(SCHEMON_SOURCE_DIR) + "/tests/servers/galera_server.sh",
        action, getenv("SCHEMON_TEST_GALERA_DIR"), std::to_string(node)};
    if (!sql.empty()) args.push_back(sql);
    RunResult r = RunProgram("/bin/bash", args, "", {}, 180);
    EXPECT_EQ(r.exit_code, 0) << action << " " << node << ": " << r.err;
    return r.exit_code == 0;
  }

  // Sets wsrep_max_ws_rows, a setting of each node, on every node.
  void SetRowLimit(int rows) {
    for (int node = 1; node <= 3; node++) {
      Cluster("query", node,
              "SET GLOBAL wsrep_max_ws_rows=" + std::to_string(rows));
    }
    row_limit_set_ = rows != 0;
  }

  void KillNode(int node) {
    if (Cluster("kill", node)) killed_.push_back(node);
  }

  void ExpectNodesEqual(const std::string& after) {
    EXPECT_EQ(GaleraNodesDifference(db_.get()), "") << "after " << after;
  }

  // An initialised database filled with hard values and with rows of
  // config_clob (every second one 60,000 bytes) worth at least bytes.
  void FillDatabase(size_t bytes) {
    InitShipped(config_path_, syntax());
    FillHardValues(db_.get(), kMysqlLongText);
    int rows = static_cast<int>(2 * (bytes / kMysqlLongText + 1));
    FillManyRows(db_.get(), rows, 2, kMysqlLongText);
  }

  // Inserts rows of collected data stamped in the future into the
  // per-node table of the last node; returns that node's id.
  std::string AddFutureData(int rows) {
    std::string node = db_->Scalar("SELECT MAX(id) FROM nodes");
    db_->Exec("SET SESSION max_recursive_iterations=" + std::to_string(rows));
    db_->Exec("INSERT INTO idata_" + node +
              " (item_id,idata_timestamp,idata_value) WITH RECURSIVE s(i) AS "
              "(SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<" +
              std::to_string(rows) +
              ") SELECT i,2100000000,REPEAT('f',200) FROM s");
    return node;
  }

  // Exports the database into a file and starts "-f import" of that file
  // in run.
  void StartImportOfOwnExport(ChildProcess* run) {
    std::string file = dir_ + "/export.db";
    ASSERT_NE(Run({"export", file}).out.find("Database export complete.\n"),
              std::string::npos);
    ASSERT_TRUE(
        run->Start(SchemonPath(), {"-c", config_path_, "-f", "import", file}));
  }

  // Cuts node 1 off from the other two once the run has printed ready,
  // until it prints until (by default the warning of a temporary failure);
  // returns the run's output once it has ended.
  std::string IsolateNodeOneDuring(
      ChildProcess* run, const std::string& ready,
      const std::string& until = "WARNING: temporary failure of the database") {
    EXPECT_TRUE(run->WaitForOutput(ready, 120000)) << run->out();
    db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=1'");
    bool warned = run->WaitForOutput(until, 60000);
    db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=0'");
    EXPECT_TRUE(run->Wait(240000)) << run->out();
    EXPECT_TRUE(warned) << run->out();
    return run->out();
  }

  // Ends the isolation of node 1 and waits, at most 120 s, until it is
  // back in the cluster's primary view and synced with the other two.
  void RejoinNodeOne() {
    db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=0'");
    std::string state;
    for (int i = 0; i < 600; i++) {
      auto rows = db_->Rows(
          "SHOW STATUS WHERE Variable_name IN ('wsrep_ready',"
          "'wsrep_cluster_size','wsrep_local_state_comment')");
      std::map<std::string, std::string> status;
      for (const auto& row : rows) status[row[0]] = row[1];
      if (status["wsrep_cluster_size"] == "3" &&
          status["wsrep_local_state_comment"] == "Synced" &&
          status["wsrep_ready"] == "ON") {
        return;
      }
      state.clear();
      for (const auto& entry : status) {
        state += entry.first + "=" + entry.second + " ";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "node 1 did not rejoin the cluster: " << state;
  }

  // Expects the output and the exit status of a check -f that committed its
  // repairs in one completed run (what failed in an undone run does not
  // count), and the data in the future of node's table gone.
  void ExpectCheckCommitted(const std::string& out, int status,
                            const std::string& node) {
    EXPECT_EQ(status, EXIT_REPAIRED) << out;
    EXPECT_NE(out.find("Changes was successfully committed to database\n"
                       "Database check completed\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Database check aborted"), std::string::npos) << out;
    EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM idata_" + node +
                          " WHERE idata_timestamp=2100000000"),
              "0");
  }

  std::vector<int> killed_;
  bool row_limit_set_ = false;
};

TEST_P(GaleraTest, EveryWritingCommandLeavesTheNodesEqual) {
  RunResult r = Run({"init", ShippedScriptFor("dbinit", syntax())});
  ASSERT_NE(r.out.find("Database initialized successfully\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  ExpectNodesEqual("init");
  ASSERT_EQ(Run({"batch", ShippedScriptFor("demo", syntax())}).out, Banner());
  ExpectNodesEqual("batch");
  r = Run({"-f", "check"});
  ASSERT_NE(r.out.find("Database check completed\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_REPAIRED);
  ExpectNodesEqual("check -f");
  Snapshot checked = TakeSnapshot(db_.get(), {});
  std::string file = dir_ + "/export.db";
  r = Run({"export", file});
  ASSERT_NE(r.out.find("Database export complete.\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  r = Run({"-f", "import", file});
  ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  EXPECT_EQ(FirstDifference(checked, TakeSnapshot(db_.get(), {})), "");
  ExpectNodesEqual("import");
  r = Run({"reindex"});
  ASSERT_NE(r.out.find("Database reindexing complete.\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  ExpectNodesEqual("reindex");
}

// -M asks for MyISAM tables, which this cluster does not replicate: the
// run ends before the command starts, and nothing changed on any node.
// Where the cluster replicates MyISAM, -M is taken; -I always is.
TEST_P(GaleraTest, RefusesTableOptionsThatKeepATableOnOneNode) {
  CreateServerTables(97);
  ASSERT_EQ(db_->Scalar("SELECT @@wsrep_mode"), "");
  RunResult r = Run({"-M", "-f", "upgrade"});
  EXPECT_EQ(r.out,
            std::string(Banner()) +
                "ERROR: table option TYPE=MyISAM refused: this server is a "
                "node of a Galera cluster (wsrep_on is ON), which does not "
                "replicate MyISAM tables (wsrep_mode lacks REPLICATE_MYISAM): "
                "a new table would exist on this node only\n");
  EXPECT_EQ(r.exit_code, EXIT_REFUSED);
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM metadata WHERE "
                        "var_name='SchemaVersion'"),
            "97");
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM information_schema.tables "
                        "WHERE table_schema=DATABASE()"),
            "2");

  r = Run({"-I", "unlock"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.find("refused"), std::string::npos) << r.out;

  db_->Exec("SET GLOBAL wsrep_mode='REPLICATE_MYISAM'");
  r = Run({"-M", "unlock"});
  db_->Exec("SET GLOBAL wsrep_mode=''");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.find("refused"), std::string::npos) << r.out;
}

// The per-node tables of an import are made by the stored command: one
// that names MyISAM is refused before the database is cleared.
TEST_P(GaleraTest, ImportRefusesPerNodeTablesThatStayOnOneNode) {
  FillDatabase(0);
  std::string file = dir_ + "/export.db";
  ASSERT_NE(Run({"export", file}).out.find("Database export complete.\n"),
            std::string::npos);
  Snapshot before = TakeSnapshot(db_.get());
  db_->Exec(
      "UPDATE metadata SET var_value=CONCAT(var_value,' ENGINE=MyISAM') "
      "WHERE var_name='IDataTableCreationCommand'");
  RunResult r = Run({"-f", "import", file});
  EXPECT_NE(r.out.find("ERROR: IDataTableCreationCommand refused: this "
                       "server is a node of a Galera cluster (wsrep_on is "
                       "ON), which does not replicate MyISAM tables"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Database import failed.\n"), std::string::npos);
  EXPECT_EQ(r.exit_code, EXIT_REFUSED);
  EXPECT_EQ(r.out.find("WARNING!!!"), std::string::npos) << r.out;
  EXPECT_EQ(FirstDifference(before, TakeSnapshot(db_.get())), "");
}

// The nodes of the run take write-sets of 2 MiB at most; config_clob is
// loaded in one transaction of over 8 MiB, streamed in fragments.
TEST_P(GaleraTest, ImportsATableSeveralTimesTheWriteSetLimit) {
  long limit = std::stol(db_->Scalar("SELECT @@wsrep_max_ws_size"));
  ASSERT_LE(limit, 4L << 20) << "the cluster should start with a small limit";
  FillDatabase(4 * static_cast<size_t>(limit));
  long bytes =
      std::stol(db_->Scalar("SELECT SUM(LENGTH(var_value)) FROM config_clob"));
  ASSERT_GE(bytes, 4 * limit);
  // Without fragments the table does not fit one write-set.
  ASSERT_TRUE(db_->TryExec("SET SESSION wsrep_trx_fragment_size=0"));
  EXPECT_FALSE(
      db_->TryExec("UPDATE config_clob SET var_value=CONCAT(var_value,'x')"));
  Snapshot original = TakeSnapshot(db_.get());
  std::string file = dir_ + "/export.db";
  RunResult r = Run({"export", file});
  ASSERT_NE(r.out.find("Database export complete.\n"), std::string::npos)
      << r.out;
  r = Run({"-f", "import", file});
  ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos)
      << r.out.substr(0, 4000);
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
  ExpectNodesEqual("import");
  // The check's repairs and an upgrade's conversions run in sessions that
  // stream the same way; a repair as large as the table shows it.
  std::string batch = WriteFile(
      "big.sql", "UPDATE config_clob SET var_value=CONCAT(var_value,'x');\n");
  EXPECT_EQ(Run({"batch", batch}).out, Banner());
  ExpectNodesEqual("a batch update of the whole table");
}

// The nodes refuse a transaction that changes more than 200 rows, even one
// sent in fragments. The clearing deletes the old rows in committed pieces,
// and config_clob and a per-node table of over 1,000 rows each are loaded
// in committed pieces of fewer rows. The tool's connection reads the limit
// when it opens, so the runs before the limit was set are not affected.
TEST_P(GaleraTest, ImportsATableWithMoreRowsThanTheRowLimit) {
  InitShipped(config_path_, syntax());
  FillHardValues(db_.get(), kMysqlLongText);
  FillManyRows(db_.get(), 1000, 7, 100);
  db_->Exec("SET SESSION max_recursive_iterations=300");
  db_->Exec("INSERT INTO idata_" + db_->Scalar("SELECT MAX(id) FROM nodes") +
            " (item_id,idata_timestamp,idata_value) WITH RECURSIVE s(i) AS "
            "(SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<300) "
            "SELECT i,2100000000,'f' FROM s");
  Snapshot original = TakeSnapshot(db_.get());
  std::string file = dir_ + "/export.db";
  ASSERT_NE(Run({"export", file}).out.find("Database export complete.\n"),
            std::string::npos);
  SetRowLimit(200);
  EXPECT_FALSE(
      db_->TryExec("UPDATE config_clob SET var_value=CONCAT(var_value,'x')"));
  RunResult r = Run({"-f", "import", file});
  ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos)
      << r.out.substr(0, 4000);
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
  // A repair that deletes 300 rows of collected data in the future does
  // not fit the check's transaction: it waits for the commit and runs in
  // committed pieces of 180 rows at most.
  r = Run({"-f", "check"});
  ExpectCheckCommitted(r.out, r.exit_code,
                       db_->Scalar("SELECT MAX(id) FROM nodes"));
  EXPECT_EQ(r.out.find("wsrep_max_ws_rows exceeded"), std::string::npos)
      << r.out;
}

// The nodes refuse a transaction that changes more than 20 rows. check -f
// deletes collected data in the future from nine per-node tables, five
// rows each and 50 in one of them: the deletions that fit 18 rows (the
// limit less a tenth) run in the check's transaction, the others after the
// commit, in transactions of 18 rows at most, the large one first in
// pieces of 18. Had they run as one batch, the node would have refused it.
TEST_P(GaleraTest, CheckRepairsAfterTheCommitKeepWithinTheRowLimit) {
  InitShipped(config_path_, syntax());
  ASSERT_EQ(Run({"batch", ShippedScriptFor("demo", syntax())}).out, Banner());
  ASSERT_NE(Run({"-f", "check"}).out.find("All errors in database was fixed"),
            std::string::npos);
  auto nodes = db_->Rows("SELECT id FROM nodes ORDER BY id");
  ASSERT_GE(nodes.size(), 5u);
  long past = 0;
  for (const auto& row : nodes) {
    const std::string& node = row[0];
    int rows = node == nodes.back()[0] ? 50 : 5;
    db_->Exec("SET SESSION max_recursive_iterations=100");
    db_->Exec("INSERT INTO idata_" + node +
              " (item_id,idata_timestamp,idata_value) WITH RECURSIVE s(i) AS "
              "(SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<" +
              std::to_string(rows) + ") SELECT i,2100000000,'f' FROM s");
    past += std::stol(db_->Scalar("SELECT COUNT(*) FROM idata_" + node));
  }
  past -= 5 * static_cast<long>(nodes.size() - 1) + 50;
  SetRowLimit(20);
  RunResult r = Run({"-t", "-f", "check"});
  std::string found = std::to_string(nodes.size());
  EXPECT_NE(r.out.find(found + " errors was found, " + found +
                       " errors was corrected\n"
                       "All errors in database was fixed\n"
                       "Commit changes (Y/N) Y\n"
                       "Committing changes...\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Changes was successfully committed to database\n"
                       "Database check completed\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("SQL query failed"), std::string::npos) << r.out;
  const std::string piece =
      ">>> DELETE FROM idata_" + nodes.back()[0] + " WHERE idata_timestamp>";
  size_t at = r.out.find("Committing changes...\n");
  int pieces = 0;
  while ((at = r.out.find(piece, at)) != std::string::npos) {
    at += piece.size();
    if (r.out.compare(r.out.find('\n', at) - 9, 9, " LIMIT 18") == 0) {
      pieces++;
    }
  }
  EXPECT_EQ(pieces, 2) << r.out;
  long future = 0, left = 0;
  for (const auto& row : nodes) {
    future += std::stol(db_->Scalar("SELECT COUNT(*) FROM idata_" + row[0] +
                                    " WHERE idata_timestamp=2100000000"));
    left += std::stol(db_->Scalar("SELECT COUNT(*) FROM idata_" + row[0]));
  }
  EXPECT_EQ(future, 0);
  EXPECT_EQ(left, past);
  EXPECT_EQ(r.exit_code, EXIT_REPAIRED);
}

// Node 3 killed while node 1 loads the big table: two nodes of three keep
// the cluster's quorum, and the import completes.
TEST_P(GaleraTest, ImportCompletesWhileAnotherNodeIsKilled) {
  FillDatabase(24u << 20);
  Snapshot original = TakeSnapshot(db_.get());
  ChildProcess run;
  ASSERT_NO_FATAL_FAILURE(StartImportOfOwnExport(&run));
  ASSERT_TRUE(run.WaitForOutput("Importing table config_clob\n", 120000))
      << run.out();
  KillNode(3);
  ASSERT_TRUE(run.Wait(180000)) << run.out();
  EXPECT_NE(run.out().find("Database import complete.\n"), std::string::npos)
      << run.out().substr(0, 4000);
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
  EXPECT_EQ(GaleraNodesDifference(db_.get(), 3), "") << "before node 3 is back";
}

// Node 1 cut off from the other two for a few seconds while it loads the
// big table: the cluster refuses node 1's transaction while node 1 is out
// of the primary view, a failure it calls temporary, and the import loads
// the table again once node 1 is back.
TEST_P(GaleraTest, ImportLoadsATableAgainAfterATemporaryFailure) {
  FillDatabase(24u << 20);
  Snapshot original = TakeSnapshot(db_.get());
  ChildProcess run;
  ASSERT_NO_FATAL_FAILURE(StartImportOfOwnExport(&run));
  ASSERT_TRUE(run.WaitForOutput("Importing table config_clob\n", 120000))
      << run.out();
  db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=1'");
  bool warned =
      run.WaitForOutput("WARNING: temporary failure of the database", 30000);
  db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=0'");
  ASSERT_TRUE(run.Wait(180000)) << run.out();
  EXPECT_TRUE(warned) << run.out();
  EXPECT_NE(run.out().find("; loading table config_clob again in 1 s (try 2 "
                           "of 6)\n"),
            std::string::npos)
      << run.out();
  EXPECT_NE(run.out().find("Database import complete.\n"), std::string::npos)
      << run.out().substr(0, 4000);
  // What failed in the undone try does not count.
  EXPECT_EQ(run.exit_code(), EXIT_DONE);
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
}

// Node 3 killed in the middle of an upgrade from version 14; a check with
// repairs then runs on the two nodes left.
TEST_P(GaleraTest, UpgradeAndCheckCompleteWhileAnotherNodeIsKilled) {
  LoadBaseline14(db_.get(), syntax());
  ChildProcess run;
  ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "-f", "upgrade"}));
  ASSERT_TRUE(run.WaitForOutput("Upgrading from version 30 to 31\n", 120000))
      << run.out();
  KillNode(3);
  ASSERT_TRUE(run.Wait(180000)) << run.out();
  EXPECT_NE(run.out().find("Database upgrade succeeded\n"), std::string::npos)
      << run.out();
  EXPECT_EQ(run.exit_code(), EXIT_DONE);
  RunResult r = Run({"-f", "check"});
  EXPECT_NE(r.out.find("Database check completed\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(GaleraNodesDifference(db_.get(), 3), "") << "before node 3 is back";
}

// Node 3 killed while check -f on node 1 deletes 6,000 rows of collected
// data stamped in the future, a repair streamed in fragments that nodes 2
// and 3 must take: the check completes on the two nodes left (running
// itself again when the kill made the cluster refuse its transaction for a
// temporary reason), and node 3 rejoins holding what they hold.
TEST_P(GaleraTest, CheckCompletesWhileAnotherNodeIsKilled) {
  FillDatabase(0);
  std::string node = AddFutureData(6000);
  ChildProcess run;
  ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "-f", "check"}));
  ASSERT_TRUE(run.WaitForOutput("Checking collected data...", 120000))
      << run.out();
  KillNode(3);
  ASSERT_TRUE(run.Wait(180000)) << run.out();
  std::string out = run.out();
  ExpectCheckCommitted(out, run.exit_code(), node);
  EXPECT_NE(out.find("Found collected data for node [" + node + "]"),
            std::string::npos)
      << out;
  EXPECT_EQ(GaleraNodesDifference(db_.get(), 3), "") << "before node 3 is back";
}

// Node 1 cut off from the other two for a few seconds while check -f
// deletes collected data in the future: the cluster undoes the check's
// transaction for a temporary reason, and the check runs again from the
// start, finds the rows again and commits their deletion once.
TEST_P(GaleraTest, CheckRunsAgainAfterATemporaryFailure) {
  FillDatabase(0);
  std::string node = AddFutureData(30000);
  ChildProcess run;
  ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "-f", "check"}));
  std::string out = IsolateNodeOneDuring(&run, "Checking collected data...");
  EXPECT_NE(out.find("; running the check again in 1 s (try 2 of 6)\n"),
            std::string::npos)
      << out;
  ExpectCheckCommitted(out, run.exit_code(), node);
  // Each run printed the totals of its own findings, not of both.
  EXPECT_EQ(out.find("2 errors was found"), std::string::npos) << out;
  // The other nodes apply the deletion of rows of a table without a
  // primary key slowly, holding its locks meanwhile.
  for (int i = 0; i < 40 && GaleraNodesDifference(db_.get()).find(
                                "Lock wait timeout") != std::string::npos;
       i++) {
  }
}

// The same while an administrator answers the questions: the check does
// not run again by itself, since its questions would be asked again. It
// says that the failure is temporary and that the check should be run
// again, and the database is as it was.
TEST_P(GaleraTest, AnAnsweredCheckSaysToRunItAgainAfterATemporaryFailure) {
  FillDatabase(0);
  AddFutureData(30000);
  Snapshot original = TakeSnapshot(db_.get());
  std::string answers = dir_ + "/answers";
  FILE* file = fopen(answers.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs(std::string(100, 'y').c_str(), file);
  fclose(file);
  ChildProcess run;
  ASSERT_TRUE(run.Start(SchemonPath(), {"-c", config_path_, "check"}, answers));
  std::string out = IsolateNodeOneDuring(&run, "Checking collected data...",
                                         "The failure is temporary");
  RejoinNodeOne();
  EXPECT_NE(out.find("The failure is temporary: run the check again\n"
                     "Database check aborted\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("running the check again"), std::string::npos) << out;
  EXPECT_EQ(run.exit_code(), EXIT_FAILED);
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
}

// An upgrade step that changes more rows in one transaction than the node
// allows (step 14 to 15 sets a new column of every item): the node rolls
// the step's transaction back whole, the upgrade says why and stops at the
// stored version, and once the limit is raised the rerun completes.
TEST_P(GaleraTest, AnUpgradeStepOverTheRowLimitStopsAndTheRerunCompletes) {
  LoadBaseline14(db_.get(), syntax());
  db_->Exec("SET SESSION max_recursive_iterations=1000");
  db_->Exec(
      "INSERT INTO items (item_id,node_id,template_id,name,description,"
      "source,datatype,polling_interval,retention_time,status,"
      "delta_calculation,transformation) WITH RECURSIVE s(i) AS (SELECT "
      "5000 UNION ALL SELECT i+1 FROM s WHERE i<5299) SELECT i,10,0,"
      "CONCAT('Filler.',i),'filler',1,0,60,30,0,0,'#00' FROM s");
  SetRowLimit(200);
  RunResult r = Run({"-f", "upgrade"});
  EXPECT_NE(r.out.find("lets one transaction change at most 200 rows "
                       "(wsrep_max_ws_rows=200)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Database upgrade failed\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_FAILED);
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                        "var_name='DBFormatVersion'"),
            "14");
  SetRowLimit(0);
  r = Run({"-f", "upgrade"});
  EXPECT_NE(r.out.find("Database upgrade succeeded\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_code, EXIT_DONE);
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM items WHERE item_id>=5000"),
            "300");
}

// Node 1 cut off from the other two while the import makes the per-node
// tables: the cluster refuses a DDL statement for a temporary reason, and
// the import looks whether the statement took effect all the same, sends
// it again when not, and completes with every table.
TEST_P(GaleraTest, ImportMakesAPerNodeTableAgainAfterATemporaryFailure) {
  InitShipped(config_path_, syntax());
  FillHardValues(db_.get(), kMysqlLongText);
  // Columns the rows leave out take their type's implicit default.
  std::string fill = "SET SESSION sql_mode='';\n";
  for (int id = 3000; id < 3300; id++) {
    std::string n = std::to_string(id);
    fill +=
        "INSERT INTO object_properties (object_id,name,status,is_deleted,"
        "last_modified,inherit_access_rights,comments) VALUES (" +
        n + ",'n" + n + "',0,0,1700000000,1,'#00');\n" +
        "INSERT INTO nodes (id,primary_ip) VALUES (" + n + ",'10.1.1.9');\n" +
        "CREATE TABLE idata_" + n +
        " (item_id integer not null, idata_timestamp integer not null, "
        "idata_value varchar(255)) ENGINE=InnoDB;\n";
  }
  fill += "SET SESSION sql_mode=DEFAULT";
  db_->Exec(fill);
  Snapshot original = TakeSnapshot(db_.get());
  ChildProcess run;
  ASSERT_NO_FATAL_FAILURE(StartImportOfOwnExport(&run));
  std::string out = IsolateNodeOneDuring(&run, "Importing table idata_3100\n");
  EXPECT_NE(out.find("table idata_31"), std::string::npos) << out;
  EXPECT_NE(out.find(" again in 1 s (try 2 of 6)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Database import complete.\n"), std::string::npos)
      << out.substr(0, 4000);
  EXPECT_EQ(run.exit_code(), EXIT_DONE);
  RejoinNodeOne();
  EXPECT_EQ(FirstDifference(original, TakeSnapshot(db_.get())), "");
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM information_schema.tables "
                        "WHERE table_schema=DATABASE() AND table_name LIKE "
                        "'idata\\_3%'"),
            "300");
}

// The tool's own node shut down during an import: the run ends within
// seconds with the client library's text, as on a single server.
TEST_P(GaleraTest, ImportEndsAtOnceWhenItsOwnNodeGoesAway) {
  FillDatabase(24u << 20);
  ChildProcess run;
  ASSERT_NO_FATAL_FAILURE(StartImportOfOwnExport(&run));
  ASSERT_TRUE(run.WaitForOutput("Importing table config_clob\n", 120000))
      << run.out();
  auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(Cluster("stop-node", 1));
  ASSERT_TRUE(run.Wait(30000)) << run.out();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - killed)
          .count();
  EXPECT_LT(seconds, 10.0);
  // The node leaves the cluster before it closes its sessions, so the run
  // may first meet (and retry) "WSREP has not yet prepared node"; it ends
  // with the client library's text of the closed connection.
  EXPECT_TRUE(run.out().find("Server has gone away\n") != std::string::npos ||
              run.out().find("Lost connection to server during query\n") !=
                  std::string::npos)
      << run.out();
  EXPECT_NE(run.out().find("Database import failed.\n"), std::string::npos)
      << run.out();
  EXPECT_EQ(run.exit_code(), EXIT_FAILED);
  // Node 1 rejoins before the comparison; the test's own connection went
  // with it.
  EXPECT_TRUE(Cluster("restart", 1));
  EXPECT_TRUE(db_->Reconnect());
}

INSTANTIATE_GALERA_SUITE(GaleraTest);

}  // namespace
