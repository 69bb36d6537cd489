// The stage reporter of the check: the run-wide counters of inconsistencies
// found and corrected, the 78-character stage line with its coloured
// outcome word and, on a terminal, the count drawn into it while the stage
// runs, and the question every inconsistency is reported with.
#ifndef SCHEMON_CHECK_STAGE_REPORT_H_
#define SCHEMON_CHECK_STAGE_REPORT_H_

#include <cstddef>
#include <cstdint>

// Run-wide counters; they start at zero, and again at StartCheckRun when
// the stages run again.
extern int32_t g_nIssuesFound;
extern int32_t g_nIssuesRepaired;
// Statements of the run's stages that failed (lookups, repairs and the
// trials of repairs), and lookups the check could not make; added up by
// CloseStage.
extern int32_t g_nCheckFailures;
// Copies of the two counters taken by the last OpenStage.
extern int32_t g_nFoundAtStageOpen;
extern int32_t g_nRepairedAtStageOpen;
// The reporter's own copy of the current stage title (null before the
// first stage).
extern char* g_pszCurrentStageTitle;

enum StageOutcome {
  OUTCOME_PASSED = 0,
  OUTCOME_FIXED = 1,
  OUTCOME_ERROR = 2,
};

// One row of the outcome table: the 6-character status word and the console
// attribute it is written in.
struct StageOutcomeInfo {
  const char* word;
  int attribute;
};

// Indexed by StageOutcome.
extern const StageOutcomeInfo g_aStageOutcomes[3];

// Prints "* " and the title padded to 68 characters, leaving the line open,
// and takes the counter snapshots. A non-null title replaces the stored
// one; null prints the stored title again. The stage's progress phase
// begins: on a terminal, once the stage has run longer than a second, the
// count of its task is drawn into the padding of the open line (see
// FormatStageCount), and the line is written again as it was before
// anything else is printed.
void OpenStage(const char* title);

// Prints the bracketed outcome of the stage opened last and ends the line,
// after ending the stage's progress phase. When the stage counted issues
// its questions have replaced the stage line, so the line is printed again
// first. A stage that met the loss of the connection, or one of whose
// statements failed, ends "ERROR " on a line printed again: what it did
// not read, it did not check, and what it did not repair stays. The
// failures of the stage are added to g_nCheckFailures.
void CloseStage();

// Counts failures of the open stage that no statement of db/exec.h
// reported as failed: a repair whose transaction could not begin or whose
// statements could not be made, lookups that could not be sent.
void CountCheckFailures(int32_t failures);

// Formats the 68 characters after "* " of an open stage line that shows a
// count: the title, then "<done> of <total> <unit>" (without " of <total>"
// when total is 0) flush with the end of the padding. When both do not fit
// in 68 characters with a space between them, only the padded title.
void FormatStageCount(const char* title, uint64_t done, uint64_t total,
                      const char* unit, char* buffer, size_t size);

// Sets the run-wide counters to zero for a run of the stages that begins
// (the first, or one run again after the database undid the transaction)
// and notes the temporary failures met so far (see RunUndoneByDatabase).
void StartCheckRun();

// Returns true when, since StartCheckRun, a statement or select failed for
// a reason the database calls temporary: the check's transaction is gone
// or must be rolled back, and nothing of the run can take effect.
bool RunUndoneByDatabase();

// Counts one inconsistency, prints its question (a printf format that begins
// with "\r" and ends with "(Y/N) ") and asks it. Returns true for yes. Once
// the connection is lost, or the run undone by the database, it returns
// false at once, counting nothing.
bool AskAboutIssue(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

#endif  // SCHEMON_CHECK_STAGE_REPORT_H_
