// Reading the product an initialisation script is written for from its
// text: the shipped scripts, the older config form, and the texts that
// only look like the row.

#include "commands/init_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "db/driver/syntax.h"
#include "support/test_paths.h"

namespace {

// A missing script records a failure but still returns an empty text, so the caller goes on and
// reads no product from it.
std::string Shipped(const char* name) {
  std::ifstream in(std::string(SCHEMON_SOURCE_DIR) + "/lib/sql/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each of the three dbinit scripts must map to its own syntax constant, and the demo script, which
// holds only data, to -1.
TEST(ScriptStoredSyntaxTest, ShippedScriptsNameTheirProduct) {
  EXPECT_EQ(ScriptStoredSyntax(Shipped("dbinit_mysql.sql")), SYNTAX_MYSQL);
  EXPECT_EQ(ScriptStoredSyntax(Shipped("dbinit_pgsql.sql")), SYNTAX_POSTGRESQL);
  EXPECT_EQ(ScriptStoredSyntax(Shipped("dbinit_sqlite.sql")), SYNTAX_SQLITE);
  // Data only, no syntax row.
  EXPECT_EQ(ScriptStoredSyntax(Shipped("demo_pgsql.sql")), -1);
}

// The expected value is a syntax constant, or -1 where no product can be read. Keywords and the
// table name match in any case and any spacing, and a column list may name the columns in either
// order. The value itself must match exactly, in upper case, and must be a plain literal. Syntax
// counts only in metadata and DBSyntax only in config. A row quoted inside another statement's
// text is not read, and a list that never closes gives -1.
TEST(ScriptStoredSyntaxTest, StatementsOfEveryForm) {
  const struct {
    const char* name;
    const char* script;
    int syntax;
  } cases[] = {
      {"metadata row",
       "CREATE TABLE t (a integer);\n"
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','PGSQL');",
       SYNTAX_POSTGRESQL},
      {"lower case, blanks, columns swapped, last statement unended",
       "insert   into METADATA\n( var_value , var_name )values('MSSQL', "
       "'Syntax')",
       SYNTAX_MSSQL},
      {"config row of an older schema, hash-escaped",
       "INSERT INTO config (var_name,var_value,is_visible,"
       "need_server_restart) VALUES ('DBSyntax','#4FRACLE',0,1)",
       SYNTAX_ORACLE},
      {"several rows in one statement",
       "INSERT INTO metadata (var_name,var_value) VALUES "
       "('SchemaVersion','98'),('Syntax','SQLITE')",
       SYNTAX_SQLITE},
      {"the first known name counts",
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','NONE');"
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','MYSQL');"
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','PGSQL')",
       SYNTAX_MYSQL},
      {"a semicolon and a doubled quote inside texts before it",
       "INSERT INTO t (a) VALUES ('x;y');"
       "INSERT INTO t (a) VALUES ('it''s');"
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','MYSQL')",
       SYNTAX_MYSQL},
      {"no syntax row", "CREATE TABLE metadata (var_name varchar(63))", -1},
      {"empty script", "", -1},
      {"a name the tool does not know",
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','DB2')", -1},
      {"the name in lower case",
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','pgsql')",
       -1},
      {"DBSyntax belongs to config, not metadata",
       "INSERT INTO metadata (var_name,var_value) VALUES ('DBSyntax','PGSQL')",
       -1},
      {"Syntax belongs to metadata, not config",
       "INSERT INTO config (var_name,var_value) VALUES ('Syntax','PGSQL')", -1},
      {"another table",
       "INSERT INTO metadata_copy (var_name,var_value) VALUES "
       "('Syntax','PGSQL')",
       -1},
      {"the row inside a text of another statement",
       "INSERT INTO t (a) VALUES ('INSERT INTO metadata (var_name,var_value) "
       "VALUES (''Syntax'',''PGSQL'')')",
       -1},
      {"an expression is no stored text",
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax',"
       "'PG'||'SQL')",
       -1},
      {"without a column list: the table's order",
       "INSERT INTO metadata VALUES ('Syntax','PGSQL')", SYNTAX_POSTGRESQL},
      {"a column list without the value",
       "INSERT INTO metadata (var_name) VALUES ('Syntax')", -1},
      {"a list that never closes",
       "INSERT INTO metadata (var_name,var_value) VALUES ('Syntax','PGSQL'",
       -1},
  };
  for (const auto& c : cases) {
    // The case name goes with each failure, so one failing form does not hide which one it was.
    EXPECT_EQ(ScriptStoredSyntax(c.script), c.syntax) << c.name;
  }
}

}  // namespace
