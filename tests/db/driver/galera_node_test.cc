// What the mysql backend makes of a Galera node's variables: which table
// options would keep a table on the node alone, how large the fragments of
// its streamed transactions are, and which failures are temporary.

#include "db/driver/galera_node.h"

#include <gtest/gtest.h>
#include <mysqld_error.h>

namespace {

driver::GaleraNode Node(const char* mode, const char* engine = "INNODB") {
  driver::GaleraNode node;
  node.on = true;
  node.max_ws_size = 2 << 20;
  node.mode = mode;
  node.default_engine = engine;
  return node;
}

TEST(GaleraNodeTest, TablesThatWouldStayOnOneNode) {
  const struct {
    const char* options;
    const char* mode;
    const char* default_engine;
    const char* reason_holds;  // nullptr: accepted
  } kCases[] = {
      {" TYPE=InnoDB", "", "INNODB", nullptr},
      {" TYPE=MyISAM", "", "INNODB", "does not replicate MyISAM tables"},
      {" TYPE=MyISAM", "STRICT_REPLICATION,REPLICATE_MYISAM", "INNODB",
       nullptr},
      {"CREATE TABLE idata_%d (item_id integer) engine = aria", "", "INNODB",
       "does not replicate Aria tables"},
      {"CREATE TABLE t (a int) ENGINE=Aria", "REPLICATE_ARIA", "INNODB",
       nullptr},
      {"CREATE TABLE t (a int) ENGINE=MEMORY", "", "INNODB",
       "replicates only InnoDB tables: a new MEMORY table"},
      // No engine named: the server's default decides.
      {"CREATE TABLE t (a int)", "", "MYISAM",
       "does not replicate MyISAM tables"},
      {"", "", "INNODB", nullptr},
      // The last engine named is the one the server takes.
      {"CREATE TABLE t (a int) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 "
       "ENGINE=MyISAM",
       "", "INNODB", "does not replicate MyISAM tables"},
      {"CREATE TABLE t (a int) ENGINE=MyISAM ENGINE=InnoDB", "", "INNODB",
       nullptr},
      // Not an engine option: a column named like one.
      {"CREATE TABLE t (data_type int, my_engine int)", "", "INNODB", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options);
    std::string reason =
        Node(c.mode, c.default_engine).UnreplicatedTableReason(c.options);
    if (c.reason_holds == nullptr) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason_holds), std::string::npos) << reason;
    }
  }
  driver::GaleraNode off;
  off.default_engine = "MYISAM";
  EXPECT_EQ(off.UnreplicatedTableReason(" TYPE=MyISAM"), "");
}

TEST(GaleraNodeTest, FragmentsStayWellInsideTheWriteSetLimit) {
  driver::GaleraNode node = Node("");
  EXPECT_EQ(node.FragmentBytes(), 512 << 10);
  EXPECT_EQ(node.SessionStatement(),
            "SET SESSION wsrep_trx_fragment_unit='bytes', "
            "wsrep_trx_fragment_size=524288");
  node.max_ws_size = 2147483647;  // the default: fragments of 16 MiB
  EXPECT_EQ(node.FragmentBytes(), 16 << 20);
  node.on = false;
  EXPECT_EQ(node.SessionStatement(), "");
}

TEST(GaleraNodeTest, TemporaryFailures) {
  const struct {
    unsigned int code;
    const char* text;
    bool temporary;
  } kCases[] = {
      {ER_LOCK_DEADLOCK, "Deadlock found when trying to get lock", true},
      {ER_UNKNOWN_COM_ERROR,
       "WSREP has not yet prepared node for application use", true},
      {ER_UNKNOWN_COM_ERROR, "Unknown command", false},
      {ER_LOCK_WAIT_TIMEOUT,
       "Lock wait timeout exceeded; try restarting transaction", true},
      {ER_ERROR_DURING_COMMIT,
       "Error while appending streaming replication fragment (provider "
       "status: Not connected to Primary Component)",
       true},
      {ER_ERROR_DURING_COMMIT, "wsrep_max_ws_rows exceeded", false},
      {ER_UNKNOWN_ERROR, "Maximum writeset size exceeded", false},
      {ER_DUP_ENTRY, "Duplicate entry '1' for key 'PRIMARY'", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(driver::GaleraNode::IsTemporaryFailure(c.code, c.text),
              c.temporary)
        << c.code << " " << c.text;
  }
}

}  // namespace
