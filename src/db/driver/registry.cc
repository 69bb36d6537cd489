// The registry of backends built into the driver library, and what all
// backends share: driver names, option texts and reading a result whole.

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "db/driver/backend.h"

namespace driver {

namespace {

std::vector<std::unique_ptr<Backend>>& Backends() {
  static std::vector<std::unique_ptr<Backend>>* backends = [] {
    auto* list = new std::vector<std::unique_ptr<Backend>>();
    for (auto factory : {MakeSqliteBackend, MakePgsqlBackend, MakeMysqlBackend,
                         MakeOdbcBackend}) {
      std::unique_ptr<Backend> backend = factory();
      if (backend != nullptr) list->push_back(std::move(backend));
    }
    return list;
  }();
  return *backends;
}

}  // namespace

// Keeps what follows the last '/' or '\', lowercases it, and then drops a trailing ".ddr". For
// example, "C:\lib\PgSQL.DDR" becomes "pgsql.ddr" and then "pgsql". The text ".ddr" alone stays as
// it is, because the name must be longer than the extension for it to be cut.
std::string NormalizeDriverName(const std::string& driver_name) {
  std::string name = driver_name;
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // std::tolower is passed unsigned char so that bytes above 127 do not reach it as negative
  // values. Lowercasing before the extension check lets ".DDR" match as well.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  const std::string kExtension = ".ddr";
  if (name.size() > kExtension.size() &&
      name.compare(name.size() - kExtension.size(), kExtension.size(),
                   kExtension) == 0) {
    name.resize(name.size() - kExtension.size());
  }
  return name;
}

// Compares the normalized name exactly against each backend's name() and returns the first match.
// It returns null for an unknown name or for a backend the factories did not build.
Backend* FindBackend(const std::string& driver_name) {
  std::string name = NormalizeDriverName(driver_name);
  for (auto& backend : Backends()) {
    if (name == backend->name()) return backend.get();
  }
  return nullptr;
}

// Options are key=value pairs separated by ';', spaces or tabs, and pairs are appended to out
// without clearing it. A single-quoted value may hold separators, and '' inside it stands for one
// quote. For example, "host=db; o='a b''c'" yields (host, db) and (o, a b'c). Pairs parsed before
// an error stay in out. Duplicate keys are kept in order, and "=x" gives an empty key.
bool ParseOptions(const std::string& text,
                  std::vector<std::pair<std::string, std::string>>* out,
                  std::string* error) {
  size_t i = 0;
  auto is_separator = [](char c) { return c == ';' || c == ' ' || c == '\t'; };
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) i++;
    if (i >= text.size()) break;
    size_t key_start = i;
    while (i < text.size() && text[i] != '=' && !is_separator(text[i])) i++;
    std::string key = text.substr(key_start, i - key_start);
    // The key stopped at a separator or at the end of the text rather than at '=', so the pair has
    // no value.
    if (i >= text.size() || text[i] != '=') {
      *error = "option \"" + key + "\" has no value (expected key=value)";
      return false;
    }
    i++;
    std::string value;
    if (i < text.size() && text[i] == '\'') {
      i++;
      for (;;) {
        if (i >= text.size()) {
          *error =
              "closing quote missing in the value of option \"" + key + "\"";
          return false;
        }
        if (text[i] == '\'') {
          // Inside a quoted value, two quotes in a row stand for one quote character and do not
          // close the value.
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          i++;
          break;
        }
        value += text[i++];
      }
    } else {
      while (i < text.size() && !is_separator(text[i])) value += text[i++];
    }
    out->emplace_back(key, value);
  }
  return true;
}

// Clears out, copies the column names, and then adds every field of each row in row order. Fetch
// returning false means either the end of the rows or an error, and cursor->error() tells the two
// apart afterwards. Rows read before an error stay in out.
bool FetchAll(Cursor* cursor, BufferedResult* out, std::string* error) {
  out->Clear();
  for (int i = 0; i < cursor->ColumnCount(); i++) {
    out->columns.push_back(cursor->ColumnName(i));
  }
  while (cursor->Fetch()) {
    for (int i = 0; i < cursor->ColumnCount(); i++) out->Add(cursor->Field(i));
  }
  if (!cursor->error().empty()) {
    *error = cursor->error();
    return false;
  }
  return true;
}

}  // namespace driver
