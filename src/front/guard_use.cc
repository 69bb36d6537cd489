/*
 * Decides whether a run is a reader or a writer from its table entry. For a check, it probes
 * standard input and redirects it to /dev/null once the check counts as a reader.
 */
#include "front/guard_use.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "front/globals.h"

namespace {

// True when reading standard input can give nothing but its end.
bool InputAtEnd() {
  struct stat input;
  if (fstat(STDIN_FILENO, &input) != 0) return true;  // no descriptor
  // A character device is at its end only when it is the null device itself, matched by device
  // number.
  if (S_ISCHR(input.st_mode)) {
    struct stat null_device;
    return stat("/dev/null", &null_device) == 0 &&
           S_ISCHR(null_device.st_mode) && input.st_rdev == null_device.st_rdev;
  }
  if (S_ISREG(input.st_mode)) {
    off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    return at >= 0 && at >= input.st_size;
  }
  return false;
}

// Makes standard input /dev/null. Returns false when it cannot.
bool CloseAnswers() {
  int null_input = open("/dev/null", O_RDONLY);
  if (null_input < 0) return false;
  // When open returned descriptor 0, standard input was closed and is now already /dev/null.
  bool ok = null_input == STDIN_FILENO ||
            dup2(null_input, STDIN_FILENO) == STDIN_FILENO;
  if (null_input != STDIN_FILENO) close(null_input);
  return ok;
}

}  // namespace

bool RunOnlyReads(const CommandEntry& command) {
  switch (command.guard) {
    case GuardUse::kReader:
      return true;
    case GuardUse::kReaderWithoutAnswers:
      return !g_bRepairWithoutAsking && InputAtEnd() && CloseAnswers();
    case GuardUse::kWriter:
      break;
  }
  return false;
}
