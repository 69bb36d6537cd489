/*
 * Classifies DDL text by splitting it into tokens and walking them with a Reader cursor that a
 * reader for each form advances. ParseDdl picks that reader by the leading keyword and keeps the
 * result only when the reader set a detailed kind; anything read only in part becomes a bare
 * kOther. DdlIdentity, DdlTables and DdlStatementsIndependent work from that parsed result, and
 * LooseType reduces column types for comparison. Names keep their written case in the struct; the
 * identities, table lists and name comparisons lower them.
 */
#include "upgrade/ddl_statement.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "db/driver/sql_text.h"

namespace {

struct Token {
  std::string text;
  bool word;  // an identifier, keyword or number (else punctuation or text)
};

// Digits count as word characters, so a number such as a width is a word token too.
bool IsWordChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Splits a statement into words, quoted texts and single punctuation
// characters. A backquoted name is a word without its quotes.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  for (driver::SqlScanner scanner(s, driver::kBackslashQuotes);
       !scanner.AtEnd(); scanner.Next()) {
    size_t i = scanner.position();
    char c = s[i];
    // A quoted text from the scanner, which honours backslash escapes, is kept as one non-word
    // token, so it is never taken as a name.
    if (scanner.quoted()) {
      tokens.push_back({std::string(scanner.piece()), false});
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < s.size() && IsWordChar(s[end])) end++;
      // Extend widens the scanner's piece to the whole run of word characters before it is copied.
      scanner.Extend(end);
      tokens.push_back({std::string(scanner.piece()), true});
    } else if (c == '`') {
      // A backquoted name keeps everything up to the closing backquote, blanks included, as one
      // word; without a closing backquote it runs to the end of the text.
      size_t end = s.find('`', i + 1);
      if (end == std::string::npos) end = s.size();
      tokens.push_back({s.substr(i + 1, end - i - 1), true});
      scanner.Extend(end + 1);
    } else if (!isspace(static_cast<unsigned char>(c))) {
      // Each other non-blank character, such as ( ) , or =, becomes a one-character token; blanks
      // are dropped.
      tokens.push_back({std::string(1, c), false});
    }
  }
  return tokens;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads the tokens of one statement from a position on.
class Reader {
 public:
  explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool AtEnd() const { return at_ >= tokens_.size(); }
  // True when the next token is the keyword (or punctuation) word.
  bool Is(const char* word) const {
    return !AtEnd() && strcasecmp(tokens_[at_].text.c_str(), word) == 0;
  }
  // Consumes the next token when it is word.
  bool Take(const char* word) {
    if (!Is(word)) return false;
    at_++;
    return true;
  }
  // Consumes the words in order, or nothing when they do not all follow.
  bool TakeAll(std::initializer_list<const char*> words) {
    // All or nothing: a partial match restores at_, so an optional phrase never leaves the cursor
    // in its middle.
    size_t start = at_;
    for (const char* w : words) {
      if (!Take(w)) {
        at_ = start;
        return false;
      }
    }
    return true;
  }
  // Consumes a name; false (consuming nothing) when the next token is none.
  bool TakeName(std::string* name) {
    // Only word tokens qualify, so punctuation and quoted texts are never names; keywords are
    // words and do qualify.
    if (AtEnd() || !tokens_[at_].word) return false;
    *name = tokens_[at_++].text;
    return true;
  }
  // Consumes a type word and a width in parentheses right after it.
  bool TakeType(std::string* type) {
    // For varchar ( 63 ) this gives "varchar(63)"; inner tokens join without blanks, so decimal (
    // 10 , 2 ) gives "decimal(10,2)".
    if (!TakeName(type)) return false;
    if (!Is("(")) return true;
    at_++;
    *type += "(";
    while (!AtEnd() && !Is(")")) *type += tokens_[at_++].text;
    if (!Take(")")) return false;
    *type += ")";
    return true;
  }
  // True when a comma follows at the current nesting depth before the end.
  bool CommaAhead() const {
    // Looks ahead without consuming: a comma inside parentheses, as in decimal(10,2), does not
    // count, but ADD a int, ADD b int does.
    int depth = 0;
    for (size_t i = at_; i < tokens_.size(); i++) {
      const std::string& t = tokens_[i].text;
      if (t == "(") depth++;
      if (t == ")") depth--;
      if (t == "," && depth == 0 && !tokens_[i].word) return true;
    }
    return false;
  }
  // Returns the tokens of a parenthesised list, split at its top-level
  // commas, and consumes it; false when no complete list follows.
  bool TakeList(std::vector<std::vector<Token>>* items) {
    // For ( a int , b varchar ( 8 ) ) this yields the items [a int] and [b varchar ( 8 )]; nested
    // parentheses stay inside their item.
    if (!Take("(")) return false;
    // The first item exists before any token is read, so () gives one empty item, which
    // ReadCreateTable then fails to read as a column.
    items->emplace_back();
    int depth = 0;
    while (!AtEnd()) {
      const Token& t = tokens_[at_++];
      if (!t.word && t.text == "(") depth++;
      if (!t.word && t.text == ")") {
        if (depth == 0) return true;
        depth--;
      }
      if (!t.word && t.text == "," && depth == 0) {
        items->emplace_back();
      } else {
        items->back().push_back(t);
      }
    }
    // Tokens ran out before the closing parenthesis; the items gathered so far stay in *items.
    return false;
  }

 private:
  std::vector<Token> tokens_;
  // Index of the next token; each successful Take advances it.
  size_t at_ = 0;
};

// Words that start a key or constraint clause rather than a column.
const char* const kNotAColumn[] = {
    "PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN",   "INDEX",  "KEY",
    "FULLTEXT", "SPATIAL",   "CHECK",  "PARTITION", "PERIOD", "SYSTEM",
};

// Only the first token is tested; in ALTER TABLE this also keeps ADD PRIMARY KEY or ADD INDEX from
// being read as a column.
bool StartsAClause(const Reader& r) {
  if (r.Is("(")) return true;
  for (const char* word : kNotAColumn) {
    if (r.Is(word)) return true;
  }
  return false;
}

void ReadCreateTable(Reader* r, DdlStatement* d) {
  r->TakeAll({"IF", "NOT", "EXISTS"});
  std::vector<std::vector<Token>> items;
  // Table options after the column list are not read, so they never change what is parsed.
  if (!r->TakeName(&d->table) || !r->TakeList(&items)) return;
  for (const auto& item : items) {
    Reader column(item);
    if (StartsAClause(column)) continue;
    ColumnSpec spec;
    // Whatever follows the type in an item (NOT NULL, DEFAULT and so on) is ignored. A failure
    // here leaves kOther, and ParseDdl discards the columns already read.
    if (!column.TakeName(&spec.name) || !column.TakeType(&spec.type)) return;
    d->columns.push_back(spec);
  }
  d->kind = DdlStatement::kCreateTable;
}

void ReadCreateIndex(Reader* r, DdlStatement* d) {
  r->TakeAll({"IF", "NOT", "EXISTS"});
  std::vector<std::vector<Token>> items;
  if (!r->TakeName(&d->name) || !r->Take("ON") || !r->TakeName(&d->table) ||
      !r->TakeList(&items)) {
    return;
  }
  // Only the leading name of each item is kept, so (name(10) DESC) gives the column name.
  for (const auto& item : items) {
    Reader column(item);
    std::string name;
    if (!column.TakeName(&name)) return;
    d->index_columns.push_back(name);
  }
  d->kind = DdlStatement::kCreateIndex;
}

// "ALTER TABLE t ADD|DROP|MODIFY ...": one clause on one column.
void ReadAlterTable(Reader* r, DdlStatement* d) {
  // Several clauses in one ALTER are refused here and stay kOther.
  if (!r->TakeName(&d->table) || r->CommaAhead()) return;
  DdlStatement::Kind kind;
  if (r->Take("ADD")) {
    kind = DdlStatement::kAddColumn;
  } else if (r->Take("DROP")) {
    kind = DdlStatement::kDropColumn;
  } else if (r->Take("MODIFY")) {
    kind = DdlStatement::kModifyColumn;
  } else {
    return;
  }
  // COLUMN is optional, so ADD COLUMN x and ADD x read alike.
  r->Take("COLUMN");
  if (StartsAClause(*r)) return;
  if (kind == DdlStatement::kAddColumn) {
    r->TakeAll({"IF", "NOT", "EXISTS"});
  } else {
    r->TakeAll({"IF", "EXISTS"});
  }
  if (!r->TakeName(&d->name)) return;
  // DROP needs only the name; MODIFY c varchar(63) NOT NULL gives type "varchar(63)", and the rest
  // is ignored.
  if (kind != DdlStatement::kDropColumn && !r->TakeType(&d->type)) return;
  d->kind = kind;
}

void ReadRenameTables(Reader* r, DdlStatement* d) {
  do {
    std::string from, to;
    // A broken pair or a trailing token empties renames, so a partly read rename leaves nothing
    // behind.
    if (!r->TakeName(&from) || !r->Take("TO") || !r->TakeName(&to)) {
      d->renames.clear();
      return;
    }
    d->renames.emplace_back(from, to);
  } while (r->Take(","));
  if (!r->AtEnd()) {
    d->renames.clear();
    return;
  }
  // RENAME TABLE a TO b, b TO c gives renames (a,b),(b,c) in order and table a.
  d->table = d->renames.front().first;
  d->kind = DdlStatement::kRenameTables;
}

}  // namespace

DdlStatement ParseDdl(const std::string& statement) {
  DdlStatement d;
  Reader r(Tokenize(statement));
  // At most one leading keyword is taken, tested in this order. Text starting with none of the
  // five keeps kNotDdl with empty fields.
  bool create = r.Take("CREATE");
  bool drop = !create && r.Take("DROP");
  bool alter = !create && !drop && r.Take("ALTER");
  bool rename = !create && !drop && !alter && r.Take("RENAME");
  if (!create && !drop && !alter && !rename && !r.Take("TRUNCATE")) return d;
  // Any DDL is kOther from here on; only a reader that completes its form replaces the kind.
  d.kind = DdlStatement::kOther;
  if (create && r.Take("TABLE")) {
    ReadCreateTable(&r, &d);
  } else if (create && (r.Is("UNIQUE") || r.Is("INDEX"))) {
    d.unique = r.Take("UNIQUE");
    if (r.Take("INDEX")) ReadCreateIndex(&r, &d);
  } else if (drop && r.Take("TABLE")) {
    r.TakeAll({"IF", "EXISTS"});
    // DROP TABLE a, b is refused by CommaAhead and stays kOther.
    if (r.TakeName(&d.table) && !r.CommaAhead()) {
      d.kind = DdlStatement::kDropTable;
    }
  } else if (drop && r.Take("INDEX")) {
    r.TakeAll({"IF", "EXISTS"});
    // Only the form with ON <table> is read; DROP INDEX i alone stays kOther.
    if (r.TakeName(&d.name) && r.Take("ON") && r.TakeName(&d.table)) {
      d.kind = DdlStatement::kDropIndex;
    }
  } else if (alter && r.Take("TABLE")) {
    ReadAlterTable(&r, &d);
  } else if (rename && r.Take("TABLE")) {
    ReadRenameTables(&r, &d);
  }
  if (d.kind == DdlStatement::kOther) {
    // A statement read only in part says nothing of its objects.
    DdlStatement other;
    other.kind = DdlStatement::kOther;
    return other;
  }
  return d;
}

std::string DdlIdentity(const DdlStatement& d, const std::string& statement) {
  // ALTER TABLE Items ADD Instance int gives "add column items.instance"; an index gives
  // table.index the same way.
  const std::string table = Lower(d.table);
  const std::string object = table + "." + Lower(d.name);
  switch (d.kind) {
    case DdlStatement::kCreateTable:
      return "create table " + table;
    case DdlStatement::kDropTable:
      return "drop table " + table;
    case DdlStatement::kAddColumn:
      return "add column " + object;
    case DdlStatement::kDropColumn:
      return "drop column " + object;
    case DdlStatement::kModifyColumn:
      return "modify column " + object;
    case DdlStatement::kCreateIndex:
      return "create index " + object;
    case DdlStatement::kDropIndex:
      return "drop index " + object;
    case DdlStatement::kRenameTables: {
      std::string text = "rename table";
      for (size_t i = 0; i < d.renames.size(); i++) {
        text += (i == 0 ? " " : ", ") + Lower(d.renames[i].first) + " to " +
                Lower(d.renames[i].second);
      }
      return text;
    }
    case DdlStatement::kNotDdl:
    case DdlStatement::kOther:
      break;
  }
  // Each run of blanks becomes one space, leading and trailing blanks are dropped, and case is
  // kept: "  TRUNCATE   t \n" gives "TRUNCATE t".
  std::string folded;
  for (char c : statement) {
    bool blank = isspace(static_cast<unsigned char>(c));
    if (blank && (folded.empty() || folded.back() == ' ')) continue;
    folded += blank ? ' ' : c;
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::vector<std::string> DdlTables(const DdlStatement& d) {
  std::vector<std::string> tables;
  // Both names of each pair are listed, so a later statement on either the old or the new name
  // meets the rename.
  if (d.kind == DdlStatement::kRenameTables) {
    for (const auto& r : d.renames) {
      tables.push_back(Lower(r.first));
      tables.push_back(Lower(r.second));
    }
  } else if (d.kind != DdlStatement::kNotDdl &&
             d.kind != DdlStatement::kOther) {
    tables.push_back(Lower(d.table));
  }
  return tables;
}

namespace {

bool ChangesAColumn(const DdlStatement& d) {
  return d.kind == DdlStatement::kAddColumn ||
         d.kind == DdlStatement::kDropColumn ||
         d.kind == DdlStatement::kModifyColumn;
}

bool ChangesAnIndex(const DdlStatement& d) {
  return d.kind == DdlStatement::kCreateIndex ||
         d.kind == DdlStatement::kDropIndex;
}

}  // namespace

bool DdlStatementsIndependent(const DdlStatement& a, const DdlStatement& b) {
  if (a.kind == DdlStatement::kOther || b.kind == DdlStatement::kOther ||
      a.kind == DdlStatement::kNotDdl || b.kind == DdlStatement::kNotDdl) {
    return false;
  }
  // Tables are compared lowered. On a shared table, ADD COLUMN a and DROP COLUMN b are
  // independent, ADD a and DROP A meet, and a column change meets CREATE INDEX because the kinds
  // differ.
  bool shared = false;
  for (const std::string& ta : DdlTables(a)) {
    for (const std::string& tb : DdlTables(b)) shared = shared || ta == tb;
  }
  if (!shared) return true;
  bool same_kind = (ChangesAColumn(a) && ChangesAColumn(b)) ||
                   (ChangesAnIndex(a) && ChangesAnIndex(b));
  return same_kind && Lower(a.name) != Lower(b.name);
}

// Blanks are removed before the type word is split at its first parenthesis: "INT (11)" gives
// "integer", "BIGINT(20)" gives "bigint", "VARCHAR( 63 )" gives "varchar(63)".
std::string LooseType(const std::string& type) {
  std::string t;
  for (char c : Lower(type)) {
    if (!isspace(static_cast<unsigned char>(c))) t += c;
  }
  size_t paren = t.find('(');
  std::string base = t.substr(0, paren);
  std::string width = paren == std::string::npos ? "" : t.substr(paren);
  if (base == "int" || base == "integer") return "integer";
  if (base == "bigint" || base == "smallint" || base == "tinyint" ||
      base == "mediumint") {
    return base;  // an integer's display width changes nothing it holds
  }
  if (base == "text" || base == "mediumtext" || base == "longtext") {
    return "text";
  }
  // Any other type word keeps its width, so decimal(10,2) and decimal(12,2) differ.
  return base + width;
}
