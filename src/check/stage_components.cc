// Stages 2 and 3: interfaces and network services. Each component needs its
// properties row and a node that is a live object.

#include <cstdio>

#include "check/lookups.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/exec.h"
#include "db/progress.h"

// title is a printf format filled with kind to give the stage's title, and table names the table
// every query reads and deletes from. Each row's properties are verified, then the row is offered
// for deletion when its node has no properties row with is_deleted=0.
void VerifyComponentObjects(const char* title, const char* kind,
                            const char* table) {
  char stage_title[256];
  snprintf(stage_title, sizeof stage_title, title, kind);
  OpenStage(stage_title);
  char query[1024];
  snprintf(query, sizeof query, "SELECT id,node_id FROM %s", table);
  db_result_t rows = ExecSelect(query);
  if (rows != nullptr) {
    int count = DBGetNumRows(rows);
    ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
    for (int i = 0; i < count && !ConnectionLost(); i++) {
      ProgressTaskAdvance(1);
      int id = static_cast<int>(DBGetFieldULong(rows, i, 0));
      char name[OBJECT_NAME_SIZE];
      // No deleted flag is asked for, so a component whose own properties mark it deleted still
      // has its node tested.
      VerifyObjectProperties(kind, id, name, nullptr);

      int node_id = static_cast<int>(DBGetFieldULong(rows, i, 1));
      snprintf(query, sizeof query,
               "SELECT name FROM object_properties WHERE object_id=%d AND "
               "is_deleted=0",
               node_id);
      db_result_t node = ExecSelect(query);
      // A failed node lookup skips the row instead of treating the node as gone.
      if (node == nullptr) continue;
      bool live = DBGetNumRows(node) > 0;
      DBFreeResult(node);
      if (live) continue;
      if (!AskAboutIssue("\rUnlinked %s object %d (\"%s\"). Delete? (Y/N) ",
                         kind, id, name)) {
        continue;
      }
      snprintf(query, sizeof query, "DELETE FROM %s WHERE id=%d", table, id);
      // The properties row is deleted only after the component row, so a failed first deletion
      // leaves both in place.
      if (!ExecQuery(query)) continue;
      snprintf(query, sizeof query,
               "DELETE FROM object_properties WHERE object_id=%d", id);
      ExecQuery(query);
      g_nIssuesRepaired++;
    }
    ProgressTaskEnd();
    DBFreeResult(rows);
  }
  CloseStage();
}

void VerifyInterfaceObjects(const char* title) {
  VerifyComponentObjects(title, "interface", "interfaces");
}

void VerifyNetworkServiceObjects(const char* title) {
  VerifyComponentObjects(title, "network service", "network_services");
}
