// The statement forms the dialect layer builds from its rules, for every
// syntax, including the two that no test server runs (SQL Server, Oracle).

#include "db/dialect.h"

#include <gtest/gtest.h>

#include "front/globals.h"

namespace {

TEST(DialectTest, DropIndexFormsOfEachSyntax) {
  const struct {
    int syntax;
    const char* plain;      // reindex: a failure is ignored
    const char* if_exists;  // upgrade: a missing index is passed over
  } cases[] = {
      {SYNTAX_MYSQL, "DROP INDEX i ON t", "DROP INDEX IF EXISTS i ON t"},
      {SYNTAX_POSTGRESQL, "DROP INDEX i", "DROP INDEX IF EXISTS i"},
      {SYNTAX_MSSQL, "DROP INDEX i ON t", "DROP INDEX i ON t"},
      {SYNTAX_ORACLE, "DROP INDEX i", "DROP INDEX i"},
      {SYNTAX_SQLITE, "DROP INDEX i", "DROP INDEX IF EXISTS i"},
  };
  for (const auto& c : cases) {
    g_nDbSyntax = c.syntax;
    EXPECT_EQ(DropIndexStatement("i", "t", false), c.plain) << c.syntax;
    EXPECT_EQ(DropIndexStatement("i", "t", true), c.if_exists) << c.syntax;
  }
  g_nDbSyntax = 0;
}

TEST(DialectTest, TableOptionsInTheFormOfEachSyntax) {
  const struct {
    int syntax;
    const char* options;
    const char* text;
  } cases[] = {
      {SYNTAX_MYSQL, " TYPE=InnoDB", " ENGINE=InnoDB"},
      {SYNTAX_MYSQL, " TYPE=MyISAM", " ENGINE=MyISAM"},
      {SYNTAX_MYSQL, "", ""},
      {SYNTAX_MYSQL, nullptr, ""},
      {SYNTAX_POSTGRESQL, " TYPE=InnoDB", ""},
      {SYNTAX_MSSQL, " TYPE=InnoDB", ""},
      {SYNTAX_ORACLE, " TYPE=MyISAM", ""},
      {SYNTAX_SQLITE, " TYPE=InnoDB", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableOptionsText(c.options, DialectFor(c.syntax)), c.text)
        << c.syntax << " " << (c.options != nullptr ? c.options : "null");
  }
}

}  // namespace
