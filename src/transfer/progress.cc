#include "transfer/progress.h"

#include <cstddef>

namespace {

// The count of a table is open: the next table ends it first.
bool g_counting = false;

}  // namespace

void FormatProgress(uint64_t rows, double seconds, char* buffer, int size) {
  if (size <= 0) return;
  FormatTaskProgress(nullptr, "rows", rows, 0, seconds, buffer,
                     static_cast<size_t>(size));
}

void ProgressStart() {
  if (g_counting) ProgressTaskEnd();
  ProgressTaskBegin(nullptr, "rows", 0);
  g_counting = true;
}

void ProgressRow() { ProgressTaskAdvance(1); }
