// The share of the server's lock table that one command may hold at once.
// PostgreSQL keeps one lock table for all its sessions, and a transaction
// keeps every table and index lock it took until it ends. A command that
// touches each per-node table in one transaction would need room that
// grows with the network; instead it asks here how many per-node tables one
// transaction may touch, and works in batches of that size above it.
// Databases without such a table (SQLite, MySQL and MariaDB) set no limit.
#ifndef SCHEMON_DB_LOCK_BUDGET_H_
#define SCHEMON_DB_LOCK_BUDGET_H_

#include <cstddef>
#include <cstdint>

// Lock-table entries one statement on a per-node table keeps until its
// transaction ends, at most: the table, its indexes (up to four), its
// TOAST table and TOAST index, and its row type (DROP TABLE takes them
// all; DELETE and CREATE INDEX fewer).
constexpr int64_t kLocksPerNodeTable = 8;

// Lock-table entries set aside for a command's work on the core tables in
// the same transaction as its per-node work (the clearing empties all 74
// core tables, with their indexes, in one transaction).
constexpr int64_t kCoreTableLocks = 256;

// Returns the lock-table entries one command may hold: half of the
// server's lock table, the other half being left to the other sessions;
// 0 when the database has no shared lock table (no limit).
int64_t LockBudget();

// Returns how many per-node tables one transaction of the command may touch
// beside its core-table work without going over LockBudget(); at least 1,
// and SIZE_MAX when there is no limit.
size_t NodeTablesPerTransaction();

#endif  // SCHEMON_DB_LOCK_BUDGET_H_
