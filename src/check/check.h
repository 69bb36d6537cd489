// The "check" command: the consistency check of the object tables. All
// stages run in one transaction, committed or rolled back at the end.
#ifndef SCHEMON_CHECK_CHECK_H_
#define SCHEMON_CHECK_CHECK_H_

// Runs the command: version and lock tests, the eight stages, the summary
// and the commit question. Prints its outcome and returns the exit
// status: EXIT_DONE when nothing was found, EXIT_REPAIRED when every error
// found was repaired and committed, EXIT_ERRORS_LEFT when errors stay (not
// repaired, or the commit declined), EXIT_REFUSED for a wrong version or a
// lock kept, EXIT_FAILED for a run that was aborted. A lost
// connection ends the run after the stage that met it, a failed BEGIN
// before the first stage, both with "Database check aborted". When the
// database undoes the transaction for a temporary reason (a failed
// statement or commit, a refused BEGIN), nothing of the run took effect:
// under -f the stages run again from the start, within the bounds of
// WaitBeforeRetry; otherwise, or when the tries are spent, the run is
// aborted with a line that says to run the check again.
int DoCheck();

#endif  // SCHEMON_CHECK_CHECK_H_
