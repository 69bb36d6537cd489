/*
 * Decides whether a temporary failure gets another try, and waits before it.
 */
#include "db/retry.h"

#include <unistd.h>

#include <cstdio>

bool WaitBeforeRetry(int attempt, const char* what, const char* error) {
  if (attempt >= kTemporaryFailureTries) return false;
  // Tries 1 to 3 wait 1, 2 and 4 s, and tries 4 and 5 wait 8 s each, so 23 s in all before try 6.
  int seconds = attempt < 4 ? 1 << (attempt - 1) : 8;
  printf(
      "WARNING: temporary failure of the database%s%s%s; %s again in %d s "
      "(try %d of %d)\n",
      *error != 0 ? " (" : "", error, *error != 0 ? ")" : "", what, seconds,
      attempt + 1, kTemporaryFailureTries);
  fflush(stdout);
  sleep(static_cast<unsigned>(seconds));
  return true;
}
