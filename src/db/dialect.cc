#include "db/dialect.h"

#include "front/globals.h"

const char* const g_apszSqlTypes[SYNTAX_COUNT][2] = {
    {"text", "bigint"},         // MySQL
    {"varchar", "bigint"},      // PostgreSQL
    {"text", "bigint"},         // Microsoft SQL Server
    {"clob", "number(20)"},     // Oracle
    {"varchar", "number(20)"},  // SQLite
};

namespace {

const RowLimitForm kLimitClause = {"", " LIMIT %d"};
const char kClearEmptyMarker[] = "UPDATE %s SET %s='' WHERE %s='#00'";
// Where the timestamp leads the per-node index; the clustered index of SQL
// Server and the index of MySQL lead with the item.
const char kTimestampFirstIndex[] =
    "CREATE INDEX idx_idata_%d_timestamp_id ON "
    "idata_%d(idata_timestamp,item_id)";
const char kModifyCommunity[] =
    "ALTER TABLE nodes MODIFY community varchar(127)";

// Indexed by syntax code.
const Dialect kDialects[SYNTAX_COUNT] = {
    // MySQL and MariaDB.
    {g_apszSqlTypes[SYNTAX_MYSQL],
     kLimitClause,
     kClearEmptyMarker,
     "CREATE INDEX idx_idata_%d_id_timestamp ON "
     "idata_%d(item_id,idata_timestamp)",
     // The current database only, no views, and not the table of the run
     // guard of a Galera cluster (db/run_guard_galera.cc), which is no
     // table of the server's.
     "SELECT table_name FROM information_schema.tables WHERE "
     "table_schema=DATABASE() AND table_type='BASE TABLE' AND "
     "table_name<>'schemon_run_guard'",
     {kModifyCommunity, nullptr, nullptr},
     Dialect::kDropIndexNamesTable | Dialect::kDropIndexIfExists |
         Dialect::kTakesTableOptions | Dialect::kEngineOptionForm |
         Dialect::kResumeJournal | Dialect::kRebuildBySwap |
         Dialect::kLongTextNotNull |
         Dialect::kChangedTransactionKeepsTableLocks |
         Dialect::kDdlEndsTransaction},
    // PostgreSQL.
    {g_apszSqlTypes[SYNTAX_POSTGRESQL],
     kLimitClause,
     kClearEmptyMarker,
     kTimestampFirstIndex,
     // The schema that unqualified names resolve to.
     "SELECT tablename FROM pg_tables WHERE schemaname=current_schema()",
     // A server that refuses the type change gets a new column.
     {"ALTER TABLE nodes ALTER COLUMN community TYPE varchar(127)",
      "ALTER TABLE nodes ADD new_community varchar(127)\n"
      "UPDATE nodes SET new_community=community\n"
      "ALTER TABLE nodes DROP COLUMN community\n"
      "ALTER TABLE nodes RENAME COLUMN new_community TO community\n"
      "ALTER TABLE nodes ALTER COLUMN community SET NOT NULL\n"
      "<END>",
      nullptr},
     Dialect::kDropIndexIfExists},
    // Microsoft SQL Server.
    {g_apszSqlTypes[SYNTAX_MSSQL],
     {"TOP %d ", ""},
     // The long-text type cannot be compared as it is.
     "UPDATE %s SET %s='' WHERE CAST(%s AS nvarchar(max))=N'#00'",
     "CREATE CLUSTERED INDEX idx_idata_%d_id_timestamp ON "
     "idata_%d(item_id,idata_timestamp)",
     // The user's default schema.
     "SELECT name FROM sys.tables WHERE schema_id=SCHEMA_ID()",
     {"ALTER TABLE nodes ALTER COLUMN community varchar(127)", nullptr,
      nullptr},
     // No IF EXISTS: a failed drop is passed over and leaves the
     // transaction usable.
     Dialect::kDropIndexNamesTable},
    // Oracle.
    {g_apszSqlTypes[SYNTAX_ORACLE],
     {"", " FETCH FIRST %d ROWS ONLY"},
     kClearEmptyMarker,
     kTimestampFirstIndex,
     // The user's own tables, names in upper case.
     "SELECT table_name FROM user_tables",
     {kModifyCommunity, nullptr, nullptr},
     Dialect::kReindexSkipsRawValues | Dialect::kDdlEndsTransaction},
    // SQLite.
    {g_apszSqlTypes[SYNTAX_SQLITE],
     kLimitClause,
     kClearEmptyMarker,
     kTimestampFirstIndex,
     "SELECT name FROM sqlite_master WHERE type='table'",
     // The length of a varchar is not enforced: nothing to change.
     {nullptr, nullptr,
      "WARNING: Due to limitations of SQLite requested operation cannot "
      "be completed\nYou system will still be limited to use SNMP "
      "commonity strings not longer than 32 characters.\n"},
     Dialect::kDropIndexIfExists},
};

}  // namespace

const Dialect& DialectFor(int syntax) { return kDialects[syntax]; }

const Dialect& CurrentDialect() { return kDialects[g_nDbSyntax]; }

std::string DropIndexStatement(const std::string& index,
                               const std::string& table, bool if_exists) {
  const Dialect& dialect = CurrentDialect();
  std::string statement = "DROP INDEX ";
  if (if_exists && dialect.Has(Dialect::kDropIndexIfExists)) {
    statement += "IF EXISTS ";
  }
  statement += index;
  if (dialect.Has(Dialect::kDropIndexNamesTable)) statement += " ON " + table;
  return statement;
}

std::string TableOptionsText(const char* options, const Dialect& dialect) {
  if (options == nullptr || !dialect.Has(Dialect::kTakesTableOptions)) {
    return "";
  }
  std::string text = options;
  // MySQL 5.5 and later, and MariaDB, refuse the old option TYPE=.
  static const char kOldForm[] = "TYPE=";
  size_t at = text.find(kOldForm);
  if (dialect.Has(Dialect::kEngineOptionForm) && at != std::string::npos) {
    text.replace(at, sizeof kOldForm - 1, "ENGINE=");
  }
  return text;
}

const char* StatementForSyntax(const SyntaxStatement& statement) {
  return statement.forms[g_nDbSyntax];
}
