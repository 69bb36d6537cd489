// The one form in which export and import refuse a file they cannot use:
// the line that says so, then the reason.
#ifndef SCHEMON_TRANSFER_FILE_REFUSAL_H_
#define SCHEMON_TRANSFER_FILE_REFUSAL_H_

// Prints "ERROR: unable to open output file", then the reason formatted
// by format (printf style) on a line of its own.
__attribute__((format(printf, 1, 2))) void PrintFileRefusal(const char* format,
                                                            ...);

#endif  // SCHEMON_TRANSFER_FILE_REFUSAL_H_
