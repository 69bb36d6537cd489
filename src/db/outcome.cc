#include "db/outcome.h"

namespace {
unsigned long g_runFailures = 0;
}  // namespace

void NoteRunFailure() { g_runFailures++; }

unsigned long RunFailureCount() { return g_runFailures; }

int FinalRunStatus(int status) {
  if (status == EXIT_REFUSED || status == EXIT_FAILED) return status;
  return g_runFailures > 0 ? EXIT_FAILED : status;
}
