/*
 * Reads, writes and deletes the single config row named kResumeMarkVariable, each statement sent
 * without echo and each failure reported with its query text. A caller first reads the mark to
 * learn whether the row exists, then passes that flag to WriteResumeMark, which chooses between
 * UPDATE and INSERT from it.
 */
#include "upgrade/resume_mark.h"

#include "db/exec.h"
#include "front/globals.h"
#include "upgrade/step_resume.h"

namespace {

// Runs a statement of the mark: not echoed, reported when it fails.
bool RunMarkStatement(const std::string& query) {
  char error[DBERR_BUFFER_SIZE] = "";
  if (DBQueryEx(g_hDbConnection, query.c_str(), error)) return true;
  PrintQueryError(error, query.c_str());
  return false;
}

}  // namespace

bool ReadResumeMark(bool* row, std::string* value) {
  *row = false;
  value->clear();
  std::string query =
      std::string("SELECT var_value FROM config WHERE var_name='") +
      kResumeMarkVariable + "'";
  char error[DBERR_BUFFER_SIZE] = "";
  db_result_t result = DBSelectEx(g_hDbConnection, query.c_str(), error);
  if (result == nullptr) {
    PrintQueryError(error, query.c_str());
    return false;
  }
  // With no row, *row stays false and *value stays empty; only the first row's field is read.
  if (DBGetNumRows(result) > 0) {
    *row = true;
    *value = DBGetFieldString(result, 0, 0);
  }
  DBFreeResult(result);
  return true;
}

bool WriteResumeMark(bool row, const char* value) {
  // row must match what config holds: with row set but no row present, the UPDATE succeeds yet
  // stores nothing.
  std::string query =
      row ? std::string("UPDATE config SET var_value='") + value +
                "' WHERE var_name='" + kResumeMarkVariable + "'"
          : std::string(
                "INSERT INTO config (var_name,var_value,is_visible,"
                "need_server_restart) VALUES ('") +
                kResumeMarkVariable + "','" + value + "',0,0)";
  return RunMarkStatement(query);
}

bool RemoveResumeMark() {
  return RunMarkStatement(std::string("DELETE FROM config WHERE var_name='") +
                          kResumeMarkVariable + "'");
}
