// The SQL dialects of the databases the tool works on: one row of rules per
// syntax code, holding everything in which their statements or their
// handling differ (type names, statement forms, catalog queries and the
// yes/no rules that decide how a change is made). Code outside this layer
// asks for the rule of the connected database (CurrentDialect) and never
// tests the syntax code itself.
#ifndef SCHEMON_DB_DIALECT_H_
#define SCHEMON_DB_DIALECT_H_

#include <string>

#include "db/driver/syntax.h"

// Column type names by syntax code: [syntax][0] replaces "$SQL:TEXT",
// [syntax][1] replaces "$SQL:INT64". No name is longer than its marker.
extern const char* const g_apszSqlTypes[SYNTAX_COUNT][2];

// How a select is limited to its first rows: text after "SELECT " and text
// after the ORDER BY clause, each a format taking the row count (one of
// them is empty).
struct RowLimitForm {
  const char* head;
  const char* tail;
};

// How nodes.community is widened to varchar(127). statement runs guarded;
// with fallback_script set it is a silent attempt and the script (lines
// for RunScript) runs guarded when it fails. message is printed after it.
// Any of the three may be null.
struct CommunityWidening {
  const char* statement;
  const char* fallback_script;
  const char* message;
};

// The rules of one dialect.
struct Dialect {
  // This syntax's row of g_apszSqlTypes: [0] long text, [1] 64-bit integer.
  const char* const* type_names;
  // How the batches of a column conversion are limited.
  RowLimitForm row_limit;
  // Clears the empty-text marker "#00" of a hash-escaped column; formatted
  // with the table, the column and the column again.
  const char* clear_empty_marker;
  // The index of a per-node data table (item and timestamp), formatted
  // with the node id twice.
  const char* idata_index_format;
  // Lists the names (one column) of the tables of the connected schema.
  const char* table_list_query;
  // How upgrade step 64 to 65 widens nodes.community.
  CommunityWidening community_widening;

  // The yes/no rules: a bit of Rule for each that holds.
  enum Rule : unsigned {
    // DROP INDEX names the table ("ON <table>"): index names are per table.
    kDropIndexNamesTable = 1u << 0,
    // DROP INDEX takes IF EXISTS, so that a missing index is no failure.
    kDropIndexIfExists = 1u << 1,
    // The table options of -I and -M are appended to the tables AddTable
    // makes.
    kTakesTableOptions = 1u << 2,
    // CREATE TABLE takes the options in the ENGINE= form only, never TYPE=.
    kEngineOptionForm = 1u << 3,
    // Every DDL statement commits on its own, so an upgrade step keeps a
    // resume mark in its transaction (see upgrade/step_resume.h).
    kResumeJournal = 1u << 4,
    // For the same reason a table is rebuilt under a work name and swapped
    // in, rather than dropped and made again (see upgrade/table_rebuild.h).
    kRebuildBySwap = 1u << 5,
    // The long-text columns of the schema become "text not null" (step 78
    // to 79); elsewhere their declaration stays as it is.
    kLongTextNotNull = 1u << 6,
    // reindex leaves out the index on raw_dci_values.
    kReindexSkipsRawValues = 1u << 7,
    // A transaction that has changed anything keeps the lock of every table
    // it opened until it ends, undone to a savepoint or not, and looks each
    // table a statement opens up among those locks one by one: work on
    // thousands of per-node tables must not open them in such a
    // transaction (see db/side_connection.h).
    kChangedTransactionKeepsTableLocks = 1u << 8,
    // CREATE TABLE and CREATE INDEX commit the open transaction, so a
    // command that must be able to undo its work makes no table before it
    // commits.
    kDdlEndsTransaction = 1u << 9,
  };
  unsigned rules;

  // True when rule holds for this dialect.
  bool Has(Rule rule) const { return (rules & rule) != 0; }
};

// Returns the rules of syntax code `syntax`, which must be a valid code
// (0 to SYNTAX_COUNT - 1).
const Dialect& DialectFor(int syntax);

// Returns the rules of the connected database (the run's syntax code; a
// run that does not ask for it, such as init, gets the rules of code 0).
const Dialect& CurrentDialect();

// Returns the statement that drops index of table in the connected
// database's form; with if_exists set, in the form that passes silently
// over a missing index where the database has one.
std::string DropIndexStatement(const std::string& index,
                               const std::string& table, bool if_exists);

// Returns the table options of -I or -M (options, such as " TYPE=InnoDB")
// as the tables of dialect take them: in the ENGINE= form where the
// database accepts no other, and "" where it takes no table options or
// options is null.
std::string TableOptionsText(const char* options,
                             const Dialect& dialect = CurrentDialect());

// One statement in the form each database needs, indexed by syntax code
// (MySQL, PostgreSQL, Microsoft SQL Server, Oracle, SQLite). A null form
// means that database needs no statement for it. Steps keep their
// per-database statements and their dialect substitutes in tables of these.
struct SyntaxStatement {
  const char* forms[SYNTAX_COUNT];
};

// Returns the form for the connected database, or null when it needs none.
const char* StatementForSyntax(const SyntaxStatement& statement);

#endif  // SCHEMON_DB_DIALECT_H_
