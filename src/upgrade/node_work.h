// The work of an upgrade step on every per-node data table (an index made
// or rebuilt on each idata_<id>), run so that it fits the server's lock
// table and costs the same per node however large the network is.
//
// Where the database keeps a shared lock table (PostgreSQL) and the step
// would touch more per-node tables than one transaction may lock (see
// db/lock_budget.h), the per-node work runs first, in batches: each batch
// is committed together with a progress mark in config (kResumeMarkVariable
// holding "<version>:nodes:<last node id done>"). Then the step's own
// statements, the removal of the mark and the version statement are
// committed together last. A rerun after a failure or a kill goes on after
// the last committed batch. Below the budget the step runs as before, in
// its one transaction.
//
// Inside a transaction the statements of a group of nodes share one guard
// where the backend has such a guard (PostgreSQL), instead of a savepoint
// each, whose cost grows with what the transaction has made; a group in
// which a statement failed is undone and its statements that succeeded are
// sent again.
#ifndef SCHEMON_UPGRADE_NODE_WORK_H_
#define SCHEMON_UPGRADE_NODE_WORK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "upgrade/step_table.h"

// One statement of the work on one node's table.
struct NodeStatement {
  enum Role {
    kQuiet,    // sent silently; its failure is passed over
    kPassed,   // echoed under -t; its failure is reported and passed over
    kGuarded,  // echoed; its failure is reported and ends the step unless -X
  };
  Role role;
  std::string text;  // in the form the database takes
};

// The per-node part of a step.
struct NodeWork {
  int from_version;
  // Asked before the work; "no" leaves the work out. Null: none.
  const char* question;
  // Selects the node ids (column 0) whose tables the work is for, echoed
  // under -t. A failure ends the step when select_failure_ends_step is
  // set, else unless -X (with -X the work is left out).
  const char* node_query;
  bool select_failure_ends_step;
  // Counts the rows of node_query; sent silently, only where the lock
  // budget is limited, to decide whether the step needs batches.
  const char* count_query;
  // Printed once the node ids are read. Null: nothing.
  const char* heading;
  // The name of the progress task and of what it counts.
  const char* task;
  // A node whose table does not exist is passed over silently (after its
  // line is printed).
  bool needs_table;
  // Prints the node's line before its statements.
  void (*announce)(int id);
  // Appends the node's statements, in order.
  void (*statements)(int id, std::vector<NodeStatement>* out);
};

// Runs work where the step's per-node loop stands: asks the question,
// selects the nodes and runs their statements in the step's transaction.
// Does nothing more than what the question needs when the work was done in
// batches before the step (see RunStepWithNodeWork). Returns false when the
// step must stop.
bool RunNodeWork(const NodeWork& work);

// Runs step inside the transaction the caller began. When step has
// per-node work (see FindNodeWork) and the database's lock budget is too
// small for it (or a mark says an interrupted run did part of it in
// batches), the work is done first in batches, each committed with its
// mark, and the step (PerformUpgradeStep) then runs in the last
// transaction with its per-node loop left out; the mark is removed there.
// Otherwise the step runs alone. Returns the step's result; 0 also when a
// batch, its mark or its commit failed (reported).
int RunStepWithNodeWork(const UpgradeStep& step);

// Returns the per-node work of the step from `version`, or null.
const NodeWork* FindNodeWork(int version);

// Nodes whose statements share one guard, at most: a batch of a step in
// batches is one group (the default lock table of PostgreSQL gives batches
// of 368 tables). A failed statement costs sending again the statements of
// its group before it.
constexpr size_t kNodesPerGroup = 500;

#endif  // SCHEMON_UPGRADE_NODE_WORK_H_
