/*
 * Each SideConnection owns one driver connection, and each StatementsGoTo points the global
 * connection elsewhere for its scope and restores it afterwards.
 */
#include "db/side_connection.h"

#include "front/globals.h"

SideConnection::SideConnection(bool open) {
  if (open) handle_ = DBConnect();
}

SideConnection::~SideConnection() {
  if (handle_ != nullptr) DBDisconnect(handle_);
}

void SideConnection::Reopen() {
  if (handle_ != nullptr) DBDisconnect(handle_);
  handle_ = DBConnect();
}

// Nested StatementsGoTo objects restore in reverse order, each one to the connection it saw when
// it was built.
StatementsGoTo::StatementsGoTo(db_handle_t conn) : saved_(g_hDbConnection) {
  if (conn != nullptr) g_hDbConnection = conn;
}

StatementsGoTo::~StatementsGoTo() { g_hDbConnection = saved_; }
