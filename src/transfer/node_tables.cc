/*
 * Recognises per-node data table names by a case-insensitive prefix followed by digits.
 */
#include "transfer/node_tables.h"

#include <strings.h>

#include <cctype>

bool IsNodeDataTableName(const char* name) {
  static const char kPrefix[] = "idata_";
  if (strncasecmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
  const char* digits = name + sizeof kPrefix - 1;
  // The bare prefix with no id is refused.
  if (*digits == 0) return false;
  for (const char* p = digits; *p != 0; p++) {
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}
