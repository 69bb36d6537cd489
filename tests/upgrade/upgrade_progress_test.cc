// The progress of a long upgrade step on a terminal: drawn on the line
// below the step's line once the step runs longer than a second, cleared
// before the next line, so that the screen ends as the piped output, which
// has none of it.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "db/driver/driver.h"
#include "support/terminal.h"
#include "upgrade/schema_ops.h"
#include "upgrade/upgrade_fixture.h"

namespace {

class UpgradeProgressTest : public UpgradeTest {
 protected:
  void SetUp() override {
    UpgradeTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // What a terminal shows does not depend on the database.
    if (GetParam().name != "sqlite") GTEST_SKIP() << "shown on SQLite";
  }

  // Copies the database as it is now into a file of its own; returns the
  // path of a configuration file that names the copy.
  std::string CopyDatabase(const std::string& name) {
    std::string file = dir_ + "/" + name + ".db";
    db_->Exec("VACUUM INTO '" + file + "'");
    return WriteFile(name + ".conf",
                     "DBDriver = sqlite\nDBName = " + file + "\n");
  }

  // Runs "upgrade" piped on a copy of the database, then on a terminal on
  // the database itself; returns the bytes the terminal got and sets
  // *piped to the piped output.
  std::string UpgradeBothWays(std::string* piped) {
    RunResult run = RunSchemon({"-c", CopyDatabase("piped"), "upgrade"});
    *piped = run.out;
    TerminalRun shown =
        RunOnTerminal(SchemonPath(), {"-c", config_path_, "upgrade"});
    EXPECT_FALSE(shown.timed_out);
    EXPECT_EQ(shown.exit_code, run.exit_code);
    return shown.bytes;
  }

  // Checks the progress lines between the texts from and to in out: the
  // first names label, and each is drawn again or cleared before anything
  // else is printed. Returns the count of lines drawn.
  size_t ExpectDrawnAndCleared(const std::string& out, const std::string& from,
                               const std::string& to,
                               const std::string& label) {
    size_t begin = out.find(from);
    size_t end = out.find(to, begin);
    EXPECT_NE(begin, std::string::npos) << out;
    EXPECT_NE(end, std::string::npos) << out;
    if (begin == std::string::npos || end == std::string::npos) return 0;
    const std::regex drawn("\r  [^\r\n\x1b]+ [0-9]+ [a-z]+/s\x1b\\[K");
    size_t count = 0;
    for (auto it = std::sregex_iterator(out.begin() + begin, out.begin() + end,
                                        drawn);
         it != std::sregex_iterator(); ++it) {
      size_t at = begin + static_cast<size_t>(it->position());
      if (count == 0) {
        EXPECT_EQ(out.compare(at, 4 + label.size(), "\r  " + label + ":"), 0)
            << out.substr(at, 100);
      }
      size_t after = at + static_cast<size_t>(it->length());
      EXPECT_TRUE(out.compare(after, 4, "\r\033[K") == 0 ||
                  out.compare(after, 3, "\r  ") == 0)
          << out.substr(at, 200);
      count++;
    }
    return count;
  }
};

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// Rows in event_log with escapes in both converted columns. A trigger
// makes each converted message cost a scan of kPadRows rows, so that step
// 97 to 98 runs well over a second without a large database.
const int kEventRows = 40000;
const int kPadRows = 1000;

TEST_P(UpgradeProgressTest, ConversionRowsAreCountedBelowTheStepLine) {
  std::string sql = ReadFileText(std::string(SCHEMON_SOURCE_DIR) +
                                 "/tests/upgrade/v86_fixture.sql");
  ReplaceAll(&sql, "$SQL:TEXT", g_apszSqlTypes[syntax()][0]);
  ReplaceAll(&sql, "$SQL:INT64", g_apszSqlTypes[syntax()][1]);
  db_->Exec(sql);
  auto numbers = [](int from, int count) {
    return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) +
           " UNION ALL SELECT i+1 FROM n WHERE i<" +
           std::to_string(from + count - 1) + ") ";
  };
  db_->Exec(
      "INSERT INTO config (var_name,var_value,is_visible,"
      "need_server_restart) VALUES ('DBSyntax','sqlite',0,1);\n"
      "INSERT INTO event_log (event_id,event_code,event_timestamp,"
      "event_source,event_severity,event_message,root_event_id,user_tag) " +
      numbers(10, kEventRows) +
      "SELECT i,28,1000,104,4,'Node#20'||i||'#20down',0,'tag#2D'||i FROM n;\n"
      "CREATE TABLE pad (v integer);\n"
      "INSERT INTO pad (v) " +
      numbers(1, kPadRows) +
      "SELECT i FROM n;\n"
      "CREATE TRIGGER slow_message AFTER UPDATE OF event_message ON event_log "
      "BEGIN SELECT count(*) FROM pad WHERE v<>NEW.event_id; END");

  std::string piped;
  std::string out = UpgradeBothWays(&piped);
  EXPECT_EQ(piped, Banner() + std::string("Upgrading database...\n") +
                       StepLines(86, 98) + "Database upgrade succeeded\n");
  EXPECT_EQ(piped.find("rows"), std::string::npos);

  const std::string step = "Upgrading from version 97 to 98\n";
  size_t below = out.find(step);
  size_t end = out.find("Database upgrade succeeded");
  ASSERT_NE(below, std::string::npos) << out;
  ASSERT_NE(end, std::string::npos) << out;
  // The first line is drawn right below the step's line...
  EXPECT_EQ(
      out.compare(below + step.size(), 27, "\r  event_log.event_message:"), 0)
      << out;
  EXPECT_GT(ExpectDrawnAndCleared(out, step, "Database upgrade succeeded",
                                  "event_log.event_message"),
            0u);
  // ...and the last is cleared when the step ends.
  EXPECT_EQ(out.compare(end - 4, 4, "\r\033[K"), 0) << out.substr(end - 100);
  EXPECT_EQ(RenderScreen(out), RenderScreen(piped));
}

// Per-node data tables with the old timestamp index: enough for step 52 to
// 53 to run well over a second (each index costs more the more tables the
// database has).
const int kNodeTables = 2400;

// The database holds only what step 52 to 53 reads: the step after it
// fails, which ends the run after the step with the count.
TEST_P(UpgradeProgressTest, ReindexCountsTablesBelowTheLineOfEach) {
  CreateServerTables(52);
  std::string tables =
      "BEGIN;\nCREATE TABLE nodes (id integer not null,"
      "PRIMARY KEY(id))";
  for (int id = 1; id <= kNodeTables; id++) {
    std::string n = std::to_string(id);
    tables += ";\nINSERT INTO nodes (id) VALUES (" + n +
              ");\nCREATE TABLE "
              "idata_" +
              n +
              " (item_id integer not null,idata_timestamp "
              "integer not null,idata_value varchar(255));\nCREATE INDEX "
              "idx_idata_" +
              n + "_timestamp ON idata_" + n + "(idata_timestamp)";
  }
  db_->Exec(tables + ";\nCOMMIT");

  // The piped run and the traced one are not timed: they run side by side,
  // each on a copy; the run with the count runs alone after them.
  std::string piped_config = CopyDatabase("piped");
  std::string traced_config = CopyDatabase("traced");
  RunResult piped_run;
  std::thread piped_thread([&] {
    piped_run = RunSchemon({"-c", piped_config, "upgrade"});
  });
  TerminalRun traced =
      RunOnTerminal(SchemonPath(), {"-c", traced_config, "-t", "upgrade"});
  piped_thread.join();
  TerminalRun shown =
      RunOnTerminal(SchemonPath(), {"-c", config_path_, "upgrade"});
  ASSERT_FALSE(shown.timed_out);
  EXPECT_EQ(shown.exit_code, piped_run.exit_code);
  const std::string& piped = piped_run.out;
  const std::string& out = shown.bytes;

  // Traced, the terminal gets the statements and no count.
  EXPECT_NE(traced.bytes.find(">>> \033[92mCREATE INDEX idx_idata_" +
                              std::to_string(kNodeTables) + "_"),
            std::string::npos)
      << traced.bytes.substr(0, 2000);
  EXPECT_EQ(traced.bytes.find("\033[K"), std::string::npos);
  EXPECT_EQ(traced.bytes.find(" tables"), std::string::npos);

  const std::string last = "   * idata_" + std::to_string(kNodeTables) + "\n";
  ASSERT_NE(piped.find("Upgrading from version 52 to 53\nReindexing "
                       "database:\n   * idata_1\n   * idata_2\n"),
            std::string::npos)
      << piped;
  ASSERT_NE(piped.find(last + "Upgrading from version 53 to 54\n"),
            std::string::npos)
      << piped;
  EXPECT_EQ(piped.find("tables"), std::string::npos);

  size_t drawn = ExpectDrawnAndCleared(out, "Reindexing database:\n",
                                       "Upgrading from version 53 to 54",
                                       "reindexing idata tables");
  EXPECT_GT(drawn, 0u);
  // Each count is that of the table whose line stands above it.
  const std::regex counted(
      "   \\* idata_([0-9]+)\n\r  reindexing idata "
      "tables: ([0-9]+) of " +
      std::to_string(kNodeTables) + " tables, ");
  size_t checked = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), counted);
       it != std::sregex_iterator(); ++it) {
    EXPECT_EQ((*it)[1], (*it)[2]);
    checked++;
  }
  EXPECT_EQ(checked, drawn);
  EXPECT_EQ(RenderScreen(out), RenderScreen(piped));
}

INSTANTIATE_BACKEND_SUITE(UpgradeProgressTest);

}  // namespace
