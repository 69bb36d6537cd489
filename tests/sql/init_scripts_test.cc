// The shipped version-98 scripts run by "init" on every backend: each gives
// a complete database that the tool accepts, and the dialects agree on
// tables, columns and rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "db/driver/syntax.h"
#include "support/backend_test.h"
#include "support/expected_output.h"
#include "transfer/core_tables.h"

namespace {

// Returns the shipped script of a dialect: "dbinit" or "demo".
std::string ShippedScript(const char* kind, int syntax) {
  // Every syntax that is neither PostgreSQL nor MySQL falls through to the sqlite script, so there
  // are three shipped scripts of each kind.
  const char* dialect = syntax == SYNTAX_POSTGRESQL ? "pgsql"
                        : syntax == SYNTAX_MYSQL    ? "mysql"
                                                    : "sqlite";
  // For example, kind "demo" on MySQL gives <source dir>/lib/sql/demo_mysql.sql.
  return std::string(SCHEMON_SOURCE_DIR) + "/lib/sql/" + kind + "_" + dialect +
         ".sql";
}

// A successful init prints exactly this after the banner; the tests compare the whole output, so
// any extra line fails them.
const char kInitialized[] =
    "Initializing database...\nDatabase initialized successfully\n";

class InitScriptTest : public BackendTest {};

TEST_P(InitScriptTest, GivesACompleteVersion98Database) {
  RunResult r = Run({"init", ShippedScript("dbinit", syntax())});
  // This is an ASSERT because the checks below read what init should have written.
  ASSERT_EQ(r.out, Banner() + std::string(kInitialized));

  EXPECT_EQ(db_->Scalar("SELECT var_value FROM metadata WHERE "
                        "var_name='SchemaVersion'"),
            "98");
  EXPECT_EQ(
      db_->Scalar("SELECT var_value FROM metadata WHERE var_name='Syntax'"),
      SyntaxName(syntax()));
  // The list ends at a null entry, which stops the loop.
  for (int i = 0; g_apszCoreTables[i] != nullptr; i++) {
    EXPECT_TRUE(db_->TableExists(g_apszCoreTables[i])) << g_apszCoreTables[i];
  }
  // A guid differs from run to run, so only the row of user 0 and a non-empty guid are checked.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM users WHERE id=0 AND "
                        "guid<>''"),
            "1");

  // Unlock and reindex check that the tool accepts the fresh database: no lock is left and reindex
  // finds nothing to repair.
  r = Run({"unlock"});
  EXPECT_EQ(r.out, Banner() + std::string("Database is not locked\n"));
  r = Run({"reindex"});
  EXPECT_EQ(r.out, Banner() + std::string(ReindexCleanOutput()));
}

TEST_P(InitScriptTest, DemoLoadsOnTheInitialisedDatabase) {
  // The demo is only loaded onto a database that init has completed.
  ASSERT_EQ(Run({"init", ShippedScript("dbinit", syntax())}).out,
            Banner() + std::string(kInitialized));
  RunResult r = Run({"batch", ShippedScript("demo", syntax())});
  // Only the banner is expected, so any message printed while the demo script runs fails the test.
  EXPECT_EQ(r.out, Banner());
  // Scalar gives text, so the count is compared as the string "0".
  EXPECT_NE(db_->Scalar("SELECT count(*) FROM nodes"), "0");
  EXPECT_TRUE(db_->TableExists("idata_102"));
}

INSTANTIATE_BACKEND_SUITE(InitScriptTest);

// Everything a database holds after init, as comparable text.
struct Fingerprint {
  // Lowercased column names, keyed by table name, in the order the server returns them.
  std::map<std::string, std::vector<std::string>> columns;
  // Rows of each table as text cells, sorted so that the server's row order does not matter.
  std::map<std::string, std::vector<std::vector<std::string>>> rows;
};

// Each char is cast to unsigned char first, because tolower on a negative char is undefined.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

Fingerprint TakeFingerprint(TestDatabase* db) {
  Fingerprint f;
  // CORE_TABLE_COUNT bounds the copy, so the list's null end entry is not taken.
  std::vector<std::string> tables(g_apszCoreTables,
                                  g_apszCoreTables + CORE_TABLE_COUNT);
  tables.push_back("metadata");
  for (const std::string& table : tables) {
    driver::BufferedResult result;
    std::string error;
    // A failed select records a failure and moves on, so the other tables are still compared.
    if (!db->conn()->Select("SELECT * FROM " + table, &result, &error)) {
      ADD_FAILURE() << table << ": " << error;
      continue;
    }
    for (const auto& c : result.columns) f.columns[table].push_back(Lower(c));
    for (const auto& row : result.Rows()) {
      std::vector<std::string> texts;
      for (size_t i = 0; i < row.size(); i++) {
        // Index i looks up the column names pushed just above for this table.
        const std::string& column = f.columns[table][i];
        // Identifiers are random; dialect texts differ on purpose.
        bool dialect_text =
            table == "metadata" && i == 1 &&
            (texts[0] == "Syntax" || texts[0].rfind("IData", 0) == 0);
        // Masked cells become "*", so only their presence is compared; for example the metadata
        // row ("Syntax", value) becomes ("Syntax", "*"), with texts[0] being the var_name already
        // pushed.
        if (column == "guid" || dialect_text) {
          texts.push_back("*");
        } else {
          // SQL NULL is written "<null>" so that it differs from an empty string.
          texts.push_back(row[i] ? *row[i] : "<null>");
        }
      }
      f.rows[table].push_back(texts);
    }
    // A SELECT without ORDER BY has no fixed row order.
    std::sort(f.rows[table].begin(), f.rows[table].end());
  }
  return f;
}

TEST(InitScriptDialectsTest, DialectsAgreeOnTablesColumnsAndRows) {
  std::string dir = MakeTempDir();
  std::vector<std::pair<std::string, Fingerprint>> prints;
  for (const BackendUnderTest& backend : EnabledBackends()) {
    std::unique_ptr<TestDatabase> db = backend.create(dir);
    std::string conf = dir + "/" + backend.name + ".conf";
    // The temporary stream is flushed and closed at the end of the statement, before schemon reads
    // the file.
    std::ofstream(conf) << db->ConfigText();
    RunResult r = RunSchemon(
        {"-c", conf, "init", ShippedScript("dbinit", backend.syntax)});
    ASSERT_EQ(r.out, Banner() + std::string(kInitialized)) << backend.name;
    prints.emplace_back(backend.name, TakeFingerprint(db.get()));
  }
  const Fingerprint& reference = prints[0].second;
  const auto& metadata = reference.rows.at("metadata");
  // Only the first backend's version row is checked; the others must match it row by row below.
  EXPECT_NE(std::find(metadata.begin(), metadata.end(),
                      std::vector<std::string>{"SchemaVersion", "98"}),
            metadata.end());
  for (size_t i = 1; i < prints.size(); i++) {
    SCOPED_TRACE(prints[0].first + " against " + prints[i].first);
    // The loop follows the reference's tables; operator[] gives an empty entry for a table another
    // backend lacks, so that table shows up as a mismatch.
    for (const auto& table : reference.columns) {
      EXPECT_EQ(prints[i].second.columns[table.first], table.second)
          << table.first;
      EXPECT_EQ(prints[i].second.rows[table.first],
                reference.rows.at(table.first))
          << table.first;
    }
  }
  RemoveTree(dir);
}

}  // namespace
