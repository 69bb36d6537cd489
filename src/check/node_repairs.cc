#include "check/node_repairs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "db/console.h"
#include "db/dialect.h"
#include "db/exec.h"
#include "db/lock_budget.h"
#include "front/globals.h"

namespace {

// Per-node tables changed in the check's transaction so far.
size_t g_tablesInTransaction = 0;
// Repairs tried and undone, to run after the commit.
std::vector<std::string> g_deferred;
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

// Runs statements [begin, end) of the kept repairs in one transaction and
// commits it. Returns false after reporting a failure.
bool RunBatch(size_t begin, size_t end) {
  if (!BeginTransaction()) return false;
  for (size_t i = begin; i < end; i++) {
    if (!ExecQuery(g_deferred[i].c_str())) {
      DBRollback(g_hDbConnection);
      return false;
    }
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

NodeTableWalk::NodeTableWalk(size_t node_tables)
    : side_(node_tables > TablesPerTransaction()) {
  g_walk = this;
}

NodeTableWalk::~NodeTableWalk() { g_walk = nullptr; }

bool NodeTableWalk::Try(const char* statement) {
  bool ok;
  {
    StatementsGoTo to(side_.handle());
    if (!BeginTransaction()) return false;
    ok = ExecQuery(statement);
    DBRollback(g_hDbConnection);
  }
  if (++tried_ % TablesPerTransaction() == 0) side_.Reopen();
  return ok;
}

bool RepairNodeTable(const char* statement) {
  if (g_walk != nullptr && g_walk->lookups() != nullptr) {
    if (!g_walk->Try(statement)) return false;
    g_deferred.emplace_back(statement);
    return true;
  }
  if (g_tablesInTransaction < NodeTablesPerTransaction()) {
    g_tablesInTransaction++;
    return ExecQuery(statement);
  }
  TrialRun trial;
  if (!trial.on()) {
    // Nothing can be undone here; such a database keeps no lock table.
    g_tablesInTransaction++;
    return ExecQuery(statement);
  }
  if (!ExecQuery(statement)) return false;
  g_deferred.emplace_back(statement);
  return true;
}

size_t DeferredNodeRepairCount() { return g_deferred.size(); }

bool RunDeferredNodeRepairs() {
  size_t batch = TablesPerTransaction();
  size_t done = 0;
  while (done < g_deferred.size() && !ConnectionLost()) {
    size_t end =
        g_deferred.size() - done > batch ? done + batch : g_deferred.size();
    // Each batch in a new session; in the check's own when none opens.
    SideConnection session(true);
    StatementsGoTo to(session.handle());
    if (!RunBatch(done, end)) break;
    done = end;
  }
  bool all = done == g_deferred.size();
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
}
