/*
 * Rebuilds the indexes of g_reindexList one at a time, once the schema check and lock succeed.
 * Each index is dropped without regard to the outcome and then created again. A failed create does
 * not stop the rest, and the command still returns EXIT_DONE.
 */
#include "commands/reindex.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db/dialect.h"
#include "db/exec.h"
#include "db/lock.h"
#include "db/outcome.h"
#include "front/globals.h"

const ReindexEntry g_reindexList[] = {
    {"idx_raw_dci_values_item_id", "raw_dci_values", "item_id"},
    {"idx_event_log_event_timestamp", "event_log", "event_timestamp"},
    {"idx_thresholds_item_id", "thresholds", "item_id"},
    {"idx_thresholds_sequence", "thresholds", "sequence_number"},
    {"idx_alarm_notes_alarm_id", "alarm_notes", "alarm_id"},
    {"idx_syslog_msg_timestamp", "syslog", "msg_timestamp"},
    {"idx_snmp_trap_log_trap_timestamp", "snmp_trap_log", "trap_timestamp"},
    {"idx_address_lists_list_type", "address_lists", "list_type"},
    {nullptr, nullptr, nullptr}};

bool RecreateIndex(const char* index, const char* table, const char* column) {
  printf("Reindexing table %s by (%s)...\n", table, column);
  // The drop's outcome is ignored. Without IF EXISTS it fails for a missing index, and the create
  // must still run.
  DBQuery(g_hDbConnection, DropIndexStatement(index, table, false).c_str());
  char query[1024];
  snprintf(query, sizeof query, "CREATE INDEX %s ON %s(%s)", index, table,
           column);
  return ExecQuery(query);
}

int DoReindex() {
  if (!CheckSchemaAndLock()) return RefusedStatus();
  for (const ReindexEntry* e = g_reindexList; e->index != nullptr; e++) {
    // The skip tests the position, so the raw_dci_values entry must stay first in the list.
    if (e == g_reindexList &&
        CurrentDialect().Has(Dialect::kReindexSkipsRawValues)) {
      continue;
    }
    RecreateIndex(e->index, e->table, e->column);
  }
  printf("Database reindexing complete.\n");
  return EXIT_DONE;
}
