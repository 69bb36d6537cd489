#include "upgrade/schema_ops.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/exec.h"
#include "db/exec_series.h"
#include "db/progress.h"
#include "front/runtime/runtime.h"

void ReplaceTypeMarkers(char* text) {
  const char* const* type_names = CurrentDialect().type_names;
  TranslateStr(text, "$SQL:TEXT", type_names[0]);
  TranslateStr(text, "$SQL:INT64", type_names[1]);
}

namespace {

// Replaces the markers of text and gives it the form of the database.
std::string PrepareStatement(const char* text) {
  std::vector<char> buffer(text, text + strlen(text) + 1);
  ReplaceTypeMarkers(buffer.data());
  return buffer.data();
}

}  // namespace

bool RunScript(const char* script) {
  std::vector<char> buffer(script, script + strlen(script) + 1);
  ReplaceTypeMarkers(buffer.data());
  char* line = buffer.data();
  while (true) {
    char* end = strchr(line, '\n');
    if (end != nullptr) *end = 0;
    if (strcmp(line, "<END>") == 0) return true;
    if (!ExecQuerySilentUnless(line, true) && !g_bContinueOnError) {
      return false;
    }
    // A script without its "<END>" line ends at its last statement and
    // counts as failed: it is outside the format.
    if (end == nullptr) return false;
    line = end + 1;
  }
}

bool AddTable(const char* ddl) {
  std::vector<char> buffer(ddl, ddl + strlen(ddl) + 1);
  ReplaceTypeMarkers(buffer.data());
  std::string statement = buffer.data();
  statement += TableOptionsText(g_pszTableOptions);
  return ExecQuery(statement.c_str());
}

bool AddServerVariable(const char* name, const char* value, int visible,
                       int restart, int overwrite) {
  std::string query =
      std::string("SELECT var_value FROM config WHERE var_name='") + name + "'";
  bool exists = false;
  db_result_t result = DBSelect(g_hDbConnection, query.c_str());
  if (result != nullptr) {
    exists = DBGetNumRows(result) > 0;
    DBFreeResult(result);
  }
  if (exists && !overwrite) return true;
  char* encoded = EncodeSQLString(value);
  String statement;
  if (exists) {
    statement.addFormattedString(
        "UPDATE config SET var_value='%s' WHERE var_name='%s'", encoded, name);
  } else {
    statement.addFormattedString(
        "INSERT INTO config (var_name,var_value,is_visible,need_server_restart)"
        " VALUES ('%s','%s',%d,%d)",
        name, encoded, visible, restart);
  }
  free(encoded);
  return ExecQuery(statement.str().c_str());
}

int g_nConvertBatchRows = 1000;

namespace {

// Builds the select of one batch: the rows holding "#" in key order, after
// the key *after when it is set.
std::string BatchSelect(const char* table, const char* key_column,
                        const char* column, const int64_t* after) {
  const RowLimitForm& limit = CurrentDialect().row_limit;
  String select;
  select.addFormattedString("SELECT ");
  select.addFormattedString(limit.head, g_nConvertBatchRows);
  select.addFormattedString("%s,%s FROM %s WHERE %s LIKE '%%#%%'", key_column,
                            column, table, column);
  if (after != nullptr) {
    select.addFormattedString(" AND %s>%" PRId64, key_column, *after);
  }
  select.addFormattedString(" ORDER BY %s", key_column);
  select.addFormattedString(limit.tail, g_nConvertBatchRows);
  return select.str();
}

// The progress task of one conversion, ended with it. Only the line
// needs the number of rows to do: it is counted on a terminal only, with a
// silent select whose failure leaves the total unknown.
class ConversionProgress {
 public:
  ConversionProgress(const char* table, const char* column) {
    uint64_t total = 0;
    if (ProgressActive()) {
      std::string count = std::string("SELECT COUNT(*) FROM ") + table +
                          " WHERE " + column + " LIKE '%#%'";
      db_result_t result = DBSelect(g_hDbConnection, count.c_str());
      if (result != nullptr) {
        if (DBGetNumRows(result) > 0) {
          total = static_cast<uint64_t>(DBGetFieldInt64(result, 0, 0));
        }
        DBFreeResult(result);
      }
    }
    std::string label = std::string(table) + "." + column;
    ProgressTaskBegin(label.c_str(), "rows", total);
  }
  ~ConversionProgress() { ProgressTaskEnd(); }
};

}  // namespace

bool ConvertEscapedColumn(const char* table, const char* key_column,
                          const char* column) {
  String query;
  query.addFormattedString(CurrentDialect().clear_empty_marker, table, column,
                           column);
  if (!ExecQuery(query.str().c_str())) return false;

  // The rows are read in batches in key order, so that memory stays bounded
  // however large the table is. A converted value may still hold "#" (from
  // "#23"): the next batch starts after the last key, never rereads it.
  int64_t last_key = 0;
  bool have_last = false;
  bool all_converted = true;
  ConversionProgress progress(table, column);
  // Each row's update is the same statement with its value and key bound.
  driver::StatementSeries series;
  series.shape = std::string("UPDATE ") + table + " SET " + column +
                 "=? WHERE " + key_column + "=?";
  series.integer = {false, true};
  series.rerunnable = true;
  while (true) {
    std::string select =
        BatchSelect(table, key_column, column, have_last ? &last_key : nullptr);
    db_result_t result = ExecSelect(select.c_str());
    if (result == nullptr) return false;
    int rows = DBGetNumRows(result);
    series.rows.clear();
    series.rows.reserve(rows);
    for (int i = 0; i < rows; i++) {
      std::string text = DBGetFieldString(result, i, 1);
      DecodeSQLString(&text[0]);
      text.resize(strlen(text.c_str()));
      series.rows.push_back(
          {std::move(text), std::to_string(DBGetFieldInt64(result, i, 0))});
    }
    if (rows > 0) {
      last_key = DBGetFieldInt64(result, rows - 1, 0);
      have_last = true;
    }
    DBFreeResult(result);
    auto text_of = [&](size_t i) {
      const auto& row = series.rows[i];
      String update;
      update.addFormattedString(
          "UPDATE %s SET %s=%s WHERE %s=%" PRId64, table, column,
          DBPrepareString(g_hDbConnection, row[0]->c_str()).str().c_str(),
          key_column,
          static_cast<int64_t>(strtoll(row[1]->c_str(), nullptr, 10)));
      return update.str();
    };
    bool converted = ExecSeries(series, text_of);
    ProgressTaskAdvance(static_cast<uint64_t>(rows));
    if (!converted) {
      if (!g_bContinueOnError) return false;
      all_converted = false;
    }
    if (rows < g_nConvertBatchRows) return all_converted;
  }
}

namespace {

// Cuts UTF-8 text to its first max_chars characters.
void CutToCharacters(std::string* text, size_t max_chars) {
  size_t chars = 0;
  for (size_t i = 0; i < text->size(); i++) {
    if ((static_cast<unsigned char>((*text)[i]) & 0xC0) == 0x80) continue;
    if (chars == max_chars) {
      text->resize(i);
      return;
    }
    chars++;
  }
}

}  // namespace

bool MoveVariableToMetadata(const char* old_name, const char* new_name) {
  std::string query =
      std::string("SELECT var_value FROM config WHERE var_name='") + old_name +
      "'";
  db_result_t result = ExecSelect(query.c_str());
  if (result == nullptr) return false;
  if (DBGetNumRows(result) == 0) {
    DBFreeResult(result);
    return true;
  }
  // Decoded before it is cut, so that no escape is split; the cut keeps
  // the first 255 whole characters, what metadata's column holds.
  std::string value = DBGetFieldString(result, 0, 0);
  DBFreeResult(result);
  DecodeSQLString(&value[0]);
  value.resize(strlen(value.c_str()));
  CutToCharacters(&value, 255);
  String insert;
  insert.addFormattedString(
      "INSERT INTO metadata (var_name,var_value) VALUES ('%s',%s)", new_name,
      DBPrepareString(g_hDbConnection, value.c_str()).str().c_str());
  if (!ExecQuery(insert.str().c_str())) return false;
  std::string remove =
      std::string("DELETE FROM config WHERE var_name='") + old_name + "'";
  return ExecQuery(remove.c_str());
}

bool SetSchemaVersion(int version) {
  char query[256];
  if (version <= 86) {
    snprintf(
        query, sizeof(query),
        "UPDATE config SET var_value='%d' WHERE var_name='DBFormatVersion'",
        version);
  } else {
    snprintf(
        query, sizeof(query),
        "UPDATE metadata SET var_value='%d' WHERE var_name='SchemaVersion'",
        version);
  }
  return ExecQuery(query);
}

bool ExecDdl(const char* statement) {
  return ExecQuery(PrepareStatement(statement).c_str());
}
