// The run guard on SQLite (through the sqlite backend or ODBC): a lock on a
// file of its own beside the database file, "<database>.schemon-lock".
// The locks are open-file-description locks (fcntl F_OFD_SETLK): like
// flock they belong to the descriptor and go when the process ends,
// however it ends; unlike flock they cover byte ranges, so that each holder
// also marks its own record of the file live:
//   byte 0       the guard: shared by readers, alone for a writer;
//   record slots of 512 bytes after it, one per holder, locked by the
//                holder for its run and holding its description, which a
//                refused run reads from every slot that is locked.
// The file stays: it holds no state that needs clearing, and removing it
// could let two runs lock two different files of one name.
// Why not the database file itself: SQLite locks that file with POSIX
// (fcntl) locks, and the process loses all of those the moment it closes
// any descriptor of the file, so the guard must never open and close the
// database file beside SQLite. SQLite never opens the guard's file, whose
// locks therefore never meet SQLite's.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/run_guard_strategy.h"

namespace {

const char kLockSuffix[] = ".schemon-lock";
const off_t kRecordBytes = 512;
const int kRecordSlots = 64;

off_t SlotOffset(int slot) { return kRecordBytes * (slot + 1); }

// Sets (F_OFD_SETLK) or asks for (F_OFD_GETLK) a lock of type on
// [start, start + length) of fd. For F_OFD_GETLK, *type becomes F_UNLCK
// when nothing is in the way.
bool Lock(int fd, int command, short* type, off_t start, off_t length) {
  struct flock lock;
  memset(&lock, 0, sizeof lock);
  lock.l_type = *type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  if (fcntl(fd, command, &lock) != 0) return false;
  *type = lock.l_type;
  return true;
}

class FileLockGuard : public RunGuardStrategy {
 public:
  ~FileLockGuard() override {
    if (fd_ < 0) return;
    // The record of a run that ended says nothing any more.
    if (slot_ >= 0) {
      std::string blank(static_cast<size_t>(kRecordBytes), '\0');
      if (pwrite(fd_, blank.data(), blank.size(), SlotOffset(slot_)) < 0) {
        slot_ = -1;
      }
    }
    close(fd_);
  }

  GuardOutcome Take(db_handle_t conn, bool shared, const RunIdentity& me,
                    std::vector<RunGuardHolder>* holders,
                    std::string* error) override {
    holders->clear();
    std::string database;
    if (!DatabaseFile(conn, &database, error)) return GuardOutcome::kFailed;
    // A database in memory has no other user.
    if (database.empty()) return GuardOutcome::kTaken;
    std::string path = database + kLockSuffix;
    if (fd_ < 0) {
      writable_ = true;
      fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      // A run that only reads, in a directory it may not write to, locks
      // the file that a writer made (and leaves no record).
      if (fd_ < 0 && shared && (errno == EACCES || errno == EROFS)) {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        writable_ = false;
      }
      if (fd_ < 0) {
        *error = "cannot open " + path + ": " + strerror(errno);
        return GuardOutcome::kFailed;
      }
    }
    short type = shared ? F_RDLCK : F_WRLCK;
    if (!Lock(fd_, F_OFD_SETLK, &type, 0, 1)) {
      if (errno != EAGAIN && errno != EACCES) {
        *error = "cannot lock " + path + ": " + strerror(errno);
        return GuardOutcome::kFailed;
      }
      ReadHolders(holders);
      return GuardOutcome::kHeld;
    }
    if (writable_) WriteRecord(me);
    return GuardOutcome::kTaken;
  }

 private:
  // Sets *path to the file of the connection's main database ("" for one in
  // memory).
  static bool DatabaseFile(db_handle_t conn, std::string* path,
                           std::string* error) {
    std::vector<std::vector<GuardValue>> rows;
    if (!GuardSelect(conn, "PRAGMA database_list", &rows, error)) return false;
    path->clear();
    for (const auto& row : rows) {
      if (row.size() >= 3 && row[1] == std::string("main") &&
          row[2].has_value()) {
        *path = *row[2];
      }
    }
    return true;
  }

  // Takes a free slot and writes "schemon\t<command>\t<process>\t<since>\t
  // <host>\n" into it. The description only helps a refused run: without a
  // free slot the guard holds all the same.
  void WriteRecord(const RunIdentity& me) {
    for (int slot = 0; slot < kRecordSlots; slot++) {
      short type = F_WRLCK;
      if (!Lock(fd_, F_OFD_SETLK, &type, SlotOffset(slot), kRecordBytes)) {
        continue;
      }
      std::string record = "schemon\t" + me.command + "\t" +
                           std::to_string(me.process_id) + "\t" +
                           std::to_string(me.since) + "\t" + me.host + "\n";
      record.resize(static_cast<size_t>(kRecordBytes), '\0');
      if (pwrite(fd_, record.data(), record.size(), SlotOffset(slot)) ==
          kRecordBytes) {
        slot_ = slot;
      }
      return;
    }
  }

  // Reads the records of the slots that a run holds.
  void ReadHolders(std::vector<RunGuardHolder>* holders) {
    for (int slot = 0; slot < kRecordSlots; slot++) {
      short type = F_WRLCK;
      if (!Lock(fd_, F_OFD_GETLK, &type, SlotOffset(slot), kRecordBytes) ||
          type == F_UNLCK) {
        continue;
      }
      RunGuardHolder holder;
      if (ReadRecord(slot, &holder)) holders->push_back(holder);
    }
  }

  bool ReadRecord(int slot, RunGuardHolder* holder) {
    char buffer[kRecordBytes];
    ssize_t got = pread(fd_, buffer, sizeof buffer, SlotOffset(slot));
    if (got <= 0) return false;
    std::string record(buffer, static_cast<size_t>(got));
    size_t end = record.find('\n');
    if (end == std::string::npos) return false;
    record.resize(end);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = record.find('\t', start)) != std::string::npos;
         start = tab + 1) {
      fields.push_back(record.substr(start, tab - start));
    }
    fields.push_back(record.substr(start));
    if (fields.size() != 5 || fields[0] != "schemon") return false;
    holder->command = fields[1];
    holder->process_id = strtol(fields[2].c_str(), nullptr, 10);
    holder->since = strtoll(fields[3].c_str(), nullptr, 10);
    holder->host = fields[4];
    return true;
  }

  int fd_ = -1;
  bool writable_ = false;
  int slot_ = -1;  // the record slot this run holds
};

}  // namespace

std::unique_ptr<RunGuardStrategy> MakeFileLockGuard() {
  return std::make_unique<FileLockGuard>();
}
