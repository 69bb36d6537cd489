// Whether a run holds the run guard as a reader or as a writer, by the
// command's entry in the command table and, for a check, by whether any
// answer can reach its questions.
#ifndef SCHEMON_FRONT_GUARD_USE_H_
#define SCHEMON_FRONT_GUARD_USE_H_

#include "front/command_table.h"

// Returns true when this run of command only reads. A check reads only when
// -f is not given and standard input is at its end (/dev/null, a closed
// descriptor, or a regular file read to its end): every question then reads
// the end of input, which answers no, so nothing is repaired and the check
// rolls back. Its standard input is then made /dev/null for the rest of the
// run, so that no answer can arrive later (a file that grows) and make it
// write under a shared guard. A terminal or a pipe may still bring answers:
// such a check is a writer.
bool RunOnlyReads(const CommandEntry& command);

#endif  // SCHEMON_FRONT_GUARD_USE_H_
