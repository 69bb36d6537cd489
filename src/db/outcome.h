// How a command that ran ended, as the process exit status. The codes sit
// above those of the front end (1 to 5: usage, configuration, driver,
// connection, syntax), so that a script tells every outcome apart:
//   0  done: the command did what was asked
//   6  repaired: check found errors, repaired every one and committed
//   7  errors left: check found errors it did not repair (report only, a
//      question answered no, the commit declined)
//   8  refused before any change: wrong schema version, a server's lock not
//      forced, another run of the tool holding the database, an import file
//      refused by its checks, a question that guards the work answered no
//   9  failed part-way: a failed statement (also one passed over with -X),
//      a lost server, a command that did not complete
// Failures reported anywhere in the run are noted here, so that the status
// of a run that went past a failed statement still says it failed.
#ifndef SCHEMON_DB_OUTCOME_H_
#define SCHEMON_DB_OUTCOME_H_

#define EXIT_DONE 0
#define EXIT_REPAIRED 6
#define EXIT_ERRORS_LEFT 7
#define EXIT_REFUSED 8
#define EXIT_FAILED 9

// Notes that a statement or step of this run failed (reported to the user
// by the caller).
void NoteRunFailure();

// Returns how many failures were noted in this run.
unsigned long RunFailureCount();

// Takes back the failures noted since RunFailureCount() returned count. For
// a transaction that the database undid for a temporary reason and that
// runs again from its start: what failed in the undone try took no effect,
// and the try that follows tells the outcome.
void ForgetRunFailuresSince(unsigned long count);

// Returns the status of a command refused before any change: EXIT_REFUSED,
// or EXIT_FAILED once the connection is lost, since a refusal made on what
// a lost server could not tell refuses nothing.
int RefusedStatus();

// Returns the exit status of a command whose handler returned status: a
// failure noted during the run makes any status below EXIT_FAILED (other
// than EXIT_REFUSED, which is decided before anything runs) EXIT_FAILED.
int FinalRunStatus(int status);

#endif  // SCHEMON_DB_OUTCOME_H_
