#include "db/driver/galera_node.h"

#include <mysqld_error.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace driver {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Returns the engine that options name with ENGINE= or TYPE= (blanks
// around "=" allowed), in upper case; empty when they name none. The server
// takes the last one where there are several.
std::string NamedEngine(const std::string& options) {
  std::string upper = Upper(options);
  std::string engine;
  size_t engine_at = 0;
  for (const char* key : {"ENGINE", "TYPE"}) {
    size_t at = 0;
    while ((at = upper.find(key, at)) != std::string::npos) {
      size_t start = at;
      at += strlen(key);
      // A whole word only: not the end of DEFAULT_TYPE or a column name.
      if (start > 0 &&
          (std::isalnum(static_cast<unsigned char>(upper[start - 1])) ||
           upper[start - 1] == '_')) {
        continue;
      }
      size_t p = at;
      while (p < upper.size() && upper[p] == ' ') p++;
      if (p >= upper.size() || upper[p] != '=') continue;
      p++;
      while (p < upper.size() && upper[p] == ' ') p++;
      size_t end = p;
      while (end < upper.size() &&
             (std::isalnum(static_cast<unsigned char>(upper[end])) ||
              upper[end] == '_')) {
        end++;
      }
      if (end > p && (engine.empty() || start > engine_at)) {
        engine = upper.substr(p, end - p);
        engine_at = start;
      }
    }
  }
  return engine;
}

}  // namespace

bool GaleraNode::Read(MYSQL* mysql, GaleraNode* node, std::string* error) {
  *node = GaleraNode();
  // SHOW VARIABLES names no variable that the server lacks, so the same
  // query serves MySQL and MariaDB built without Galera.
  static const char kQuery[] =
      "SHOW VARIABLES WHERE Variable_name IN ('wsrep_on','wsrep_provider',"
      "'wsrep_max_ws_size','wsrep_max_ws_rows','wsrep_mode',"
      "'wsrep_replicate_myisam','default_storage_engine')";
  if (mysql_real_query(mysql, kQuery, sizeof kQuery - 1) != 0) {
    *error = mysql_error(mysql);
    return false;
  }
  struct Freer {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
  };
  std::unique_ptr<MYSQL_RES, Freer> result(mysql_store_result(mysql));
  if (result == nullptr) {
    *error = mysql_error(mysql);
    return false;
  }
  bool wsrep_on = false, provider = false;
  while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
    if (row[0] == nullptr || row[1] == nullptr) continue;
    std::string name = row[0], value = row[1];
    if (name == "wsrep_on") {
      wsrep_on = Upper(value) == "ON";
    } else if (name == "wsrep_provider") {
      provider = !value.empty() && Upper(value) != "NONE";
    } else if (name == "wsrep_max_ws_size") {
      node->max_ws_size = strtoll(value.c_str(), nullptr, 10);
    } else if (name == "wsrep_max_ws_rows") {
      node->max_ws_rows = strtoll(value.c_str(), nullptr, 10);
    } else if (name == "wsrep_mode") {
      node->mode = Upper(value);
    } else if (name == "wsrep_replicate_myisam") {
      node->replicate_myisam = Upper(value) == "ON";
    } else if (name == "default_storage_engine") {
      node->default_engine = Upper(value);
    }
  }
  node->on = wsrep_on && provider;
  return true;
}

int64_t GaleraNode::FragmentBytes() const {
  const int64_t kMostBytes = 16 * 1024 * 1024;
  int64_t limit = max_ws_size > 0 ? max_ws_size : 2LL * 1024 * 1024 * 1024;
  return std::max<int64_t>(1, std::min(kMostBytes, limit / 4));
}

std::string GaleraNode::SessionStatement() const {
  if (!on) return "";
  return "SET SESSION wsrep_trx_fragment_unit='bytes', "
         "wsrep_trx_fragment_size=" +
         std::to_string(FragmentBytes());
}

std::string GaleraNode::UnreplicatedTableReason(
    const std::string& options) const {
  if (!on) return "";
  std::string engine = NamedEngine(options);
  if (engine.empty()) engine = default_engine;
  if (engine.empty() || engine == "INNODB" || engine == "XTRADB") return "";
  const char* intro =
      "this server is a node of a Galera cluster (wsrep_on is ON), which ";
  if (engine == "MYISAM") {
    if (replicate_myisam || Contains(mode, "REPLICATE_MYISAM")) return "";
    return std::string(intro) +
           "does not replicate MyISAM tables (wsrep_mode lacks "
           "REPLICATE_MYISAM): a new table would exist on this node only";
  }
  if (engine == "ARIA") {
    if (Contains(mode, "REPLICATE_ARIA")) return "";
    return std::string(intro) +
           "does not replicate Aria tables (wsrep_mode lacks "
           "REPLICATE_ARIA): a new table would exist on this node only";
  }
  return std::string(intro) + "replicates only InnoDB tables: a new " + engine +
         " table would exist on this node only";
}

std::string GaleraNode::RowLimitReason(unsigned int code,
                                       const std::string& text) const {
  if (!on || code != ER_ERROR_DURING_COMMIT ||
      !Contains(text, "wsrep_max_ws_rows exceeded")) {
    return "";
  }
  std::string rows = std::to_string(max_ws_rows);
  return "this node of a Galera cluster lets one transaction change at most " +
         rows + " rows (wsrep_max_ws_rows=" + rows + ")";
}

bool GaleraNode::IsTemporaryFailure(unsigned int code,
                                    const std::string& text) {
  switch (code) {
    case ER_LOCK_DEADLOCK:  // also a certification conflict, a brute-force
                            // abort by a replicated transaction
      return true;
    case ER_LOCK_WAIT_TIMEOUT:  // also a DDL statement of a node that left
                                // the primary view: it waits for the
                                // cluster's total order in vain
      return true;
    case ER_UNKNOWN_COM_ERROR:  // the node is not (yet) in the primary view
      return Contains(text, "WSREP has not yet prepared node");
    case ER_ERROR_DURING_COMMIT:
      // "Error while appending streaming replication fragment (provider
      // status: ...)" and the like; "wsrep_max_ws_rows exceeded" is not.
      return Contains(text, "Not connected to Primary Component") ||
             Contains(text, "Certification failed") ||
             Contains(text, "BF aborted");
    default:
      return false;
  }
}

}  // namespace driver
