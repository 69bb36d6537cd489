// MySQL/MariaDB test databases: one new database per test on the server
// named by SCHEMON_TEST_MYSQL ("socket=PATH user=NAME", or "host=H port=N
// user=NAME"; written by tests/servers/with_servers.sh), dropped again when
// the test ends. The galera backend is the same on node 1 of the cluster
// named by SCHEMON_TEST_GALERA (and SCHEMON_TEST_GALERA_DIR, the cluster's
// directory, whose nodeN/sock reach the other nodes).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "db/driver/syntax.h"
#include "support/test_db.h"

namespace {

struct MysqlTestServer {
  // host and user keep these defaults when the settings name none.
  std::string host = "localhost";
  std::string options;  // DBDrvParams: socket or port
  std::string user = "root";
};

std::unique_ptr<driver::Connection> ConnectMysql(const MysqlTestServer& server,
                                                 const std::string& database,
                                                 std::string* error) {
  // Each call opens a new connection.
  driver::ConnectParams params;
  params.server = server.host;
  params.name = database;
  params.login = server.user;
  params.options = server.options;
  return driver::FindBackend("mysql")->Connect(params, error);
}

class MysqlTestDatabase : public ServerTestDatabase {
 public:
  explicit MysqlTestDatabase(const MysqlTestServer& server)
      : server_(server), name_(UniqueDatabaseName()) {
    // The drop runs after this object's members are gone: capture copies.
    auto admin = [server](const std::string& statement, std::string* error) {
      auto conn = ConnectMysql(server, "", error);
      return conn != nullptr && conn->Execute(statement, error);
    };
    // Open runs create during construction, so a database that cannot be made fails the test at
    // once.
    Open(
        [admin, name = name_](std::string* error) {
          return admin("CREATE DATABASE " + name + " CHARACTER SET utf8mb4",
                       error);
        },
        [this](std::string* error) {
          return ConnectMysql(server_, name_, error);
        },
        [admin, name = name_](std::string* error) {
          return admin("DROP DATABASE IF EXISTS " + name, error);
        });
  }

  const std::string& name() const { return name_; }

  std::string ConfigText() const override {
    // For example, host localhost, user root, options "socket=/s" and name schemon_t4242_0 give
    // "DBDriver = mysql\nDBServer = localhost\nDBName = schemon_t4242_0\nDBLogin =
    // root\nDBDrvParams = \"socket=/s\"\n".
    return "DBDriver = mysql\nDBServer = " + server_.host +
           "\nDBName = " + name_ + "\nDBLogin = " + server_.user +
           "\nDBDrvParams = \"" + server_.options + "\"\n";
  }

 private:
  MysqlTestServer server_;
  std::string name_;
};

// Every line that describes the database's tables on one node, sorted:
// names and engines, columns, indexes, and each table's CHECKSUM TABLE.
bool DescribeNode(driver::Connection* conn, std::vector<std::string>* lines,
                  std::string* error) {
  // result is reused by every select below.
  driver::BufferedResult result;
  // The node first applies what the cluster committed before this read.
  if (!conn->Execute("SET SESSION wsrep_sync_wait=1", error) ||
      !conn->Select("SELECT 1", &result, error)) {
    return false;
  }
  // Each query orders its rows, so equal schemas list alike even before the final sort.
  static const char* const kQueries[] = {
      "SELECT table_name,engine FROM information_schema.tables WHERE "
      "table_schema=DATABASE() ORDER BY table_name",
      "SELECT table_name,column_name,column_type,is_nullable,column_default "
      "FROM information_schema.columns WHERE table_schema=DATABASE() ORDER "
      "BY table_name,ordinal_position",
      "SELECT table_name,index_name,seq_in_index,column_name,non_unique FROM "
      "information_schema.statistics WHERE table_schema=DATABASE() ORDER BY "
      "table_name,index_name,seq_in_index",
  };
  std::vector<std::string> tables;
  for (const char* query : kQueries) {
    if (!conn->Select(query, &result, error)) return false;
    for (const auto& row : result.Rows()) {
      std::string line;
      // Each value is followed by one blank, with NULL shown as "<null>".
      for (const auto& value : row) line += value.value_or("<null>") + " ";
      lines->push_back(line);
      // Compares pointers: only the rows of the first query name the tables to checksum.
      if (query == kQueries[0]) tables.push_back(row[0].value_or(""));
    }
  }
  for (const std::string& table : tables) {
    // Backquotes let any table name through. CHECKSUM TABLE returns the table and its checksum,
    // hence row[1].
    if (!conn->Select("CHECKSUM TABLE `" + table + "`", &result, error)) {
      return false;
    }
    for (const auto& row : result.Rows()) {
      lines->push_back("checksum " + table + " " + row[1].value_or("<null>"));
    }
  }
  // In one order whatever collation each node sorts names by.
  std::sort(lines->begin(), lines->end());
  return true;
}

class GaleraTestDatabase : public MysqlTestDatabase {
 public:
  GaleraTestDatabase(const MysqlTestServer& server, std::string cluster_dir)
      : MysqlTestDatabase(server), cluster_dir_(std::move(cluster_dir)) {}

  std::string NodesDifference(int absent) {
    // first is filled by node 1, which the loop visits before nodes 2 and 3.
    std::vector<std::string> first;
    for (int node = 1; node <= 3; node++) {
      if (node == absent) continue;
      MysqlTestServer server;
      // Each node is reached by its socket under the cluster directory, with the default host and
      // user, on the same database name.
      server.options =
          "socket=" + cluster_dir_ + "/node" + std::to_string(node) + "/sock";
      std::string error;
      std::unique_ptr<driver::Connection> conn =
          ConnectMysql(server, name(), &error);
      std::vector<std::string> lines;
      if (conn == nullptr || !DescribeNode(conn.get(), &lines, &error)) {
        // A node that cannot be reached or read is reported as the difference.
        return "node " + std::to_string(node) + ": " + error;
      }
      if (node == 1) {
        first = lines;
        continue;
      }
      // Sorted lines are compared by position, with the shorter list padded by "<nothing>". If
      // node 2 holds only the first 4 of node 1's 5 lines, the fifth is reported against
      // "<nothing>".
      for (size_t i = 0; i < std::max(first.size(), lines.size()); i++) {
        std::string a = i < first.size() ? first[i] : "<nothing>";
        std::string b = i < lines.size() ? lines[i] : "<nothing>";
        if (a != b) {
          return "node 1 holds \"" + a + "\", node " + std::to_string(node) +
                 " \"" + b + "\"";
        }
      }
    }
    return "";
  }

 private:
  std::string cluster_dir_;
};

MysqlTestServer ServerFromSettings(
    const std::map<std::string, std::string>& settings) {
  // The map iterates in key order, so "socket=/s port=3307" gives options "port=3307 socket=/s".
  // Keys other than host, user, socket and port are ignored.
  MysqlTestServer server;
  for (const auto& pair : settings) {
    if (pair.first == "host") server.host = pair.second;
    if (pair.first == "user") server.user = pair.second;
    if (pair.first == "socket" || pair.first == "port") {
      server.options +=
          (server.options.empty() ? "" : " ") + pair.first + "=" + pair.second;
    }
  }
  return server;
}

}  // namespace

std::unique_ptr<TestDatabase> MakeMysqlTestDatabase(
    const std::string& settings) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string error;
  // A parse failure fails the test, but a database is still made from what pairs holds, with
  // defaults for the rest.
  if (!driver::ParseOptions(settings, &pairs, &error)) {
    ADD_FAILURE() << settings << ": " << error;
  }
  MysqlTestServer server = ServerFromSettings(
      std::map<std::string, std::string>(pairs.begin(), pairs.end()));
  return std::unique_ptr<TestDatabase>(new MysqlTestDatabase(server));
}

void AddMysqlBackend(std::vector<BackendUnderTest>* list) {
  auto settings = ServerSettingsFromEnv("SCHEMON_TEST_MYSQL");
  // Without the variable there is no mysql entry, and AllBackends shows its placeholder.
  if (!settings) return;
  MysqlTestServer server = ServerFromSettings(*settings);
  list->push_back({"mysql", SYNTAX_MYSQL,
                   [server](const std::string&) {
                     // The directory argument is unused. Each call creates a new database from the
                     // copied server settings.
                     return std::unique_ptr<TestDatabase>(
                         new MysqlTestDatabase(server));
                   },
                   ""});
}

void AddGaleraBackend(std::vector<BackendUnderTest>* list) {
  auto settings = ServerSettingsFromEnv("SCHEMON_TEST_GALERA");
  const char* dir = getenv("SCHEMON_TEST_GALERA_DIR");
  // Both the settings and the cluster directory are needed. Without either, GaleraBackendOnly's
  // placeholder stands.
  if (!settings || dir == nullptr || *dir == 0) return;
  MysqlTestServer server = ServerFromSettings(*settings);
  std::string cluster_dir = dir;
  list->push_back({"galera", SYNTAX_MYSQL,
                   [server, cluster_dir](const std::string&) {
                     return std::unique_ptr<TestDatabase>(
                         new GaleraTestDatabase(server, cluster_dir));
                   },
                   ""});
}

std::string GaleraNodesDifference(TestDatabase* db, int absent) {
  // A database of another backend gives "" rather than a failure.
  auto* galera = dynamic_cast<GaleraTestDatabase*>(db);
  return galera != nullptr ? galera->NodesDifference(absent) : "";
}
