// "init" end to end: the script through the batch runner, then new unique
// identifiers for the built-in user and group, on every backend.

#include <gtest/gtest.h>

#include <regex>

#include "db/outcome.h"
#include "support/backend_test.h"

namespace {

// Two small tables with empty guids: users holds ids 0 and 1, and user_groups holds -2147483648,
// the lowest 32-bit integer. The tests expect init to fill the guid of user 0 and of that group
// only.
const char kScript[] =
    "CREATE TABLE users (id integer not null, name varchar(63), guid "
    "varchar(36));\n"
    "CREATE TABLE user_groups (id integer not null, name varchar(63), guid "
    "varchar(36));\n"
    "INSERT INTO users (id,name,guid) VALUES (0,'admin','');\n"
    "INSERT INTO users (id,name,guid) VALUES (1,'guest','');\n"
    "INSERT INTO user_groups (id,name,guid) VALUES "
    "(-2147483648,'Everyone','');\n";

class InitTest : public BackendTest {
 protected:
  // The id goes into the statement as text, so a caller passes it in the form the column compares
  // against, such as "-2147483648".
  std::string Guid(const char* table, const char* id) {
    return db_->Scalar(std::string("SELECT guid FROM ") + table +
                       " WHERE id=" + id);
  }
};

// A successful init prints only its two lines. It leaves lower-case 8-4-4-4-12 identifiers on user
// 0 and on the group, different from each other, and leaves user 1 empty.
TEST_P(InitTest, RunsTheScriptAndSetsNewIdentifiers) {
  RunResult r = Run({"init", WriteFile("init.sql", kScript)});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Banner() + std::string("Initializing database...\n"
                                          "Database initialized "
                                          "successfully\n"));
  const std::regex uuid(
      "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  std::string user = Guid("users", "0");
  std::string group = Guid("user_groups", "-2147483648");
  EXPECT_TRUE(std::regex_match(user, uuid)) << user;
  EXPECT_TRUE(std::regex_match(group, uuid)) << group;
  EXPECT_NE(user, group);
  EXPECT_EQ(Guid("users", "1"), "");

  // A second initialisation gives other identifiers.
  db_->Exec("DROP TABLE users;\nDROP TABLE user_groups");
  // Run again on fresh tables, init must give identifiers other than the first ones, so they are
  // made on each run and not taken from the script.
  Run({"init", WriteFile("init.sql", kScript)});
  EXPECT_NE(Guid("users", "0"), user);
  EXPECT_NE(Guid("user_groups", "-2147483648"), group);
}

TEST_P(InitTest, TraceShowsBothUpdatesWithTheirIdentifiers) {
  // The identifiers are read back after the run, because the trace must show exactly the values
  // that were stored.
  RunResult r = Run({"-t", "init", WriteFile("init.sql", kScript)});
  std::string user = Guid("users", "0");
  std::string group = Guid("user_groups", "-2147483648");
  // The trace ends with the update of users, then the update of user_groups, then the success
  // line, so the users update is sent first.
  std::string expected_tail =
      ">>> UPDATE users SET guid='" + user +
      "' WHERE id=0\n>>> UPDATE user_groups SET guid='" + group +
      "' WHERE id=-2147483648\nDatabase initialized successfully\n";
  ASSERT_GE(r.out.size(), expected_tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - expected_tail.size()), expected_tail);
}

// A missing file gets an error line that names it, while a script of blanks only gets just the
// failure line; both end with EXIT_REFUSED.
TEST_P(InitTest, FailuresAreReported) {
  std::string absent = dir_ + "/absent.sql";
  const struct {
    const char* name;
    std::string script_path;
    std::string out;
  } cases[] = {
      {"missing file", absent,
       "Initializing database...\nERROR: Cannot load SQL command file " +
           absent + "\nDatabase initialization failed\n"},
      {"empty script", WriteFile("empty.sql", "\n  \n"),
       "Initializing database...\nDatabase initialization failed\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Run({"init", c.script_path});
    EXPECT_EQ(r.exit_code, EXIT_REFUSED) << c.name;
    EXPECT_EQ(r.out, Banner() + c.out) << c.name;
  }
}

// The script itself runs, but the following update of users fails. The failure report comes right
// after the "Initializing" line, names the UPDATE for id 0, and ends with the failure line and
// EXIT_FAILED.
TEST_P(InitTest, MissingUsersTableFailsTheInitialisation) {
  RunResult r =
      Run({"init", WriteFile("s.sql", "CREATE TABLE other (id integer)")});
  EXPECT_EQ(r.exit_code, EXIT_FAILED);
  EXPECT_EQ(r.out.find("Initializing database...\nSQL query failed ("),
            std::string(Banner()).size())
      << r.out;
  const std::string tail = "UPDATE users SET guid='";
  EXPECT_NE(r.out.find(tail), std::string::npos);
  EXPECT_NE(r.out.find("' WHERE id=0\nDatabase initialization failed\n"),
            std::string::npos)
      << r.out;
}

// With both tables present but no rows, the updates match nothing, and the initialisation still
// counts as a success.
TEST_P(InitTest, ScriptWithoutBuiltInRowsStillSucceeds) {
  RunResult r = Run(
      {"init", WriteFile("s.sql",
                         "CREATE TABLE users (id integer, guid varchar(36));"
                         "CREATE TABLE user_groups (id integer, guid "
                         "varchar(36))")});
  EXPECT_EQ(r.out, Banner() + std::string("Initializing database...\n"
                                          "Database initialized "
                                          "successfully\n"));
}

INSTANTIATE_BACKEND_SUITE(InitTest);

}  // namespace
