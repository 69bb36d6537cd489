// Emptying the database before an import: after the guard and the
// operator's yes, one transaction drops every per-node data table and
// deletes the rows of every core table. metadata is kept. Where the
// server's lock table cannot hold a lock on every per-node table at once
// (see db/lock_budget.h), the per-node tables go in batches, each committed
// on its own, and the last batch goes with the core tables; where it may
// change only so many rows (db/row_budget.h), the core tables' rows go in
// committed pieces the same way. A failure the database calls temporary
// (a cluster forming a new view) is retried within the bounds of
// WaitBeforeRetry: a per-node table's DROP only after a look shows the
// table still there, the core tables' deletions from their start.
#ifndef SCHEMON_TRANSFER_CLEAR_H_
#define SCHEMON_TRANSFER_CLEAR_H_

// Validates, warns, asks and clears. Returns true when the database was
// emptied and the transaction committed; prints its own messages.
bool ClearDatabase();

// ClearDatabase for a database the caller has validated already (version
// and lock): warns, asks and clears.
bool ClearValidatedDatabase();

// Drops every table of the database named idata_ and a number, whether or
// not nodes lists its node; a per-node table that is not there needs
// nothing. Runs inside the clearing's transaction; when there are more
// tables than one transaction may lock, it commits each full batch and
// begins the next transaction, so that a clearing stopped half way leaves
// fewer tables for the next run to drop. With -X failures of statements
// are passed over.
bool DropNodeDataTables();

// Runs DELETE FROM on every core table in list order. Where one transaction
// may change only so many rows (see db/row_budget.h), a table with more
// rows than the open transaction has room for is first emptied in
// committed pieces. With -X failures are passed over.
bool DeleteCoreTableRows();

#endif  // SCHEMON_TRANSFER_CLEAR_H_
