/*
 * Walks SQL text one piece at a time, where a piece is either one whole quoted text or one
 * character outside quotes. On top of that scanner it finds characters outside quotes and tells
 * whether a text is a single SELECT. It also writes string literals and identifiers with their
 * quotes doubled, and builds the savepoint statement texts.
 */
#include "db/driver/sql_text.h"

#include <strings.h>

#include <cstring>

namespace driver {

const char kPgsqlLockTableQuery[] =
    "SELECT current_setting('max_locks_per_transaction')::bigint * "
    "(current_setting('max_connections')::bigint + "
    "current_setting('max_prepared_transactions')::bigint)";

SqlScanner::SqlScanner(std::string_view text, const SqlQuoting& quoting,
                       size_t from)
    : text_(text), quoting_(quoting) {
  MoveTo(from);
}

// The position is clamped to the text size. A character that is not a quote is a one-character
// piece. A quote runs to the next identical quote. For example, "a'b''c'" at position 1 gives the
// piece 'b' (positions 1 to 3), then 'c' (positions 4 to 6).
void SqlScanner::MoveTo(size_t position) {
  at_ = position < text_.size() ? position : text_.size();
  end_ = at_ + 1;
  quoted_ = false;
  closed_ = false;
  if (AtEnd()) {
    end_ = at_;
    return;
  }
  char quote = text_[at_];
  // The zero test is needed because strchr would find the terminating NUL of quotes, which would
  // make a NUL byte count as a quote.
  if (quote == 0 || strchr(quoting_.quotes, quote) == nullptr) return;
  quoted_ = true;
  size_t i = at_ + 1;
  while (i < text_.size() && text_[i] != quote) {
    // With backslash escapes, the character after a backslash is skipped, so an escaped quote does
    // not close the text. A backslash in the last position ends the scan as unclosed.
    if (quoting_.backslash_escapes && text_[i] == '\\') i++;
    i++;
  }
  closed_ = i < text_.size();
  end_ = closed_ ? i + 1 : text_.size();
}

// Only an unquoted piece can be extended, and only forward, with the end clamped to the text size.
void SqlScanner::Extend(size_t end) {
  if (!quoted_ && end > at_) end_ = end < text_.size() ? end : text_.size();
}

// A c inside a quoted text is passed over, even when that quote never closes.
size_t FindUnquoted(std::string_view text, char c, const SqlQuoting& quoting,
                    size_t from) {
  for (SqlScanner scanner(text, quoting, from); !scanner.AtEnd();
       scanner.Next()) {
    if (!scanner.quoted() && text[scanner.position()] == c) {
      return scanner.position();
    }
  }
  return std::string_view::npos;
}

// Skips leading blanks and compares the first six characters with SELECT, ignoring case. After
// that, the first ';' outside quotes may be followed only by blanks and further ';'. For example,
// "select 1; ;" is true and "select 1; delete from t" is false.
bool IsSingleSelect(const std::string& sql) {
  size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string::npos ||
      strncasecmp(sql.c_str() + start, "SELECT", 6) != 0) {
    return false;
  }
  size_t end = FindUnquoted(sql, ';', kStringAndNameQuotes, start);
  return end == std::string::npos ||
         sql.find_first_not_of(" \t\r\n;", end) == std::string::npos;
}

namespace {

// Returns text between two quote characters, those inside doubled, and
// every backslash doubled when double_backslashes.
std::string Enclose(std::string_view text, char quote, bool double_backslashes,
                    const char* opening) {
  std::string quoted = opening;
  quoted.reserve(text.size() + 3);
  for (char c : text) {
    if (c == quote || (double_backslashes && c == '\\')) quoted += c;
    quoted += c;
  }
  quoted += quote;
  return quoted;
}

}  // namespace

// A text without a backslash is always written plain. With kEscapeString, a\b becomes E'a\\b';
// with kDoubled it becomes 'a\\b'; and it's becomes 'it''s' in every mode.
std::string QuoteLiteral(std::string_view text, Backslashes backslashes) {
  bool has_backslash = text.find('\\') != std::string_view::npos;
  if (!has_backslash || backslashes == Backslashes::kPlain) {
    return Enclose(text, '\'', false, "'");
  }
  return Enclose(text, '\'', true,
                 backslashes == Backslashes::kEscapeString ? "E'" : "'");
}

std::string QuoteIdentifier(std::string_view name) {
  return Enclose(name, '"', false, "\"");
}

// The name is inserted unquoted. With release_first set, both statements share one text joined by
// ";", the release coming first.
std::string SetSavepointSql(const char* name, const char* release_first) {
  std::string sql = std::string("SAVEPOINT ") + name;
  if (release_first == nullptr) return sql;
  return ReleaseSavepointSql(release_first) + ";" + sql;
}

std::string ReleaseSavepointSql(const char* name) {
  return std::string("RELEASE SAVEPOINT ") + name;
}

std::string RollbackToSavepointSql(const char* name) {
  return std::string("ROLLBACK TO SAVEPOINT ") + name;
}

}  // namespace driver
