/*
 * Reads the per-node table formats kept in metadata and fills a format with a node id by copying
 * it character by character, so a stored text is never used as a printf format.
 * ReadNodeTableFormats fills the struct that CheckNodeTablesReplicated tests against the open
 * connection.
 */
#include "transfer/node_command.h"

#include <cstdio>

#include "db/readers.h"
#include "front/globals.h"

bool ReadNodeTableFormats(NodeTableFormats* formats) {
  char value[256];
  if (!ReadMetadataVariable("IDataTableCreationCommand", value, sizeof value,
                            "")) {
    printf(
        "ERROR: unable to determine correct query for idata tables "
        "creation\n");
    return false;
  }
  formats->create = value;
  formats->indexes.clear();
  // The index commands stop at the first gap: when _1 is missing or empty, _2 and _3 are never
  // read.
  for (size_t k = 0; k < 4; k++) {
    if (!ReadMetadataVariable(IndexCommandName(k).c_str(), value, sizeof value,
                              "") ||
        value[0] == 0) {
      break;
    }
    formats->indexes.push_back(value);
  }
  return true;
}

std::string IndexCommandName(size_t k) {
  return "IDataIndexCreationCommand_" + std::to_string(k);
}

bool FormatNodeCommand(const char* variable, const char* format, long id,
                       int max_ids, std::string* out) {
  out->clear();
  int ids = 0;
  for (const char* p = format; *p != 0; p++) {
    if (*p != '%') {
      *out += *p;
    } else if (p[1] == '%') {
      *out += '%';
      p++;
    } else if (p[1] == 'd' && ids < max_ids) {
      *out += std::to_string(id);
      // With max_ids 2 and id 7, "idx_%d ON idata_%d" gives "idx_7 ON idata_7"; a third %d is
      // refused.
      ids++;
      p++;
    } else {
      // A lone % at the end also lands here, since p[1] is then the terminator.
      printf("ERROR: %s \"%s\" is not a valid statement format\n", variable,
             format);
      return false;
    }
  }
  return true;
}

bool CheckNodeTablesReplicated(const NodeTableFormats& formats) {
  std::string reason =
      DBUnreplicatedTableReason(g_hDbConnection, formats.create.c_str());
  if (reason.empty()) return true;
  printf("ERROR: IDataTableCreationCommand refused: %s\n", reason.c_str());
  return false;
}
