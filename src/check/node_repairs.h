// The repairs of per-node data tables that the check's one transaction
// cannot hold. On a database with a shared lock table (PostgreSQL) every
// table a transaction changes stays locked until it ends, so a check that
// repairs thousands of per-node tables would fill the server's lock table.
// Up to the lock budget such repairs run in the check's transaction as
// they always did. Beyond it each repair is tried in the transaction and
// undone at once (so that a failing one is reported where it is met, and
// its locks go), and the repairs tried are run again after the
// administrator's yes to the commit question, committed batch by batch.
// Each repair must give the same result when it runs twice.
//
// A network with more per-node tables than one transaction of the check
// may touch (the lock budget; on MySQL and MariaDB, whose changed
// transaction keeps the lock of every table it opened, 1,000) is walked
// through a connection of its own: its per-node tables are read and their
// repairs tried there, each trial in a transaction undone at once, and
// every repair waits for the commit. The walk's connection is replaced
// after each batch of trials and each batch after the commit runs on a new
// one, since a PostgreSQL session's cost of changing a table it has not
// changed before grows with the tables it has changed.
//
// Where one transaction may change only so many rows (a node of a Galera
// cluster), the rows a repair deletes count too: a deletion that would
// take the check's transaction over that budget waits for the commit, and
// after the commit no batch changes more rows than the budget, a deletion
// larger than the budget running first in committed pieces of that size.
//
// A repair that makes a table waits for the commit where such a statement
// would commit the check's transaction (MySQL, MariaDB), untried.
#ifndef SCHEMON_CHECK_NODE_REPAIRS_H_
#define SCHEMON_CHECK_NODE_REPAIRS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/side_connection.h"

// From this many per-node tables on, a database whose changed transaction
// keeps every table's lock works on them through NodeTableWalk's own
// connection; below it each lookup among the locks costs little.
constexpr size_t kSideConnectionNodeTables = 1000;

// One repair of a per-node table: statements that run together, in order,
// in one transaction.
struct NodeTableRepair {
  std::vector<std::string> statements;
  // The statements make the table and its indexes.
  bool makes_table = false;
  // For a deletion ("DELETE FROM <table> WHERE <condition>", its one
  // statement): the table, the condition and the rows it deletes as
  // counted when it was found, so that it can run in pieces. rows is 0 for
  // other repairs.
  std::string table;
  std::string condition;
  int64_t rows = 0;
};

// The deletion of the rows of table that meet condition, rows of them.
NodeTableRepair NodeRowDeletion(const std::string& table,
                                const std::string& condition, int64_t rows);

// Where the walk over the per-node tables of a network sends its lookups
// and repairs, for its lifetime. On a network above the count of tables
// per transaction (see above), when the connection opens, lookups go
// through its connection (use StatementsGoTo with lookups()) and
// RepairNodeTable tries each repair there and keeps it for
// RunDeferredNodeRepairs. Elsewhere lookups() is null and nothing changes.
class NodeTableWalk {
 public:
  explicit NodeTableWalk(size_t node_tables);
  ~NodeTableWalk();
  NodeTableWalk(const NodeTableWalk&) = delete;
  NodeTableWalk& operator=(const NodeTableWalk&) = delete;

  // The connection for the walk's lookups, or null for the check's own.
  db_handle_t lookups() const { return side_.handle(); }

  // True once the walk's connection was found lost (the server ended the
  // session, or the link broke): nothing more can be read or tried
  // through it, and the walk is not taken up again on another.
  bool Lost() const;

  // Tries the repair's statements on the walk's connection in a
  // transaction undone at once (a deletion larger than the row budget as
  // its first piece), and replaces the connection after each batch of
  // trials. Returns whether the statements succeeded.
  bool Try(const NodeTableRepair& repair);

 private:
  SideConnection side_;
  size_t tried_ = 0;
  bool lost_ = false;
};

// Runs the repair of one per-node table through ExecQuery: in the check's
// transaction while the lock budget has room for one more per-node table,
// the row budget for its rows, and no NodeTableWalk has a connection of
// its own; else as a trial that is undone and kept for
// RunDeferredNodeRepairs, or kept untried where it cannot be tried (see
// above). Returns whether the statements succeeded, or the repair was
// kept untried.
bool RepairNodeTable(const NodeTableRepair& repair);

// Returns how many repairs wait for RunDeferredNodeRepairs.
size_t DeferredNodeRepairCount();

// Runs the repairs kept by RepairNodeTable after the check's transaction
// was committed, as many per transaction as the lock budget and the row
// budget allow, each transaction committed in a session of its own. Stops
// at the first failure, after reporting it and rolling its batch back.
// Returns true when every repair committed.
bool RunDeferredNodeRepairs();

// Forgets the kept repairs and the per-node tables and rows changed in the
// check's transaction (the check was rolled back, or runs again from the
// start).
void DropDeferredNodeRepairs();

#endif  // SCHEMON_CHECK_NODE_REPAIRS_H_
