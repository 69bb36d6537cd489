/*
 * Picks the guard strategy that the driver names for the connection, takes it for the run and
 * keeps it in g_runGuard until ReleaseRunGuard drops it. TakeRunGuard builds the run's identity,
 * lets the strategy try, and on refusal prints what the strategy reported of the holders.
 * GuardSelect and GuardExecute let a strategy query the database, turning driver results and error
 * texts into vectors and strings.
 */
#include "db/run_guard.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/run_guard_strategy.h"
#include "front/globals.h"

namespace {

// The guard this run holds, if any.
std::unique_ptr<RunGuardStrategy> g_runGuard;

// kNone gives null, which TakeRunGuard reads as a database with no guard.
std::unique_ptr<RunGuardStrategy> MakeGuardFor(RunGuardKind kind) {
  switch (kind) {
    case RunGuardKind::kAdvisoryLock:
      return MakeAdvisoryLockGuard();
    case RunGuardKind::kNamedLock:
      return MakeNamedLockGuard();
    case RunGuardKind::kClusterRows:
      return MakeClusterRowGuard();
    case RunGuardKind::kFileLock:
      return MakeFileLockGuard();
    case RunGuardKind::kNone:
      break;
  }
  return nullptr;
}

RunIdentity ThisRun(const char* command) {
  RunIdentity me;
  me.command = command;
  me.process_id = static_cast<long>(getpid());
  char host[256] = "";
  // One byte less than the buffer is passed, so the zero-filled last byte still ends a name that
  // was cut.
  if (gethostname(host, sizeof host - 1) == 0) me.host = host;
  me.since = static_cast<int64_t>(time(nullptr));
  return me;
}

// One holder as "import, process 4242, host db1, since 2025-01-02
// 10:11:12": what is known of it, in a fixed order.
std::string DescribeHolder(const RunGuardHolder& holder) {
  // Each unknown field is left out: empty text, an id or time not above 0, or a negative renewal
  // age. A holder with nothing known therefore gives an empty text.
  std::vector<std::string> parts;
  if (!holder.command.empty()) parts.push_back(holder.command);
  if (holder.process_id > 0) {
    parts.push_back("process " + std::to_string(holder.process_id));
  }
  if (!holder.host.empty()) parts.push_back("host " + holder.host);
  if (!holder.node.empty()) parts.push_back("node " + holder.node);
  if (!holder.session.empty()) {
    parts.push_back("server session " + holder.session);
  }
  if (holder.since > 0) {
    time_t since = static_cast<time_t>(holder.since);
    struct tm local;
    char text[32];
    // A time that cannot be converted or formatted drops the since part instead of printing a
    // wrong one.
    if (localtime_r(&since, &local) != nullptr &&
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0) {
      parts.push_back(std::string("since ") + text);
    }
  }
  if (holder.renewed_ago >= 0) {
    parts.push_back("renewed " + std::to_string(holder.renewed_ago) + " s ago");
  }
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

std::string DescribeHolders(const std::vector<RunGuardHolder>& holders) {
  std::string text;
  for (const RunGuardHolder& holder : holders) {
    std::string one = DescribeHolder(holder);
    // Holders with no known detail are skipped, and when none remains the fallback text is
    // returned.
    if (one.empty()) continue;
    text += (text.empty() ? "" : "; ") + one;
  }
  return text.empty() ? "no details known" : text;
}

}  // namespace

bool TakeRunGuard(bool shared, const char* command) {
  std::unique_ptr<RunGuardStrategy> guard =
      MakeGuardFor(DBGetRunGuardKind(g_hDbConnection));
  // With no strategy for this database the run goes unguarded and succeeds.
  if (guard == nullptr) return true;
  RunIdentity me = ThisRun(command);
  std::vector<RunGuardHolder> holders;
  std::string error;
  GuardOutcome outcome =
      guard->Take(g_hDbConnection, shared, me, &holders, &error);
  // A holder that ended between the attempt and the look at who holds the
  // guard leaves nothing to name: the guard is then tried once more.
  if (outcome == GuardOutcome::kHeld && holders.empty()) {
    // A second kHeld, even with no holders, is reported as held, and the message then names "no
    // details known".
    outcome = guard->Take(g_hDbConnection, shared, me, &holders, &error);
  }
  switch (outcome) {
    case GuardOutcome::kTaken:
      // Only a taken guard is kept: ownership moves to g_runGuard, while the other outcomes
      // destroy the strategy when guard leaves scope.
      g_runGuard = std::move(guard);
      return true;
    case GuardOutcome::kHeld:
      printf("Database is in use by another run of schemon (%s)\n",
             DescribeHolders(holders).c_str());
      return false;
    case GuardOutcome::kFailed:
      // kFailed falls through to the message below, which carries the strategy's error text.
      break;
  }
  printf("Unable to guard the database against other runs of schemon: %s\n",
         error.c_str());
  return false;
}

// Destroying the strategy gives the guard back; the file guard's destructor also blanks its record
// and closes its descriptor.
void ReleaseRunGuard() { g_runGuard.reset(); }

// Copies every field of the result as text, and a null field as a GuardValue with no value, so a
// strategy can tell null from empty text.
bool GuardSelect(db_handle_t conn, const std::string& query,
                 std::vector<std::vector<GuardValue>>* rows,
                 std::string* error) {
  rows->clear();
  char text[DBERR_BUFFER_SIZE] = "";
  db_result_t result = DBSelectEx(conn, query.c_str(), text);
  if (result == nullptr) {
    *error = text[0] != 0 ? text : "the query failed";
    return false;
  }
  int columns = DBGetColumnCount(result);
  for (int r = 0; r < DBGetNumRows(result); r++) {
    std::vector<GuardValue> row;
    for (int c = 0; c < columns; c++) {
      if (DBIsFieldNull(result, r, c)) {
        row.emplace_back();
      } else {
        row.emplace_back(DBGetFieldString(result, r, c));
      }
    }
    rows->push_back(std::move(row));
  }
  // Only a result that was returned is freed; the failure path above has none.
  DBFreeResult(result);
  return true;
}

// Runs a statement whose result is not needed; error is set only on failure.
bool GuardExecute(db_handle_t conn, const std::string& statement,
                  std::string* error) {
  char text[DBERR_BUFFER_SIZE] = "";
  if (DBQueryEx(conn, statement.c_str(), text)) return true;
  *error = text[0] != 0 ? text : "the statement failed";
  return false;
}
