// Running a transaction again after a failure that the database called
// temporary (DBFailureIsTemporary: a deadlock, a cluster forming a new
// view): a bounded number of tries, each wait longer than the one before,
// about 20 seconds in all.
#ifndef SCHEMON_DB_RETRY_H_
#define SCHEMON_DB_RETRY_H_

// The number of times a transaction runs at most.
constexpr int kTemporaryFailureTries = 6;

// Returns false when try `attempt` (1 for the first) was the last one
// allowed. Otherwise prints a warning that what runs again, with the
// database's text of the failure (none when error is empty), waits and
// returns true.
bool WaitBeforeRetry(int attempt, const char* what, const char* error);

#endif  // SCHEMON_DB_RETRY_H_
