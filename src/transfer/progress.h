// The live row count of the table being copied by export and import: one
// line, rewritten in place, shown only when standard output is a terminal
// and statements are not traced; cleared with ProgressClear before
// anything else is printed. Drawn by the shared progress line.
#ifndef SCHEMON_TRANSFER_PROGRESS_H_
#define SCHEMON_TRANSFER_PROGRESS_H_

#include <cstdint>

#include "db/progress.h"  // ProgressClear

// Starts counting the rows of one table; the count of the table before
// ends.
void ProgressStart();

// Counts one more row; redraws the line a few times a second.
void ProgressRow();

// The line for a count and rate, without the leading carriage return.
void FormatProgress(uint64_t rows, double seconds, char* buffer, int size);

#endif  // SCHEMON_TRANSFER_PROGRESS_H_
