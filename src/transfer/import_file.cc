/*
 * Opens an export file read-only for import, or refuses it with one printed reason. OpenImportFile
 * first uses open and fstat to make sure the path is a non-empty regular file. It then opens the
 * file through the SQLite driver and runs a schema query whose first row names an object an export
 * never holds. When that query fails, PrintUnreadable turns SQLite's error code into a reason. On
 * the same open handle, ReadImportFileVersion reads the schema version and CheckImportFileFinished
 * looks for the unfinished mark. A refused open closes whatever it opened and returns null.
 */
#include "transfer/import_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "db/driver/sqlite_open.h"
#include "transfer/export.h"
#include "transfer/file_refusal.h"

namespace {

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using FileStmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Refuses what SQLite could not read: its error code says whether the file
// is no database at all, a damaged one, or one whose last write stopped
// midway (a journal to roll it back is beside it, which a reader may not
// apply).
void PrintUnreadable(const char* path, sqlite3* file) {
  // The low byte of the extended code is the primary code. SQLITE_READONLY_ROLLBACK is compared
  // whole, since its primary code alone would not set it apart.
  int extended = sqlite3_extended_errcode(file);
  int code = extended & 0xff;
  const char* text = sqlite3_errmsg(file);
  if (extended == SQLITE_READONLY_ROLLBACK) {
    PrintFileRefusal(
        "\"%s\" is unfinished: a write to it stopped midway and its journal "
        "is still beside it (%s)",
        path, text);
  } else if (code == SQLITE_NOTADB) {
    PrintFileRefusal("\"%s\" is not an SQLite database (%s)", path, text);
  } else if (code == SQLITE_CORRUPT) {
    PrintFileRefusal("\"%s\" is truncated or corrupt (%s)", path, text);
  } else {
    PrintFileRefusal("\"%s\" cannot be read (%s)", path, text);
  }
}

// Makes sure path names a non-empty regular file that can be read, without
// waiting on a fifo or a device.
bool CheckPlainFile(const char* path) {
  // O_NONBLOCK makes opening a fifo with no writer return at once instead of waiting.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      PrintFileRefusal("\"%s\" does not exist", path);
    } else {
      PrintFileRefusal("\"%s\" cannot be read: %s", path, strerror(errno));
    }
    return false;
  }
  struct stat st;
  int rc = fstat(fd, &st);
  close(fd);
  if (rc != 0) {
    PrintFileRefusal("\"%s\" cannot be read: %s", path, strerror(errno));
    return false;
  }
  // The directory test comes before S_ISREG so that a directory gets its own message.
  if (S_ISDIR(st.st_mode)) {
    PrintFileRefusal("\"%s\" is a directory", path);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    PrintFileRefusal("\"%s\" is not a regular file", path);
    return false;
  }
  // SQLite would take a zero-length file as a new, empty database, so it is refused here.
  if (st.st_size == 0) {
    PrintFileRefusal("\"%s\" is empty, not an SQLite database", path);
    return false;
  }
  return true;
}

}  // namespace

sqlite3* OpenImportFile(const char* path) {
  if (!CheckPlainFile(path)) return nullptr;
  sqlite3* file = nullptr;
  // On failure, the handle left behind is read for the error and then closed.
  if (driver::OpenSqlite(path, SQLITE_OPEN_READONLY, &file) != SQLITE_OK) {
    PrintUnreadable(path, file);
    sqlite3_close(file);
    return nullptr;
  }
  // The first read of the schema finds a file that is no database, or one
  // shorter than its header says (truncated).
  sqlite3_stmt* raw = nullptr;
  // A row means a view or any other object that is not a table, index or trigger, or a virtual
  // table. SQLITE_DONE means none was found. Any other code, including a failed prepare, means
  // unreadable.
  int rc = sqlite3_prepare_v2(
      file,
      "SELECT type,name FROM sqlite_master WHERE type NOT IN "
      "('table','index','trigger') OR (type='table' AND "
      "sql LIKE 'CREATE VIRTUAL%')",
      -1, &raw, nullptr);
  FileStmt stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    // A virtual table's type is "table", so it is shown as "virtual table". A view named v prints
    // as `holds the view "v"`.
    std::string type =
        reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const unsigned char* name = sqlite3_column_text(raw, 1);
    PrintFileRefusal(
        "\"%s\" holds the %s \"%s\", which an export file never has", path,
        type == "table" ? "virtual table" : type.c_str(),
        name != nullptr ? reinterpret_cast<const char*>(name) : "");
  } else if (rc != SQLITE_DONE) {
    PrintUnreadable(path, file);
  }
  // The statement is finalized before sqlite3_close, which would return SQLITE_BUSY while a
  // statement is still open.
  stmt.reset();
  if (rc != SQLITE_DONE) {
    sqlite3_close(file);
    return nullptr;
  }
  return file;
}

bool ReadImportFileVersion(sqlite3* file, const char* path, int* version) {
  char* message = nullptr;
  // Without a matching row the callback never runs, so *version keeps whatever the caller set.
  if (sqlite3_exec(file,
                   "SELECT var_value FROM metadata WHERE "
                   "var_name='SchemaVersion'",
                   IntValueCallback, version, &message) == SQLITE_OK) {
    return true;
  }
  printf("ERROR: SQL query failed (%s)\n",
         message != nullptr ? message : sqlite3_errmsg(file));
  sqlite3_free(message);
  // This only explains the failure: it says whether the file lacks a metadata table entirely. The
  // result stays false either way, and the step runs only after a successful prepare.
  sqlite3_stmt* raw = nullptr;
  bool has_metadata =
      sqlite3_prepare_v2(file,
                         "SELECT 1 FROM sqlite_master WHERE type='table' AND "
                         "name='metadata'",
                         -1, &raw, nullptr) == SQLITE_OK &&
      sqlite3_step(raw) == SQLITE_ROW;
  sqlite3_finalize(raw);
  if (!has_metadata) {
    printf("\"%s\" is not an export file: it has no metadata table\n", path);
  }
  return false;
}

bool CheckImportFileFinished(sqlite3* file, const char* path) {
  sqlite3_stmt* raw = nullptr;
  // A row holding the export's unfinished mark refuses the file. No row (SQLITE_DONE) accepts it,
  // and any other code is reported as a query failure.
  int rc = sqlite3_prepare_v2(
      file,
      "SELECT 1 FROM metadata WHERE var_name='" EXPORT_UNFINISHED_MARK "'", -1,
      &raw, nullptr);
  FileStmt stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc == SQLITE_DONE) return true;
  if (rc == SQLITE_ROW) {
    printf(
        "ERROR: \"%s\" is an unfinished export: the export writing it was "
        "stopped before it completed, or still runs\n",
        path);
  } else {
    printf("ERROR: SQL query failed (%s)\n", sqlite3_errmsg(file));
  }
  return false;
}
