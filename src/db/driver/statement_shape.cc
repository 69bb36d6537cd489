/*
 * Turns a SELECT that has a WHERE clause into a shape in which each bare integer literal after
 * WHERE becomes "?", with the values collected in order. Statements that differ only by those
 * numbers therefore share one shape. Keyword searches skip quoted texts of all three quote kinds.
 * A text with no WHERE, with ORDER BY or GROUP BY, or with no integer after WHERE, is refused.
 */
#include "db/driver/statement_shape.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "db/driver/sql_text.h"

namespace driver {
namespace {

// '.' and '$' count as name characters. As a result, digits after a dot, as in 1.5 or t.2, are
// treated as part of a word and are not taken as values.
bool IsNameChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
         c == '.';
}

// Returns the position of the keyword (whole word, any case) outside quotes,
// or npos.
size_t FindKeyword(const std::string& sql, const char* word) {
  size_t length = strlen(word);
  for (SqlScanner scanner(sql, kAllQuotes); !scanner.AtEnd(); scanner.Next()) {
    size_t i = scanner.position();
    if (!scanner.quoted() && (i == 0 || !IsNameChar(sql[i - 1])) &&
        strncasecmp(sql.c_str() + i, word, length) == 0 &&
        (i + length == sql.size() || !IsNameChar(sql[i + length]))) {
      return i;
    }
  }
  return std::string::npos;
}

// Finds first as a whole word and checks whether the text after the blanks that follow it begins
// with "by" in any case. If not, it searches again from there. In each substring, position 0
// counts as a word start.
bool HasTwoWords(const std::string& sql, const char* first) {
  size_t at = FindKeyword(sql, first);
  while (at != std::string::npos) {
    size_t next = at + strlen(first);
    while (next < sql.size() &&
           isspace(static_cast<unsigned char>(sql[next]))) {
      next++;
    }
    if (strncasecmp(sql.c_str() + next, "by", 2) == 0) return true;
    size_t later = FindKeyword(sql.substr(next), first);
    at = later == std::string::npos ? later : next + later;
  }
  return false;
}

}  // namespace

// Example: "SELECT a FROM t WHERE id=42 AND x='7'" gives the shape "SELECT a FROM t WHERE id=? AND
// x='7'" and the values {42}. Text before WHERE is copied unchanged. values is cleared first,
// while shape may be left partly written on failure.
bool ShapeSelect(const std::string& sql, std::string* shape,
                 std::vector<int64_t>* values) {
  values->clear();
  size_t start = 0;
  while (start < sql.size() &&
         isspace(static_cast<unsigned char>(sql[start]))) {
    start++;
  }
  if (strncasecmp(sql.c_str() + start, "select", 6) != 0 ||
      (start + 6 < sql.size() && IsNameChar(sql[start + 6]))) {
    return false;
  }
  size_t where = FindKeyword(sql, "where");
  if (where == std::string::npos || HasTwoWords(sql, "order") ||
      HasTwoWords(sql, "group")) {
    return false;
  }
  shape->assign(sql, 0, where);
  for (SqlScanner scanner(sql, kAllQuotes, where); !scanner.AtEnd();
       scanner.Next()) {
    size_t i = scanner.position();
    // Reading sql[i - 1] stays in range because the text starts with select, so where, and every i
    // after it, is greater than zero. A digit after a name character belongs to a name such as t1.
    if (scanner.quoted() || !isdigit(static_cast<unsigned char>(sql[i])) ||
        IsNameChar(sql[i - 1])) {
      shape->append(scanner.piece());
      continue;
    }
    size_t end = i;
    while (end < sql.size() && isdigit(static_cast<unsigned char>(sql[end]))) {
      end++;
    }
    scanner.Extend(end);
    if (end < sql.size() && IsNameChar(sql[end])) {
      // A decimal, an exponent or a hexadecimal literal: kept as written.
      shape->append(scanner.piece());
      continue;
    }
    errno = 0;
    // Only digits were taken, so in "-5" the sign stays in the shape as "-?" and the value is 5. A
    // number too large for long long refuses the whole statement.
    long long value = strtoll(sql.c_str() + i, nullptr, 10);
    if (errno == ERANGE) return false;
    values->push_back(value);
    *shape += '?';
  }
  return !values->empty();
}

}  // namespace driver
