// What an initialisation script says about the database it makes, read
// from its text before anything of it runs: the product it is written for.
#ifndef SCHEMON_COMMANDS_INIT_SCRIPT_H_
#define SCHEMON_COMMANDS_INIT_SCRIPT_H_

#include <string_view>

// Returns the syntax code that the script stores for the database it
// makes: the value it inserts as row 'Syntax' of metadata or, in a script
// of a schema older than metadata, as row 'DBSyntax' of config (hash-
// escaped). Only plain "INSERT INTO <table> [(<columns>)] VALUES (...)"
// statements are read, with the values as string literals; keywords and
// names in any case. Returns -1 when the script stores no such row or a
// name the tool does not know; with several, the first that names a known
// syntax counts.
int ScriptStoredSyntax(std::string_view script);

#endif  // SCHEMON_COMMANDS_INIT_SCRIPT_H_
