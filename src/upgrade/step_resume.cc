#include "upgrade/step_resume.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/dialect.h"
#include "db/exec.h"
#include "db/exec_series.h"
#include "front/globals.h"
#include "upgrade/ddl_lookup.h"
#include "upgrade/ddl_statement.h"
#include "upgrade/node_work.h"
#include "upgrade/resume_mark.h"

const char kResumeMarkVariable[] = "UpgradeResumePoint";

namespace {

// A DDL statement sent since the last mark, on the table it is kept under.
struct SentDdl {
  DdlStatement::Kind kind;
  uint32_t name;  // fingerprint of the object's name in lower case
};

uint32_t Fingerprint(const std::string& text);

// The name of ddl's object, in lower case.
std::string LowerName(const DdlStatement& ddl) {
  std::string name = ddl.name;
  for (char& c : name)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return name;
}

bool ChangesAColumn(DdlStatement::Kind kind) {
  return kind == DdlStatement::kAddColumn ||
         kind == DdlStatement::kDropColumn ||
         kind == DdlStatement::kModifyColumn;
}

bool ChangesAnIndex(DdlStatement::Kind kind) {
  return kind == DdlStatement::kCreateIndex || kind == DdlStatement::kDropIndex;
}

// True when sent and ddl, which change the same table, change different
// objects of it, as DdlStatementsIndependent tells for two statements.
// Names that differ but share a fingerprint count as the same, which costs
// at most one mark more.
bool Independent(const SentDdl& sent, const DdlStatement& ddl) {
  bool same_kind = (ChangesAColumn(sent.kind) && ChangesAColumn(ddl.kind)) ||
                   (ChangesAnIndex(sent.kind) && ChangesAnIndex(ddl.kind));
  return same_kind && sent.name != Fingerprint(LowerName(ddl));
}

// The state of the step that is running on MySQL.
struct Journal {
  int version = 0;
  int mark = 0;          // ordinal of the DDL statement of the mark; 0: none
  uint32_t mark_id = 0;  // fingerprint of that statement
  bool row = false;      // config holds a mark row (read or written)
  int ddl_seen = 0;      // DDL statements the step reached so far
  bool wrote = false;    // rows written since the last DDL statement
  // The DDL statements sent since the mark was last written, by the
  // tables they change, and whether one of them was DDL not read in detail.
  // A step may send hundreds of thousands of per-node statements between
  // two marks: each is kept as its kind and a fingerprint of its object's
  // name, which is all that NeedsMark compares.
  std::map<std::string, std::vector<SentDdl>> unmarked;
  bool unmarked_other = false;
};

// True when DDL statement ddl needs a mark before it: rows were written
// since the last DDL statement (its implicit commit takes them), or a rerun
// that went back to the last mark and sent the statements since then again
// could not tell what they had done, because one of them touches what ddl
// touches. Only the statements on ddl's tables can (a step may send
// thousands of per-node statements between two marks).
bool NeedsMark(const Journal& j, const DdlStatement& ddl) {
  if (j.wrote || j.unmarked_other) return true;
  if (ddl.kind == DdlStatement::kOther) return !j.unmarked.empty();
  for (const std::string& table : DdlTables(ddl)) {
    auto sent = j.unmarked.find(table);
    if (sent == j.unmarked.end()) continue;
    for (const SentDdl& other : sent->second) {
      if (!Independent(other, ddl)) return true;
    }
  }
  return false;
}

// Notes ddl as sent since the last mark.
void NoteUnmarked(Journal* j, const DdlStatement& ddl) {
  if (ddl.kind == DdlStatement::kOther) j->unmarked_other = true;
  for (const std::string& table : DdlTables(ddl)) {
    j->unmarked[table].push_back({ddl.kind, Fingerprint(LowerName(ddl))});
  }
}

Journal* g_journal = nullptr;

// FNV-1a of a statement's identity: the same for the same change.
uint32_t Fingerprint(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Reads the mark of an interrupted run of this step, if any. A mark of
// another version is a leftover: its row is reused and removed.
bool ReadMark(Journal* j) {
  std::string value;
  if (!ReadResumeMark(&j->row, &value)) return false;
  int version = 0, ordinal = 0;
  uint32_t id = 0;
  if (j->row &&
      sscanf(value.c_str(), "%d:%d:%" SCNx32, &version, &ordinal, &id) == 3 &&
      version == j->version && ordinal > 0) {
    j->mark = ordinal;
    j->mark_id = id;
  }
  return true;
}

bool WriteMark(Journal* j, int ordinal, uint32_t id) {
  char value[64];
  snprintf(value, sizeof(value), "%d:%d:%08" PRIx32, j->version, ordinal, id);
  if (!WriteResumeMark(j->row, value)) return false;
  j->row = true;
  return true;
}

// Takes the place of the database for the step's statements on MySQL.
bool RunStepStatement(const char* query, bool loud) {
  // The loss was reported once; nothing more is sent or echoed.
  if (ConnectionLost()) return false;
  Journal* j = g_journal;
  DdlStatement ddl = ParseDdl(query);
  if (ddl.kind == DdlStatement::kNotDdl) {
    if (j->ddl_seen < j->mark) return true;
    j->wrote = true;
    return SendQueryDirect(query, loud);
  }
  int ordinal = ++j->ddl_seen;
  if (ordinal < j->mark) return true;
  uint32_t id = Fingerprint(DdlIdentity(ddl, query));
  if (ordinal == j->mark && id != j->mark_id) {
    // What the interrupted run did cannot be told from what this run would
    // do: go on as a first run from here (under -X), or stop.
    j->mark = 0;
    PrintQueryError(
        "an interrupted run of this step stopped at another statement here",
        query);
    return false;
  }
  // A mark costs a commit that the database writes through to its log:
  // DDL statements on objects of their own (one per per-node table) share
  // the mark before the first of them.
  if (ordinal > j->mark && NeedsMark(*j, ddl)) {
    if (!WriteMark(j, ordinal, id)) return false;
    j->unmarked.clear();
    j->unmarked_other = false;
  }
  NoteUnmarked(j, ddl);
  j->wrote = false;
  if (loud && g_bShowQueries) EchoQuery(query);
  char error[DBERR_BUFFER_SIZE] = "";
  if (DBQueryEx(g_hDbConnection, query, error)) return true;
  // Refused: the object may already be what the statement makes (an
  // interrupted run made it, or the server was still making it for the
  // killed run when this one started), or it is another one.
  DdlLook look = LookAtDdl(ddl);
  switch (look.state) {
    case DdlLook::kDone:
      return true;
    case DdlLook::kDifferent:
      PrintQueryError(look.text.c_str(), query);
      return false;
    case DdlLook::kToDo:
    case DdlLook::kFailed:
      break;
  }
  if (loud) PrintQueryError(error, query);
  return false;
}

// Decides for a series of row writes of the step, as RunStepStatement does
// for one statement that is no DDL.
bool StepSendsSeries() {
  Journal* j = g_journal;
  if (j->ddl_seen < j->mark) return false;
  j->wrote = true;
  return true;
}

// Installs the journal, its statement runner and its series gate for one
// step.
class JournalScope {
 public:
  explicit JournalScope(Journal* j) {
    g_journal = j;
    SetStatementRunner(RunStepStatement);
    SetSeriesGate(StepSendsSeries);
  }
  ~JournalScope() {
    SetSeriesGate(nullptr);
    SetStatementRunner(nullptr);
    g_journal = nullptr;
  }
};

}  // namespace

bool StepReplaying() {
  return g_journal != nullptr && g_journal->ddl_seen < g_journal->mark;
}

int RunResumableStep(const UpgradeStep& step) {
  if (!CurrentDialect().Has(Dialect::kResumeJournal))
    return RunStepWithNodeWork(step);
  Journal journal;
  journal.version = step.fromVersion;
  if (!ReadMark(&journal)) return 0;
  JournalScope scope(&journal);
  int result = PerformUpgradeStep(step);
  if (result == 0) return 0;
  if (StepReplaying()) {
    // The version statement was among what was passed over.
    printf(
        "ERROR: this run of the step ended before the statement at which "
        "its interrupted run stopped\n");
    return 0;
  }
  if (journal.row && !RemoveResumeMark()) return 0;
  return result;
}
