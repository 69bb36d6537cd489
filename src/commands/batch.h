// The "batch" command: runs a file of SQL statements separated by
// semicolons outside single quotes, in file order, stopping at the first
// failure. There is no comment syntax; whitespace-only pieces are skipped.
#ifndef SCHEMON_COMMANDS_BATCH_H_
#define SCHEMON_COMMANDS_BATCH_H_

#include <cstdint>

// Returns true when every statement succeeded and at least one was sent.
// A file holding a zero byte is refused with a message; nothing is sent.
bool DoBatch(const char* file);

// Runs DoBatch and returns the exit status: EXIT_DONE when it succeeded,
// EXIT_FAILED after a failed statement, EXIT_REFUSED when nothing was sent
// (the file unreadable, refused or without a statement).
int DoBatchStatus(const char* file);

// Loads a statement file whole, zero-terminated, and stores its size in
// *size. Returns null after printing why when it cannot be read or holds a
// zero byte (a statement would go out cut short at it). The caller
// releases the text with free().
char* LoadBatchFile(const char* file, uint32_t* size);

// Runs the statements of a text that LoadBatchFile returned (it is cut in
// place), stopping at the first failure. Returns the exit status as
// DoBatchStatus does for a file.
int RunBatchText(char* data, uint32_t size);

// Finds the end of the statement starting at start (the first semicolon
// outside single quotes, or end), overwrites that semicolon with a zero and
// returns where the next statement begins (end when none follows).
char* SplitNextStatement(char* start, char* end);

// Returns true when text holds only blanks, tabs, carriage returns and line
// feeds (or nothing).
bool IsWhitespaceOnly(const char* text);

#endif  // SCHEMON_COMMANDS_BATCH_H_
