// Stages 4 and 5: the rows that tie an object to a node (cluster
// memberships, template-to-node mappings) must refer to nodes that exist.
// One procedure reads either table; a row says what differs.

#include <cstdio>

#include "check/lookups.h"
#include "check/stage_report.h"
#include "check/stages.h"
#include "db/exec.h"
#include "db/progress.h"

namespace {

// A table of (object id, node id) rows and how its stage reports and
// repairs one that names a missing node.
struct NodeReferenceTable {
  // Selects the object id and the node id of every row.
  const char* select;
  // The question; its arguments are the object id (1$), the object's name
  // (2$) and the node id (3$).
  const char* question;
  // Deletes one row; its arguments are the object id and the node id.
  const char* delete_row;
};

const NodeReferenceTable kClusterMembers = {
    "SELECT cluster_id,node_id FROM cluster_members",
    "\rCluster object %2$s [%1$d] refers to non-existing node %3$d. "
    "Dereference? (Y/N) ",
    "DELETE FROM cluster_members WHERE cluster_id=%d AND node_id=%d",
};

const NodeReferenceTable kTemplateMappings = {
    "SELECT template_id,node_id FROM dct_node_map ORDER BY template_id",
    "\rTemplate %1$d [%2$s] mapped to non-existent node %3$d. "
    "Correct? (Y/N) ",
    "DELETE FROM dct_node_map WHERE template_id=%d AND node_id=%d",
};

void VerifyNodeReferences(const char* title, const NodeReferenceTable& table) {
  OpenStage(title);
  db_result_t rows = ExecSelect(table.select);
  if (rows != nullptr) {
    int count = DBGetNumRows(rows);
    ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
    for (int i = 0; i < count && !ConnectionLost(); i++) {
      ProgressTaskAdvance(1);
      int node_id = static_cast<int>(DBGetFieldULong(rows, i, 1));
      if (NodeRowExists(node_id)) continue;
      int object_id = static_cast<int>(DBGetFieldULong(rows, i, 0));
      char name[OBJECT_NAME_SIZE];
      LookUpObjectName(object_id, name);
      if (!AskAboutIssue(table.question, object_id, name, node_id)) continue;
      char query[256];
      snprintf(query, sizeof query, table.delete_row, object_id, node_id);
      if (ExecQuery(query)) g_nIssuesRepaired++;
    }
    ProgressTaskEnd();
    DBFreeResult(rows);
  }
  CloseStage();
}

}  // namespace

void VerifyClusterMembers(const char* title) {
  VerifyNodeReferences(title, kClusterMembers);
}

void VerifyTemplateMappings(const char* title) {
  VerifyNodeReferences(title, kTemplateMappings);
}
