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

// The names of the per-node tables that exist, read silently when a
// lookup first fails, to tell a missing table (which counts as nothing)
// from a lookup that failed for another reason.
class ExistingNodeTables {
 public:
  // Returns true when idata_<node_id> is known to be missing. When the
  // list cannot be read no table counts as missing.
  bool Missing(int node_id) {
    if (!read_) Read();
    char name[32];
    snprintf(name, sizeof name, "idata_%d", node_id);
    return listed_ && names_.count(name) == 0;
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

void VerifyNodeData(unsigned int now) {
  db_result_t nodes = ExecSelect("SELECT id FROM nodes");
  if (nodes == nullptr) return;
  int count = DBGetNumRows(nodes);
  ExistingNodeTables tables;
  NodeTableWalk walk(static_cast<size_t>(count));
  ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
  for (int i = 0; i < count && !ConnectionLost(); i++) {
    ProgressTaskAdvance(1);
    int node_id = static_cast<int>(DBGetFieldULong(nodes, i, 0));
    char query[1024];
    snprintf(query, sizeof query,
             "SELECT count(*) FROM idata_%d WHERE idata_timestamp>%u", node_id,
             now);
    int32_t future;
    {
      StatementsGoTo to(walk.lookups());
      future = SelectCount(query);
    }
    if (future < 0 && !ConnectionLost() && tables.Missing(node_id)) {
      ExcuseFailedLookup();
    }
    if (future <= 0) continue;
    if (!AskAboutIssue("\rFound collected data for node [%d] with timestamp "
                       "in the future. Correct? (Y/N) ",
                       node_id)) {
      continue;
    }
    snprintf(query, sizeof query,
             "DELETE FROM idata_%d WHERE idata_timestamp>%u", node_id, now);
    if (RepairNodeTable(query)) g_nIssuesRepaired++;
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
