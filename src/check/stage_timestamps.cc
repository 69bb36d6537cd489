// Stage 6: every object's modification timestamp must be set. It runs after
// the stages that create properties rows, whose timestamps are still 0.

#include <cstdio>
#include <ctime>

#include "check/stage_report.h"
#include "check/stages.h"
#include "db/exec.h"
#include "db/progress.h"

void VerifyObjectTimestamps(const char* title) {
  OpenStage(title);
  // The column order is relied on below: 0 is the id, 1 the name and 2 the timestamp.
  db_result_t objects =
      ExecSelect("SELECT object_id,name,last_modified FROM object_properties");
  if (objects != nullptr) {
    int count = DBGetNumRows(objects);
    ProgressTaskBegin(nullptr, "objects", static_cast<uint64_t>(count));
    for (int i = 0; i < count && !ConnectionLost(); i++) {
      // Advanced before the skip, so every row counts towards the drawn total.
      ProgressTaskAdvance(1);
      // Only a timestamp of exactly 0 is an issue; any other value passes.
      if (DBGetFieldULong(objects, i, 2) != 0) continue;
      int id = static_cast<int>(DBGetFieldULong(objects, i, 0));
      char name[1024];
      DBGetField(objects, i, 1, name, sizeof name);
      if (!AskAboutIssue(
              "\rObject %d [%s] has invalid timestamp. Correct? (Y/N) ", id,
              name)) {
        continue;
      }
      char query[256];
      // The repair stamps the current time, with time_t cast to long to match %ld.
      snprintf(query, sizeof query,
               "UPDATE object_properties SET last_modified=%ld WHERE "
               "object_id=%d",
               static_cast<long>(time(nullptr)), id);
      // A failed UPDATE leaves the issue counted but not repaired.
      if (ExecQuery(query)) g_nIssuesRepaired++;
    }
    ProgressTaskEnd();
    DBFreeResult(objects);
  }
  CloseStage();
}
