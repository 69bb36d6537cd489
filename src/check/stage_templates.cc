// Stage 5: template-to-node mappings must refer to nodes that exist.

#include <cstdio>

#include "check/lookups.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/exec.h"
#include "db/progress.h"

void VerifyTemplateMappings(const char* title) {
  // Opened before the select so that CloseStage compares against this stage's counter snapshot. A
  // null result still closes the stage.
  OpenStage(title);
  db_result_t mappings = ExecSelect(
      "SELECT template_id,node_id FROM dct_node_map ORDER BY template_id");
  if (mappings != nullptr) {
    int count = DBGetNumRows(mappings);
    ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
    // A lost connection ends the loop, and the rows left are neither checked nor repaired.
    for (int i = 0; i < count && !ConnectionLost(); i++) {
      // Advanced before any skip, so the drawn count reaches the total even when every mapping is
      // sound.
      ProgressTaskAdvance(1);
      int template_id = static_cast<int>(DBGetFieldULong(mappings, i, 0));
      int node_id = static_cast<int>(DBGetFieldULong(mappings, i, 1));
      if (NodeRowExists(node_id)) continue;
      char name[OBJECT_NAME_SIZE];
      LookUpObjectName(template_id, name);
      if (!AskAboutIssue("\rTemplate %d [%s] mapped to non-existent node %d. "
                         "Correct? (Y/N) ",
                         template_id, name, node_id)) {
        continue;
      }
      char query[256];
      // Both ids are in the WHERE clause, so only this pair goes and the template's other mappings
      // stay.
      snprintf(query, sizeof query,
               "DELETE FROM dct_node_map WHERE template_id=%d AND node_id=%d",
               template_id, node_id);
      // Only a DELETE that succeeded counts as repaired.
      if (ExecQuery(query)) g_nIssuesRepaired++;
    }
    ProgressTaskEnd();
    DBFreeResult(mappings);
  }
  CloseStage();
}
