// A database or an initialisation script made for another product than the
// one the connection reaches, on every backend: init refuses the script
// before any statement runs, and every command refuses a database whose
// stored syntax names another product before its handler runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/dialect.h"
#include "db/driver/syntax.h"
#include "db/outcome.h"
#include "support/backend_test.h"
#include "transfer/transfer_data.h"

namespace {

struct Product {
  int syntax;
  const char* stored;  // the name a database stores
  const char* shown;   // the name the messages show
};

const Product kProducts[] = {
    {SYNTAX_MYSQL, "MYSQL", "MySQL/MariaDB"},
    {SYNTAX_POSTGRESQL, "PGSQL", "PostgreSQL"},
    {SYNTAX_MSSQL, "MSSQL", "Microsoft SQL Server"},
    {SYNTAX_ORACLE, "ORACLE", "Oracle"},
    {SYNTAX_SQLITE, "SQLITE", "SQLite"},
};

// The products a script is shipped for.
bool HasShippedScript(int syntax) {
  return syntax == SYNTAX_MYSQL || syntax == SYNTAX_POSTGRESQL ||
         syntax == SYNTAX_SQLITE;
}

class ProductGuardTest : public BackendTest {
 protected:
  const char* OwnProduct() const { return kProducts[syntax()].shown; }

  // The names of the tables of the test database, sorted.
  std::vector<std::vector<std::string>> Tables() {
    auto rows = db_->Rows(DialectFor(syntax()).table_list_query);
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  std::string StoredRefusal(const Product& stored) const {
    return std::string("ERROR: database syntax is stored as ") + stored.stored +
           " (" + stored.shown + "), but the database is " + OwnProduct() +
           "\nNo command runs on it: mend the stored syntax with the "
           "database's own client, or initialize a new database.\n";
  }
};

TEST_P(ProductGuardTest, InitRefusesAScriptOfAnotherProductBeforeItRuns) {
  for (const Product& product : kProducts) {
    if (product.syntax == syntax() || !HasShippedScript(product.syntax)) {
      continue;
    }
    SCOPED_TRACE(product.stored);
    std::string script = ShippedScriptFor("dbinit", product.syntax);
    // Under -t every statement sent would show.
    RunResult r = Run({"-t", "init", script});
    EXPECT_EQ(r.exit_code, EXIT_REFUSED);
    EXPECT_EQ(r.out, Banner() + std::string("Initializing database...\n") +
                         "ERROR: initialization script " + script +
                         " is written for " + product.shown +
                         ", but the database is " + OwnProduct() +
                         "\nDatabase initialization failed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Tables().empty());
  }
  // The script of its own product still makes the database.
  InitShipped(config_path_, syntax());
  EXPECT_EQ(
      db_->Scalar("SELECT var_value FROM metadata WHERE var_name='Syntax'"),
      kProducts[syntax()].stored);
}

TEST_P(ProductGuardTest, StoredSyntaxOfAnotherProductRefusesEveryCommand) {
  InitShipped(config_path_, syntax());
  // A good export, made while the syntax is its own: import would load it.
  std::string import_file = dir_ + "/import.db";
  Run({"export", import_file});
  struct stat st;
  ASSERT_EQ(stat(import_file.c_str(), &st), 0);
  SetConfig("DBLockStatus", "srv1");
  std::string batch = WriteFile("made.sql", "CREATE TABLE made (id integer)");
  std::string exported = dir_ + "/export.db";

  const std::vector<std::vector<std::string>> commands = {
      {"batch", batch},     {"check"},
      {"export", exported}, {"import", import_file},
      {"init", batch},      {"reindex"},
      {"unlock"},           {"upgrade"},
  };
  std::vector<std::vector<std::string>> tables = Tables();
  for (const Product& stored : kProducts) {
    if (stored.syntax == syntax()) continue;
    db_->Exec(std::string("UPDATE metadata SET var_value='") + stored.stored +
              "' WHERE var_name='Syntax'");
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(stored.stored) + " " + command[0]);
      std::vector<std::string> args = {"-t", "-f"};
      args.insert(args.end(), command.begin(), command.end());
      RunResult r = Run(args);
      EXPECT_EQ(r.exit_code, EXIT_REFUSED);
      EXPECT_EQ(r.out, Banner() + StoredRefusal(stored));
      EXPECT_EQ(r.err, "");
    }
  }
  // Nothing was changed or written.
  EXPECT_EQ(Tables(), tables);
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                        "var_name='DBLockStatus'"),
            "srv1");
  EXPECT_NE(stat(exported.c_str(), &st), 0);

  // With its own product stored again, the commands run.
  db_->Exec(std::string("UPDATE metadata SET var_value='") +
            kProducts[syntax()].stored + "' WHERE var_name='Syntax'");
  RunResult r = Run({"-f", "unlock"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Banner() + std::string("Database is locked by server srv1 "
                                          "[]\nDo you wish to force database "
                                          "unlock? (Y/N) Y\nDatabase lock "
                                          "removed\n"));
}

TEST_P(ProductGuardTest, StoredSyntaxOfAnOlderSchemaCountsToo) {
  // Before metadata the syntax stood in config, hash-escaped: "ORACLE".
  CreateServerTables(80);
  SetConfig("DBSyntax", "#4FRACLE");
  RunResult r = Run({"-t", "upgrade"});
  EXPECT_EQ(r.exit_code, EXIT_REFUSED);
  EXPECT_EQ(r.out, Banner() + StoredRefusal(kProducts[SYNTAX_ORACLE]));
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                        "var_name='DBFormatVersion'"),
            "80");
}

TEST_P(ProductGuardTest, AStoredNameTheToolDoesNotKnowIsNoRefusal) {
  CreateServerTables(98);
  db_->Exec(
      "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','DB2')");
  RunResult r = Run({"unlock"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Banner() + std::string("Database is not locked\n"));
}

INSTANTIATE_BACKEND_SUITE(ProductGuardTest);

}  // namespace
