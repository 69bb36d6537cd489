// A network larger than the server's lock table can lock at once, on a
// private PostgreSQL whose lock table is tiny (the same server through
// ODBC too): the check reads and repairs every per-node table, the import
// clears and loads them, and kills at random moments of both never lose a
// row that was not agreed to go, while every rerun completes. Below the
// budget the commands send the statements they always sent.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "db/driver/syntax.h"
#include "support/backend_test.h"
#include "support/child_process.h"
#include "support/private_server.h"
#include "transfer/transfer_data.h"

namespace {

// 10 entries per connection for 20 connections: a lock table the server
// sizes for about 870 entries of our kind, of which a command may count on
// 100, less than the core tables' share, so that every per-node table goes
// in a transaction of its own. The clearing of the core tables (about 160
// entries) still fits in one transaction; reading, repairing or dropping
// 400 per-node tables with their indexes in one does not.
constexpr const char* kTinyLockTable =
    "max_locks_per_transaction=10 max_connections=20";
constexpr int kNodes = 400;
constexpr int kFirstNode = 1000;
// Collected data of every node: two rows in the past, one in the future.
constexpr long kPast = 1700000000;
constexpr long kFuture = 2147480000;

class LockBudgetTest : public BackendTest {
 protected:
  void SetUp() override {
    const std::string& backend = GetParam().name;
    if (backend != "pgsql" && backend != "odbc_pgsql") {
      GTEST_SKIP() << "only PostgreSQL has a shared lock table";
    }
    BackendTest::SetUp();
    if (!PrivateServer::Installed("pgsql")) {
      GTEST_SKIP() << "the PostgreSQL server programs are not installed";
    }
    server_ = PrivateServer::Start("pgsql", kTinyLockTable);
    ASSERT_NE(server_, nullptr);
    db_ = NewDatabase(&config_path_, "main.conf");
    ASSERT_NE(db_, nullptr);
  }

  void TearDown() override {
    db_.reset();
    BackendTest::TearDown();
    server_.reset();
  }

  // A new database on the private server and its configuration file.
  std::unique_ptr<TestDatabase> NewDatabase(std::string* config,
                                            const std::string& name) {
    std::unique_ptr<TestDatabase> db =
        server_->CreateDatabase(GetParam().name == "odbc_pgsql");
    if (db == nullptr || db->conn() == nullptr) return nullptr;
    *config = WriteFile(name, db->ConfigText());
    return db;
  }

  // Fills the initialised database with kNodes nodes, each linked to one
  // subnet and with its per-node table (as the database's metadata makes
  // it) holding kPast twice and kFuture once. The per-node tables are made
  // ten per transaction, which the tiny lock table holds.
  void MakeNetwork(TestDatabase* db) {
    const std::string series =
        " FROM generate_series(0," + std::to_string(kNodes - 1) + ") AS s(k)";
    const std::string node = std::to_string(kFirstNode) + "+k";
    db->Exec(
        "INSERT INTO subnets (id,ip_addr,ip_netmask) VALUES "
        "(900,'10.0.0.0','255.255.0.0')");
    db->Exec(
        "INSERT INTO object_properties (object_id,name,status,is_deleted,"
        "last_modified,inherit_access_rights,status_thresholds) VALUES "
        "(900,'subnet',0,0,1700000000,1,'00000000')");
    db->Exec(
        "INSERT INTO nodes (id,primary_ip,snmp_version,community,auth_method,"
        "secret,agent_port,status_poll_type,snmp_oid) SELECT " +
        node + ",'10.0.'||(k/200)||'.'||(k%200+1),1,'public',0,'',4700,0,''" +
        series);
    db->Exec(
        "INSERT INTO object_properties (object_id,name,status,is_deleted,"
        "last_modified,inherit_access_rights,status_thresholds) SELECT " +
        node + ",'node'||k,0,0,1700000000,1,'00000000'" + series);
    db->Exec("INSERT INTO nsmap (subnet_id,node_id) SELECT 900," + node +
             series);
    std::string create = db->Scalar(
        "SELECT var_value FROM metadata WHERE "
        "var_name='IDataTableCreationCommand'");
    std::vector<std::string> indexes;
    for (const auto& row :
         db->Rows("SELECT var_value FROM metadata WHERE var_name LIKE "
                  "'IDataIndexCreationCommand_%' ORDER BY var_name")) {
      indexes.push_back(row[0]);
    }
    ASSERT_FALSE(create.empty());
    std::string batch;
    for (int k = 0; k < kNodes; k++) {
      std::string id = std::to_string(kFirstNode + k);
      batch += Fill(create, id) + ";\n";
      for (const std::string& index : indexes) batch += Fill(index, id) + ";\n";
      batch += "INSERT INTO idata_" + id +
               " (item_id,idata_timestamp,idata_value) VALUES (1," +
               std::to_string(kPast) + ",'a'),(2," + std::to_string(kPast) +
               ",'b'),(3," + std::to_string(kFuture) + ",'c');\n";
      if (k % 10 == 9) {
        db->Exec("BEGIN;\n" + batch + "COMMIT");
        batch.clear();
      }
    }
    if (!batch.empty()) db->Exec("BEGIN;\n" + batch + "COMMIT");
  }

  // A per-node table format with every "%d" replaced by id.
  static std::string Fill(std::string format, const std::string& id) {
    for (size_t at = format.find("%d"); at != std::string::npos;
         at = format.find("%d", at + id.size())) {
      format.replace(at, 2, id);
    }
    return format;
  }

  // Counts the rows of every per-node table in the past and in the future,
  // and the per-node tables there are.
  struct NodeData {
    long tables = 0;
    long past = 0;
    long future = 0;
  };
  NodeData ReadNodeData(TestDatabase* db) {
    NodeData data;
    // One statement of its own per table: one transaction over them all
    // would not fit the lock table either.
    for (const auto& row : db->Rows(
             "SELECT tablename FROM pg_tables WHERE schemaname="
             "current_schema() AND tablename LIKE 'idata\\_%' ORDER BY 1")) {
      data.tables++;
      data.past += std::stol(
          db->Scalar("SELECT count(*) FROM " + row[0] +
                     " WHERE idata_timestamp<=" + std::to_string(kPast)));
      data.future += std::stol(db->Scalar("SELECT count(*) FROM " + row[0] +
                                          " WHERE idata_timestamp>" +
                                          std::to_string(kPast)));
    }
    return data;
  }

  std::unique_ptr<PrivateServer> server_;
};

TEST_P(LockBudgetTest, CheckRepairsEveryNodeAndCommitsOnlyOnYes) {
  InitShipped(config_path_, syntax());
  MakeNetwork(db_.get());
  const std::string ending = std::to_string(kNodes) + " errors was found, " +
                             std::to_string(kNodes) +
                             " errors was corrected\n"
                             "All errors in database was fixed\n"
                             "Commit changes (Y/N) ";

  // Every repair accepted, the commit declined: nothing changes.
  RunResult declined = Run({"check"}, std::string(kNodes, 'y') + "n");
  EXPECT_NE(declined.out.find(ending + "N\nRolling back changes...\n"
                                       "All changes made to database was "
                                       "cancelled\nDatabase check completed\n"),
            std::string::npos)
      << declined.out;
  EXPECT_EQ(declined.out.find("SQL query failed"), std::string::npos)
      << declined.out;
  NodeData before = ReadNodeData(db_.get());
  EXPECT_EQ(before.tables, kNodes);
  EXPECT_EQ(before.past, 2 * kNodes);
  EXPECT_EQ(before.future, kNodes);

  RunResult repaired = Run({"-f", "check"});
  EXPECT_NE(repaired.out.find(ending + "Y\nCommitting changes...\n"
                                       "Changes was successfully committed "
                                       "to database\nDatabase check "
                                       "completed\n"),
            std::string::npos)
      << repaired.out;
  EXPECT_EQ(repaired.out.find("SQL query failed"), std::string::npos)
      << repaired.out;
  NodeData after = ReadNodeData(db_.get());
  EXPECT_EQ(after.tables, kNodes);
  EXPECT_EQ(after.past, 2 * kNodes);
  EXPECT_EQ(after.future, 0);

  RunResult again = Run({"check"});
  EXPECT_NE(again.out.find("Database doesn't contain any errors\n"),
            std::string::npos)
      << again.out;
}

TEST_P(LockBudgetTest, ImportOfTheExportCompletes) {
  InitShipped(config_path_, syntax());
  MakeNetwork(db_.get());
  std::string file = dir_ + "/network.db";
  RunResult exported = Run({"export", file});
  ASSERT_NE(exported.out.find("Database export complete.\n"), std::string::npos)
      << exported.out;

  // Into a database that holds a network of its own, so that the clearing
  // has every per-node table to drop.
  std::string config;
  std::unique_ptr<TestDatabase> target = NewDatabase(&config, "target.conf");
  ASSERT_NE(target, nullptr);
  InitShipped(config, syntax());
  MakeNetwork(target.get());
  target->Exec("UPDATE object_properties SET name='stale'");
  RunResult imported = RunWith(config, {"-f", "import", file});
  EXPECT_NE(imported.out.find("Database successfully cleared\n"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("Database import complete.\n"), std::string::npos)
      << imported.out;
  NodeData data = ReadNodeData(target.get());
  EXPECT_EQ(data.tables, kNodes);
  EXPECT_EQ(data.past, 2 * kNodes);
  EXPECT_EQ(data.future, kNodes);
  EXPECT_EQ(target->Scalar("SELECT count(*) FROM object_properties WHERE "
                           "name='stale'"),
            "0");
}

// Kills runs of a command at random moments until `kills` of them met the
// command at work; after each kill the database must hold what `intact`
// says, and a last run without a kill must complete.
TEST_P(LockBudgetTest, KilledChecksAndClearingsLoseNothingAndRerunsComplete) {
  InitShipped(config_path_, syntax());
  MakeNetwork(db_.get());
  std::string file = dir_ + "/network.db";
  ASSERT_NE(Run({"export", file}).out.find("Database export complete.\n"),
            std::string::npos);
  // The time of an uninterrupted run, to aim the kills within it.
  auto timed = [&](const std::vector<std::string>& args) {
    auto start = std::chrono::steady_clock::now();
    RunResult r = Run(args);
    return std::make_pair(r,
                          std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
  };
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* done;  // the last line of a run that completed
  } commands[] = {
      {"check", {"-f", "check"}, "Database check completed\n"},
      {"import", {"-f", "import", file}, "Database import complete.\n"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    // The import restores the future rows; the reference time of the
    // check is that of one that repairs them all.
    auto reference = timed(command.args);
    ASSERT_NE(reference.first.out.find(command.done), std::string::npos)
        << reference.first.out;
    if (std::string(command.name) == "check") {
      ASSERT_NE(
          Run({"-f", "import", file}).out.find("Database import complete.\n"),
          std::string::npos);
    }
    KillMoments moments(reference.second, 12345);
    int kills = 0;
    for (int tries = 0; kills < 10 && tries < 40; tries++) {
      ChildProcess run;
      std::vector<std::string> args = {"-c", config_path_};
      args.insert(args.end(), command.args.begin(), command.args.end());
      ASSERT_TRUE(run.Start(SchemonPath(), args));
      std::this_thread::sleep_for(std::chrono::milliseconds(moments.Next()));
      run.Signal(SIGKILL);
      ASSERT_TRUE(run.Wait(30000));
      if (run.out().find(command.done) != std::string::npos) {
        moments.Completed();
        continue;
      }
      kills++;
      // The killed session's locks, and the run guard, go when the server
      // has ended the session.
      WaitForServerSessionsToEnd();
      NodeData data = ReadNodeData(db_.get());
      if (std::string(command.name) == "check") {
        // Only the future rows may be gone: the past ones were never
        // offered for deletion.
        EXPECT_EQ(data.tables, kNodes) << run.out();
        EXPECT_EQ(data.past, 2 * kNodes) << run.out();
      } else {
        // A half-made clearing or load; the rerun below must mend it.
        EXPECT_LE(data.tables, kNodes) << run.out();
      }
      RunResult rerun = Run(command.args);
      ASSERT_NE(rerun.out.find(command.done), std::string::npos) << rerun.out;
      EXPECT_EQ(rerun.out.find("SQL query failed"), std::string::npos)
          << rerun.out;
      data = ReadNodeData(db_.get());
      EXPECT_EQ(data.tables, kNodes);
      EXPECT_EQ(data.past, 2 * kNodes);
      if (std::string(command.name) == "check") {
        EXPECT_EQ(data.future, 0);
        // Put the future rows back for the next kill.
        ASSERT_NE(
            Run({"-f", "import", file}).out.find("Database import complete.\n"),
            std::string::npos);
      } else {
        EXPECT_EQ(data.future, kNodes);
      }
    }
    EXPECT_GE(kills, 10);
  }
}

INSTANTIATE_BACKEND_SUITE(LockBudgetTest);

}  // namespace
