// "check" on the repaired demo network after node 114 lost its per-node
// table: the check names the missing table as an inconsistency (found
// without a failing statement, so the stage ends FIXED or ERROR by the
// answer, never PASSED, and the run never calls the database clean), and
// its repair makes the table and its indexes from the formats in metadata:
// in the check's transaction where the database can undo a new table,
// after the commit where a new table commits the transaction (MySQL,
// MariaDB). Nothing is made before the yes to the commit question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "db/driver/syntax.h"
#include "db/outcome.h"
#include "support/catalog.h"
#include "transfer/transfer_data.h"

namespace {

class MissingNodeTableTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (HasFatalFailure()) return;
    InitShipped(config_path_, syntax());
    ASSERT_EQ(Run({"batch", ShippedScriptFor("demo", syntax())}).out, Banner());
    ASSERT_NE(Run({"-f", "check"}).out.find("All errors in database was fixed"),
              std::string::npos);
    for (size_t k = 0;; k++) {
      std::string format =
          Metadata("IDataIndexCreationCommand_" + std::to_string(k));
      if (format.empty()) break;
      indexes_.push_back(Fill(format));
    }
    ASSERT_FALSE(indexes_.empty());
    for (const std::string& index : indexes_) {
      index_columns_.push_back(
          IndexColumns(db_.get(), syntax(), "idata_114", IndexName(index)));
      ASSERT_FALSE(index_columns_.back().empty()) << index;
    }
    db_->Exec("DROP TABLE idata_114");
  }

  std::string Metadata(const std::string& name) {
    auto rows = db_->Rows("SELECT var_value FROM metadata WHERE var_name='" +
                          name + "'");
    return rows.empty() ? "" : rows[0][0];
  }

  // The format with node 114's id for every "%d".
  static std::string Fill(std::string format) {
    for (size_t at; (at = format.find("%d")) != std::string::npos;) {
      format.replace(at, 2, "114");
    }
    return format;
  }

  // The name in "CREATE INDEX <name> ON ...".
  static std::string IndexName(const std::string& statement) {
    size_t start = statement.find("INDEX ") + 6;
    return statement.substr(start, statement.find(' ', start) - start);
  }

  bool TableExists() { return db_->TryExec("SELECT count(*) FROM idata_114"); }

  std::vector<std::string> indexes_;
  std::vector<std::vector<std::vector<std::string>>> index_columns_;
};

const char kQuestion[] =
    "\rMissing collected data table idata_114 for node [114]. Create? "
    "(Y/N) ";

// What the check says and leaves for each way of answering.
TEST_P(MissingNodeTableTest, IsNamedAndMadeOnlyWhenCommitted) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* input;
    const char* answer;
    const char* word;
    const char* summary;
    int exit_code;
    bool made;
  } cases[] = {
      {"report only",
       {},
       "",
       "N",
       "ERROR ",
       "1 errors was found, 0 errors was corrected\n"
       "Database still contain errors\n"
       "Database check completed\n",
       EXIT_ERRORS_LEFT,
       false},
      {"commit declined",
       {},
       "yn",
       "Y",
       "FIXED ",
       "1 errors was found, 1 errors was corrected\n"
       "All errors in database was fixed\n"
       "Commit changes (Y/N) N\n"
       "Rolling back changes...\n"
       "All changes made to database was cancelled\n"
       "Database check completed\n",
       EXIT_ERRORS_LEFT,
       false},
      {"repaired",
       {"-f"},
       "",
       "Y",
       "FIXED ",
       "1 errors was found, 1 errors was corrected\n"
       "All errors in database was fixed\n"
       "Commit changes (Y/N) Y\n"
       "Committing changes...\n"
       "Changes was successfully committed to database\n"
       "Database check completed\n",
       EXIT_REPAIRED,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    args.push_back("check");
    RunResult r = Run(args, c.input);
    EXPECT_EQ(r.out,
              Banner() +
                  Stages({{8, StageWithQuestions(
                                  kStageTitles[7],
                                  kQuestion + std::string(c.answer) + "\n",
                                  c.word)}}) +
                  c.summary);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(TableExists(), c.made);
  }
  // The table is the one an import makes, indexes included, and the
  // database is clean again.
  for (size_t k = 0; k < indexes_.size(); k++) {
    EXPECT_EQ(
        IndexColumns(db_.get(), syntax(), "idata_114", IndexName(indexes_[k])),
        index_columns_[k])
        << indexes_[k];
  }
  RunResult r = Run({"check"});
  EXPECT_EQ(r.out, Banner() + Stages({}) +
                       "Database doesn't contain any errors\n"
                       "Database check completed\n");
  EXPECT_EQ(r.exit_code, EXIT_DONE);
}

// The statements of the repair under -t: made in the check's transaction,
// before the stage's line, where the database can undo a new table; after
// the commit elsewhere.
TEST_P(MissingNodeTableTest, IsMadeBeforeTheCommitOnlyWhereItCanBeUndone) {
  RunResult r = Run({"-t", "-f", "check"});
  std::string statements =
      ">>> " + Fill(Metadata("IDataTableCreationCommand")) + "\n";
  for (const std::string& index : indexes_) statements += ">>> " + index + "\n";
  size_t made = r.out.find(statements);
  ASSERT_NE(made, std::string::npos) << r.out;
  size_t commit = r.out.find("Committing changes...\n");
  ASSERT_NE(commit, std::string::npos) << r.out;
  if (syntax() == SYNTAX_MYSQL) {
    EXPECT_GT(made, commit);
  } else {
    EXPECT_LT(made, r.out.find(StageLine(kStageTitles[7], "FIXED ")));
  }
  EXPECT_EQ(r.out.find(statements, made + 1), std::string::npos) << r.out;
  EXPECT_TRUE(TableExists());
}

INSTANTIATE_BACKEND_SUITE_WITH_GALERA(MissingNodeTableTest);

}  // namespace
