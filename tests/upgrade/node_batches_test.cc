// The per-node steps (20 to 21, 24 to 25, 52 to 53) on a version-14 network
// of a few hundred nodes, traced with -t. Where one transaction may lock
// every per-node table, each step runs as written, in its one transaction:
// its per-node work where the step has it, one traced statement per table
// right below the node's line. On a private PostgreSQL whose lock table
// lets a transaction lock only about five per-node tables the per-node
// work comes first, in batches, node by node in ascending order, and the
// step's other statements follow it: the same lines, in another order,
// and the same database at the end.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/driver/driver.h"
#include "db/driver/syntax.h"
#include "front/globals.h"
#include "support/private_server.h"
#include "upgrade/baseline14.h"
#include "upgrade/step_resume.h"
#include "upgrade/upgrade_fixture.h"

namespace {

constexpr int kExtraNodes = 300;

const char kQuestion[] = "Create indexes on existing IDATA tables? (Y/N) Y\n";

// The lines of text, each with its line feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The node ids in the lines of text that start with prefix.
std::vector<int> NodeIds(const std::string& text, const std::string& prefix) {
  std::vector<int> ids;
  for (const std::string& line : Lines(text)) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      ids.push_back(atoi(line.c_str() + prefix.size()));
    }
  }
  return ids;
}

class NodeBatchesTest : public UpgradeTest {
 protected:
  void TearDown() override {
    UpgradeTest::TearDown();
    db_.reset();
    server_.reset();
  }

  // Loads the baseline with kExtraNodes more nodes, notes which per-node
  // tables exist, and runs "-t -f upgrade". Returns each step's output by
  // its version.
  std::map<int, std::string> TracedUpgrade() {
    LoadBaseline14(db_.get(), syntax());
    AddBaseline14Nodes(db_.get(), kExtraNodes);
    for (const std::string& table : TableNames()) {
      if (table.compare(0, 6, "idata_") == 0) {
        tables_.insert(atoi(table.c_str() + 6));
      }
    }
    RunResult run = Run({"-t", "-f", "upgrade"});
    EXPECT_NE(run.out.find("Database upgrade succeeded\n"), std::string::npos)
        << run.out.substr(0, 3000);
    EXPECT_EQ(run.out.find("SQL query failed"), std::string::npos);
    std::map<int, std::string> steps;
    for (int v : {20, 24, 52}) {
      size_t start = run.out.find(StepLines(v, v + 1));
      size_t end = run.out.find(StepLines(v + 1, v + 2));
      EXPECT_NE(start, std::string::npos) << v;
      if (start == std::string::npos || end == std::string::npos) continue;
      start += StepLines(v, v + 1).size();
      steps[v] = run.out.substr(start, end - start);
    }
    EXPECT_EQ(StoredVersion(), 98);
    EXPECT_EQ(db_->Scalar(std::string("SELECT COUNT(*) FROM config WHERE "
                                      "var_name='") +
                          kResumeMarkVariable + "'"),
              "0");
    return steps;
  }

  // The per-node lines of a step for ids in their order: the select of the
  // nodes, then each node's line and its traced statement.
  std::string NodeLines(int version, const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) {
      std::string n = std::to_string(id);
      if (version == 52) {
        text += "   * idata_" + n + "\n";
        if (tables_.count(id) == 0) continue;
        text += syntax() == SYNTAX_MYSQL ? ">>> CREATE INDEX idx_idata_" + n +
                                               "_id_timestamp ON idata_" + n +
                                               "(item_id,idata_timestamp)\n"
                                         : ">>> CREATE INDEX idx_idata_" + n +
                                               "_timestamp_id ON idata_" + n +
                                               "(idata_timestamp,item_id)\n";
      } else {
        text += "Creating indexes for table \"idata_" + n + "\"...\n";
        text += ">>> CREATE INDEX idx_idata_" + n +
                (version == 20
                     ? "_item_id ON idata_" + n + "(item_id)\n"
                     : "_timestamp ON idata_" + n + "(idata_timestamp)\n");
      }
    }
    if (version == 52) {
      return ">>> SELECT id FROM nodes\nReindexing database:\n" + text;
    }
    return std::string(kQuestion) +
           ">>> SELECT id FROM nodes WHERE is_deleted=0\n" + text;
  }

  // Checks the steps' output against the per-node lines of the ids they
  // print, in the order printed; batched: in ascending order, before the
  // step's other statements.
  void ExpectPerNodeLines(const std::map<int, std::string>& steps,
                          bool batched) {
    for (const auto& [version, out] : steps) {
      SCOPED_TRACE("step " + std::to_string(version));
      std::vector<int> ids =
          NodeIds(out, version == 52 ? "   * idata_"
                                     : "Creating indexes for table \"idata_");
      // Every node (52 to 53) or every node not marked deleted.
      EXPECT_EQ(ids.size(),
                version == 52 ? 7u + kExtraNodes : 5u + kExtraNodes * 9 / 10);
      std::vector<int> sorted = ids;
      std::sort(sorted.begin(), sorted.end());
      if (batched) EXPECT_EQ(ids, sorted);
      std::string nodes = NodeLines(version, ids);
      std::string version_line = ">>> UPDATE config SET var_value='" +
                                 std::to_string(version + 1) +
                                 "' WHERE var_name='DBFormatVersion'\n";
      size_t at = out.find(nodes);
      ASSERT_NE(at, std::string::npos) << out.substr(0, 2000);
      std::string before = out.substr(0, at);
      std::string after = out.substr(at + nodes.size());
      EXPECT_EQ(out.substr(out.size() - version_line.size()), version_line);
      if (version == 20) {
        // As written the indexes follow the step's own statements, whose
        // last is the index on thresholds; in batches they come first.
        std::string last =
            ">>> CREATE INDEX idx_thresholds_item_id ON thresholds(item_id)\n";
        if (batched) {
          EXPECT_EQ(before, "");
          EXPECT_NE(after.find(last), std::string::npos);
        } else {
          EXPECT_GE(before.size(), last.size());
          EXPECT_EQ(before.substr(before.size() - last.size()), last);
        }
        EXPECT_NE(after.find("IDataIndexCreationCommand"), std::string::npos);
      } else {
        EXPECT_EQ(before, "");
        if (version == 24) EXPECT_EQ(after, version_line);
      }
    }
  }

  std::unique_ptr<PrivateServer> server_;
  std::set<int> tables_;  // ids of the per-node tables before the upgrade
};

// Where one transaction may lock every per-node table of the network (the
// test server's default lock table, and no lock table at all), the steps
// send their statements as written, in their one transaction.
TEST_P(NodeBatchesTest, OneTransactionAsWrittenWithinTheBudget) {
  if (Baseline14Path(syntax()).empty())
    GTEST_SKIP() << "no version-14 baseline";
  ExpectPerNodeLines(TracedUpgrade(), false);
}

// The same network on a private PostgreSQL with a tiny lock table: the
// per-node work goes first, in batches, and every line of each step is
// that of the run in one transaction.
TEST_P(NodeBatchesTest, BatchesWithTheSameStatementsAboveTheBudget) {
  const std::string& backend = GetParam().name;
  if (backend != "pgsql" && backend != "odbc_pgsql") {
    GTEST_SKIP() << "a PostgreSQL lock table";
  }
  if (!PrivateServer::Installed("pgsql")) {
    GTEST_SKIP() << "the PostgreSQL server programs are not installed";
  }
  std::map<int, std::string> whole = TracedUpgrade();
  ExpectPerNodeLines(whole, false);

  server_ = PrivateServer::Start(
      "pgsql", "max_locks_per_transaction=10 max_connections=60");
  ASSERT_NE(server_, nullptr);
  db_.reset();
  db_ = server_->CreateDatabase(backend == "odbc_pgsql");
  ASSERT_NE(db_->conn(), nullptr);
  config_path_ = WriteFile("server.conf", db_->ConfigText());
  if (backend == "odbc_pgsql") {
    ConnectInProcess();
    if (DBGetLockTableCapacity(g_hDbConnection) == 0) {
      GTEST_SKIP() << "the odbc backend does not tell the server's lock "
                      "table size";
    }
  }
  tables_.clear();
  std::map<int, std::string> batched = TracedUpgrade();
  ExpectPerNodeLines(batched, true);
  for (int version : {20, 24, 52}) {
    SCOPED_TRACE("step " + std::to_string(version));
    std::vector<std::string> a = Lines(whole[version]);
    std::vector<std::string> b = Lines(batched[version]);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

INSTANTIATE_BACKEND_SUITE(NodeBatchesTest);

}  // namespace
