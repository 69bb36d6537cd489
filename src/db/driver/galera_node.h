// What the mysql backend knows of a MariaDB server that is a node of a
// Galera cluster: read once when the connection opens, from the server's
// variables. A node copies each transaction to the other nodes as one
// write-set, within its limits on bytes and rows; it copies changes of
// InnoDB tables, and of MyISAM and Aria tables only where its mode says so.
// The session of a node is set to stream large transactions in fragments
// that stay within the byte limit, and the failures that the cluster means
// as temporary are told apart from the others.
#ifndef SCHEMON_DB_DRIVER_GALERA_NODE_H_
#define SCHEMON_DB_DRIVER_GALERA_NODE_H_

#include <mysql.h>

#include <cstdint>
#include <string>

namespace driver {

struct GaleraNode {
  bool on = false;                // wsrep_on, with a provider loaded
  int64_t max_ws_size = 0;        // wsrep_max_ws_size, bytes
  int64_t max_ws_rows = 0;        // wsrep_max_ws_rows, 0 for no limit
  std::string mode;               // wsrep_mode, upper case
  bool replicate_myisam = false;  // the older wsrep_replicate_myisam
  std::string default_engine;     // default_storage_engine

  // Reads the variables of the server behind mysql into *node. Returns
  // false and fills *error when the query fails; a server without Galera
  // support reads as a node that is off.
  static bool Read(MYSQL* mysql, GaleraNode* node, std::string* error);

  // The bytes after which a transaction sends what it has changed so far
  // to the cluster as one fragment: a quarter of the write-set limit (a
  // fragment may exceed it by the row that crossed it), at most 16 MiB.
  int64_t FragmentBytes() const;

  // Returns the statement that sets the session of a node to stream its
  // transactions in fragments of FragmentBytes; empty when the server is no
  // node.
  std::string SessionStatement() const;

  // Returns why a table made with options (table options or a whole CREATE
  // TABLE statement: the engine of its ENGINE= or TYPE=, else the server's
  // default engine) would stay on this node only; empty when it would be
  // replicated or the server is no node.
  std::string UnreplicatedTableReason(const std::string& options) const;

  // Returns why the error (code and text) ended the statement when it is
  // the node's refusal of a transaction that changes more rows than
  // max_ws_rows allows, naming the setting; empty for any other error. The
  // node has rolled back the whole transaction, and what the session sends
  // next runs outside it.
  std::string RowLimitReason(unsigned int code, const std::string& text) const;

  // Returns true when the error (code and text) is one the cluster reports
  // while it reconfigures or after a certification conflict: the statement
  // (for a lock wait timeout) or the whole transaction (for the others) was
  // undone, and the same work may succeed when it is run again.
  static bool IsTemporaryFailure(unsigned int code, const std::string& text);
};

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_GALERA_NODE_H_
