// A second connection to the database of the run, opened with the same
// parameters, for statements that must not join the command's transaction.
// On MySQL and MariaDB a transaction that has changed anything keeps the
// metadata lock of every table it opened until it ends, and each table a
// statement opens is looked up among those locks one by one, so a check
// that reads 50,000 per-node tables after its first repair would take time
// in proportion to the square of the network. Reads and trials of those
// tables on a connection of their own, each in a transaction that ends at
// once, keep no lock beyond the statement. A PostgreSQL session, for its
// part, looks each table it changes for the first time up in a cache that
// grows with every table it has changed: work on that many tables is
// spread over sessions that each change a batch of them.
#ifndef SCHEMON_DB_SIDE_CONNECTION_H_
#define SCHEMON_DB_SIDE_CONNECTION_H_

#include "db/driver/driver.h"

// Owns one extra connection; closes it when destroyed.
class SideConnection {
 public:
  // Opens the connection when open is set; handle() stays null when it
  // is not set or when the database refuses the connection (the reason
  // is printed).
  explicit SideConnection(bool open);
  ~SideConnection();
  SideConnection(const SideConnection&) = delete;
  SideConnection& operator=(const SideConnection&) = delete;

  // The connection, or null.
  db_handle_t handle() const { return handle_; }

  // Closes the connection, if one is open, and opens a new one, so that
  // what the server keeps per session goes with the old one. handle() is
  // null when the new one cannot be opened.
  void Reopen();

 private:
  db_handle_t handle_ = nullptr;
};

// For its lifetime, sends every statement of db/exec.h to conn instead of
// the command's connection; a null conn changes nothing.
class StatementsGoTo {
 public:
  explicit StatementsGoTo(db_handle_t conn);
  ~StatementsGoTo();
  StatementsGoTo(const StatementsGoTo&) = delete;
  StatementsGoTo& operator=(const StatementsGoTo&) = delete;

 private:
  db_handle_t saved_;
};

#endif  // SCHEMON_DB_SIDE_CONNECTION_H_
