/*
 * Lists every command word with its argument, syntax and guard needs and its handler. A word is
 * found by a linear, exact comparison that stops at the entry with a null word.
 */
#include "front/command_table.h"

#include <cstring>

#include "check/check.h"
#include "commands/batch.h"
#include "commands/init.h"
#include "commands/reindex.h"
#include "db/lock.h"
#include "transfer/export.h"
#include "transfer/import.h"
#include "upgrade/upgrade.h"

// Handlers that take no file argument are wrapped in captureless lambdas, which convert to the
// plain function pointer the entry holds.
const CommandEntry g_commands[] = {
    {"batch", true, true, GuardUse::kWriter, DoBatchStatus},
    {"check", false, true, GuardUse::kReaderWithoutAnswers,
     [](const char*) { return DoCheck(); }},
    {"export", true, true, GuardUse::kReader, DoExport},
    {"import", true, true, GuardUse::kWriter, DoImport},
    {"init", true, false, GuardUse::kWriter, DoInit},
    {"reindex", false, true, GuardUse::kWriter,
     [](const char*) { return DoReindex(); }},
    {"unlock", false, true, GuardUse::kWriter,
     [](const char*) { return DoUnlock(); }},
    {"upgrade", false, true, GuardUse::kWriter,
     [](const char*) { return DoUpgrade(); }},
    {nullptr, false, false, GuardUse::kWriter, nullptr}};

const CommandEntry* FindCommand(const char* word) {
  for (const CommandEntry* c = g_commands; c->word != nullptr; c++) {
    if (strcmp(c->word, word) == 0) return c;
  }
  return nullptr;
}
