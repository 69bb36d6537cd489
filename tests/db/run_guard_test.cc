// Two runs of the tool on one database at once, on every backend; on the
// Galera cluster the second run works on node 2, the first on node 1. The
// first run is held inside its guard at a moment at which it waits anyway:
// at a question whose answers come through a pipe the test keeps open
// (import, upgrade), or reading a file that is a FIFO the test fills later
// (the schema script of export, the statements of batch). Each run started
// meanwhile is refused at once with the message and status 8, changing
// nothing, or proceeds where both only read; once the first run goes on,
// the database ends as that run alone makes it. Two imports started
// together: exactly one proceeds. A holder killed with SIGKILL at random
// moments, or whose connections are cut, never leaves a guard that the
// next run cannot take by itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/dialect.h"
#include "db/driver/syntax.h"
#include "db/outcome.h"
#include "support/backend_test.h"
#include "support/child_process.h"
#include "transfer/transfer_data.h"
#include "upgrade/baseline14.h"
#include "upgrade/upgrade_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kBatch[] =
    "UPDATE config SET var_value='RunGuardTest' WHERE var_name='SMSDriver'";
// A refused run takes no longer than this; a run that waited on a lock
// (SQLite's busy timeout is 5 s) would.
const long kAtOnceMs = 4000;
// The lease the tests give the Galera guard, in seconds (see
// src/db/run_guard_galera.cc).
const int kTestLease = 8;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                            since)
          .count());
}

// Every row of every table, as text, rows sorted, by table name.
using Fingerprint = std::map<std::string, std::vector<std::string>>;

// Returns the first table whose rows differ, with its row counts; "" when
// the two are the same.
std::string FingerprintDifference(const Fingerprint& expected,
                                  const Fingerprint& actual) {
  for (const auto& table : expected) {
    auto other = actual.find(table.first);
    if (other == actual.end()) return table.first + " is missing";
    if (other->second != table.second) {
      return table.first + " differs (" + std::to_string(table.second.size()) +
             " rows expected, " + std::to_string(other->second.size()) + ")";
    }
  }
  for (const auto& table : actual) {
    if (expected.count(table.first) == 0) return table.first + " is new";
  }
  return "";
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// How a held run is kept inside its guard.
enum class Hold {
  kQuestion,      // it waits for an answer on a pipe
  kSchemaScript,  // export: it reads the schema script from a FIFO
  kBatchFile,     // batch: it reads its statements from a FIFO
};

// A run of the tool held inside its guard until Release.
class HeldRun {
 public:
  ~HeldRun() {
    if (fd_ >= 0) close(fd_);
  }

  // Starts schemon with args (which name fifo() for a batch file), held as
  // hold says, and waits until it is held: for a question, until waiting
  // is printed. Adds a test failure and returns false when it is not held.
  bool Start(const std::string& dir, const std::vector<std::string>& args,
             Hold hold, const std::string& waiting = "") {
    hold_ = hold;
    std::vector<std::string> env;
    if (hold == Hold::kSchemaScript) {
      std::string install = dir + "/install";
      for (const char* sub : {"", "/lib", "/lib/sql"}) {
        mkdir((install + sub).c_str(), 0700);
      }
      fifo_ = install + "/lib/sql/dbschema_sqlite.sql";
      env.push_back("ORVANE_INSTALL_PATH=" + install);
    } else {
      fifo_ = dir + (hold == Hold::kQuestion ? "/answers" : "/batch.sql");
    }
    unlink(fifo_.c_str());
    if (mkfifo(fifo_.c_str(), 0600) != 0) {
      ADD_FAILURE() << "mkfifo " << fifo_ << ": " << strerror(errno);
      return false;
    }
    std::vector<std::string> full = args;
    for (std::string& arg : full) {
      if (arg == "{fifo}") arg = fifo_;
    }
    if (!process_.Start(SchemonPath(), full,
                        hold == Hold::kQuestion ? fifo_ : "/dev/null", env)) {
      ADD_FAILURE() << "cannot start schemon";
      return false;
    }
    if (hold == Hold::kQuestion) {
      // The run opens its input before it starts the program.
      fd_ = open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
      bool asked = fd_ >= 0 && process_.WaitForOutput(waiting, 120000);
      EXPECT_TRUE(asked) << process_.out();
      return asked;
    }
    // The FIFO opens for writing once the run has opened it for reading,
    // which it does only inside its guard. (No run started later may keep
    // it open: the run reads it to its end.)
    Clock::time_point start = Clock::now();
    while ((fd_ = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           errno == ENXIO && ElapsedMs(start) < 120000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fd_ < 0) {
      ADD_FAILURE() << "the run never read " << fifo_ << ": " << process_.out();
      return false;
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
  }

  // Lets the run go on: writes text (answers, or the file's content) and
  // closes the pipe; waits until the run ends.
  void Release(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd_);
    fd_ = -1;
    EXPECT_TRUE(process_.Wait(300000)) << process_.out();
  }

  ChildProcess& process() { return process_; }

 private:
  Hold hold_ = Hold::kQuestion;
  std::string fifo_;
  int fd_ = -1;
  ChildProcess process_;
};

// Where a run's standard input comes from.
enum class Input {
  kNull,        // /dev/null
  kEmptyFile,   // an empty regular file
  kAnswerFile,  // a regular file holding answers
};

// A run started while another holds the guard.
struct Contender {
  std::vector<std::string> args;  // "{start}", "{out}" replaced
  Input input;
  const char* done;  // its last line when it proceeds; null: refused
};

class RunGuardTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    contender_config_ = config_path_;
    if (GetParam().name == "galera") {
      std::string text = db_->ConfigText();
      size_t at = text.find("/node1/sock");
      ASSERT_NE(at, std::string::npos) << text;
      text.replace(at, 11, "/node2/sock");
      contender_config_ = WriteFile("node2.conf", text);
    }
    WriteFile("empty", "");
    WriteFile("answers.txt", std::string(50, 'y'));
    WriteFile("batch_alone.sql", kBatch);
  }

  bool IsFileLock() const { return GetParam().syntax == SYNTAX_SQLITE; }

  // Every table's rows (the tool's list of tables leaves the Galera guard's
  // own out), the values of kUpgradeVolatileColumns left out.
  Fingerprint Take(TestDatabase* db = nullptr) {
    if (db == nullptr) db = db_.get();
    Fingerprint print;
    std::string error;
    driver::BufferedResult tables;
    if (!db->conn()->Select(DialectFor(syntax()).table_list_query, &tables,
                            &error)) {
      ADD_FAILURE() << error;
      return print;
    }
    for (const auto& row : tables.Rows()) {
      std::string table = row[0].value_or("");
      driver::BufferedResult rows;
      if (!db->conn()->Select("SELECT * FROM " + table, &rows, &error)) {
        ADD_FAILURE() << table << ": " << error;
        continue;
      }
      std::vector<std::string> lines;
      for (const auto& values : rows.Rows()) {
        std::string line;
        for (size_t c = 0; c < values.size(); c++) {
          if (!IsUpgradeVolatileColumn(Lower(table), Lower(rows.columns[c]))) {
            line += values[c].value_or("<null>") + '\x1f';
          }
        }
        lines.push_back(line);
      }
      std::sort(lines.begin(), lines.end());
      print[Lower(table)] = lines;
    }
    return print;
  }

  // The description of a holder that a refused run prints, as a pattern,
  // for a holder running command as process pid (on Galera on node).
  std::string HolderPattern(const std::string& command, pid_t pid,
                            int node = 1) {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    std::string who = command + ", process " + std::to_string(pid) + ", host " +
                      std::regex_replace(host, std::regex("\\."), "\\.");
    std::string since = ", since \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";
    const std::string& name = GetParam().name;
    if (name == "mysql") return "host localhost, server session \\d+";
    if (name == "galera") {
      return who + ", node node" + std::to_string(node) +
             ", server session \\d+" + since + ", renewed \\d+ s ago";
    }
    if (name == "pgsql" || name == "odbc_pgsql") {
      return who + ", server session \\d+" + since;
    }
    return who + since;
  }

  // Runs the contender beside the held run and checks how it ended.
  void RunContender(const Contender& contender, const std::string& holder,
                    pid_t holder_pid) {
    std::vector<std::string> args = {"-c", contender_config_};
    for (std::string arg : contender.args) {
      if (arg == "{start}") arg = start_file_;
      if (arg == "{out}") arg = dir_ + "/contender.db";
      if (arg == "{batch}") arg = dir_ + "/batch_alone.sql";
      args.push_back(arg);
    }
    std::string input = contender.input == Input::kNull ? "/dev/null"
                        : contender.input == Input::kEmptyFile
                            ? dir_ + "/empty"
                            : dir_ + "/answers.txt";
    ChildProcess run;
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(run.Start(SchemonPath(), args, input));
    ASSERT_TRUE(run.Wait(300000)) << run.out();
    long took = ElapsedMs(start);
    if (contender.done != nullptr) {
      EXPECT_EQ(run.exit_code(), 0) << run.out();
      EXPECT_NE(run.out().find(contender.done), std::string::npos)
          << run.out().substr(0, 4000);
      return;
    }
    EXPECT_EQ(run.exit_code(), EXIT_REFUSED) << run.out();
    EXPECT_LT(took, kAtOnceMs) << run.out();
    std::string prefix = std::string(Banner()) +
                         "Database is in use by another run of schemon (";
    EXPECT_EQ(run.out().compare(0, prefix.size(), prefix), 0) << run.out();
    EXPECT_TRUE(std::regex_match(
        run.out().substr(std::min(prefix.size(), run.out().size())),
        std::regex(HolderPattern(holder, holder_pid) + "\\)\n")))
        << run.out();
  }

  // An initialised database and two export files of it: start_file_ as
  // init leaves it, other_file_ once filled with hard values; the database
  // is left as start_file_ holds it. The import of other_file_ takes the
  // database from one to the other.
  void PrepareFiles(int many_rows = 0) {
    InitShipped(config_path_, syntax());
    start_file_ = dir_ + "/start.db";
    ASSERT_NE(
        Run({"export", start_file_}).out.find("Database export complete.\n"),
        std::string::npos);
    FillHardValues(db_.get(), 1000);
    if (many_rows > 0) FillManyRows(db_.get(), many_rows, 2, 60000);
    other_file_ = dir_ + "/other.db";
    ASSERT_NE(
        Run({"export", other_file_}).out.find("Database export complete.\n"),
        std::string::npos);
    ResetToStart();
  }

  void ResetToStart() {
    RunResult r = Run({"-f", "import", start_file_});
    ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos)
        << r.out.substr(0, 4000);
  }

  // Makes the Galera guard take a holder over after kTestLease seconds.
  void ShortenLease() {
    if (GetParam().name != "galera") return;
    db_->Exec("UPDATE schemon_run_guard SET lease=" +
              std::to_string(kTestLease) + " WHERE holder='gate'");
  }

  // Cuts every session on the test database but the test's own.
  void CutOtherSessions() {
    if (syntax() == SYNTAX_POSTGRESQL) {
      db_->Rows(
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
          "datname=current_database() AND pid<>pg_backend_pid()");
      return;
    }
    for (const auto& row :
         db_->Rows("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                   "DB=DATABASE() AND ID<>CONNECTION_ID()")) {
      db_->TryExec("KILL " + row[0]);
    }
  }

  std::string contender_config_;
  std::string start_file_;
  std::string other_file_;
};

// A held run and the runs started beside it.
struct HeldCase {
  const char* name;
  std::vector<std::string> args;  // "{other}", "{fifo}" replaced
  Hold hold;
  const char* waiting;  // the question it waits at
  const char* release;  // the answers, or the file's content ("" for the
                        // schema script)
  const char* done;     // its last line (batch prints nothing)
  std::vector<Contender> contenders;
};

TEST_P(RunGuardTest, RunsBesideAHeldRunAreRefusedUnlessBothOnlyRead) {
  ASSERT_NO_FATAL_FAILURE(PrepareFiles());
  const HeldCase cases[] = {
      {"import",
       {"import", "{other}"},
       Hold::kQuestion,
       "Are you sure (y/N)?",
       "y",
       "Database import complete.\n",
       {
           {{"-f", "import", "{start}"}, Input::kNull, nullptr},
           {{"-f", "check"}, Input::kNull, nullptr},
           {{"export", "{out}"}, Input::kNull, nullptr},
           {{"batch", "{batch}"}, Input::kNull, nullptr},
           // A check that cannot repair only reads, but a writer holds.
           {{"check"}, Input::kEmptyFile, nullptr},
       }},
      {"export",
       {"export", "{held}"},
       Hold::kSchemaScript,
       nullptr,
       "",
       "Database export complete.\n",
       {
           {{"export", "{out}"}, Input::kNull, "Database export complete.\n"},
           {{"check"}, Input::kNull, "Database check completed\n"},
           {{"check"}, Input::kEmptyFile, "Database check completed\n"},
           // Answers may come: the check may write.
           {{"check"}, Input::kAnswerFile, nullptr},
           {{"-f", "check"}, Input::kNull, nullptr},
           {{"-f", "import", "{start}"}, Input::kNull, nullptr},
       }},
      {"batch",
       {"batch", "{fifo}"},
       Hold::kBatchFile,
       nullptr,
       kBatch,
       "",
       {
           {{"-f", "import", "{start}"}, Input::kNull, nullptr},
           {{"export", "{out}"}, Input::kNull, nullptr},
       }},
  };
  std::string schema_script = ReadWhole(std::string(SCHEMON_SOURCE_DIR) +
                                        "/lib/sql/dbschema_sqlite.sql");
  std::string batch_file = dir_ + "/batch_alone.sql";
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ResetToStart());
    Fingerprint before = Take();
    std::vector<std::string> args = {"-c", config_path_};
    for (std::string arg : c.args) {
      if (arg == "{other}") arg = other_file_;
      if (arg == "{held}") arg = dir_ + "/held.db";
      args.push_back(arg);
    }
    HeldRun held;
    ASSERT_TRUE(held.Start(dir_, args, c.hold, c.waiting ? c.waiting : ""));
    pid_t pid = held.process().pid();
    for (const Contender& contender : c.contenders) {
      SCOPED_TRACE(contender.args[0] +
                   (contender.args.size() > 1 ? " " + contender.args[1] : ""));
      ASSERT_NO_FATAL_FAILURE(RunContender(contender, c.name, pid));
      EXPECT_EQ(FingerprintDifference(before, Take()), "");
    }
    held.Release(c.hold == Hold::kSchemaScript ? schema_script : c.release);
    EXPECT_EQ(held.process().exit_code(), 0) << held.process().out();
    EXPECT_NE(held.process().out().find(c.done), std::string::npos)
        << held.process().out().substr(0, 4000);
    Fingerprint after = Take();

    // The same run alone on the same database.
    ASSERT_NO_FATAL_FAILURE(ResetToStart());
    RunResult alone;
    if (c.hold == Hold::kQuestion) {
      alone = Run({"-f", "import", other_file_});
    } else if (c.hold == Hold::kBatchFile) {
      alone = Run({"batch", batch_file});
    } else {
      alone = Run({"export", dir_ + "/alone.db"});
      Snapshot file = TakeFileSnapshot(dir_ + "/alone.db", {});
      EXPECT_EQ(FirstDifference(file, TakeFileSnapshot(dir_ + "/held.db", {})),
                "");
      EXPECT_EQ(
          FirstDifference(file, TakeFileSnapshot(dir_ + "/contender.db", {})),
          "");
    }
    EXPECT_EQ(alone.exit_code, 0) << alone.out;
    EXPECT_EQ(FingerprintDifference(Take(), after), "");
  }
}

// An upgrade from version 14, held at its first question: a check -f, a
// second upgrade and an export are refused; the upgrade then completes as
// it does alone on another copy of the same database.
TEST_P(RunGuardTest, AnUpgradeHeldAtItsQuestionKeepsOtherRunsOut) {
  LoadBaseline14(db_.get(), syntax());
  Fingerprint before = Take();
  HeldRun held;
  ASSERT_TRUE(held.Start(dir_, {"-c", config_path_, "upgrade"}, Hold::kQuestion,
                         "Create indexes on existing IDATA tables? (Y/N) "));
  const Contender contenders[] = {
      {{"-f", "check"}, Input::kNull, nullptr},
      {{"-f", "upgrade"}, Input::kNull, nullptr},
      {{"export", "{out}"}, Input::kNull, nullptr},
  };
  for (const Contender& contender : contenders) {
    SCOPED_TRACE(contender.args.back());
    ASSERT_NO_FATAL_FAILURE(
        RunContender(contender, "upgrade", held.process().pid()));
  }
  held.Release("yy");
  EXPECT_EQ(held.process().exit_code(), 0) << held.process().out();
  EXPECT_NE(held.process().out().find("Database upgrade succeeded\n"),
            std::string::npos)
      << held.process().out();
  EXPECT_NE(FingerprintDifference(before, Take()), "");

  std::string alone_dir = dir_ + "/alone";
  mkdir(alone_dir.c_str(), 0700);
  std::unique_ptr<TestDatabase> alone = GetParam().create(alone_dir);
  ASSERT_NE(alone->conn(), nullptr);
  LoadBaseline14(alone.get(), syntax());
  RunResult r =
      RunWith(WriteFile("alone.conf", alone->ConfigText()), {"-f", "upgrade"});
  EXPECT_NE(r.out.find("Database upgrade succeeded\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(FingerprintDifference(Take(alone.get()), Take()), "");
}

// Two imports started at the same moment (on Galera on two nodes): each
// reads its configuration file from a FIFO, and the test writes both files
// only once both runs wait for them, so that both go on together. One
// proceeds, the other is refused, and the database holds the file.
TEST_P(RunGuardTest, OfTwoImportsStartedTogetherExactlyOneProceeds) {
  ASSERT_NO_FATAL_FAILURE(PrepareFiles(20));
  RunResult r = Run({"-f", "import", other_file_});
  ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos);
  Fingerprint alone = Take();
  ASSERT_NO_FATAL_FAILURE(ResetToStart());
  ChildProcess runs[2];
  const std::string configs[2] = {ReadWhole(config_path_),
                                  ReadWhole(contender_config_)};
  int fds[2];
  pid_t pids[2];
  for (int i = 0; i < 2; i++) {
    std::string fifo = dir_ + "/config" + std::to_string(i);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(runs[i].Start(SchemonPath(),
                              {"-c", fifo, "-f", "import", other_file_}));
    pids[i] = runs[i].pid();
    fds[i] = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fds[i], 0);
  }
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(write(fds[i], configs[i].data(), configs[i].size()),
              static_cast<ssize_t>(configs[i].size()));
  }
  for (int fd : fds) close(fd);
  for (ChildProcess& run : runs) ASSERT_TRUE(run.Wait(300000));
  std::vector<int> codes = {runs[0].exit_code(), runs[1].exit_code()};
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, std::vector<int>({0, EXIT_REFUSED}))
      << runs[0].out() << "\n----\n"
      << runs[1].out();
  int loser = runs[0].exit_code() == EXIT_REFUSED ? 0 : 1;
  EXPECT_TRUE(std::regex_match(
      runs[loser].out(),
      std::regex(std::string(Banner()) +
                 "Database is in use by another run of schemon \\(" +
                 HolderPattern("import", pids[1 - loser], 2 - loser) +
                 "\\)\n")))
      << runs[loser].out();
  EXPECT_EQ(FingerprintDifference(alone, Take()), "");
}

// A killed holder: the next run proceeds by itself: at once where the
// guard is the process's (SQLite), once the server has ended the killed
// run's session, and on Galera once the killed run's heartbeat is older
// than the lease when the next run works on another node (node 2), or at
// once on the same node, from the same host, once the node has ended the
// killed run's sessions. Until then it is refused, naming the killed run.
// First a holder killed while it waits at its question, then imports
// killed with SIGKILL at random moments.
TEST_P(RunGuardTest, AKilledHolderLeavesNoGuardBehind) {
  ASSERT_NO_FATAL_FAILURE(PrepareFiles(20));
  Clock::time_point start = Clock::now();
  RunResult r = Run({"-f", "import", other_file_});
  ASSERT_NE(r.out.find("Database import complete.\n"), std::string::npos);
  Fingerprint alone = Take();
  ShortenLease();
  bool galera = GetParam().name == "galera";
  // Runs "-f import" with config until it is not refused, at most bound_ms
  // after the kill; returns the refusals.
  auto next_run_proceeds = [&](const std::string& config, pid_t killed_pid,
                               Clock::time_point killed, long bound_ms) {
    int refusals = 0;
    for (;;) {
      ChildProcess attempt;
      EXPECT_TRUE(attempt.Start(SchemonPath(),
                                {"-c", config, "-f", "import", other_file_}));
      EXPECT_TRUE(attempt.Wait(300000));
      if (attempt.exit_code() != EXIT_REFUSED) {
        EXPECT_EQ(attempt.exit_code(), 0) << attempt.out();
        EXPECT_NE(attempt.out().find("Database import complete.\n"),
                  std::string::npos)
            << attempt.out().substr(0, 4000);
        return refusals;
      }
      refusals++;
      // The operating system drops a process's locks as it ends.
      EXPECT_FALSE(IsFileLock()) << attempt.out();
      EXPECT_TRUE(std::regex_match(
          attempt.out(),
          std::regex(std::string(Banner()) +
                     "Database is in use by another run of schemon \\(" +
                     HolderPattern("import", killed_pid) + "\\)\n")))
          << attempt.out();
      if (ElapsedMs(killed) > bound_ms) {
        ADD_FAILURE() << "still refused " << bound_ms << " ms after the kill";
        return refusals;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  };

  {
    SCOPED_TRACE("held");
    HeldRun held;
    ASSERT_TRUE(held.Start(dir_, {"-c", config_path_, "import", other_file_},
                           Hold::kQuestion, "Are you sure (y/N)?"));
    pid_t pid = held.process().pid();
    held.process().Signal(SIGKILL);
    Clock::time_point killed = Clock::now();
    int refusals =
        next_run_proceeds(contender_config_, pid, killed,
                          galera ? (kTestLease + 6) * 1000L : 15000L);
    if (galera) {
      // Its last heartbeat was at most a second before the kill.
      EXPECT_GT(refusals, 0);
      EXPECT_GE(ElapsedMs(killed), (kTestLease - 2) * 1000L);
    }
  }
  KillMoments moments(ElapsedMs(start), 34);
  for (int kill = 0; kill < 3; kill++) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    ChildProcess run;
    ASSERT_TRUE(run.Start(SchemonPath(),
                          {"-c", config_path_, "-f", "import", other_file_}));
    pid_t pid = run.pid();
    std::this_thread::sleep_for(std::chrono::milliseconds(moments.Next()));
    run.Signal(SIGKILL);
    ASSERT_TRUE(run.Wait(30000));
    if (run.exit_code() == 0) moments.Completed();
    // On Galera sooner than the lease could let it (the row was at most a
    // second old at the kill).
    next_run_proceeds(config_path_, pid, Clock::now(),
                      galera ? (kTestLease - 2) * 1000L : 15000L);
  }
  EXPECT_EQ(FingerprintDifference(alone, Take()), "");
}

// The connections of a run held at a question are cut (pg_terminate_backend,
// KILL). On PostgreSQL and MySQL the server took the guard back with the
// session: the next run proceeds while the cut run still waits. On Galera
// the guard is the living process's, which opens its heartbeat's connection
// again: the next run is refused until the cut run, at its next statement,
// fails and ends; then it proceeds. The cut run changes nothing.
TEST_P(RunGuardTest, CuttingTheConnectionsOfAHolderLeavesNoGuardBehind) {
  if (IsFileLock()) GTEST_SKIP() << "no server connection to cut";
  ASSERT_NO_FATAL_FAILURE(PrepareFiles());
  Fingerprint start = Take();
  HeldRun held;
  ASSERT_TRUE(held.Start(dir_, {"-c", config_path_, "import", other_file_},
                         Hold::kQuestion, "Are you sure (y/N)?"));
  CutOtherSessions();
  Contender next = {
      {"-f", "import", "{start}"}, Input::kNull, "Database import complete.\n"};
  bool galera = GetParam().name == "galera";
  if (galera) {
    Contender refused = next;
    refused.done = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        RunContender(refused, "import", held.process().pid()));
  } else {
    ASSERT_NO_FATAL_FAILURE(RunContender(next, "import", held.process().pid()));
  }
  held.Release("y");
  EXPECT_NE(held.process().out().find("Database import failed.\n"),
            std::string::npos)
      << held.process().out();
  if (galera) {
    ASSERT_NO_FATAL_FAILURE(RunContender(next, "import", held.process().pid()));
  }
  EXPECT_EQ(FingerprintDifference(start, Take()), "");
}

// MySQL: named locks are the server's and hold at most 64 characters, so a
// long database name is cut and given a hash of the whole. Two databases
// whose 64-character names differ only in their last character are
// guarded apart: a run held on one keeps a run on the same database out,
// not one on the other.
TEST_P(RunGuardTest, LongDatabaseNamesGetGuardsOfTheirOwn) {
  if (GetParam().name != "mysql") GTEST_SKIP() << "MySQL's named locks";
  std::string base = UniqueDatabaseName();
  base += std::string(63 - base.size(), 'x');
  std::string configs[2];
  for (int i = 0; i < 2; i++) {
    std::string name = base + static_cast<char>('a' + i);
    db_->Exec("CREATE DATABASE " + name);
    std::string text = db_->ConfigText();
    size_t at = text.find("DBName = ");
    text.replace(at, text.find('\n', at) - at, "DBName = " + name);
    configs[i] = WriteFile("long" + std::to_string(i) + ".conf", text);
    InitShipped(configs[i], syntax());
  }
  HeldRun held;
  ASSERT_TRUE(held.Start(dir_, {"-c", configs[0], "export", dir_ + "/held.db"},
                         Hold::kSchemaScript));
  RunResult same = RunWith(configs[0], {"batch", dir_ + "/batch_alone.sql"});
  RunResult other = RunWith(configs[1], {"batch", dir_ + "/batch_alone.sql"});
  held.Release(ReadWhole(std::string(SCHEMON_SOURCE_DIR) +
                         "/lib/sql/dbschema_sqlite.sql"));
  for (int i = 0; i < 2; i++) {
    db_->Exec("DROP DATABASE " + base + static_cast<char>('a' + i));
  }
  EXPECT_NE(same.out.find("Database is in use by another run of schemon ("),
            std::string::npos)
      << same.out;
  EXPECT_EQ(other.out, Banner()) << other.out;
  EXPECT_NE(held.process().out().find("Database export complete.\n"),
            std::string::npos);
}

// Galera: node 1 is cut off from the other two while a run that holds the
// guard there waits at its question, so its heartbeat cannot renew the
// row. The run stops by itself within half the lease, before a run on node
// 2 takes the guard over once the lease has passed.
TEST_P(RunGuardTest, AClusterHolderThatCannotRenewStopsBeforeItIsTakenOver) {
  if (GetParam().name != "galera") GTEST_SKIP() << "the cluster's guard";
  ASSERT_NO_FATAL_FAILURE(PrepareFiles());
  Fingerprint start = Take();
  ShortenLease();
  HeldRun held;
  ASSERT_TRUE(held.Start(dir_, {"-c", config_path_, "import", other_file_},
                         Hold::kQuestion, "Are you sure (y/N)?"));
  Clock::time_point cut = Clock::now();
  // Setting the provider's options may set the node's write-set limit back
  // to its default; the cluster's tests rely on the small one it started
  // with.
  std::string max_ws_size = db_->Scalar("SELECT @@wsrep_max_ws_size");
  db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=1'");
  bool stopped = held.process().Wait(kTestLease * 1000);
  long stopped_ms = ElapsedMs(cut);
  for (int attempt = 0;; attempt++) {
    ChildProcess run;
    ASSERT_TRUE(run.Start(
        SchemonPath(), {"-c", contender_config_, "-f", "import", start_file_}));
    ASSERT_TRUE(run.Wait(300000));
    if (run.exit_code() != EXIT_REFUSED) {
      EXPECT_EQ(run.exit_code(), 0) << run.out();
      break;
    }
    ASSERT_LT(ElapsedMs(cut), (kTestLease + 10) * 1000L) << run.out();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  long taken_over_ms = ElapsedMs(cut);
  db_->Exec("SET GLOBAL wsrep_provider_options='gmcast.isolate=0'");
  db_->Exec("SET GLOBAL wsrep_max_ws_size=" + max_ws_size);
  // Node 1 is back in the cluster before the next test uses it.
  for (int i = 0; i < 600; i++) {
    if (db_->Scalar("SELECT VARIABLE_VALUE FROM "
                    "information_schema.GLOBAL_STATUS WHERE "
                    "VARIABLE_NAME='WSREP_READY'") == "ON" &&
        db_->Scalar("SELECT VARIABLE_VALUE FROM "
                    "information_schema.GLOBAL_STATUS WHERE "
                    "VARIABLE_NAME='WSREP_LOCAL_STATE_COMMENT'") == "Synced") {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(stopped) << held.process().out();
  EXPECT_EQ(held.process().exit_code(), EXIT_FAILED) << held.process().out();
  EXPECT_NE(held.process().out().find(
                "\nERROR: this run lost its guard of the database (it could "
                "not be renewed for "),
            std::string::npos)
      << held.process().out();
  EXPECT_LT(stopped_ms, taken_over_ms);
  // Node 1 back in the primary view and synced before it is read.
  for (int i = 0; i < 600; i++) {
    std::map<std::string, std::string> status;
    driver::BufferedResult rows;
    std::string error;
    if (db_->conn()->Select("SHOW STATUS WHERE Variable_name IN ('wsrep_ready',"
                            "'wsrep_cluster_size','wsrep_local_state_comment')",
                            &rows, &error)) {
      for (const auto& row : rows.Rows()) {
        status[row[0].value_or("")] = row[1].value_or("");
      }
    }
    if (status["wsrep_cluster_size"] == "3" &&
        status["wsrep_local_state_comment"] == "Synced" &&
        status["wsrep_ready"] == "ON") {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(FingerprintDifference(start, Take()), "");
}

INSTANTIATE_BACKEND_SUITE_WITH_GALERA(RunGuardTest);

}  // namespace
