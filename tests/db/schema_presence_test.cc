// A database that holds no schema: an empty one (a 0-byte SQLite file on
// the SQLite backends), one with tables of something else, and one whose
// config lost its version. Every command that needs a schema names it and
// points to "init", and leaves it as it was; batch and init still run on
// an empty database.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/dialect.h"
#include "db/driver/syntax.h"
#include "db/outcome.h"
#include "support/backend_test.h"
#include "transfer/transfer_data.h"

namespace {

const char kEmpty[] =
    "Your database is empty: it has no tables and no schema version.\n"
    "Use \"init\" command to initialize it first.\n";
const char kForeign[] =
    "Your database has no schema version: it is not an Orvane server "
    "database, or its initialization did not complete.\n"
    "Use \"init\" command on a new, empty database to initialize it.\n";

class SchemaPresenceTest : public BackendTest {
 protected:
  // The database file of the SQLite backends (DBName), or "".
  std::string SqliteFile() const {
    if (syntax() != SYNTAX_SQLITE) return "";
    std::string text = db_->ConfigText();
    const std::string kKey = "DBName = ";
    size_t at = text.find(kKey);
    if (at == std::string::npos) return "";
    at += kKey.size();
    return text.substr(at, text.find('\n', at) - at);
  }

  std::vector<std::vector<std::string>> Tables() {
    auto rows = db_->Rows(DialectFor(syntax()).table_list_query);
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // A good version-98 export file, made from an SQLite database of its own.
  std::string GoodExportFile() {
    std::string conf = WriteFile(
        "side.conf", "DBDriver = sqlite\nDBName = " + dir_ + "/side.db\n");
    InitShipped(conf, SYNTAX_SQLITE);
    std::string file = dir_ + "/good.db";
    RunWith(conf, {"export", file});
    return file;
  }
};

TEST_P(SchemaPresenceTest, EveryCommandNeedingASchemaNamesItAndChangesNothing) {
  std::string exported = dir_ + "/export.db";
  std::string import_file = GoodExportFile();
  struct stat st;
  ASSERT_EQ(stat(import_file.c_str(), &st), 0);
  const struct {
    std::vector<std::string> args;
    std::string before;  // the command's own lines around the message
    std::string after;
  } commands[] = {
      {{"check"}, "Checking database:\n", "Database check aborted\n"},
      {{"export", exported}, "", ""},
      {{"import", import_file}, "", "Database import failed.\n"},
      {{"reindex"}, "", ""},
      {{"unlock"}, "", ""},
      {{"upgrade"}, "Upgrading database...\n", ""},
  };
  const struct {
    const char* name;
    std::function<void()> make;
    const char* message;
  } databases[] = {
      {"empty",
       [&] {
         std::string file = SqliteFile();
         if (file.empty()) return;
         // A failed init on SQLite can leave a 0-byte file behind.
         ASSERT_EQ(truncate(file.c_str(), 0), 0);
       },
       kEmpty},
      {"tables of something else",
       [&] { db_->Exec("CREATE TABLE other (id integer)"); }, kForeign},
      {"config without its version, locked",
       [&] {
         db_->Exec("DROP TABLE other");
         CreateServerTables(80, "srv1");
         db_->Exec("DELETE FROM config WHERE var_name='DBFormatVersion'");
       },
       kForeign},
  };
  for (const auto& database : databases) {
    SCOPED_TRACE(database.name);
    database.make();
    std::vector<std::vector<std::string>> tables = Tables();
    for (const auto& command : commands) {
      SCOPED_TRACE(command.args[0]);
      // Under -t every statement sent would show; -f would answer yes.
      std::vector<std::string> args = {"-t", "-f"};
      args.insert(args.end(), command.args.begin(), command.args.end());
      RunResult r = Run(args);
      EXPECT_EQ(r.exit_code, EXIT_REFUSED);
      EXPECT_EQ(r.out,
                Banner() + command.before + database.message + command.after);
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Tables(), tables);
    EXPECT_NE(stat(exported.c_str(), &st), 0);
    if (!SqliteFile().empty() && tables.empty()) {
      ASSERT_EQ(stat(SqliteFile().c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 0);
    }
  }
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                        "var_name='DBLockStatus'"),
            "srv1");
}

TEST_P(SchemaPresenceTest, BatchAndInitStillRunOnAnEmptyDatabase) {
  RunResult r = Run({"batch", WriteFile("b.sql",
                                        "CREATE TABLE made (id "
                                        "integer)")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Banner());
  EXPECT_TRUE(db_->TableExists("made"));
  db_->Exec("DROP TABLE made");
  InitShipped(config_path_, syntax());
  EXPECT_EQ(Run({"unlock"}).out,
            Banner() + std::string("Database is not locked\n"));
}

INSTANTIATE_BACKEND_SUITE(SchemaPresenceTest);

}  // namespace
