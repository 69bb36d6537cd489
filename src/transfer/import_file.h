// The import file before anything is loaded from it: opened read-only, and
// refused with the reason when it is missing, not a regular file, not an
// SQLite database, truncated or corrupt, holds an object an export never
// has, is no export file or is an export that did not complete.
#ifndef SCHEMON_TRANSFER_IMPORT_FILE_H_
#define SCHEMON_TRANSFER_IMPORT_FILE_H_

#include <sqlite3.h>

// Opens the file at path read-only (a missing file is never created) once
// it is known to be a non-empty regular file, an SQLite database that can
// be read, whose objects are tables, indexes and triggers: a view or a
// virtual table in place of a table could compute rows without end (a
// recursive view). On refusal prints "ERROR: unable to open output file"
// and the reason on the next line, and returns null.
sqlite3* OpenImportFile(const char* path);

// Reads the SchemaVersion of the open file's metadata into *version (left
// as it is without the row). Returns false after printing "ERROR: SQL query
// failed (<SQLite's text>)", and the reason on the next line when the file
// has no metadata table.
bool ReadImportFileVersion(sqlite3* file, const char* path, int* version);

// Returns true unless the open file is an unfinished export (it carries
// the mark of export.h); then prints that it is one and returns false.
bool CheckImportFileFinished(sqlite3* file, const char* path);

#endif  // SCHEMON_TRANSFER_IMPORT_FILE_H_
