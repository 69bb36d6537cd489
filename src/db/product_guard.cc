/*
 * Compares the syntax stored in the database with the syntax native to the product the connection
 * reaches, and refuses when SyntaxesConflict says they clash.
 */
#include "db/product_guard.h"

#include <cstdio>

#include "front/globals.h"

bool CheckStoredSyntax() {
  int stored = DBGetStoredSyntax(g_hDbConnection);
  int native = DBGetNativeSyntax(g_hDbConnection);
  // Any pair SyntaxesConflict accepts passes without output.
  if (!SyntaxesConflict(stored, native)) return true;
  printf(
      "ERROR: database syntax is stored as %s (%s), but the database is %s\n"
      "No command runs on it: mend the stored syntax with the database's own "
      "client, or initialize a new database.\n",
      SyntaxName(stored), SyntaxProductName(stored), SyntaxProductName(native));
  return false;
}
