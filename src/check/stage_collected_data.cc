// Stage 8: collected data stamped in the future, in every node's data table
// and in the last poll times of the raw values. One moment, read when the
// stage starts, is "now" for every comparison and repair.

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_set>

#include "check/node_repairs.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/dialect.h"
#include "db/exec.h"
#include "db/progress.h"
#include "db/side_connection.h"
#include "front/globals.h"
#include "transfer/node_command.h"
#include "transfer/node_tables.h"

namespace {

// Returns the count a "SELECT count(*)" query gives, or -1 when it fails.
int32_t SelectCount(const char* query) {
  db_result_t result = ExecSelect(query);
  if (result == nullptr) return -1;
  int32_t count = DBGetNumRows(result) > 0 ? DBGetFieldLong(result, 0, 0) : 0;
  DBFreeResult(result);
  return count;
}

// The names of the per-node tables that exist, read silently from the
// database's table list, so that a node whose table is missing is told
// without a failing statement.
class ExistingNodeTables {
 public:
  // Returns true when idata_<node_id> is known to be missing. When the
  // list cannot be read no table counts as missing: the node's lookup
  // then fails, a failure of the check.
  bool Missing(int node_id) {
    if (!read_) Read();
    if (!listed_ || node_id < 0) return false;
    char name[32];
    snprintf(name, sizeof name, "idata_%d", node_id);
    return names_.count(name) == 0;
  }

 private:
  void Read() {
    read_ = true;
    db_result_t result =
        DBSelect(g_hDbConnection, CurrentDialect().table_list_query);
    if (result == nullptr) return;
    for (int i = 0; i < DBGetNumRows(result); i++) {
      std::string name = DBGetFieldString(result, i, 0);
      if (!IsNodeDataTableName(name.c_str())) continue;
      for (char& c : name) c = static_cast<char>(tolower(c));
      names_.insert(name);
    }
    DBFreeResult(result);
    listed_ = true;
  }

  bool read_ = false;
  bool listed_ = false;
  std::unordered_set<std::string> names_;
};

// Fills repair with the statements that make node_id's per-node table and
// its indexes from the formats in metadata. Returns false after reporting
// why they cannot be made.
bool MakeNodeTableRepair(int node_id, NodeTableRepair* repair) {
  NodeTableFormats formats;
  if (!ReadNodeTableFormats(&formats) || !CheckNodeTablesReplicated(formats)) {
    return false;
  }
  repair->makes_table = true;
  std::string statement;
  if (!FormatNodeCommand("IDataTableCreationCommand", formats.create.c_str(),
                         node_id, 1, &statement)) {
    return false;
  }
  repair->statements.push_back(statement);
  for (size_t k = 0; k < formats.indexes.size(); k++) {
    if (!FormatNodeCommand(IndexCommandName(k).c_str(),
                           formats.indexes[k].c_str(), node_id, 2,
                           &statement)) {
      return false;
    }
    repair->statements.push_back(statement);
  }
  return true;
}

// A node without its per-node table: the server cannot store the node's
// collected data. The repair makes the table as an import would.
void OfferNodeTable(int node_id) {
  if (!AskAboutIssue("\rMissing collected data table idata_%d for node [%d]. "
                     "Create? (Y/N) ",
                     node_id, node_id)) {
    return;
  }
  NodeTableRepair repair;
  uint64_t failed_selects = FailedSelectCount();
  if (!MakeNodeTableRepair(node_id, &repair)) {
    // A failed read of the formats was counted as it failed.
    if (FailedSelectCount() == failed_selects) CountCheckFailures(1);
    return;
  }
  if (RepairNodeTable(repair)) g_nIssuesRepaired++;
}

void VerifyNodeData(unsigned int now) {
  db_result_t nodes = ExecSelect("SELECT id FROM nodes");
  if (nodes == nullptr) return;
  int count = DBGetNumRows(nodes);
  ExistingNodeTables tables;
  NodeTableWalk walk(static_cast<size_t>(count));
  ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
  for (int i = 0; i < count && !ConnectionLost(); i++) {
    if (walk.Lost()) {
      // What the walk could not read, it did not check.
      ProgressClear();
      printf(
          "ERROR: second connection to the database lost; collected data "
          "of %d nodes not checked\n",
          count - i);
      CountCheckFailures(count - i);
      break;
    }
    ProgressTaskAdvance(1);
    int node_id = static_cast<int>(DBGetFieldULong(nodes, i, 0));
    if (tables.Missing(node_id)) {
      OfferNodeTable(node_id);
      continue;
    }
    char table[32];
    snprintf(table, sizeof table, "idata_%d", node_id);
    char condition[64];
    snprintf(condition, sizeof condition, "idata_timestamp>%u", now);
    char query[1024];
    snprintf(query, sizeof query, "SELECT count(*) FROM %s WHERE %s", table,
             condition);
    int32_t future;
    {
      StatementsGoTo to(walk.lookups());
      future = SelectCount(query);
    }
    if (future <= 0) continue;
    if (!AskAboutIssue("\rFound collected data for node [%d] with timestamp "
                       "in the future. Correct? (Y/N) ",
                       node_id)) {
      continue;
    }
    if (RepairNodeTable(NodeRowDeletion(table, condition, future))) {
      g_nIssuesRepaired++;
    }
  }
  ProgressTaskEnd();
  DBFreeResult(nodes);
}

void VerifyPollTimes(unsigned int now) {
  char query[1024];
  snprintf(query, sizeof query,
           "SELECT count(*) FROM raw_dci_values WHERE last_poll_time>%u", now);
  if (SelectCount(query) <= 0) return;
  if (!AskAboutIssue("\rFound DCIs with last poll timestamp in the future. "
                     "Correct? (Y/N) ")) {
    return;
  }
  snprintf(query, sizeof query,
           "UPDATE raw_dci_values SET last_poll_time=%u WHERE "
           "last_poll_time>%u",
           now, now);
  if (ExecQuery(query)) g_nIssuesRepaired++;
}

}  // namespace

void VerifyCollectedData(const char* title) {
  OpenStage(title);
  unsigned int now = static_cast<unsigned int>(time(nullptr));
  VerifyNodeData(now);
  VerifyPollTimes(now);
  CloseStage();
}
