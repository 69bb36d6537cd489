/*
 * Keeps one failure counter for the run, which FinalRunStatus turns into EXIT_FAILED unless the
 * handler already refused or failed.
 */
#include "db/outcome.h"

#include "db/exec.h"

namespace {
unsigned long g_runFailures = 0;
}  // namespace

void NoteRunFailure() { g_runFailures++; }

unsigned long RunFailureCount() { return g_runFailures; }

void ForgetRunFailuresSince(unsigned long count) {
  // This only ever lowers the count, so a count above the current one changes nothing.
  if (count < g_runFailures) g_runFailures = count;
}

int RefusedStatus() { return ConnectionLost() ? EXIT_FAILED : EXIT_REFUSED; }

int FinalRunStatus(int status) {
  if (status == EXIT_REFUSED || status == EXIT_FAILED) return status;
  return g_runFailures > 0 ? EXIT_FAILED : status;
}
