// The run guard on a Galera cluster. A named lock holds on one node only,
// and a locking read is optimistic there (it conflicts only at commit), so
// the guard is rows of a replicated InnoDB table, schemon_run_guard, made
// on demand (it is none of the core tables: export, import and check never
// see it). Its row 'gate' holds the cluster's lease, the seconds after
// which a holder that stopped renewing is taken over (60 unless an
// administrator changes the row), and counts takes; every other row is a
// run that holds the guard.
// A run takes the guard in one transaction that first updates the gate
// row, then reads the holders, and, when none is in its way, removes the
// rows whose heartbeat is older than the lease and inserts its own. Two
// runs taking it at once on different nodes both change the gate row, so
// the cluster's certification lets only one of them commit; the other
// reads again and finds the winner (on one node InnoDB's row lock orders
// them the same way). Readers share: a reader is in the way of a writer
// only, a writer of everyone.
// The holder renews its row's heartbeat from a thread of its own, on a
// connection of its own, while the process lives; the row is deleted when
// the run ends. A run that dies leaves its row, which the next run takes
// over, with no manual step, once the heartbeat is older than the lease,
// or at once when the dead run worked on the same node from the same host:
// its process is gone and the node has ended both its sessions. A holder
// that could not renew for half the lease, or whose row another run took
// over, stops the process at once, so that it never works beside the run
// that took over.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db/outcome.h"
#include "db/run_guard_strategy.h"

namespace {

const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS schemon_run_guard ("
    "holder varchar(64) NOT NULL, "
    "writer integer NOT NULL, "
    "command varchar(32) NOT NULL, "
    "process_id bigint NOT NULL, "
    "host varchar(255) NOT NULL, "
    "node varchar(255) NOT NULL, "
    "node_id varchar(64) NOT NULL, "
    "session bigint NOT NULL, "
    "guard_session bigint NOT NULL, "
    "since bigint NOT NULL, "
    "beat bigint NOT NULL, "
    "lease integer NOT NULL, "
    "PRIMARY KEY (holder)) ENGINE=InnoDB";
const int kDefaultLeaseSeconds = 60;
// Reads wait until the node has applied what the cluster committed before
// them (1), and so do updates and deletes (2); a take transaction that waits
// for another on the same node gives up after a few seconds.
const char kSessionSettings[] =
    "SET SESSION wsrep_sync_wait=3, innodb_lock_wait_timeout=10";
const char kReadCommitted[] =
    "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED";
// How often a take that the cluster refused for a temporary reason (a
// certification conflict with another taker) is tried again.
const int kTakeAttempts = 12;

using Clock = std::chrono::steady_clock;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             Clock::now().time_since_epoch())
      .count();
}

// What the holder and its two threads share.
struct Heartbeat {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;           // the run ends: delete the row and end
  int running = 0;             // threads that have not ended yet
  db_handle_t conn = nullptr;  // the guard's connection, the heartbeat's own
  std::string token;           // the holder column of this run's row
  int lease = kDefaultLeaseSeconds;
  // When the last renewal that succeeded (or the take) began: the row's
  // heartbeat is no older than that.
  std::atomic<int64_t> renewed_ms{0};
};

bool SetUpSession(db_handle_t conn, std::string* error) {
  return GuardExecute(conn, kSessionSettings, error) &&
         GuardExecute(conn, kReadCommitted, error);
}

// Opens a connection for the guard. Returns null (after the driver printed
// why) when it cannot.
db_handle_t OpenGuardConnection(std::string* error) {
  db_handle_t conn = DBConnect();
  if (conn == nullptr) {
    *error = "cannot open a connection for the guard";
    return nullptr;
  }
  if (!SetUpSession(conn, error)) {
    DBDisconnect(conn);
    return nullptr;
  }
  return conn;
}

// Replaces a connection that was found lost (or is missing) by a new one.
void Reconnect(db_handle_t* conn) {
  if (*conn != nullptr && !DBIsConnectionLost(*conn)) return;
  if (*conn != nullptr) DBDisconnect(*conn);
  std::string error;
  *conn = OpenGuardConnection(&error);
}

// Deletes the row of token, trying again after a temporary failure and on
// a new connection after a lost one.
void DeleteRow(db_handle_t* conn, const std::string& token) {
  std::string error;
  for (int attempt = 0; attempt < 5 && *conn != nullptr; attempt++) {
    if (GuardExecute(
            *conn, "DELETE FROM schemon_run_guard WHERE holder='" + token + "'",
            &error)) {
      return;
    }
    if (DBIsConnectionLost(*conn)) {
      Reconnect(conn);
    } else if (!DBFailureIsTemporary(*conn)) {
      return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

// Ends the process at once: its guard is gone, and another run may hold
// the database.
[[noreturn]] void StopRun(const std::string& why) {
  printf(
      "\nERROR: this run lost its guard of the database (%s); it stops "
      "here\n",
      why.c_str());
  fflush(stdout);
  _exit(EXIT_FAILED);
}

enum class Renewal { kRenewed, kTakenOver, kFailed };

Renewal Renew(Heartbeat* beat) {
  std::string error;
  std::vector<std::vector<GuardValue>> rows;
  if (!GuardExecute(beat->conn,
                    "UPDATE schemon_run_guard SET beat=UNIX_TIMESTAMP(), "
                    "guard_session=CONNECTION_ID() WHERE holder='" +
                        beat->token + "'",
                    &error) ||
      !GuardSelect(beat->conn,
                   "SELECT COUNT(*) FROM schemon_run_guard WHERE holder='" +
                       beat->token + "'",
                   &rows, &error) ||
      rows.empty() || !rows[0][0].has_value()) {
    return Renewal::kFailed;
  }
  return *rows[0][0] == "0" ? Renewal::kTakenOver : Renewal::kRenewed;
}

// Marks the calling thread ended.
void Ended(Heartbeat* beat) {
  std::lock_guard<std::mutex> lock(beat->mutex);
  beat->running--;
  beat->wake.notify_all();
}

// Renews the row every sixth of the lease (at least every second) until the
// run ends, then deletes it. A cut connection is opened again; a failure
// the cluster calls temporary is tried again at the next beat.
void RunHeartbeat(std::shared_ptr<Heartbeat> beat) {
  const auto interval = std::chrono::seconds(std::max(1, beat->lease / 6));
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(beat->mutex);
      if (beat->wake.wait_for(lock, interval, [&] { return beat->stop; })) {
        break;
      }
    }
    int64_t begun = NowMs();
    Renewal renewal = Renewal::kFailed;
    if (beat->conn != nullptr) renewal = Renew(beat.get());
    if (renewal == Renewal::kRenewed) beat->renewed_ms = begun;
    if (renewal == Renewal::kTakenOver) {
      StopRun("another run of schemon took it over");
    }
    if (renewal == Renewal::kFailed) Reconnect(&beat->conn);
  }
  Reconnect(&beat->conn);
  DeleteRow(&beat->conn, beat->token);
  if (beat->conn != nullptr) DBDisconnect(beat->conn);
  beat->conn = nullptr;
  Ended(beat.get());
}

// Stops the run when no renewal has succeeded for half the lease, also
// while a renewal hangs, so that the holder has stopped before another run
// may take over.
void RunWatchdog(std::shared_ptr<Heartbeat> beat) {
  const int64_t fence_ms = beat->lease * 500LL;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(beat->mutex);
      if (beat->wake.wait_for(lock, std::chrono::milliseconds(250),
                              [&] { return beat->stop; })) {
        break;
      }
    }
    int64_t since = (NowMs() - beat->renewed_ms) / 1000;
    if (since * 1000 > fence_ms) {
      StopRun("it could not be renewed for " + std::to_string(since) +
              " s, half of the cluster's lease of " +
              std::to_string(beat->lease) + " s");
    }
  }
  Ended(beat.get());
}

std::string NewToken(long process_id) {
  std::random_device random;
  std::mt19937_64 bits((static_cast<uint64_t>(random()) << 32) ^ random());
  char token[64];
  snprintf(token, sizeof token, "%016llx-%ld",
           static_cast<unsigned long long>(bits()), process_id);
  return token;
}

class ClusterRowGuard : public RunGuardStrategy {
 public:
  ~ClusterRowGuard() override {
    if (conn_ != nullptr) DBDisconnect(conn_);
    if (beat_ == nullptr) return;
    std::unique_lock<std::mutex> lock(beat_->mutex);
    beat_->stop = true;
    beat_->wake.notify_all();
    // Threads stuck on a server that went away are left to the end of the
    // process.
    bool ended = beat_->wake.wait_for(lock, std::chrono::seconds(5),
                                      [&] { return beat_->running == 0; });
    lock.unlock();
    for (std::thread* thread : {&heartbeat_, &watchdog_}) {
      if (!thread->joinable()) continue;
      if (ended) {
        thread->join();
      } else {
        thread->detach();
      }
    }
  }

  GuardOutcome Take(db_handle_t run_conn, bool shared, const RunIdentity& me,
                    std::vector<RunGuardHolder>* holders,
                    std::string* error) override {
    holders->clear();
    if (conn_ == nullptr) {
      conn_ = OpenGuardConnection(error);
      if (conn_ == nullptr) return GuardOutcome::kFailed;
      if (!PrepareTable(error) || !ReadRunSession(run_conn, error)) {
        return GuardOutcome::kFailed;
      }
    }
    std::mt19937 random(static_cast<unsigned>(me.process_id));
    for (int attempt = 1; attempt <= kTakeAttempts; attempt++) {
      GuardOutcome outcome = TryTake(shared, me, holders, error);
      if (outcome != GuardOutcome::kFailed || !temporary_) {
        if (outcome == GuardOutcome::kTaken && !StartHeartbeat(error)) {
          return GuardOutcome::kFailed;
        }
        return outcome;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(
          std::uniform_int_distribution<int>(20, 200)(random)));
    }
    *error = "the cluster refused the guard's transaction " +
             std::to_string(kTakeAttempts) + " times: " + *error;
    return GuardOutcome::kFailed;
  }

 private:
  // Makes the table and its gate row where they are missing.
  bool PrepareTable(std::string* error) {
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn_,
                     "SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                     "table_schema=DATABASE() AND "
                     "table_name='schemon_run_guard'",
                     &rows, error)) {
      return false;
    }
    if ((rows.empty() || rows[0][0] != std::string("1")) &&
        !GuardExecute(conn_, kCreateTable, error)) {
      return false;
    }
    std::string gate =
        "INSERT IGNORE INTO schemon_run_guard VALUES "
        "('gate',0,'',0,'','','',0,0,0,0," +
        std::to_string(kDefaultLeaseSeconds) + ")";
    for (int attempt = 1;; attempt++) {
      if (GuardExecute(conn_, gate, error)) return true;
      if (attempt == kTakeAttempts || !DBFailureIsTemporary(conn_)) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // Reads the node's name and identity (which changes when the node
  // starts again) and the numbers of the run's own session and of the
  // guard's there.
  bool ReadRunSession(db_handle_t run_conn, std::string* error) {
    std::vector<std::vector<GuardValue>> rows, guard;
    if (!GuardSelect(run_conn,
                     "SELECT @@wsrep_node_name, CONNECTION_ID(), "
                     "(SELECT VARIABLE_VALUE FROM "
                     "information_schema.GLOBAL_STATUS WHERE "
                     "VARIABLE_NAME='WSREP_GCOMM_UUID')",
                     &rows, error) ||
        !GuardSelect(conn_, "SELECT CONNECTION_ID()", &guard, error)) {
      return false;
    }
    if (!rows.empty()) {
      node_ = rows[0][0].value_or("");
      session_ = atoll(rows[0][1].value_or("0").c_str());
      node_id_ = rows[0][2].value_or("");
    }
    if (!guard.empty())
      guard_session_ = atoll(guard[0][0].value_or("0").c_str());
    return true;
  }

  // A row of a holder.
  struct HolderRow {
    std::string token;
    bool writer = false;
    RunGuardHolder holder;
    std::string node_id;
    int64_t guard_session = 0;
    int64_t beat = 0;
  };

  static HolderRow ReadRow(const std::vector<GuardValue>& row, int64_t now) {
    auto text = [&row](size_t i) { return row[i].value_or(""); };
    HolderRow r;
    r.token = text(0);
    r.writer = text(1) == "1";
    r.holder.command = text(2);
    r.holder.process_id = strtol(text(3).c_str(), nullptr, 10);
    r.holder.host = text(4);
    r.holder.node = text(5);
    r.node_id = text(6);
    r.holder.session = text(7);
    r.guard_session = atoll(text(8).c_str());
    r.holder.since = atoll(text(9).c_str());
    r.beat = atoll(text(10).c_str());
    r.holder.renewed_ago = now - r.beat;
    return r;
  }

  // Whether the holder of row is known dead: it ran on this host, where its
  // process is gone, and on this node, where neither of its sessions is
  // left (the server may still be finishing what the run sent last). Such
  // a row is taken over at once; of any other only the lease tells.
  bool DiedHere(const HolderRow& row, const RunIdentity& me) {
    if (row.node_id.empty() || row.node_id != node_id_ ||
        row.holder.host != me.host || row.holder.process_id <= 0 ||
        kill(static_cast<pid_t>(row.holder.process_id), 0) == 0 ||
        errno != ESRCH) {
      return false;
    }
    std::vector<std::vector<GuardValue>> rows;
    std::string error;
    return GuardSelect(conn_,
                       "SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                       "WHERE ID IN (" +
                           std::to_string(atoll(row.holder.session.c_str())) +
                           "," + std::to_string(row.guard_session) + ")",
                       &rows, &error) &&
           !rows.empty() && rows[0][0] == std::string("0");
  }

  // One take transaction. kFailed leaves the cause in *error, and whether
  // it was temporary in temporary_.
  GuardOutcome TryTake(bool shared, const RunIdentity& me,
                       std::vector<RunGuardHolder>* holders,
                       std::string* error) {
    holders->clear();
    temporary_ = false;
    take_begun_ms_ = NowMs();
    if (!DBBegin(conn_)) {
      *error = DBGetLastError(conn_);
      temporary_ = DBFailureIsTemporary(conn_);
      return GuardOutcome::kFailed;
    }
    std::vector<std::vector<GuardValue>> gate, rows;
    // The gate row first: on one node a second taker waits here until the
    // first has committed, and then reads what it wrote.
    if (!GuardExecute(conn_,
                      "UPDATE schemon_run_guard SET beat=beat+1 WHERE "
                      "holder='gate'",
                      error) ||
        !GuardSelect(conn_,
                     "SELECT lease, UNIX_TIMESTAMP() FROM schemon_run_guard "
                     "WHERE holder='gate'",
                     &gate, error) ||
        !GuardSelect(conn_,
                     "SELECT holder, writer, command, process_id, host, node, "
                     "node_id, session, guard_session, since, beat FROM "
                     "schemon_run_guard WHERE holder<>'gate'",
                     &rows, error)) {
      return Undo();
    }
    if (gate.empty()) {
      *error = "the gate row of schemon_run_guard is missing";
      return Undo();
    }
    lease_ = atoi(gate[0][0].value_or("0").c_str());
    if (lease_ < 1) lease_ = kDefaultLeaseSeconds;
    int64_t now = atoll(gate[0][1].value_or("0").c_str());
    std::vector<std::string> gone;
    for (const auto& values : rows) {
      HolderRow row = ReadRow(values, now);
      if (now - row.beat > lease_ || DiedHere(row, me)) {
        gone.push_back("holder=" + Quoted(row.token) +
                       " AND beat=" + std::to_string(row.beat));
      } else if (row.writer || !shared) {
        holders->push_back(row.holder);
      }
    }
    if (!holders->empty()) {
      DBRollback(conn_);
      return GuardOutcome::kHeld;
    }
    for (const std::string& row : gone) {
      if (!GuardExecute(conn_, "DELETE FROM schemon_run_guard WHERE " + row,
                        error)) {
        return Undo();
      }
    }
    token_ = NewToken(me.process_id);
    std::string insert =
        "INSERT INTO schemon_run_guard VALUES ('" + token_ + "'," +
        (shared ? "0," : "1,") + Quoted(me.command) + "," +
        std::to_string(me.process_id) + "," + Quoted(me.host) + "," +
        Quoted(node_) + "," + Quoted(node_id_) + "," +
        std::to_string(session_) + "," + std::to_string(guard_session_) +
        ",UNIX_TIMESTAMP(),UNIX_TIMESTAMP()," + std::to_string(lease_) + ")";
    if (!GuardExecute(conn_, insert, error)) return Undo();
    if (!DBCommit(conn_)) {
      *error = DBGetLastError(conn_);
      temporary_ = DBFailureIsTemporary(conn_);
      return GuardOutcome::kFailed;
    }
    return GuardOutcome::kTaken;
  }

  // Rolls the take back after a failure, noting first whether the failure
  // was temporary.
  GuardOutcome Undo() {
    temporary_ = DBFailureIsTemporary(conn_);
    DBRollback(conn_);
    return GuardOutcome::kFailed;
  }

  // Hands the connection to the heartbeat; starts it and the watchdog.
  bool StartHeartbeat(std::string* error) {
    beat_ = std::make_shared<Heartbeat>();
    beat_->conn = conn_;
    beat_->token = token_;
    beat_->lease = lease_;
    beat_->renewed_ms = take_begun_ms_;
    conn_ = nullptr;
    try {
      beat_->running = 1;
      heartbeat_ = std::thread(RunHeartbeat, beat_);
      beat_->running = 2;
      watchdog_ = std::thread(RunWatchdog, beat_);
    } catch (const std::system_error& e) {
      *error = std::string("cannot start the guard's heartbeat: ") + e.what();
      if (heartbeat_.joinable()) {
        {
          std::lock_guard<std::mutex> lock(beat_->mutex);
          beat_->stop = true;
          beat_->wake.notify_all();
        }
        heartbeat_.join();
      } else {
        DeleteRow(&beat_->conn, token_);
        if (beat_->conn != nullptr) DBDisconnect(beat_->conn);
      }
      beat_.reset();
      return false;
    }
    return true;
  }

  std::string Quoted(const std::string& text) {
    return DBPrepareString(conn_, text.c_str()).str();
  }

  db_handle_t conn_ = nullptr;
  std::string node_;     // wsrep_node_name
  std::string node_id_;  // wsrep_gcomm_uuid
  int64_t session_ = 0;  // the run's own connection
  int64_t guard_session_ = 0;
  std::string token_;
  int lease_ = kDefaultLeaseSeconds;
  bool temporary_ = false;     // the last take failed for a temporary reason
  int64_t take_begun_ms_ = 0;  // when the take that succeeded began
  std::shared_ptr<Heartbeat> beat_;
  std::thread heartbeat_;
  std::thread watchdog_;
};

}  // namespace

std::unique_ptr<RunGuardStrategy> MakeClusterRowGuard() {
  return std::make_unique<ClusterRowGuard>();
}
