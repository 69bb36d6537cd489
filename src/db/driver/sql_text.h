// The reading and writing of SQL text that the backends, the commands and
// the transfers share: walking a statement with its quoted texts told
// apart (without parsing it), what kind of statement a text holds, string
// literals and identifiers written for a database, and the texts of the
// queries more than one backend sends.
#ifndef SCHEMON_DB_DRIVER_SQL_TEXT_H_
#define SCHEMON_DB_DRIVER_SQL_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace driver {

// How the statements a reader walks write their quoted texts.
struct SqlQuoting {
  // The characters that open a quoted text; the same character closes it.
  // A doubled quote inside reads as two quoted texts side by side, which
  // leaves the same characters outside quotes.
  const char* quotes;
  // Inside a quoted text a backslash takes the next character into it.
  bool backslash_escapes;
};

// Single-quoted strings only: the statement files of batch and init.
inline constexpr SqlQuoting kSingleQuotes = {"'", false};
// Strings and double-quoted names.
inline constexpr SqlQuoting kStringAndNameQuotes = {"'\"", false};
// Strings, double-quoted names and backquoted (MySQL) names.
inline constexpr SqlQuoting kAllQuotes = {"'\"`", false};
// Strings and double-quoted names that a backslash may escape in (MySQL's
// default reading).
inline constexpr SqlQuoting kBackslashQuotes = {"'\"", true};

// Walks a text a piece at a time: a piece is one whole quoted text, quotes
// included, or else one character outside quotes. A quoted text that the
// text ends in before its quote closes runs to the end of the text.
class SqlScanner {
 public:
  // Starts at the piece that begins at from. text must outlive the scanner.
  SqlScanner(std::string_view text, const SqlQuoting& quoting, size_t from = 0);

  // True when no piece is left.
  bool AtEnd() const { return at_ >= text_.size(); }
  // Where the current piece begins in the text.
  size_t position() const { return at_; }
  // The current piece.
  std::string_view piece() const { return text_.substr(at_, end_ - at_); }
  // The current piece is a quoted text.
  bool quoted() const { return quoted_; }
  // The current quoted text ends with its closing quote (false for a
  // character outside quotes).
  bool closed() const { return closed_; }

  // Moves to the next piece.
  void Next() { MoveTo(end_); }
  // Makes the current piece, a character outside quotes, run up to end (at
  // most the text's size): for a reader that takes a run of characters
  // (a word, a number) as one.
  void Extend(size_t end);

 private:
  void MoveTo(size_t position);

  std::string_view text_;
  SqlQuoting quoting_;
  size_t at_ = 0;
  size_t end_ = 0;
  bool quoted_ = false;
  bool closed_ = false;
};

// Returns the position of the first c at or after from that lies outside
// quoted texts, or npos when there is none.
size_t FindUnquoted(std::string_view text, char c, const SqlQuoting& quoting,
                    size_t from = 0);

// True when sql is one SELECT statement: it starts with SELECT (after
// blanks) and a ";" outside quotes may only end it.
bool IsSingleSelect(const std::string& sql);

// How a string literal writes the backslashes of its text, for databases
// that may read a backslash as an escape.
enum class Backslashes {
  // As they are: only single quotes are doubled (standard SQL, SQLite).
  kPlain,
  // Doubled when the text holds one (MySQL reading escapes).
  kDoubled,
  // Doubled in an escape-string literal E'...' when the text holds one;
  // PostgreSQL reads that the same whatever standard_conforming_strings
  // says, as it does a plain literal of a text without backslashes.
  kEscapeString,
};

// Returns text as a single-quoted string literal, single quotes doubled and
// backslashes written as backslashes says.
std::string QuoteLiteral(std::string_view text,
                         Backslashes backslashes = Backslashes::kPlain);

// Returns name in double quotes, double quotes inside doubled: an
// identifier as standard SQL and SQLite read it.
std::string QuoteIdentifier(std::string_view name);

// The query whose one value is the number of entries in a PostgreSQL
// server's shared lock table: max_locks_per_transaction for each
// connection and prepared transaction the server allows. Directly and
// through ODBC alike.
extern const char kPgsqlLockTableQuery[];

// "SAVEPOINT name", preceded in the same text by "RELEASE SAVEPOINT
// release_first" when release_first is not null.
std::string SetSavepointSql(const char* name, const char* release_first);
// "RELEASE SAVEPOINT name".
std::string ReleaseSavepointSql(const char* name);
// "ROLLBACK TO SAVEPOINT name".
std::string RollbackToSavepointSql(const char* name);

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_SQL_TEXT_H_
