// The operations the upgrade steps are written in: the script runner, table
// creation with type markers and table options, server variables, the
// conversion of hash-escaped columns, the move of a variable to metadata and
// the version statement. All run on the one connection inside the step's
// transaction and return true on success, after reporting any failure.
#ifndef SCHEMON_UPGRADE_SCHEMA_OPS_H_
#define SCHEMON_UPGRADE_SCHEMA_OPS_H_

#include "db/dialect.h"  // the type names and per-database statements
#include "db/exec.h"     // the steps run their own statements with ExecQuery
#include "front/globals.h"

// Replaces the type markers of text in place with the type names of the
// connected database ("$SQL:TEXT" first, then "$SQL:INT64").
void ReplaceTypeMarkers(char* text);

// Runs a script: one statement per line, separated by a line feed, ended by
// a line that is exactly "<END>". Each line is sent as written after the
// markers are replaced, and echoed as sent under -t; a failed line is
// reported and ends the script unless -X is set. Returns true when "<END>"
// was reached.
bool RunScript(const char* script);

// Runs a CREATE TABLE statement after replacing the markers; on MySQL the
// table options of -I or -M are appended (TableOptionsText: in the ENGINE=
// form the server accepts). Returns the statement's result.
bool AddTable(const char* ddl);

// Runs one DDL statement of a step (CREATE, ALTER, DROP, RENAME) with
// ExecQuery, after replacing the type markers. On MySQL it goes
// through the step's resume mark (see upgrade/step_resume.h), as every
// statement of RunScript and AddTable does.
bool ExecDdl(const char* statement);

// Adds the server variable with its plain-text default value unless it
// exists; with overwrite set an existing value is replaced (its flags stay).
// Returns true when the variable was kept or written.
bool AddServerVariable(const char* name, const char* value, int visible,
                       int restart, int overwrite);

// Rewrites table.column from hash-escaped to plain storage, row by row by
// the integer key column: "#00" becomes the empty text, then the rows that
// hold "#" are read in batches of g_nConvertBatchRows in key order and
// each is updated by its key. Memory does not grow with the table. The
// updates of a batch are one series (see ExecSeries): one prepared
// statement with each row's value and key bound where the database takes
// that, each update echoed as its text under -t; a failing update is
// reported with its own text and ends the conversion, under -X only
// itself. Returns true when every statement succeeded.
bool ConvertEscapedColumn(const char* table, const char* key_column,
                          const char* column);

// Rows per batch of ConvertEscapedColumn (1000; tests make it small).
extern int g_nConvertBatchRows;

// Moves server variable old_name into metadata as new_name: decoded, cut to
// its first 255 characters and quoted for the database. Returns true when
// it was absent or moved.
bool MoveVariableToMetadata(const char* old_name, const char* new_name);

// Writes the new schema version: into config's DBFormatVersion for versions
// up to 86, into metadata's SchemaVersion from 87 on.
bool SetSchemaVersion(int version);

// True when a step must stop after an operation with result ok: it failed
// and -X is not set.
inline bool StepMustStop(bool ok) { return !ok && !g_bContinueOnError; }

// Ends the calling step with failure unless op succeeded or -X is set.
#define CHECK_STEP(op)              \
  do {                              \
    if (StepMustStop(op)) return 0; \
  } while (0)

#endif  // SCHEMON_UPGRADE_SCHEMA_OPS_H_
