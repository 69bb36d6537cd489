// An export replaces its target only when it is complete: killed at random
// moments it leaves the earlier export byte for byte as it was, its
// leftover is refused by import and removed by the next export; targets
// it could not replace whole (the database itself, a directory, a device)
// are refused with nothing changed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "db/driver/syntax.h"
#include "support/backend_test.h"
#include "support/child_process.h"
#include "transfer/export.h"
#include "transfer/export_target.h"
#include "transfer/transfer_data.h"

namespace {

const char kRefused[] = "ERROR: unable to open output file\n";

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the SQLite file at path, opened read-only, holds the mark of an
// unfinished export.
bool CarriesTheMark(const std::string& path) {
  sqlite3* file = nullptr;
  bool marked = false;
  if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    marked =
        sqlite3_prepare_v2(
            file,
            "SELECT 1 FROM metadata WHERE var_name='" EXPORT_UNFINISHED_MARK
            "'",
            -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
  }
  sqlite3_close(file);
  return marked;
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

class ExportReplaceTest : public BackendTest {
 protected:
  // A version-98 database with hard values and a good export of it at
  // file_.
  void Prepare() {
    file_ = dir_ + "/export.db";
    PrepareExported(config_path_, syntax(), db_.get(), file_);
  }

  std::string file_;
};

// Exports killed with SIGKILL at random moments over a good export: the
// good file stays byte for byte, the unfinished file left behind is refused
// by import before the clearing (unless the kill came after its last
// table, when it is complete), and the next export completes and removes
// it.
TEST_P(ExportReplaceTest, KilledExportsLeaveTheEarlierFileAsItWas) {
  Prepare();
  // The new exports differ from the earlier one. An SQLite database is
  // copied so fast that it needs more rows for an export to be killed
  // midway at all.
  FillManyRows(db_.get(), syntax() == SYNTAX_SQLITE ? 60000 : 10000, 100, 2000);
  Snapshot database = TakeSnapshot(db_.get());
  std::string earlier = ReadFileText(file_);
  auto start = std::chrono::steady_clock::now();
  RunResult reference = Run({"export", dir_ + "/reference.db"});
  ASSERT_TRUE(EndsWith(reference.out, "\nDatabase export complete.\n"));
  long reference_ms =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
  KillMoments moments(reference_ms, 2024);
  int kills = 0, left = 0, marked = 0, complete = 0;
  for (int tries = 0; kills < 10 && tries < 200; tries++) {
    ChildProcess run;
    ASSERT_TRUE(
        run.Start(SchemonPath(), {"-c", config_path_, "export", file_}));
    std::this_thread::sleep_for(std::chrono::milliseconds(moments.Next()));
    run.Signal(SIGKILL);
    ASSERT_TRUE(run.Wait(30000));
    std::string now = ReadFileText(file_);
    if (EndsWith(run.out(), "\nDatabase export complete.\n") ||
        now != earlier) {
      // The run completed first (killed after the rename, it may not have
      // written its last line): the file is a complete export, the
      // earlier one from now on.
      moments.Completed();
      EXPECT_EQ(FirstDifference(database, TakeFileSnapshot(file_)), "");
      EXPECT_FALSE(CarriesTheMark(file_));
      earlier = now;
      continue;
    }
    kills++;
    for (const std::string& name : UnfinishedExports(dir_)) {
      if (EndsWith(name, "-journal")) continue;
      std::string path = dir_ + "/" + name;
      bool mark = CarriesTheMark(path);
      RunResult r = Run({"-f", "import", path});
      EXPECT_TRUE(
          EndsWith(r.out, r.out.find("Are you sure") == std::string::npos
                              ? "\nDatabase import failed.\n"
                              : "\nDatabase import complete.\n"))
          << r.out;
      if (r.out.find("Are you sure") == std::string::npos) {
        EXPECT_EQ(r.out.rfind(Banner() + std::string("ERROR: "), 0), 0u)
            << r.out;
        left++;
        marked += mark ? 1 : 0;
      } else {
        // Killed after the mark was removed and before the rename: the
        // file is a complete export under its unfinished name.
        EXPECT_FALSE(mark);
        complete++;
      }
    }
  }
  EXPECT_GE(kills, 10);
  printf(
      "%d exports killed: %d left a file that import refused (%d of them "
      "marked unfinished), %d a complete one\n",
      kills, left, marked, complete);
  EXPECT_EQ(FirstDifference(database, TakeSnapshot(db_.get())), "");

  // A run ended by SIGTERM removes its own unfinished file.
  {
    ChildProcess run;
    ASSERT_TRUE(
        run.Start(SchemonPath(), {"-c", config_path_, "export", file_}));
    ASSERT_TRUE(run.WaitForOutput("Exporting table config\n", 30000));
    EXPECT_NE(UnfinishedExports(dir_), std::vector<std::string>());
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.Wait(30000));
    EXPECT_EQ(UnfinishedExports(dir_), std::vector<std::string>());
    EXPECT_TRUE(ReadFileText(file_) == earlier);
  }

  RunResult next = Run({"export", file_});
  EXPECT_TRUE(EndsWith(next.out, "\nDatabase export complete.\n")) << next.out;
  EXPECT_EQ(UnfinishedExports(dir_), std::vector<std::string>());
  EXPECT_EQ(FirstDifference(database, TakeFileSnapshot(file_)), "");
  EXPECT_EQ(FileScalar(file_,
                       "SELECT count(*) FROM metadata WHERE "
                       "var_name='" EXPORT_UNFINISHED_MARK "'"),
            "0");
}

// Targets an export could not replace whole: refused with the reason, and
// nothing changed: the database, the earlier export, the paths named.
TEST_P(ExportReplaceTest, RefusesTargetsItCannotReplaceWhole) {
  Prepare();
  // The database's own file, where it has one (SQLite, also through ODBC).
  const std::string database = db_->conn()->DatabaseFile();
  if (syntax() == SYNTAX_SQLITE) {
    ASSERT_NE(database, "");
  }
  const std::string database_bytes =
      database.empty() ? "" : ReadFileText(database);
  Snapshot before = TakeSnapshot(db_.get());
  const std::string earlier = ReadFileText(file_);
  const std::string sub = dir_ + "/sub";
  const std::string locked = dir_ + "/locked";
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("loop2", (dir_ + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (dir_ + "/loop2").c_str()), 0);
  std::string base = database.substr(database.rfind('/') + 1);
  if (!database.empty()) {
    ASSERT_EQ(symlink(database.c_str(), (dir_ + "/db-link").c_str()), 0);
    ASSERT_EQ(link(database.c_str(), (dir_ + "/db-hard").c_str()), 0);
  }
  const std::string itself =
      " is the database itself; an export cannot replace it";
  const struct {
    const char* name;
    std::string cwd;     // where the run starts ("": here)
    std::string target;  // the argument of export
    std::string reason;  // the line after the first
    bool database_file;  // only where the database is a file
  } cases[] = {
      {"the database's own path", "", database, "\"" + database + "\"" + itself,
       true},
      {"a symbolic link to it", "", dir_ + "/db-link",
       "\"" + dir_ + "/db-link\"" + itself, true},
      {"a relative path to it", sub, "../sub/../" + base,
       "\"../sub/../" + base + "\"" + itself, true},
      {"a hard link to it", "", dir_ + "/db-hard",
       "\"" + dir_ + "/db-hard\"" + itself, true},
      {"the name of its journal", "", database + "-journal",
       "\"" + database +
           "-journal\" is a journal of the database; an export cannot "
           "replace it",
       true},
      {"a directory", dir_, "sub", "\"sub\" is a directory", false},
      {"a path ending in a slash", "", dir_ + "/new/",
       "\"" + dir_ + "/new/\" is a directory", false},
      {"a device", "", "/dev/null",
       "\"/dev/null\" is a character device, not a regular file", false},
      {"a fifo", "", fifo, "\"" + fifo + "\" is a fifo, not a regular file",
       false},
      {"a loop of links", "", dir_ + "/loop1",
       "\"" + dir_ +
           "/loop1\" cannot be reached: Too many levels of symbolic "
           "links",
       false},
      {"a missing directory", "", dir_ + "/no/such/x.db",
       "cannot create a file in directory \"" + dir_ +
           "/no/such\": No such file or directory",
       false},
      {"a directory it may not write", "", locked + "/x.db",
       "cannot create a file in directory \"" + locked +
           "\": Permission denied",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.database_file && database.empty()) continue;
    if (c.target.rfind(locked, 0) == 0 && geteuid() == 0) continue;
    RunResult r =
        c.cwd.empty()
            ? Run({"export", c.target})
            : RunProgram(
                  "/bin/bash",
                  {"-c", "cd \"$1\" && exec \"$0\" -c \"$2\" export \"$3\"",
                   SchemonPath(), c.cwd, config_path_, c.target},
                  "");
    EXPECT_EQ(r.out, Banner() + std::string(kRefused) + c.reason + "\n");
  }
  if (!database.empty()) {
    EXPECT_TRUE(ReadFileText(database) == database_bytes);
  }
  EXPECT_EQ(FirstDifference(before, TakeSnapshot(db_.get())), "");
  EXPECT_TRUE(ReadFileText(file_) == earlier);
  struct stat st;
  EXPECT_TRUE(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
  for (const std::string& dir : {dir_, sub, locked}) {
    EXPECT_EQ(UnfinishedExports(dir), std::vector<std::string>()) << dir;
  }
  EXPECT_FALSE(Exists(dir_ + "/no"));
  EXPECT_FALSE(Exists(database + "-journal"));
  chmod(locked.c_str(), 0755);
}

// A symbolic link is followed: the file it names is written (made when it
// does not exist yet) and then replaced, with its permissions; the link
// stays a link.
TEST_P(ExportReplaceTest, WritesThroughALinkAndKeepsIt) {
  if (GetParam().name != "sqlite") {
    GTEST_SKIP() << "the file is handled alike on every backend";
  }
  Prepare();
  const std::string link = dir_ + "/link.db";
  const std::string real = dir_ + "/real.db";
  ASSERT_EQ(symlink("real.db", link.c_str()), 0);
  Snapshot database = TakeSnapshot(db_.get());
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(run == 0 ? "a link to no file yet" : "a link to a file");
    RunResult r = Run({"export", link});
    EXPECT_TRUE(EndsWith(r.out, "\nDatabase export complete.\n")) << r.out;
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, run == 0 ? 0644u & ~CurrentUmask() : 0600u);
    EXPECT_EQ(FirstDifference(database, TakeFileSnapshot(link)), "");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  }
  EXPECT_EQ(UnfinishedExports(dir_), std::vector<std::string>());
}

// The next export removes the leftovers of exports of its target that were
// written on this host by processes that are gone, and no others: another
// export of the same target may be running, and a leftover of another host
// cannot be told from one whose writer still runs there.
TEST_P(ExportReplaceTest, RemovesOnlyLeftoversWhoseWriterIsGone) {
  if (GetParam().name != "sqlite") {
    GTEST_SKIP() << "the file is handled alike on every backend";
  }
  Prepare();
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string host = ExportHostName();
  const std::string dead = UnfinishedFileName("export.db", host, gone);
  const std::string running = UnfinishedFileName("export.db", host, getpid());
  const std::string elsewhere =
      UnfinishedFileName("export.db", host + "x", gone);
  const std::string other_target = UnfinishedFileName("other.db", host, gone);
  for (const std::string& name :
       {dead, dead + "-journal", running, elsewhere, other_target}) {
    WriteFile(name, "partial");
  }
  RunResult r = Run({"export", file_});
  EXPECT_TRUE(EndsWith(r.out, "\nDatabase export complete.\n")) << r.out;
  EXPECT_FALSE(Exists(dir_ + "/" + dead));
  EXPECT_FALSE(Exists(dir_ + "/" + dead + "-journal"));
  EXPECT_TRUE(Exists(dir_ + "/" + running));
  EXPECT_TRUE(Exists(dir_ + "/" + elsewhere));
  EXPECT_TRUE(Exists(dir_ + "/" + other_target));
}

INSTANTIATE_BACKEND_SUITE(ExportReplaceTest);

}  // namespace
