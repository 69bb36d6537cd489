#include "upgrade/node_work.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/console.h"
#include "db/dialect.h"
#include "db/exec.h"
#include "db/lock_budget.h"
#include "db/progress.h"
#include "front/globals.h"
#include "transfer/node_tables.h"
#include "upgrade/resume_mark.h"
#include "upgrade/schema_ops.h"
#include "upgrade/step_resume.h"
#include "upgrade/steps.h"

namespace {

// The answer to the work's question, given before the batches: 1 yes,
// 0 no, -1 not asked yet.
int g_answer = -1;
// The batches did the per-node work: the step's loop is left out.
bool g_work_done = false;

// Resets the state above when the step ends, however it ends.
class BatchedStepScope {
 public:
  BatchedStepScope() = default;
  ~BatchedStepScope() {
    g_answer = -1;
    g_work_done = false;
  }
  BatchedStepScope(const BatchedStepScope&) = delete;
  BatchedStepScope& operator=(const BatchedStepScope&) = delete;
};

// Prints the work's question and returns the answer; the answer given
// before the batches is not asked again. A rerun of an interrupted step
// (MySQL) continues what its first run answered yes to.
bool Ask(const NodeWork& work) {
  if (work.question == nullptr) return true;
  if (g_answer >= 0) return g_answer == 1;
  printf("%s", work.question);
  if (StepReplaying()) {
    printf("Y\n");
    return true;
  }
  return AskYesNo();
}

// Reads the node ids of the work, as returned. Returns false when the
// select failed (reported).
bool ReadNodeIds(const NodeWork& work, std::vector<int>* ids) {
  db_result_t result = ExecSelect(work.node_query);
  if (result == nullptr) return false;
  int rows = DBGetNumRows(result);
  ids->reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; i++) ids->push_back(DBGetFieldLong(result, i, 0));
  DBFreeResult(result);
  return true;
}

// The outcome of one statement of a node.
enum class Sent { kDone, kFailed, kStop };

// Runs the statements of node after node, a group of nodes under one guard
// where the backend has one, and tells whether each node's table exists.
class NodeRunner {
 public:
  explicit NodeRunner(const NodeWork& work) : work_(work) {}
  NodeRunner(const NodeRunner&) = delete;
  NodeRunner& operator=(const NodeRunner&) = delete;

  // Prints the node's line and runs its statements. Returns false when the
  // step must stop (reported).
  bool Run(int id) {
    ProgressClear();
    work_.announce(id);
    // Counted once its line is out, so that the count stays below that
    // line while the table is worked on.
    ProgressTaskAdvance(1);
    if (!OpenGroup()) return false;
    bool exists = true;
    if (work_.needs_table && !TableExists(id, &exists)) return false;
    if (exists) {
      statements_.clear();
      work_.statements(id, &statements_);
      for (const NodeStatement& statement : statements_) {
        if (Send(statement) == Sent::kStop) return false;
      }
    }
    if (open_ && ++nodes_in_group_ >= kNodesPerGroup) return Close();
    return true;
  }

  // Forgets the open group, which the caller ends by committing the
  // transaction.
  void EndedByCommit() {
    open_ = false;
    nodes_in_group_ = 0;
    kept_.clear();
  }

  // Ends the open group, keeping its statements. Returns false when that
  // failed (reported).
  bool Close() {
    if (!open_) return true;
    open_ = false;
    nodes_in_group_ = 0;
    kept_.clear();
    char error[DBERR_BUFFER_SIZE];
    if (DBEndStatementGroup(g_hDbConnection, true, error)) return true;
    PrintQueryError(error, "RELEASE SAVEPOINT");
    return false;
  }

 private:
  // Opens a group unless one is open or the backend has none. Returns
  // false when the backend could not set it (reported).
  bool OpenGroup() {
    if (open_ || grouped_ == kNo) return true;
    char error[DBERR_BUFFER_SIZE];
    if (DBBeginStatementGroup(g_hDbConnection, error)) {
      grouped_ = kYes;
      open_ = true;
      return true;
    }
    if (error[0] == 0 && grouped_ == kUnknown) {
      grouped_ = kNo;
      return true;
    }
    PrintQueryError(error, "SAVEPOINT");
    return false;
  }

  // Sets *exists to whether idata_<id> exists. Inside a group a probe that
  // fails would undo the group, so the tables are read once from the
  // catalog instead; elsewhere each is probed silently. Returns false when
  // the catalog could not be read (reported).
  bool TableExists(int id, bool* exists) {
    if (grouped_ != kYes) {
      char query[256];
      snprintf(query, sizeof(query), "SELECT * FROM idata_%d WHERE 1=0", id);
      db_result_t result = DBSelect(g_hDbConnection, query);
      *exists = result != nullptr;
      if (result != nullptr) DBFreeResult(result);
      return true;
    }
    if (!catalog_read_) {
      const char* query = CurrentDialect().table_list_query;
      char error[DBERR_BUFFER_SIZE] = "";
      db_result_t result = DBSelectEx(g_hDbConnection, query, error);
      if (result == nullptr) {
        PrintQueryError(error, query);
        return false;
      }
      for (int i = 0, rows = DBGetNumRows(result); i < rows; i++) {
        std::string name = DBGetFieldString(result, i, 0);
        if (IsNodeDataTableName(name.c_str())) {
          tables_.insert(atoi(name.c_str() + 6));
        }
      }
      DBFreeResult(result);
      catalog_read_ = true;
    }
    *exists = tables_.count(id) != 0;
    return true;
  }

  // Sends one statement. Inside a group a failure aborts what the group
  // did: the group is undone and its statements that succeeded are sent
  // again in a new one.
  Sent Send(const NodeStatement& statement) {
    bool loud = statement.role != NodeStatement::kQuiet;
    const char* text = statement.text.c_str();
    // Elsewhere the statement goes through the step's runner (the resume
    // journal of MySQL).
    bool ok =
        open_ ? SendQueryDirect(text, loud) : ExecQuerySilentUnless(text, loud);
    if (ok) {
      if (open_) kept_.push_back(statement.text);
      return Sent::kDone;
    }
    if (ReportConnectionLost()) return Sent::kStop;
    if (statement.role == NodeStatement::kGuarded && !g_bContinueOnError) {
      return Sent::kStop;
    }
    if (open_ && !Replay()) return Sent::kStop;
    return Sent::kFailed;
  }

  // Undoes the open group and sends its statements that succeeded again,
  // silently, in a new group. Returns false when that failed (reported).
  bool Replay() {
    char error[DBERR_BUFFER_SIZE];
    open_ = false;
    if (!DBEndStatementGroup(g_hDbConnection, false, error)) {
      PrintQueryError(error, "ROLLBACK TO SAVEPOINT");
      return false;
    }
    if (!DBBeginStatementGroup(g_hDbConnection, error)) {
      PrintQueryError(error, "SAVEPOINT");
      return false;
    }
    open_ = true;
    for (const std::string& text : kept_) {
      if (!DBQueryEx(g_hDbConnection, text.c_str(), error)) {
        PrintQueryError(error, text.c_str());
        return false;
      }
    }
    return true;
  }

  const NodeWork& work_;
  enum { kUnknown, kYes, kNo } grouped_ = kUnknown;
  bool open_ = false;
  size_t nodes_in_group_ = 0;
  std::vector<std::string> kept_;  // statements of the open group that ran
  std::vector<NodeStatement> statements_;
  bool catalog_read_ = false;
  std::unordered_set<int> tables_;
};

// Runs the work's statements for ids, in the current transaction.
bool RunNodes(const NodeWork& work, const std::vector<int>& ids) {
  NodeRunner runner(work);
  ProgressTaskBegin(work.task, "tables", ids.size());
  bool ok = true;
  for (int id : ids) {
    ok = runner.Run(id);
    if (!ok) break;
  }
  ok = ok && runner.Close();
  ProgressTaskEnd();
  return ok;
}

// The progress mark of a step done in batches.
struct BatchMark {
  bool row = false;   // config holds a mark row
  bool here = false;  // the row is this step's
  int last = 0;       // the last node id whose work is committed
};

// Reads the mark silently. A mark of another step is a leftover, whose row
// is reused and removed. Returns false when the select failed (reported).
bool ReadBatchMark(int version, BatchMark* mark) {
  std::string value;
  if (!ReadResumeMark(&mark->row, &value)) return false;
  int from = 0, last = 0;
  char tail = 0;
  if (mark->row &&
      sscanf(value.c_str(), "%d:nodes:%d%c", &from, &last, &tail) == 2 &&
      from == version) {
    mark->here = true;
    mark->last = last;
  }
  return true;
}

bool WriteBatchMark(int version, int last, BatchMark* mark) {
  char value[64];
  snprintf(value, sizeof(value), "%d:nodes:%d", version, last);
  if (!WriteResumeMark(mark->row, value)) return false;
  mark->row = true;
  return true;
}

// Commits the batch and begins the next transaction. Returns false when
// either failed (reported).
bool CommitBatch() {
  if (!DBCommit(g_hDbConnection)) {
    PrintQueryError(DBGetLastError(g_hDbConnection), "COMMIT");
    return false;
  }
  if (!DBBegin(g_hDbConnection)) {
    PrintQueryError(DBGetLastError(g_hDbConnection), "BEGIN");
    return false;
  }
  return true;
}

// The number of nodes the work is for, counted silently; -1 when the count
// failed (the step then runs as written and meets the failure itself).
int64_t CountNodes(const NodeWork& work) {
  db_result_t result = DBSelect(g_hDbConnection, work.count_query);
  if (result == nullptr) return -1;
  int64_t count = DBGetNumRows(result) > 0 ? DBGetFieldInt64(result, 0, 0) : -1;
  DBFreeResult(result);
  return count;
}

// The per-node work of step done in batches, then the step itself.
int RunInBatches(const UpgradeStep& step, const NodeWork& work,
                 BatchMark mark) {
  BatchedStepScope scope;
  if (work.question != nullptr) {
    printf("%s", work.question);
    if (mark.here) {
      printf("Y\n");
      g_answer = 1;
    } else {
      g_answer = AskYesNo() ? 1 : 0;
    }
    if (g_answer == 0) return PerformUpgradeStep(step);
  }
  std::vector<int> ids;
  if (ReadNodeIds(work, &ids)) {
    if (work.heading != nullptr) printf("%s", work.heading);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (mark.here) {
      ids.erase(ids.begin(),
                std::upper_bound(ids.begin(), ids.end(), mark.last));
    }
    size_t per = NodeTablesPerTransaction();
    NodeRunner runner(work);
    ProgressTaskBegin(work.task, "tables", ids.size());
    for (size_t start = 0; start < ids.size();) {
      size_t end = start + std::min(per, ids.size() - start);
      bool ok = true;
      for (size_t i = start; i < end && ok; i++) ok = runner.Run(ids[i]);
      // The mark goes into the open group, whose savepoint the commit
      // ends with the transaction: each end of a savepoint walks the
      // session's relations on PostgreSQL.
      ok = ok && WriteBatchMark(step.fromVersion, ids[end - 1], &mark);
      if (ok) runner.EndedByCommit();
      ok = ok && CommitBatch();
      if (!ok) {
        ProgressTaskEnd();
        return 0;
      }
      start = end;
    }
    ProgressTaskEnd();
  } else if (work.select_failure_ends_step || !g_bContinueOnError) {
    return 0;
  }
  g_work_done = true;
  int result = PerformUpgradeStep(step);
  if (result == 0) return 0;
  if (mark.row && !RemoveResumeMark()) return 0;
  return result;
}

}  // namespace

bool RunNodeWork(const NodeWork& work) {
  if (!Ask(work)) return true;
  if (g_work_done) return true;
  std::vector<int> ids;
  if (!ReadNodeIds(work, &ids)) {
    return !work.select_failure_ends_step && !StepMustStop(false);
  }
  if (work.heading != nullptr) printf("%s", work.heading);
  return RunNodes(work, ids);
}

int RunStepWithNodeWork(const UpgradeStep& step) {
  const NodeWork* work = FindNodeWork(step.fromVersion);
  if (work == nullptr || LockBudget() <= 0) return PerformUpgradeStep(step);
  BatchMark mark;
  if (!ReadBatchMark(step.fromVersion, &mark)) return 0;
  if (!mark.here) {
    int64_t count = CountNodes(*work);
    if (count < 0 ||
        static_cast<uint64_t>(count) <= NodeTablesPerTransaction()) {
      return PerformUpgradeStep(step);
    }
  }
  return RunInBatches(step, *work, mark);
}

const NodeWork* FindNodeWork(int version) {
  static const NodeWork* const kWorks[] = {
      &g_nodeWork20To21,
      &g_nodeWork24To25,
      &g_nodeWork52To53,
  };
  for (const NodeWork* work : kWorks) {
    if (work->from_version == version) return work;
  }
  return nullptr;
}
