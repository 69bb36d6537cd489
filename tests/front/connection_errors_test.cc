// Bad connection settings end the run with exit code 3 (driver) or 4
// (connection) and the fixed message, on every backend, and no password ever
// reaches the output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/backend_test.h"

namespace {

// Written into the bad configurations of the server backends; every run is then checked to show it
// on neither stdout nor stderr.
constexpr char kWrongPassword[] = "Wr0ng-pa55-7f3Q";

// Returns the configuration text with key set to value (added when absent).
std::string WithKey(const std::string& config, const std::string& key,
                    const std::string& value) {
  std::string out;
  size_t start = 0;
  bool replaced = false;
  // Walks the text one line at a time; a last line with no newline ends at config.size(), and each
  // line is written back with '\n', so the result always ends in a newline.
  while (start < config.size()) {
    size_t end = config.find('\n', start);
    if (end == std::string::npos) end = config.size();
    std::string line = config.substr(start, end - start);
    start = end + 1;
    // A line matches only when the key is followed by a space or '=': "DBName = x" and "DBName=x"
    // match, "DBNameX = x" does not. Every matching line is replaced, so a key given twice gets
    // the new value twice.
    if (line.compare(0, key.size() + 1, key + " ") == 0 ||
        line.compare(0, key.size() + 1, key + "=") == 0) {
      // For example WithKey("DBName = a\n", "DBName", "b") gives the line DBName = "b" followed by
      // a newline.
      line = key + " = \"" + value + "\"";
      replaced = true;
    }
    out += line + "\n";
  }
  if (!replaced) out += key + " = \"" + value + "\"\n";
  return out;
}

// Returns the value of key in the configuration text, without quotes, or
// the driver library's initial value when the text lacks the key.
std::string KeyValue(const std::string& config, const std::string& key,
                     const std::string& initial = "") {
  // Only the spaced form that WithKey writes is found, and the first occurrence wins; a longer key
  // ending in the same letters, such as XDBName, would also match.
  size_t at = config.find(key + " = ");
  if (at == std::string::npos) return initial;
  size_t begin = at + key.size() + 3;
  std::string value = config.substr(begin, config.find('\n', begin) - begin);
  // Strips a leading quote and takes the last character as the closing one, so "srv" in quotes
  // gives srv; an unquoted value is returned unchanged.
  if (value.size() >= 2 && value.front() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The backends that log in with a password; SQLite is left out of the password and
// missing-database cases.
bool IsServer(const std::string& backend) {
  return backend == "pgsql" || backend == "mysql" || backend == "odbc_pgsql";
}

// applies picks the backends a setting is tried on, apply rewrites the configuration text, and
// exit_code is 3 for a driver that cannot be loaded and 4 for a failed connection.
struct BadSetting {
  const char* label;
  bool (*applies)(const std::string& backend);
  // Changes the settings; returns the new configuration text.
  std::string (*apply)(const std::string& backend, const std::string& config);
  int exit_code;
};

const char* PasswordLogin() {
  // The login for the password cases comes from SCHEMON_TEST_PASSWORD_USER, or schemon_pw when it
  // is unset.
  const char* login = getenv("SCHEMON_TEST_PASSWORD_USER");
  return login != nullptr ? login : "schemon_pw";
}

const BadSetting kBadSettings[] = {
    {"unknown driver name", [](const std::string&) { return true; },
     [](const std::string&, const std::string& config) {
       return WithKey(config, "DBDriver", "no_such_driver");
     },
     3},
    {"wrong password", IsServer,
     [](const std::string&, const std::string& config) {
       // The login is switched to the password login so the failure comes from the password alone;
       // RightPasswordConnectsSilently runs the same login with the right password.
       return WithKey(WithKey(config, "DBLogin", PasswordLogin()), "DBPassword",
                      kWrongPassword);
     },
     4},
    {"unknown host",
     [](const std::string& backend) {
       return backend == "pgsql" || backend == "mysql";
     },
     [](const std::string&, const std::string& config) {
       // The wrong password is added here too so the leak checks also cover a failed host lookup.
       return WithKey(WithKey(config, "DBServer", "no-such-host.invalid"),
                      "DBPassword", kWrongPassword);
     },
     4},
    {"unknown data source",
     [](const std::string& backend) { return backend.rfind("odbc_", 0) == 0; },
     [](const std::string&, const std::string& config) {
       return WithKey(WithKey(WithKey(config, "DBServer", "no_such_dsn"),
                              "DBDrvParams", ""),
                      "DBPassword", kWrongPassword);
     },
     4},
    {"missing database", IsServer,
     [](const std::string&, const std::string& config) {
       // Also where a connection string in DBDrvParams names the database.
       std::string name = KeyValue(config, "DBName");
       std::string changed = config;
       // Each occurrence of the database name anywhere in the text is replaced, the DBName line
       // included, before the password is set.
       for (size_t at = changed.find(name); at != std::string::npos;
            at = changed.find(name, at)) {
         changed.replace(at, name.size(), "schemon_no_such_db");
       }
       return WithKey(changed, "DBPassword", kWrongPassword);
     },
     4},
    {"missing database file",
     [](const std::string& backend) { return backend == "sqlite"; },
     [](const std::string&, const std::string& config) {
       // A path under a directory that does not exist, so the SQLite file cannot be opened.
       return WithKey(config, "DBName", "/nonexistent/schemon/missing.db");
     },
     4},
};

class ConnectionErrorsTest : public BackendTest {};

TEST_P(ConnectionErrorsTest, BadSettingsEndWithTheirExitCodeAndMessage) {
  const std::string backend = GetParam().name;
  // When set, the real password of the login; it is then checked absent from the output of every
  // failing run as well.
  const char* secret = getenv("SCHEMON_TEST_PASSWORD");
  for (const auto& bad : kBadSettings) {
    if (!bad.applies(backend)) continue;
    SCOPED_TRACE(bad.label);
    // Each setting starts from the backend's own configuration text, not from the result of the
    // previous setting.
    std::string config = bad.apply(backend, db_->ConfigText());
    WriteFile("server.conf", config);
    RunResult run = Run({"unlock"});
    EXPECT_EQ(run.exit_code, bad.exit_code) << run.out << run.err;
    // Missing keys fall back to orvane_db, localhost and orvane. For example an SQLite config
    // without DBServer or DBLogin, with the missing-file path, expects "Unable to connect to
    // database /nonexistent/schemon/missing.db@localhost as orvane".
    std::string expected =
        bad.exit_code == 3
            ? "Unable to load and initialize database driver \"" +
                  KeyValue(config, "DBDriver") + "\"\n"
            : "Unable to connect to database " +
                  KeyValue(config, "DBName", "orvane_db") + "@" +
                  KeyValue(config, "DBServer", "localhost") + " as " +
                  KeyValue(config, "DBLogin", "orvane") + "\n";
    // Nothing but the banner and that one line may reach stdout.
    EXPECT_EQ(run.out, std::string(Banner()) + expected);
    EXPECT_EQ(run.out.find(kWrongPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kWrongPassword), std::string::npos) << run.err;
    if (secret != nullptr) {
      EXPECT_EQ(run.out.find(secret), std::string::npos);
      EXPECT_EQ(run.err.find(secret), std::string::npos);
    }
  }
}

// The right password for the same login connects, so the failure above is
// the password's and not the login's.
TEST_P(ConnectionErrorsTest, RightPasswordConnectsSilently) {
  const char* secret = getenv("SCHEMON_TEST_PASSWORD");
  // Skipped on SQLite and when no real password is given to the run.
  if (!IsServer(GetParam().name) || secret == nullptr) {
    GTEST_SKIP() << "needs a server with a password login";
  }
  WriteFile("server.conf",
            WithKey(WithKey(db_->ConfigText(), "DBLogin", PasswordLogin()),
                    "DBPassword", secret));
  // A statement that needs no table: the fresh database holds none.
  RunResult run = Run({"batch", WriteFile("select.sql", "SELECT 1")});
  // Exit 0 with only the banner shows the password login connected and the SELECT ran.
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, Banner());
  EXPECT_EQ(run.out.find(secret), std::string::npos);
  EXPECT_EQ(run.err.find(secret), std::string::npos);
}

INSTANTIATE_BACKEND_SUITE(ConnectionErrorsTest);

}  // namespace
