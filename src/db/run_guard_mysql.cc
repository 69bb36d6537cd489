// The run guard on one MySQL or MariaDB server: named locks of the session
// (GET_LOCK), which the server takes back when the session ends. Their
// names are the server's, so they carry the database's name. A named lock
// is exclusive only; shared readers are built from several:
//   gate   held by a writer for its whole run;
//   r00..r31  one slot for each reader, held for its whole run;
//   entry  held for a few statements while a run looks and takes, so that
//          a writer's look at the slots and a reader's look at the gate
//          and its slot never interleave.
// A writer takes the gate (refused at once when it is held), then entry,
// and gives both back when a slot is held; a reader takes entry, is
// refused when the gate is held, and takes a free slot. Waiting happens on
// entry only, which nobody holds longer than a few statements (a session
// that dies holding it gives it back). Of a reader and a writer starting
// together exactly one goes on.
// What the server tells of a holder is its connection in the processlist:
// the session's number and the client's host.

#include <cstdio>
#include <string>
#include <vector>

#include "db/run_guard_strategy.h"

namespace {

const int kReaderSlots = 32;
// Lock names hold at most 64 characters.
const size_t kLockNameBytes = 64;
const size_t kLongestSuffix = 6;  // ":entry"
// Seconds a run waits for another run's few statements under entry.
const int kEntryWaitSeconds = 10;

// "schemon:<database>", the database's name cut and followed by a hash of
// the whole where the result would not leave room for the suffixes.
std::string LockBase(const std::string& database) {
  std::string base = "schemon:" + database;
  if (base.size() + kLongestSuffix <= kLockNameBytes) return base;
  unsigned long hash = 2166136261u;  // FNV-1a
  for (unsigned char c : database)
    hash = ((hash ^ c) * 16777619u) & 0xFFFFFFFFu;
  char tail[16];
  snprintf(tail, sizeof tail, "~%08lx", hash);
  return base.substr(0, kLockNameBytes - kLongestSuffix - 9) + tail;
}

class NamedLockGuard : public RunGuardStrategy {
 public:
  // Gives the lock back before the session ends: the server ends a closed
  // session after the client has gone, and a run started right after this
  // one would find the lock still held until then.
  ~NamedLockGuard() override {
    if (!held_.empty()) Unlock(held_);
  }

  GuardOutcome Take(db_handle_t conn, bool shared, const RunIdentity&,
                    std::vector<RunGuardHolder>* holders,
                    std::string* error) override {
    holders->clear();
    conn_ = conn;
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn, "SELECT DATABASE()", &rows, error)) {
      return GuardOutcome::kFailed;
    }
    std::string base = LockBase(
        rows.empty() || !rows[0][0].has_value() ? std::string() : *rows[0][0]);
    gate_ = Quoted(base + ":gate");
    entry_ = Quoted(base + ":entry");
    slots_.clear();
    for (int i = 0; i < kReaderSlots; i++) {
      char suffix[8];
      snprintf(suffix, sizeof suffix, ":r%02d", i);
      slots_.push_back(Quoted(base + suffix));
    }
    return shared ? TakeShared(holders, error) : TakeAlone(holders, error);
  }

 private:
  GuardOutcome TakeAlone(std::vector<RunGuardHolder>* holders,
                         std::string* error) {
    GuardValue got;
    if (!Lock(gate_, 0, &got, error)) return GuardOutcome::kFailed;
    if (got != std::string("1")) {
      AddHolders({gate_}, holders);
      return GuardOutcome::kHeld;
    }
    if (!Lock(entry_, kEntryWaitSeconds, &got, error) ||
        got != std::string("1")) {
      if (error->empty())
        *error = "another run did not finish taking its guard";
      Unlock(gate_);
      return GuardOutcome::kFailed;
    }
    std::vector<std::string> readers;
    bool looked = UsedSlots(&readers, error);
    Unlock(entry_);
    if (looked && readers.empty()) {
      held_ = gate_;
      return GuardOutcome::kTaken;
    }
    Unlock(gate_);
    if (!looked) return GuardOutcome::kFailed;
    AddHolders(readers, holders);
    return GuardOutcome::kHeld;
  }

  GuardOutcome TakeShared(std::vector<RunGuardHolder>* holders,
                          std::string* error) {
    GuardValue got;
    if (!Lock(entry_, kEntryWaitSeconds, &got, error) ||
        got != std::string("1")) {
      if (error->empty())
        *error = "another run did not finish taking its guard";
      return GuardOutcome::kFailed;
    }
    GuardOutcome outcome = TakeSlot(holders, error);
    Unlock(entry_);
    return outcome;
  }

  // Under entry: refused when a writer holds the gate, else takes a free
  // slot.
  GuardOutcome TakeSlot(std::vector<RunGuardHolder>* holders,
                        std::string* error) {
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn_, "SELECT IS_USED_LOCK(" + gate_ + ")", &rows,
                     error)) {
      return GuardOutcome::kFailed;
    }
    if (!rows.empty() && rows[0][0].has_value()) {
      AddHolders({gate_}, holders);
      return GuardOutcome::kHeld;
    }
    std::vector<std::string> used;
    if (!UsedSlots(&used, error)) return GuardOutcome::kFailed;
    for (const std::string& slot : slots_) {
      bool taken = false;
      for (const std::string& name : used) taken = taken || name == slot;
      if (taken) continue;
      GuardValue got;
      if (!Lock(slot, 0, &got, error)) return GuardOutcome::kFailed;
      if (got == std::string("1")) {
        held_ = slot;
        return GuardOutcome::kTaken;
      }
    }
    AddHolders(used, holders);
    return GuardOutcome::kHeld;
  }

  std::string Quoted(const std::string& text) {
    return DBPrepareString(conn_, text.c_str()).str();
  }

  // GET_LOCK(name, seconds): *got is "1" when taken, "0" when not in time.
  bool Lock(const std::string& name, int seconds, GuardValue* got,
            std::string* error) {
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(
            conn_,
            "SELECT GET_LOCK(" + name + ", " + std::to_string(seconds) + ")",
            &rows, error)) {
      return false;
    }
    *got = rows.empty() ? GuardValue() : rows[0][0];
    return true;
  }

  void Unlock(const std::string& name) {
    std::vector<std::vector<GuardValue>> rows;
    std::string ignored;
    GuardSelect(conn_, "SELECT RELEASE_LOCK(" + name + ")", &rows, &ignored);
  }

  // Fills *used with the names of the reader slots that a session holds.
  bool UsedSlots(std::vector<std::string>* used, std::string* error) {
    std::string query = "SELECT ";
    for (size_t i = 0; i < slots_.size(); i++) {
      query += (i > 0 ? ", " : "") + ("IS_USED_LOCK(" + slots_[i] + ")");
    }
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn_, query, &rows, error)) return false;
    for (size_t i = 0; !rows.empty() && i < slots_.size(); i++) {
      if (rows[0][i].has_value()) used->push_back(slots_[i]);
    }
    return true;
  }

  // Adds what the processlist tells of the sessions holding the locks
  // names (quoted).
  void AddHolders(const std::vector<std::string>& names,
                  std::vector<RunGuardHolder>* holders) {
    for (const std::string& name : names) {
      std::vector<std::vector<GuardValue>> rows;
      std::string ignored;
      if (!GuardSelect(
              conn_,
              "SELECT p.ID, p.HOST FROM information_schema.PROCESSLIST "
              "p WHERE p.ID = IS_USED_LOCK(" +
                  name + ")",
              &rows, &ignored)) {
        continue;
      }
      for (const auto& row : rows) {
        RunGuardHolder holder;
        if (row[0].has_value()) holder.session = *row[0];
        if (row[1].has_value()) {
          // "host:port" for a TCP client.
          holder.host = row[1]->substr(0, row[1]->rfind(':'));
        }
        holders->push_back(holder);
      }
    }
  }

  db_handle_t conn_ = nullptr;
  std::string gate_;
  std::string held_;  // the lock this run holds, once taken
  std::string entry_;
  std::vector<std::string> slots_;
};

}  // namespace

std::unique_ptr<RunGuardStrategy> MakeNamedLockGuard() {
  return std::make_unique<NamedLockGuard>();
}
