// The exit status of every command that ran, on every backend and on a
// Galera cluster: done 0, repaired 6, errors left 7, refused before any
// change 8, failed part-way 9. Each case runs the real binary and checks
// the status and the line that says the outcome; the messages are those of
// the other suites, only the status is new. The start-up codes 1 to 5 are
// checked by front_test, connection_errors_test and unknown_dialect_test.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "db/outcome.h"
#include "support/backend_test.h"
#include "transfer/core_tables.h"
#include "transfer/transfer_data.h"

namespace {

// One run of the binary: setup changes the database first, input is fed to the run, and status and
// out_end are what the run must give.
struct Outcome {
  const char* name;
  std::function<void()> setup;  // changes the database before the run
  std::vector<std::string> args;
  std::string input;
  int status;
  // The end of the output; with whole set, all of it after the banner.
  std::string out_end;
  bool whole = false;
};

// Runs each case in order on the database of the configuration file config
// and checks its status and output.
void ExpectOutcomes(const std::string& config,
                    const std::vector<Outcome>& cases) {
  // The cases share one database and run in the order given, so each one starts from what the
  // earlier cases left; moving a case changes what the later ones see.
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup) c.setup();
    RunResult r = RunWith(config, c.args, c.input);
    // A run that does not finish is reported as timed out rather than as a wrong status or output.
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.status) << r.out;
    // The banner is cut off by its length only; its text is not compared here.
    std::string out = r.out.substr(std::string(Banner()).size());
    if (c.whole) {
      EXPECT_EQ(out, c.out_end);
    } else {
      // Stops the case when the output is shorter than the expected end, where the start position
      // below would fall before the beginning and substr would throw.
      ASSERT_GE(out.size(), c.out_end.size()) << out;
      EXPECT_EQ(out.substr(out.size() - c.out_end.size()), c.out_end) << out;
    }
  }
}

class CheckExitStatusTest : public CheckTest {};

TEST_P(CheckExitStatusTest, EachOutcomeOfTheCheck) {
  const std::string completed = "Database check completed\n";
  const std::string aborted = "Database check aborted\n";
  // The stale object added by "report only" stays for the next two cases: without -f it is only
  // reported, with input y then n it is repaired but the commit is declined, and with -f the
  // repair is committed.
  const std::vector<Outcome> cases = {
      {"clean",
       nullptr,
       {"check"},
       "",
       EXIT_DONE,
       "Database doesn't contain any errors\n" + completed},
      {"report only",
       [&] { AddObject(8, "Stale", 0, 0); },
       {"check"},
       "",
       EXIT_ERRORS_LEFT,
       "Database still contain errors\n" + completed},
      {"commit declined",
       nullptr,
       {"check"},
       "yn",
       EXIT_ERRORS_LEFT,
       "All changes made to database was cancelled\n" + completed},
      {"repaired and committed",
       nullptr,
       {"-f", "check"},
       "",
       EXIT_REPAIRED,
       "All errors in database was fixed\nCommit changes (Y/N) Y\n"
       "Committing changes...\n"
       "Changes was successfully committed to database\n" +
           completed},
      {"older version",
       [&] {
         // A database at version 97 is refused by check even with -f, with the advice to upgrade.
         db_->Exec(
             "UPDATE metadata SET var_value='97' WHERE "
             "var_name='SchemaVersion'");
       },
       {"-f", "check"},
       "",
       EXIT_REFUSED,
       "Use \"upgrade\" command to upgrade your database first.\n" + aborted},
      {"lock kept",
       [&] {
         // Version 98 is put back so the refusal in this case comes from the lock; answering n
         // keeps the lock and aborts the check.
         db_->Exec(
             "UPDATE metadata SET var_value='98' WHERE "
             "var_name='SchemaVersion'");
         SetConfig("DBLockStatus", "srv1");
       },
       {"check"},
       "n",
       EXIT_REFUSED,
       "Do you wish to force database unlock? (Y/N) N\n" + aborted},
      // A failed lookup outweighs the repair the run committed.
      {"failed lookup, repair committed",
       [&] {
         // The lock is removed so the check can run, cluster_members is dropped so a lookup fails,
         // and a new stale object gives the run a repair to commit; the failure still sets
         // EXIT_FAILED.
         db_->Exec("DELETE FROM config WHERE var_name='DBLockStatus'");
         db_->Exec("DROP TABLE cluster_members");
         AddObject(9, "Stale again", 0, 0);
       },
       {"-f", "check"},
       "",
       EXIT_FAILED,
       "Changes was successfully committed to database\n" + completed},
  };
  ExpectOutcomes(config_path_, cases);
  EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "0");
}

INSTANTIATE_BACKEND_SUITE_WITH_GALERA(CheckExitStatusTest);

class ExitStatusTest : public BackendTest {
 protected:
  // Makes config and metadata anew, as a database of version has them.
  void AtVersion(int version, const std::string& lock = "UNLOCKED") {
    // Dropping first lets the tables be made again with the given version and lock text, whatever
    // the earlier cases stored.
    db_->TryExec("DROP TABLE config");
    db_->TryExec("DROP TABLE metadata");
    CreateServerTables(version, lock);
  }
};

TEST_P(ExitStatusTest, InitAndBatch) {
  const std::string absent = dir_ + "/absent.sql";
  const std::string bad = "INSERT INTO no_such_table VALUES (1)";
  // Order matters: the failed init still leaves t1 made by its first statement, and both batches
  // insert into that t1.
  const std::vector<Outcome> cases = {
      {"init",
       nullptr,
       {"init", WriteFile("init.sql",
                          "CREATE TABLE users (id integer, guid "
                          "varchar(36));\nCREATE TABLE user_groups (id "
                          "integer, guid varchar(36));\n")},
       "",
       EXIT_DONE,
       "Initializing database...\nDatabase initialized successfully\n",
       true},
      {"init, missing script",
       nullptr,
       {"init", absent},
       "",
       EXIT_REFUSED,
       "Initializing database...\nERROR: Cannot load SQL command file " +
           absent + "\nDatabase initialization failed\n",
       true},
      {"init, failed statement",
       nullptr,
       {"init", WriteFile("bad_init.sql",
                          "CREATE TABLE t1 (n integer);" + bad + ";\n")},
       "",
       EXIT_FAILED,
       "):\n" + bad + "\nDatabase initialization failed\n"},
      {"batch",
       nullptr,
       {"batch", WriteFile("ok.sql", "INSERT INTO t1 VALUES (1);\n")},
       "",
       EXIT_DONE,
       "",
       true},
      {"batch, failed statement",
       nullptr,
       {"batch", WriteFile("bad.sql", "INSERT INTO t1 VALUES (2);" + bad +
                                          ";INSERT INTO t1 VALUES (3);\n")},
       "",
       EXIT_FAILED,
       "):\n" + bad + "\n"},
      {"batch, missing file",
       nullptr,
       {"batch", absent},
       "",
       EXIT_REFUSED,
       "ERROR: Cannot load SQL command file " + absent + "\n",
       true},
      {"batch, no statement",
       nullptr,
       {"batch", WriteFile("empty.sql", " ;\n;\n")},
       "",
       EXIT_REFUSED,
       "",
       true},
  };
  ExpectOutcomes(config_path_, cases);
  // Row 1 comes from the good batch and row 2 from the statement before the failed one; row 3 is
  // missing because the batch stops at the failure.
  EXPECT_EQ(db_->Rows("SELECT n FROM t1 ORDER BY n"),
            (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

TEST_P(ExitStatusTest, ReindexAndUnlock) {
  // Minimal tables for the reindex cases; address_lists is the table named in the last line before
  // the closing message.
  db_->Exec(
      "CREATE TABLE raw_dci_values (item_id integer);\n"
      "CREATE TABLE event_log (event_timestamp integer);\n"
      "CREATE TABLE thresholds (item_id integer, sequence_number integer);\n"
      "CREATE TABLE alarm_notes (alarm_id integer);\n"
      "CREATE TABLE syslog (msg_timestamp integer);\n"
      "CREATE TABLE snmp_trap_log (trap_timestamp integer);\n"
      "CREATE TABLE address_lists (list_type integer)");
  // Empty brackets because AtVersion stores no DBLockInfo row.
  const std::string locked_by = "Database is locked by server srv1 []\n";
  const std::string question =
      locked_by + "Do you wish to force database unlock? (Y/N) ";
  // The lock stored by "reindex, locked" is the one the next two unlock cases are asked about;
  // after it is removed, "not locked" follows.
  const std::vector<Outcome> cases = {
      {"reindex",
       [&] { AtVersion(98); },
       {"reindex"},
       "",
       EXIT_DONE,
       "Reindexing table address_lists by (list_type)...\n"
       "Database reindexing complete.\n"},
      {"reindex, locked",
       [&] { AtVersion(98, "srv1"); },
       {"reindex"},
       "",
       EXIT_REFUSED,
       locked_by,
       true},
      {"unlock declined",
       nullptr,
       {"unlock"},
       "n",
       EXIT_REFUSED,
       question + "N\n",
       true},
      {"unlock",
       nullptr,
       {"unlock"},
       "y",
       EXIT_DONE,
       question + "Y\nDatabase lock removed\n",
       true},
      {"unlock, not locked",
       nullptr,
       {"unlock"},
       "",
       EXIT_DONE,
       "Database is not locked\n",
       true},
      // The closing line is printed all the same.
      {"reindex, failed index",
       [&] { db_->Exec("DROP TABLE syslog"); },
       {"reindex"},
       "",
       EXIT_FAILED,
       "Reindexing table address_lists by (list_type)...\n"
       "Database reindexing complete.\n"},
  };
  // The last case drops syslog: reindex still prints its closing line, while the status says an
  // index failed.
  ExpectOutcomes(config_path_, cases);
}

TEST_P(ExitStatusTest, Upgrade) {
  // What step 97 to 98 converts and empties.
  db_->Exec(
      "CREATE TABLE event_log (event_id integer not null, event_message "
      "varchar(255), user_tag varchar(63), PRIMARY KEY(event_id));\n"
      "CREATE TABLE audit_log (record_id integer not null, PRIMARY "
      "KEY(record_id));\n"
      "CREATE TABLE syslog (msg_id integer not null, msg_text varchar(255), "
      "PRIMARY KEY(msg_id));\n"
      "CREATE TABLE snmp_trap_log (trap_id integer not null, trap_varlist "
      "varchar(255), PRIMARY KEY(trap_id))");
  const std::string failed = "Database upgrade failed\n";
  // Each later case starts from the state the previous one left: "failed step" drops syslog and
  // rolls back the 97 to 98 step, so -X in the last case meets the same failing statement again.
  const std::vector<Outcome> cases = {
      {"one step",
       [&] { AtVersion(97); },
       {"upgrade"},
       "",
       EXIT_DONE,
       "Upgrading database...\nUpgrading from version 97 to 98\n"
       "Database upgrade succeeded\n",
       true},
      {"up to date",
       nullptr,
       {"upgrade"},
       "",
       EXIT_DONE,
       "Upgrading database...\nYour database format is up to date\n",
       true},
      {"newer",
       [&] { AtVersion(99); },
       {"upgrade"},
       "",
       EXIT_REFUSED,
       "You need to upgrade your server before using this database.\n"},
      {"locked",
       [&] { AtVersion(97, "srv1"); },
       {"upgrade"},
       "",
       EXIT_REFUSED,
       "Upgrading database...\nDatabase is locked by server srv1 []\n"
       "Stop that server; if it is no longer running, remove its lock with "
       "the \"unlock\" command.\n",
       true},
      {"no step for the version",
       [&] { AtVersion(13); },
       {"upgrade"},
       "",
       EXIT_REFUSED,
       "Upgrading database...\n"
       "Unable to find upgrade procedure for version 13\n" +
           failed,
       true},
      {"failed step",
       [&] {
         db_->Exec("DROP TABLE syslog");
         AtVersion(97);
       },
       {"upgrade"},
       "",
       EXIT_FAILED,
       "Rolling back last stage due to upgrade errors...\n" + failed},
      // -X goes past the failed statement and says it succeeded; the
      // status still says that a statement failed.
      {"failed statement passed over",
       nullptr,
       {"-X", "upgrade"},
       "",
       EXIT_FAILED,
       "Database upgrade succeeded\n"},
  };
  ExpectOutcomes(config_path_, cases);
}

// A database made by the shipped script, exported and imported.
TEST_P(ExitStatusTest, ExportAndImport) {
  // Every case needs the tables of the shipped script, so the test stops when making them failed.
  InitShipped(config_path_, syntax());
  if (HasFatalFailure()) return;
  const std::string file = dir_ + "/export.db";
  const std::string old_file = dir_ + "/old.db";
  const std::string bad_file = dir_ + "/bad.db";
  const std::string failed = "Database import failed.\n";
  // Copies the export file to path and runs sql on the copy.
  auto copy = [&](const std::string& path, const std::string& sql) {
    std::ifstream src(file, std::ios::binary);
    std::ofstream(path, std::ios::binary) << src.rdbuf();
    ExecOnFile(path, sql);
  };
  // Finds the last entry before the null that ends g_apszCoreTables; the first entry is read
  // before the loop, so the list must hold at least one table.
  const char* last_table = g_apszCoreTables[0];
  for (int i = 0; g_apszCoreTables[i] != nullptr; i++) {
    last_table = g_apszCoreTables[i];
  }
  // The first export writes the file every later import reads; the lock stored by "export, locked"
  // is also what "import, locked" meets, until the following case deletes it.
  const std::vector<Outcome> cases = {
      {"export",
       nullptr,
       {"export", file},
       "",
       EXIT_DONE,
       "Database export complete.\n"},
      {"export, file cannot be opened",
       nullptr,
       {"export", dir_ + "/no/such/dir/x.db"},
       "",
       EXIT_REFUSED,
       "ERROR: unable to open output file\ncannot create a file in directory "
       "\"" + dir_ + "/no/such/dir\": No such file or directory\n",
       true},
      {"export, locked",
       [&] { SetConfig("DBLockStatus", "srv1"); },
       {"export", dir_ + "/x.db"},
       "",
       EXIT_REFUSED,
       "Database is locked by server srv1 []\n",
       true},
      {"import, locked",
       nullptr,
       {"-f", "import", file},
       "",
       EXIT_REFUSED,
       "Database is locked by server srv1 []\n" + failed,
       true},
      {"import, question answered no",
       [&] { db_->Exec("DELETE FROM config WHERE var_name='DBLockStatus'"); },
       {"import", file},
       "n",
       EXIT_REFUSED,
       "Are you sure (y/N)?N\n" + failed},
      {"import, file cannot be opened",
       nullptr,
       {"-f", "import", dir_ + "/absent.db"},
       "",
       EXIT_REFUSED,
       "ERROR: unable to open output file\n\"" + dir_ +
           "/absent.db\" does not exist\n" + failed,
       true},
      {"import, file of another version",
       [&] {
         copy(old_file,
              "UPDATE metadata SET var_value='97' WHERE "
              "var_name='SchemaVersion'");
       },
       {"-f", "import", old_file},
       "",
       EXIT_REFUSED,
       "ERROR: Import file was created for database format version 97, but "
       "this tool was compiled for database format version 98\n" +
           failed,
       true},
      {"import",
       nullptr,
       {"-f", "import", file},
       "",
       EXIT_DONE,
       "Database import complete.\n"},
      // The file's config loses its key and holds a row twice, which the
      // database's key refuses after the clearing.
      {"import, failed part-way",
       [&] {
         copy(bad_file,
              "CREATE TABLE c2 AS SELECT * FROM config;\n"
              "DROP TABLE config;\n"
              "ALTER TABLE c2 RENAME TO config;\n"
              "INSERT INTO config SELECT * FROM config LIMIT 1");
       },
       {"-f", "import", bad_file},
       "",
       EXIT_FAILED,
       "on import file failed (query aborted)\n" + failed},
      {"export, failed part-way",
       [&] { db_->Exec(std::string("DROP TABLE ") + last_table); },
       {"export", dir_ + "/partial.db"},
       "",
       EXIT_FAILED,
       std::string("SELECT * FROM ") + last_table +
           "\nDatabase export failed.\n"},
  };
  ExpectOutcomes(config_path_, cases);
}

INSTANTIATE_BACKEND_SUITE_WITH_GALERA(ExitStatusTest);

}  // namespace
