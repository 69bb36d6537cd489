/*
 * Prints the shared refusal line, then the caller's printf-formatted reason and a newline.
 */
#include "transfer/file_refusal.h"

#include <cstdarg>
#include <cstdio>

void PrintFileRefusal(const char* format, ...) {
  printf("ERROR: unable to open output file\n");
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  printf("\n");
}
