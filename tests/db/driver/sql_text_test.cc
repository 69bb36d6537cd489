// The shared reader and writer of SQL text: which characters lie outside
// quotes under each way of quoting, and the exact literals written for
// each database.

#include "db/driver/sql_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using driver::SqlQuoting;

// Writes the pieces of text: a closed quoted text as {...}, one that the
// text ends in as {...!, a character outside quotes as it is.
std::string Pieces(const std::string& text, const SqlQuoting& quoting) {
  std::string pieces;
  for (driver::SqlScanner scanner(text, quoting); !scanner.AtEnd();
       scanner.Next()) {
    if (!scanner.quoted()) {
      pieces += scanner.piece();
      continue;
    }
    pieces += "{" + std::string(scanner.piece());
    pieces += scanner.closed() ? "}" : "!";
  }
  return pieces;
}

// Each text is read as pieces and searched for its first semicolon outside
// quotes.
TEST(SqlTextTest, QuotedTextsAreToldApart) {
  const size_t kNone = std::string::npos;
  const struct {
    const char* text;
    SqlQuoting quoting;
    const char* pieces;
    size_t semicolon;
  } cases[] = {
      {"a 'b;c' d;", driver::kSingleQuotes, "a {'b;c'} d;", 9},
      {"'it''s;';x", driver::kSingleQuotes, "{'it'}{'s;'};x", 8},
      {"''", driver::kSingleQuotes, "{''}", kNone},
      {"\"a;'b\" c", driver::kSingleQuotes, "\"a;{'b\" c!", 2},
      {"\"a;'b\" c", driver::kStringAndNameQuotes, "{\"a;'b\"} c", kNone},
      {"`x;` \"y\" 'z';", driver::kStringAndNameQuotes, "`x;` {\"y\"} {'z'};",
       2},
      {"`x;` \"y\" 'z';", driver::kAllQuotes, "{`x;`} {\"y\"} {'z'};", 12},
      {"'a\\';';", driver::kBackslashQuotes, "{'a\\';'};", 6},
      {"'a\\';';", driver::kSingleQuotes, "{'a\\'};{';!", 4},
      {"'a\\\\'; b", driver::kBackslashQuotes, "{'a\\\\'}; b", 5},
      {"x 'ab\\", driver::kBackslashQuotes, "x {'ab\\!", kNone},
      {"x 'open;", driver::kAllQuotes, "x {'open;!", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Pieces(c.text, c.quoting), c.pieces);
    EXPECT_EQ(driver::FindUnquoted(c.text, ';', c.quoting), c.semicolon);
  }
}

TEST(SqlTextTest, SingleSelectMayOnlyEndWithSemicolons) {
  const struct {
    const char* sql;
    bool single;
  } cases[] = {
      {"SELECT 1", true},
      {" \n select a FROM t;  ;\n", true},
      {"SELECT ';' FROM t", true},
      {"SELECT \"a;b\" FROM t", true},
      {"SELECT 1; DELETE FROM t", false},
      {"SELECT 'it''s'; DELETE FROM t", false},
      {"UPDATE t SET a=1", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driver::IsSingleSelect(c.sql), c.single) << c.sql;
  }
}

// Each text as a literal for each way of reading backslashes.
TEST(SqlTextTest, LiteralsForEachWayOfReadingBackslashes) {
  using driver::Backslashes;
  const struct {
    const char* text;
    const char* plain;
    const char* doubled;
    const char* escape_string;
  } cases[] = {
      {"", "''", "''", "''"},
      {"it's", "'it''s'", "'it''s'", "'it''s'"},
      {"C:\\x'", "'C:\\x'''", "'C:\\\\x'''", "E'C:\\\\x'''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(driver::QuoteLiteral(c.text), c.plain);
    EXPECT_EQ(driver::QuoteLiteral(c.text, Backslashes::kDoubled), c.doubled);
    EXPECT_EQ(driver::QuoteLiteral(c.text, Backslashes::kEscapeString),
              c.escape_string);
  }
  EXPECT_EQ(driver::QuoteIdentifier("a\"b c"), "\"a\"\"b c\"");
}

}  // namespace
