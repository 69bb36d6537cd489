// The lock mark: "unlock" and the guard that refuses locked databases or
// databases of another version, on every backend.

#include <gtest/gtest.h>

#include "db/outcome.h"
#include "support/backend_test.h"

namespace {

// Adds nothing to BackendTest, so each test below gets the same per-backend database, config and
// run helpers.
class UnlockTest : public BackendTest {};

// One row of the AnswersAndOutcomes table: the lock rows stored before the run, the options put
// before "unlock", the text fed as input, the output expected after the question, the DBLockStatus
// value expected afterwards and the exit status.
struct UnlockCase {
  const char* name;
  const char* status;  // stored DBLockStatus; null for no row
  const char* info;    // stored DBLockInfo; null for no row
  std::vector<std::string> options;
  const char* input;
  const char* out;
  const char* status_after;
  int exit_status;
};

TEST_P(UnlockTest, AnswersAndOutcomes) {
  const char kQuestion[] =
      "Database is locked by server srv1 [10.0.0.1 host]\n"
      "Do you wish to force database unlock? (Y/N) ";
  // The cases pin the answer rules: y or Y removes the lock and echoes Y, n echoes N, other keys
  // such as newline, space, letters, digits and carriage return are skipped, input that ends
  // before an answer counts as N, and -f answers Y without reading. The lock gone or absent gives
  // EXIT_DONE; a lock kept gives EXIT_REFUSED.
  const UnlockCase cases[] = {
      {"no row",
       nullptr,
       nullptr,
       {},
       "",
       "Database is not locked\n",
       "<none>",
       EXIT_DONE},
      {"unlocked",
       "UNLOCKED",
       "x",
       {},
       "",
       "Database is not locked\n",
       "UNLOCKED",
       EXIT_DONE},
      {"yes",
       "srv1",
       "10.0.0.1 host",
       {},
       "y",
       "Y\nDatabase lock removed\n",
       "UNLOCKED",
       EXIT_DONE},
      {"upper yes",
       "srv1",
       "10.0.0.1 host",
       {},
       "Y",
       "Y\nDatabase lock removed\n",
       "UNLOCKED",
       EXIT_DONE},
      {"no", "srv1", "10.0.0.1 host", {}, "n", "N\n", "srv1", EXIT_REFUSED},
      {"other keys ignored",
       "srv1",
       "10.0.0.1 host",
       {},
       "\n xq1\rN",
       "N\n",
       "srv1",
       EXIT_REFUSED},
      {"end of input",
       "srv1",
       "10.0.0.1 host",
       {},
       "",
       "N\n",
       "srv1",
       EXIT_REFUSED},
      {"end after other keys",
       "srv1",
       "10.0.0.1 host",
       {},
       "abc\n",
       "N\n",
       "srv1",
       EXIT_REFUSED},
      {"forced",
       "srv1",
       "10.0.0.1 host",
       {"-f"},
       "",
       "Y\nDatabase lock removed\n",
       "UNLOCKED",
       EXIT_DONE},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from new config and metadata tables, so rows written by the previous case
    // cannot reach the next one.
    db_->TryExec("DROP TABLE config");
    db_->TryExec("DROP TABLE metadata");
    // The no-row case relies on an empty lock text here leaving no DBLockStatus row; the case's
    // own rows are added only afterwards.
    CreateServerTables(98, "");
    if (c.status != nullptr) SetConfig("DBLockStatus", c.status);
    if (c.info != nullptr) SetConfig("DBLockInfo", c.info);
    std::vector<std::string> args = c.options;
    args.push_back("unlock");
    RunResult r = Run(args, c.input);
    EXPECT_EQ(r.exit_code, c.exit_status);
    // The question is expected only when a row holds something other than exactly "UNLOCKED";
    // LowerCaseUnlockedIsALock shows the match is case-sensitive.
    bool locked = c.status != nullptr && std::string(c.status) != "UNLOCKED";
    EXPECT_EQ(r.out, Banner() + std::string(locked ? kQuestion : "") + c.out);
    EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                          "var_name='DBLockStatus'"),
              c.status_after);
    // DBLockInfo must keep its stored value in every case, even when the lock is removed.
    if (c.info != nullptr) {
      EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                            "var_name='DBLockInfo'"),
                c.info);
    }
  }
}

TEST_P(UnlockTest, LockTextsAreShownDecodedAndMissingInfoIsEmpty) {
  // The lock text is stored escaped and no DBLockInfo row is written; the prompt must show the
  // text decoded, as srv A's, and the info as empty brackets.
  CreateServerTables(50, "srv#20A#27s");
  RunResult r = Run({"unlock"}, "n");
  EXPECT_EQ(r.out, Banner() + std::string("Database is locked by server "
                                          "srv A's []\nDo you wish to force "
                                          "database unlock? (Y/N) N\n"));
}

// Only the exact text UNLOCKED means not locked; "unlocked" is shown as a server name. Under -t
// the UPDATE that clears the lock is echoed with >>> between the answer and the closing line.
TEST_P(UnlockTest, LowerCaseUnlockedIsALock) {
  CreateServerTables(98, "unlocked");
  SetConfig("DBLockInfo", "i");
  RunResult r = Run({"-t", "unlock"}, "y");
  EXPECT_EQ(
      r.out,
      Banner() + std::string("Database is locked by server unlocked [i]\n"
                             "Do you wish to force database unlock? (Y/N) Y\n"
                             ">>> UPDATE config SET var_value='UNLOCKED' where "
                             "var_name='DBLockStatus'\n"
                             "Database lock removed\n"));
}

// With no tables at all, unlock refuses before any question and names the empty database rather
// than a lock.
TEST_P(UnlockTest, EmptyDatabaseIsNamedAsSuch) {
  RunResult r = Run({"unlock"});
  EXPECT_EQ(r.exit_code, EXIT_REFUSED);
  EXPECT_EQ(r.out, Banner() + std::string("Your database is empty: it has no "
                                          "tables and no schema version.\nUse "
                                          "\"init\" command to initialize it "
                                          "first.\n"));
}

INSTANTIATE_BACKEND_SUITE(UnlockTest);

}  // namespace
