/*
 * Runs a file of SQL statements. LoadBatchFile reads and vets the text, and RunBatchText walks
 * through it, cutting each statement out in place with SplitNextStatement and sending the
 * non-blank ones through ExecQuery until one fails. DoBatchStatus joins the two and frees the
 * text, and DoBatch reduces its status to a yes or no.
 */
#include "commands/batch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "db/driver/sql_text.h"
#include "db/exec.h"
#include "db/outcome.h"
#include "front/runtime/runtime.h"

char* SplitNextStatement(char* start, char* end) {
  size_t length = static_cast<size_t>(end - start);
  size_t cut = driver::FindUnquoted(std::string_view(start, length), ';',
                                    driver::kSingleQuotes);
  // With no semicolon left, the rest is the last statement, already ended by the text's
  // terminating zero. For "a;b" the first call cuts at 1 and returns start+2.
  if (cut == std::string_view::npos) return end;
  start[cut] = 0;
  return start + cut + 1;
}

bool IsWhitespaceOnly(const char* text) {
  for (; *text != 0; text++) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
      return false;
    }
  }
  return true;
}

char* LoadBatchFile(const char* file, uint32_t* size) {
  *size = 0;
  char* data = LoadFile(file, size);
  if (data == nullptr) {
    printf("ERROR: Cannot load SQL command file %s\n", file);
    return nullptr;
  }
  // A statement is sent as zero-terminated text: one holding a zero byte
  // would go out cut short (a DELETE without its WHERE clause), so such a
  // file is refused before anything is sent.
  const char* zero = static_cast<const char*>(memchr(data, 0, *size));
  if (zero != nullptr) {
    printf("ERROR: SQL command file %s holds a zero byte at offset %u\n", file,
           static_cast<unsigned>(zero - data));
    free(data);
    return nullptr;
  }
  return data;
}

int RunBatchText(char* data, uint32_t size) {
  // Taken before anything is sent, so that at the end a moved count shows that a sent statement
  // failed.
  unsigned long failures = RunFailureCount();
  // Stays false when no piece held a statement, as in a file of only ";\n", which then ends as
  // EXIT_REFUSED.
  bool result = false;
  char* end = data + size;
  char* position = data;
  while (position < end) {
    char* next = SplitNextStatement(position, end);
    if (!IsWhitespaceOnly(position)) {
      result = ExecQuery(position);
      if (!result) break;
    }
    position = next;
  }
  if (result) return EXIT_DONE;
  // Only a statement sent notes a failure.
  return RunFailureCount() != failures ? EXIT_FAILED : EXIT_REFUSED;
}

int DoBatchStatus(const char* file) {
  uint32_t size = 0;
  char* data = LoadBatchFile(file, &size);
  if (data == nullptr) return EXIT_REFUSED;
  int status = RunBatchText(data, size);
  free(data);
  return status;
}

bool DoBatch(const char* file) { return DoBatchStatus(file) == EXIT_DONE; }
