#include "commands/init.h"

#include <uuid/uuid.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "commands/batch.h"
#include "commands/init_script.h"
#include "db/exec.h"
#include "db/outcome.h"
#include "front/globals.h"
#include "front/runtime/runtime.h"

namespace {

// Sets the guid column of one row to a new identifier.
bool SetNewGuid(const char* format, int id) {
  uuid_t guid;
  uuid_generate(guid);
  char text[64];
  uuid_to_string(guid, text);
  char query[256];
  snprintf(query, sizeof query, format, text, id);
  return ExecQuery(query);
}

// Returns true, after printing the refusal, when the script stores the
// syntax of another product than the one the connection reaches: the
// database it would make speaks one dialect and claims another. A script
// that stores no syntax, or one the tool does not know, runs as it is, and
// so does any script where the connected product is unknown to the tool.
bool ScriptForOtherProduct(const char* script, std::string_view text) {
  int written = ScriptStoredSyntax(text);
  int connected = DBGetNativeSyntax(g_hDbConnection);
  if (!SyntaxesConflict(written, connected)) return false;
  printf(
      "ERROR: initialization script %s is written for %s, but the database "
      "is %s\n",
      script, SyntaxProductName(written), SyntaxProductName(connected));
  return true;
}

}  // namespace

int DoInit(const char* script) {
  printf("Initializing database...\n");
  uint32_t size = 0;
  std::unique_ptr<char, decltype(&free)> text(LoadBatchFile(script, &size),
                                              free);
  int status = EXIT_REFUSED;
  // A script for another product is refused before its first statement.
  if (text != nullptr &&
      !ScriptForOtherProduct(script, std::string_view(text.get(), size))) {
    status = RunBatchText(text.get(), size);
  }
  if (status == EXIT_DONE &&
      (!SetNewGuid("UPDATE users SET guid='%s' WHERE id=%d", 0) ||
       !SetNewGuid("UPDATE user_groups SET guid='%s' WHERE id=%d",
                   GROUP_EVERYONE_ID))) {
    status = EXIT_FAILED;
  }
  if (status != EXIT_DONE) {
    printf("Database initialization failed\n");
    return status;
  }
  printf("Database initialized successfully\n");
  return EXIT_DONE;
}
