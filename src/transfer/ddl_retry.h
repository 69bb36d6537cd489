// Running one DDL statement of the import or the clearing again after a
// failure the database calls temporary (a cluster forming a new view). On
// the databases that report such failures every DDL statement commits by
// itself, so the failed one may have taken effect all the same: before it
// is sent again, the database is looked at, and a statement whose object
// already stands as it makes it (or, for a drop, is gone) counts as done.
#ifndef SCHEMON_TRANSFER_DDL_RETRY_H_
#define SCHEMON_TRANSFER_DDL_RETRY_H_

// Runs statement as ExecQuery does (echoed under -t, a failure reported
// with the statement). After a temporary failure, waits as WaitBeforeRetry
// says, with what naming the work in its warning, then returns true when
// the database already is what the statement makes, and otherwise sends
// it again. A statement that is no DDL read in detail is never sent twice.
// Returns false after reporting the last failure.
bool ExecDdlWithRetry(const char* statement, const char* what);

#endif  // SCHEMON_TRANSFER_DDL_RETRY_H_
