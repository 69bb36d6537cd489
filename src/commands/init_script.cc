#include "commands/init_script.h"

#include <strings.h>

#include <cctype>
#include <string>
#include <vector>

#include "db/driver/driver.h"
#include "db/driver/sql_text.h"

namespace {

// One token of a statement: a word (letters, digits, '_', '.', '$'), a
// string literal (its text, doubled quotes made single) or one other
// character.
struct Token {
  enum Kind { kWord, kString, kOther } kind;
  std::string text;
};

bool IsWordChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
         c == '$';
}

std::vector<Token> Tokenize(std::string_view statement) {
  std::vector<Token> tokens;
  driver::SqlScanner scanner(statement, driver::kSingleQuotes);
  while (!scanner.AtEnd()) {
    std::string_view piece = scanner.piece();
    if (scanner.quoted()) {
      std::string text(
          piece.substr(1, piece.size() - (scanner.closed() ? 2 : 1)));
      // 'it''s' scans as two quoted texts side by side: one literal.
      if (!tokens.empty() && tokens.back().kind == Token::kString &&
          scanner.position() > 0 && statement[scanner.position() - 1] == '\'') {
        tokens.back().text += "'" + text;
      } else {
        tokens.push_back({Token::kString, text});
      }
      scanner.Next();
      continue;
    }
    char c = piece[0];
    if (IsWordChar(c)) {
      size_t end = scanner.position();
      while (end < statement.size() && IsWordChar(statement[end])) end++;
      tokens.push_back(
          {Token::kWord, std::string(statement.substr(
                             scanner.position(), end - scanner.position()))});
      scanner.Extend(end);
    } else if (!isspace(static_cast<unsigned char>(c))) {
      tokens.push_back({Token::kOther, std::string(1, c)});
    }
    scanner.Next();
  }
  return tokens;
}

// Reads tokens as a parenthesised, comma-separated list starting at *at.
// Each item is the tokens between the commas. Returns false when the list
// is not there or does not close.
bool ReadList(const std::vector<Token>& tokens, size_t* at,
              std::vector<std::vector<Token>>* items) {
  if (*at >= tokens.size() || tokens[*at].text != "(" ||
      tokens[*at].kind != Token::kOther) {
    return false;
  }
  items->assign(1, {});
  int depth = 0;
  for (size_t i = *at + 1; i < tokens.size(); i++) {
    const Token& t = tokens[i];
    if (t.kind == Token::kOther && t.text == "(") depth++;
    if (t.kind == Token::kOther && t.text == ")") {
      if (depth == 0) {
        *at = i + 1;
        return true;
      }
      depth--;
    }
    if (depth == 0 && t.kind == Token::kOther && t.text == ",") {
      items->emplace_back();
    } else {
      items->back().push_back(t);
    }
  }
  return false;
}

bool IsWord(const std::vector<Token>& tokens, size_t at, const char* word) {
  return at < tokens.size() && tokens[at].kind == Token::kWord &&
         strcasecmp(tokens[at].text.c_str(), word) == 0;
}

// Returns the index of the column named name in the column list, or -1.
int ColumnIndex(const std::vector<std::vector<Token>>& columns,
                const char* name) {
  for (size_t i = 0; i < columns.size(); i++) {
    if (columns[i].size() == 1 && columns[i][0].kind == Token::kWord &&
        strcasecmp(columns[i][0].text.c_str(), name) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Returns the text of a value that is one string literal, or null.
const std::string* StringValue(const std::vector<std::vector<Token>>& values,
                               int index) {
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return nullptr;
  const std::vector<Token>& value = values[index];
  if (value.size() != 1 || value[0].kind != Token::kString) return nullptr;
  return &value[0].text;
}

// Returns the syntax code one statement stores, or -1.
int StatementStoredSyntax(std::string_view statement) {
  std::vector<Token> tokens = Tokenize(statement);
  if (!IsWord(tokens, 0, "INSERT") || !IsWord(tokens, 1, "INTO")) return -1;
  bool metadata = IsWord(tokens, 2, "metadata");
  if (!metadata && !IsWord(tokens, 2, "config")) return -1;
  size_t at = 3;
  // Without a column list the values follow the tables' own order, which
  // starts with the name and the value in both.
  int name_column = 0;
  int value_column = 1;
  if (!IsWord(tokens, at, "VALUES")) {
    std::vector<std::vector<Token>> columns;
    if (!ReadList(tokens, &at, &columns)) return -1;
    name_column = ColumnIndex(columns, "var_name");
    value_column = ColumnIndex(columns, "var_value");
  }
  if (!IsWord(tokens, at++, "VALUES")) return -1;
  const char* row_name = metadata ? "Syntax" : "DBSyntax";
  std::vector<std::vector<Token>> values;
  while (ReadList(tokens, &at, &values)) {
    const std::string* name = StringValue(values, name_column);
    const std::string* value = StringValue(values, value_column);
    if (name != nullptr && value != nullptr && *name == row_name) {
      std::string text = *value;
      if (!metadata) DecodeSQLString(&text[0]);
      int code = SyntaxFromName(text.c_str());
      if (code >= 0) return code;
    }
    if (at >= tokens.size() || tokens[at].kind != Token::kOther ||
        tokens[at].text != ",") {
      break;
    }
    at++;
  }
  return -1;
}

}  // namespace

int ScriptStoredSyntax(std::string_view script) {
  size_t start = 0;
  while (start < script.size()) {
    size_t end =
        driver::FindUnquoted(script, ';', driver::kSingleQuotes, start);
    if (end == std::string_view::npos) end = script.size();
    int code = StatementStoredSyntax(script.substr(start, end - start));
    if (code >= 0) return code;
    start = end + 1;
  }
  return -1;
}
