#include "db/lock.h"

#include <cstdio>
#include <cstring>

#include "db/console.h"
#include "db/exec.h"
#include "db/outcome.h"
#include "db/schema_presence.h"
#include "front/globals.h"

namespace {

// Copies the first value of a silent query into buffer. Returns false when
// the query fails or finds no row.
bool SelectFirstValue(const char* query, char* buffer) {
  db_result_t result = DBSelect(g_hDbConnection, query);
  if (result == nullptr) return false;
  bool found = DBGetNumRows(result) > 0;
  if (found) DBGetField(result, 0, 0, buffer, LOCK_TEXT_SIZE);
  DBFreeResult(result);
  return found;
}

// Copies DBLockStatus, as stored, into status. Returns false when the query
// fails or finds no row.
bool SelectLockStatus(char* status) {
  return SelectFirstValue(
      "SELECT var_value FROM config WHERE var_name='DBLockStatus'", status);
}

// Reads DBLockInfo, decoded, into info; the empty text when there is none.
void SelectLockInfo(char* info) {
  if (SelectFirstValue(
          "SELECT var_value FROM config WHERE var_name='DBLockInfo'", info)) {
    DecodeSQLString(info);
  }
}

}  // namespace

bool LockStatusSetAsStored(char* status, char* info) {
  status[0] = 0;
  info[0] = 0;
  if (!SelectLockStatus(status) || strcmp(status, "UNLOCKED") == 0) {
    return false;
  }
  // An escaped "UNLOCKED" is a lock here: shown decoded, the holder's name
  // would read as the opposite, so it is shown as stored.
  char decoded[LOCK_TEXT_SIZE];
  snprintf(decoded, sizeof decoded, "%s", status);
  DecodeSQLString(decoded);
  if (strcmp(decoded, "UNLOCKED") != 0) {
    snprintf(status, LOCK_TEXT_SIZE, "%s", decoded);
  }
  SelectLockInfo(info);
  return true;
}

bool ReadLockStatus(char* status, char* info) {
  status[0] = 0;
  info[0] = 0;
  if (!SelectLockStatus(status)) return false;
  DecodeSQLString(status);
  if (strcmp(status, "UNLOCKED") == 0) return false;
  SelectLockInfo(info);
  return true;
}

void PrintDatabaseTooNew(int version) {
  printf(
      "Your database has format version %d, this tool is compiled for "
      "version %d.\nYou need to upgrade your server before using this "
      "database.\n",
      version, DB_FORMAT_VERSION);
}

bool CheckSchemaVersion() {
  int version;
  if (!ReadStoredSchemaVersion(&version)) return false;
  if (version < DB_FORMAT_VERSION) {
    printf(
        "Your database has format version %d, this tool is compiled for "
        "version %d.\nUse \"upgrade\" command to upgrade your database "
        "first.\n",
        version, DB_FORMAT_VERSION);
    return false;
  }
  if (version > DB_FORMAT_VERSION) {
    PrintDatabaseTooNew(version);
    return false;
  }
  return true;
}

bool CheckSchemaAndLock() {
  if (!CheckSchemaVersion()) return false;
  char status[LOCK_TEXT_SIZE], info[LOCK_TEXT_SIZE];
  if (!ReadLockStatus(status, info)) return !ReportConnectionLost();
  printf("Database is locked by server %s [%s]\n", status, info);
  return false;
}

int AskAndRemoveLock(const char* status, const char* info) {
  printf(
      "Database is locked by server %s [%s]\n"
      "Do you wish to force database unlock? (Y/N) ",
      status, info);
  if (!AskYesNo()) return EXIT_REFUSED;
  if (!ExecQuery("UPDATE config SET var_value='UNLOCKED' where "
                 "var_name='DBLockStatus'")) {
    return EXIT_FAILED;
  }
  printf("Database lock removed\n");
  return EXIT_DONE;
}

int DoUnlock() {
  // Any version will do, but a database without one holds no server's lock:
  // it is named as what it is rather than found "not locked".
  int version;
  if (!ReadStoredSchemaVersion(&version)) return RefusedStatus();
  char status[LOCK_TEXT_SIZE], info[LOCK_TEXT_SIZE];
  if (!ReadLockStatus(status, info)) {
    printf("Database is not locked\n");
    return EXIT_DONE;
  }
  return AskAndRemoveLock(status, info);
}
