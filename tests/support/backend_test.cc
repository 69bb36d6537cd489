// The end-to-end fixture and the file helpers of the tests.

#include "support/backend_test.h"

#include <ftw.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "db/driver/syntax.h"
#include "front/config_template.h"
#include "front/globals.h"

// Binary mode keeps the bytes exactly as they are in the file.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeTempDir() {
  const char* base = getenv("TMPDIR");
  // When TMPDIR is unset, /tmp is used.
  std::string pattern =
      std::string(base != nullptr ? base : "/tmp") + "/schemon_test_XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so the returned pattern is the path of the created
  // directory.
  if (mkdtemp(&pattern[0]) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
  }
  return pattern;
}

void RemoveTree(const std::string& dir) {
  // FTW_DEPTH visits a directory's contents before the directory itself, so remove() empties each
  // directory before deleting it; FTW_PHYS removes symbolic links without following them; 16 caps
  // the descriptors nftw keeps open.
  nftw(
      dir.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        return remove(path);
      },
      16, FTW_DEPTH | FTW_PHYS);
}

void BackendTest::SetUp() {
  // A backend without a create function is skipped, with its reason.
  if (!GetParam().create) GTEST_SKIP() << GetParam().disabled_reason;
  dir_ = MakeTempDir();
  db_ = GetParam().create(dir_);
  ASSERT_NE(db_->conn(), nullptr);
  // Run passes this file with -c, so every run targets this test's database.
  config_path_ = WriteFile("server.conf", db_->ConfigText());
}

void BackendTest::ConnectInProcess() {
  // The loader leaves keys the file lacks as they are: start from empty
  // settings so that no earlier test's backend options leak in.
  g_szDbDriver[0] = g_szDbDrvParams[0] = g_szDbServer[0] = 0;
  g_szDbName[0] = g_szDbLogin[0] = g_szDbPassword[0] = 0;
  // The steps run in this order: load the configuration, initialise the driver, connect, then read
  // the syntax from the connection.
  ASSERT_EQ(QzLoadConfig(config_path_.c_str(), "", g_configTemplate, 1), 0);
  ASSERT_TRUE(DBInit(0, 0, 0, nullptr));
  g_hDbConnection = DBConnect();
  ASSERT_NE(g_hDbConnection, nullptr);
  g_nDbSyntax = DBGetSyntax(g_hDbConnection);
}

void BackendTest::TearDown() {
  // Only a connection opened by ConnectInProcess is closed here, together with the driver unload.
  if (g_hDbConnection != nullptr) {
    DBDisconnect(g_hDbConnection);
    g_hDbConnection = nullptr;
    DBUnloadDriver();
  }
  // The option globals go back to their defaults so that the next test does not inherit them.
  g_bShowQueries = 0;
  g_bRepairWithoutAsking = 0;
  g_bContinueOnError = 0;
  g_pszTableOptions = "";
  g_nDbSyntax = 0;
  // Whatever a test of the Galera group did, the three nodes end equal.
  if (db_ != nullptr && GetParam().name == "galera" && !HasFatalFailure()) {
    EXPECT_EQ(GaleraNodesDifference(db_.get()), "");
  }
  // The database object is released before its directory is removed.
  db_.reset();
  RemoveTree(dir_);
}

void BackendTest::WaitForServerSessionsToEnd() {
  std::string others;
  if (syntax() == SYNTAX_POSTGRESQL) {
    others =
        "SELECT COUNT(*) FROM pg_stat_activity WHERE "
        "datname=current_database() AND pid<>pg_backend_pid()";
  } else if (syntax() == SYNTAX_MYSQL) {
    others =
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
        "DB=DATABASE() AND ID<>CONNECTION_ID()";
  } else {
    // Other syntaxes have no server sessions to wait for.
    return;
  }
  // At most 1000 polls of 10 ms each, about ten seconds, ending as soon as the count is "0".
  for (int i = 0; i < 1000 && db_->Scalar(others) != "0"; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

RunResult BackendTest::Run(const std::vector<std::string>& args,
                           const std::string& input) {
  std::vector<std::string> full = {"-c", config_path_};
  full.insert(full.end(), args.begin(), args.end());
  RunResult result = RunSchemon(full, input);
  // A hang is a non-fatal failure, and the result is still returned.
  EXPECT_FALSE(result.timed_out) << "schemon hung";
  return result;
}

std::string BackendTest::WriteFile(const std::string& name,
                                   const std::string& content) {
  std::string path = dir_ + "/" + name;
  // The temporary stream closes at the end of the statement, so the file is complete when its path
  // is returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

void BackendTest::CreateServerTables(int version,
                                     const std::string& lock_status) {
  db_->Exec(
      "CREATE TABLE config (var_name varchar(63) not null, var_value "
      "varchar(2000), is_visible integer default 1, need_server_restart "
      "integer default 0, PRIMARY KEY(var_name))");
  // From version 87 on, the version lives in metadata; for example, 98 gives the row
  // ('SchemaVersion','98'), while 80 gives the config row DBFormatVersion=80.
  if (version >= 87) {
    db_->Exec(
        "CREATE TABLE metadata (var_name varchar(63) not null, var_value "
        "varchar(255) not null, PRIMARY KEY(var_name))");
    db_->Exec(
        "INSERT INTO metadata (var_name,var_value) VALUES "
        "('SchemaVersion','" +
        std::to_string(version) + "')");
  } else {
    SetConfig("DBFormatVersion", std::to_string(version));
  }
  // An empty lock_status writes no row.
  if (!lock_status.empty()) SetConfig("DBLockStatus", lock_status);
}

void BackendTest::SetConfig(const std::string& name, const std::string& value) {
  // Deleting first lets the insert replace an existing row without breaking the primary key; name
  // and value go into the SQL exactly as given.
  db_->TryExec("DELETE FROM config WHERE var_name='" + name + "'");
  db_->Exec("INSERT INTO config (var_name,var_value) VALUES ('" + name + "','" +
            value + "')");
}
