#include "check/node_repairs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "check/stage_report.h"
#include "db/console.h"
#include "db/dialect.h"
#include "db/exec.h"
#include "db/lock_budget.h"
#include "db/row_budget.h"
#include "front/globals.h"

namespace {

// Per-node tables and rows changed in the check's transaction so far.
size_t g_tablesInTransaction = 0;
int64_t g_rowsInTransaction = 0;
// Repairs tried and undone, or kept untried, to run after the commit.
std::vector<NodeTableRepair> g_deferred;
// The open walk.
NodeTableWalk* g_walk = nullptr;

// The most per-node tables one transaction or session of the check
// changes: the lock budget, and where a changed transaction keeps every
// table's lock, the count from which their lookup costs.
size_t TablesPerTransaction() {
  size_t tables = NodeTablesPerTransaction();
  if (CurrentDialect().Has(Dialect::kChangedTransactionKeepsTableLocks) &&
      tables > kSideConnectionNodeTables) {
    tables = kSideConnectionNodeTables;
  }
  return tables;
}

// Begins a transaction on the connection statements go to. Returns false
// after reporting why it could not.
bool BeginTransaction() {
  if (DBBegin(g_hDbConnection)) return true;
  printf("ERROR: cannot start transaction\n");
  PrintDatabaseText(DBGetLastError(g_hDbConnection));
  return false;
}

// Runs statements in order through ExecQuery up to the first that fails.
// Returns whether all succeeded.
bool RunStatements(const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) {
    if (!ExecQuery(statement.c_str())) return false;
  }
  return true;
}

// The statements a trial of the repair runs: a deletion larger than the
// row budget is tried as its first piece, since the whole of it would be
// refused for its size.
std::vector<std::string> TrialStatements(const NodeTableRepair& repair) {
  int64_t rows = RowsPerTransaction();
  if (rows > 0 && repair.rows > rows) {
    std::string piece = DeleteSomeRowsStatement(repair.table.c_str(), rows,
                                                repair.condition.c_str());
    if (!piece.empty()) return {piece};
  }
  return repair.statements;
}

// Turns trial runs on for its lifetime.
class TrialRun {
 public:
  TrialRun() : on_(DBSetTrialRun(g_hDbConnection, true)) {}
  ~TrialRun() {
    if (on_) DBSetTrialRun(g_hDbConnection, false);
  }
  TrialRun(const TrialRun&) = delete;
  TrialRun& operator=(const TrialRun&) = delete;
  // False when the database cannot undo a single statement.
  bool on() const { return on_; }

 private:
  bool on_;
};

// Runs the repair in the check's transaction, counting its table and rows.
// A repair of several statements is kept or undone whole where the
// database can undo a group of statements, so that a table is not left
// without its indexes.
bool RunInTransaction(const NodeTableRepair& repair) {
  g_tablesInTransaction++;
  g_rowsInTransaction += repair.rows;
  if (repair.statements.size() == 1) {
    return ExecQuery(repair.statements[0].c_str());
  }
  char error[DBERR_BUFFER_SIZE] = "";
  bool group = DBBeginStatementGroup(g_hDbConnection, error);
  if (!group && error[0] != 0) {
    printf("ERROR: %s\n", error);
    CountCheckFailures(1);
    return false;
  }
  bool ok = RunStatements(repair.statements);
  if (group && !DBEndStatementGroup(g_hDbConnection, ok, error)) {
    printf("ERROR: %s\n", error);
    CountCheckFailures(1);
    return false;
  }
  return ok;
}

// Keeps the repair for RunDeferredNodeRepairs.
bool Defer(const NodeTableRepair& repair) {
  g_deferred.push_back(repair);
  return true;
}

// One transaction of the repairs run after the commit: its statements, and
// how many kept repairs it completes (none for a piece of a deletion).
struct DeferredBatch {
  std::vector<std::string> statements;
  size_t completes = 0;
};

// Parts the kept repairs into transactions of at most the tables of one
// transaction and, where the database sets a row budget, at most that many
// rows; a deletion larger than the budget gets transactions of its own
// that each delete one budget's worth, and the rest of it joins a batch.
std::vector<DeferredBatch> PlanDeferredBatches() {
  const size_t tables = TablesPerTransaction();
  const int64_t budget = RowsPerTransaction();
  std::vector<DeferredBatch> batches;
  DeferredBatch open;
  int64_t open_rows = 0;
  auto close = [&]() {
    if (open.completes == 0) return;
    batches.push_back(std::move(open));
    open = DeferredBatch();
    open_rows = 0;
  };
  for (const NodeTableRepair& repair : g_deferred) {
    int64_t rows = repair.rows;
    if (budget > 0 && rows > budget) {
      std::string piece = DeleteSomeRowsStatement(repair.table.c_str(), budget,
                                                  repair.condition.c_str());
      for (; !piece.empty() && rows > budget; rows -= budget) {
        batches.push_back(DeferredBatch{{piece}, 0});
      }
    }
    if (open.completes == tables || (budget > 0 && open_rows + rows > budget)) {
      close();
    }
    open.statements.insert(open.statements.end(), repair.statements.begin(),
                           repair.statements.end());
    open.completes++;
    open_rows += rows;
  }
  close();
  return batches;
}

// Runs statements in one transaction and commits it. Returns false after
// reporting a failure.
bool RunBatch(const std::vector<std::string>& statements) {
  if (!BeginTransaction()) return false;
  if (!RunStatements(statements)) {
    DBRollback(g_hDbConnection);
    return false;
  }
  if (!DBCommit(g_hDbConnection)) {
    printf("ERROR: cannot commit changes\n");
    PrintDatabaseText(DBGetLastError(g_hDbConnection));
    DBRollback(g_hDbConnection);
    return false;
  }
  return true;
}

}  // namespace

NodeTableRepair NodeRowDeletion(const std::string& table,
                                const std::string& condition, int64_t rows) {
  NodeTableRepair repair;
  repair.statements.push_back("DELETE FROM " + table + " WHERE " + condition);
  repair.table = table;
  repair.condition = condition;
  repair.rows = rows;
  return repair;
}

NodeTableWalk::NodeTableWalk(size_t node_tables)
    : side_(node_tables > TablesPerTransaction()) {
  g_walk = this;
}

NodeTableWalk::~NodeTableWalk() { g_walk = nullptr; }

bool NodeTableWalk::Lost() const {
  return lost_ ||
         (side_.handle() != nullptr && DBIsConnectionLost(side_.handle()));
}

bool NodeTableWalk::Try(const NodeTableRepair& repair) {
  if (Lost()) return false;
  bool ok = false;
  {
    StatementsGoTo to(side_.handle());
    if (BeginTransaction()) {
      ok = RunStatements(TrialStatements(repair));
      DBRollback(g_hDbConnection);
    } else {
      CountCheckFailures(1);
    }
  }
  // A lost connection is not replaced: the walk ends with it.
  if (Lost()) {
    lost_ = true;
    return false;
  }
  if (++tried_ % TablesPerTransaction() == 0) side_.Reopen();
  return ok;
}

bool RepairNodeTable(const NodeTableRepair& repair) {
  if (repair.makes_table &&
      CurrentDialect().Has(Dialect::kDdlEndsTransaction)) {
    return Defer(repair);
  }
  if (g_walk != nullptr && g_walk->lookups() != nullptr) {
    return g_walk->Try(repair) && Defer(repair);
  }
  int64_t budget = RowsPerTransaction();
  bool rows_fit = budget == 0 || g_rowsInTransaction + repair.rows <= budget;
  if (g_tablesInTransaction < NodeTablesPerTransaction() && rows_fit) {
    return RunInTransaction(repair);
  }
  if (repair.statements.size() == 1) {
    TrialRun trial;
    if (trial.on()) {
      return ExecQuery(TrialStatements(repair)[0].c_str()) && Defer(repair);
    }
  }
  // What cannot be tried here waits for the commit untried when the
  // transaction has no room for it; a database that can undo nothing keeps
  // no lock table, and the repair runs in the transaction.
  if (!rows_fit || repair.statements.size() > 1) return Defer(repair);
  return RunInTransaction(repair);
}

size_t DeferredNodeRepairCount() { return g_deferred.size(); }

bool RunDeferredNodeRepairs() {
  size_t done = 0;
  bool all = true;
  for (const DeferredBatch& batch : PlanDeferredBatches()) {
    if (ConnectionLost()) {
      all = false;
      break;
    }
    // Each batch in a new session; in the check's own when none opens.
    SideConnection session(true);
    StatementsGoTo to(session.handle());
    if (!RunBatch(batch.statements)) {
      all = false;
      break;
    }
    done += batch.completes;
  }
  if (!all) {
    printf(
        "ERROR: %zu of %zu repairs of collected data were not committed; "
        "run the check again\n",
        g_deferred.size() - done, g_deferred.size());
  }
  g_deferred.clear();
  return all;
}

void DropDeferredNodeRepairs() {
  g_deferred.clear();
  g_tablesInTransaction = 0;
  g_rowsInTransaction = 0;
}
