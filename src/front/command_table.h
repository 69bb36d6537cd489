// The command words the tool accepts, whether each needs a file argument,
// how each holds the run guard, and the handler each one runs.
#ifndef SCHEMON_FRONT_COMMAND_TABLE_H_
#define SCHEMON_FRONT_COMMAND_TABLE_H_

// How a command holds the run guard (see db/run_guard.h).
enum class GuardUse {
  kWriter,  // it may change the database: it runs alone
  kReader,  // it only reads: it shares the guard with other readers
  // A reader when no answer can reach its questions (no -f, standard input
  // at its end), since every question then reads no; else a writer.
  kReaderWithoutAnswers,
};

struct CommandEntry {
  const char* word;     // compared exactly, case-sensitively
  bool needs_argument;  // the word after it is a file
  bool needs_syntax;    // the database syntax must be known before it runs
  GuardUse guard;
  // Runs the command (argument is null when unused) and returns its exit
  // status (db/outcome.h).
  int (*handler)(const char* argument);
};

// The command table; ends with a null word.
extern const CommandEntry g_commands[];

// Returns the entry of the word, or null when it is no command.
const CommandEntry* FindCommand(const char* word);

#endif  // SCHEMON_FRONT_COMMAND_TABLE_H_
