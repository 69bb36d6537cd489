// The front end run as a process: options, command validation, the
// configuration file, the driver and the connection, and the exit codes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "db/outcome.h"
#include "support/backend_test.h"
#include "support/process.h"

namespace {

// The text that each -h prints on stdout after the banner. The run still ends with code 1, and "-h
// -h" prints it twice, so every -h is acted on as it is parsed.
const char kUsage[] =
    "Usage: schemon [<options>] <command>\n"
    "Valid commands are:\n"
    "   batch <file>  : Run SQL batch file\n"
    "   check         : Check database for errors\n"
    "   export <file> : Export database to file\n"
    "   import <file> : Import database from file\n"
    "   init <file>   : Initialize database\n"
    "   reindex       : Reindex database\n"
    "   unlock        : Forced database unlock\n"
    "   upgrade       : Upgrade database to new version\n"
    "Valid options are:\n"
    "   -c <config> : Use alternate configuration file. Default is "
    "/etc/orvaned.conf\n"
    "   -f          : Force repair - do not ask for confirmation.\n"
    "   -h          : Display help and exit.\n"
    "   -I          : MySQL only - specify TYPE=InnoDB for new tables.\n"
    "   -M          : MySQL only - specify TYPE=MyISAM for new tables.\n"
    "   -t          : Enable trace mode (show executed SQL queries).\n"
    "   -v          : Display version and exit.\n"
    "   -X          : Ignore SQL errors when upgrading (USE WITH CARE!!!)\n"
    "\n";

// Each test gets a fresh temporary directory in SetUp, and TearDown removes it with all it holds,
// so files and databases never carry over between tests.
class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }

  // Writes the content as raw bytes under the test directory and returns the full path. A second
  // call with the same name replaces the file, which lets the loops below reuse "d.conf" for each
  // driver name.
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Returns a configuration for an SQLite database file in the test
  // directory, made by "init" with a small script: a config table holding
  // a schema version, and the tables init writes to.
  std::string MakeSqliteDatabase() {
    std::string conf =
        Write("db.conf", "DBDriver = sqlite\nDBName = " + dir_ + "/t.db\n");
    std::string script = Write(
        "init.sql",
        "CREATE TABLE config (var_name varchar(63), var_value varchar(255));"
        "INSERT INTO config (var_name,var_value) VALUES "
        "('DBFormatVersion','98');"
        "CREATE TABLE users (id integer, guid varchar(36));"
        "CREATE TABLE user_groups (id integer, guid varchar(36))");
    // The database must exist before commands like unlock can succeed. EXPECT rather than ASSERT
    // lets the caller go on and report its own failure, with the init output attached.
    RunResult r = RunSchemon({"-c", conf, "init", script});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return conf;
  }

  std::string dir_;
};

// Every case ends with code 1, and stdout is the banner plus the case's text. An empty text means
// only the banner is printed, as for -v, a bad option or -c without its argument. With a
// configuration path that does not exist, a missing command argument still yields code 1 rather
// than the code 2 of a config failure, so arguments are checked before the file is read.
TEST_F(FrontTest, UsageErrorsEndWithCodeOne) {
  const std::string missing_conf = "/nonexistent/schemon.conf";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, "Command missing. Type schemon -h for command line syntax.\n"},
      {{"-f", "-t"},
       "Command missing. Type schemon -h for command line syntax.\n"},
      {{"-v"}, ""},
      {{"-v", "check"}, ""},
      {{"-h", "check"}, kUsage},
      {{"-h", "-h"}, std::string(kUsage) + kUsage},
      {{"-z", "check"}, ""},
      {{"-c"}, ""},
      {{"CHECK"},
       "Invalid command \"CHECK\". Type schemon -h for command line "
       "syntax.\n"},
      {{"Check", "x"},
       "Invalid command \"Check\". Type schemon -h for command line "
       "syntax.\n"},
      {{"-c", missing_conf, "init"}, "Required command argument missing\n"},
      {{"-c", missing_conf, "batch"}, "Required command argument missing\n"},
      {{"-c", missing_conf, "export"}, "Required command argument missing\n"},
      {{"-c", missing_conf, "import"}, "Required command argument missing\n"},
  };
  // The case's arguments, joined by spaces, label any failure so a broken case can be found.
  for (const auto& c : cases) {
    RunResult r = RunSchemon(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(r.exit_code, 1) << joined;
    EXPECT_EQ(r.out, Banner() + c.out) << joined;
  }
}

// The diagnostic for an unknown option goes to stderr in the option parser's own wording, not to
// stdout.
TEST_F(FrontTest, BadOptionIsDiagnosedByTheParser) {
  RunResult r = RunSchemon({"-z", "check"});
  EXPECT_NE(r.err.find("invalid option -- 'z'"), std::string::npos) << r.err;
}

TEST_F(FrontTest, ConfigurationFailuresEndWithCodeTwo) {
  std::string absent = dir_ + "/absent.conf";
  RunResult r = RunSchemon({"-c", absent, "unlock"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, Banner() + ("Cannot read configuration file " + absent +
                               ": No such file or directory\n"
                               "Error loading configuration file\n"));

  std::string bad = Write("bad.conf", "DBDriver = sqlite\n\nthis is wrong\n");
  r = RunSchemon({"-c", bad, "unlock"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, Banner() + ("Error in configuration file " + bad +
                               ", line 3: expected Key = Value\n"
                               "Error loading configuration file\n"));
}

TEST_F(FrontTest, UnknownDriverEndsWithCodeThree) {
  // Each name, the empty one included, gives code 3 and is quoted in the message exactly as
  // written in the file.
  for (const char* driver : {"oracle9", "/opt/x/lib/nosuch.ddr", ""}) {
    std::string conf = Write(
        "d.conf", std::string("DBDriver = \"") + driver + "\"\nDBName = x\n");
    RunResult r = RunSchemon({"-c", conf, "unlock"});
    EXPECT_EQ(r.exit_code, 3) << driver;
    EXPECT_EQ(r.out, Banner() + ("Unable to load and initialize database "
                                 "driver \"" +
                                 std::string(driver) + "\"\n"));
  }
}

TEST_F(FrontTest, DriverNameMayCarryDirectoryExtensionAndCase) {
  MakeSqliteDatabase();
  // A directory prefix, a ".ddr" suffix and any letter case all still select the sqlite driver.
  for (const char* driver :
       {"sqlite", "SQLITE", "sqlite.ddr", "/usr/lib/orvane/SQLite.DDR"}) {
    std::string conf = Write("d.conf", std::string("DBDriver = ") + driver +
                                           "\nDBName = " + dir_ + "/t.db\n");
    RunResult r = RunSchemon({"-c", conf, "unlock"});
    EXPECT_EQ(r.exit_code, 0) << driver;
    EXPECT_EQ(r.out, Banner() + std::string("Database is not locked\n"))
        << driver;
  }
}

TEST_F(FrontTest, MissingDatabaseFileEndsWithCodeFour) {
  // Keys the connection does not use, such as LogFile or Module, are accepted without error. The
  // failure names the target as DBName@DBServer followed by DBLogin.
  std::string conf =
      Write("c.conf", "DBDriver = sqlite\nDBName = " + dir_ +
                          "/none.db\nDBServer = dbhost\nDBLogin = admin\n"
                          "DBPassword = s3cret-pw\nLogFile = x\nModule = y\n"
                          "DumpDirectory = z\nCreateCrashDumps = yes\n"
                          "LogFailedSQLQueries = yes\n");
  RunResult r = RunSchemon({"-c", conf, "unlock"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out, Banner() + ("Unable to connect to database " + dir_ +
                               "/none.db@dbhost as admin\n"));
  // The password must not appear on stderr.
  EXPECT_EQ(r.err.find("s3cret-pw"), std::string::npos);
  // Only "init" creates a database file.
  EXPECT_NE(access((dir_ + "/none.db").c_str(), F_OK), 0);
}

TEST_F(FrontTest, LongConfigurationValuesAreCutToTheirBuffers) {
  // Example: a 300-byte DBName appears cut to its first 255 bytes, and a 100-byte DBLogin to its
  // first 63.
  std::string login(100, 'L');
  std::string name(300, 'n');
  std::string conf =
      Write("c.conf", "DBDriver = sqlite\nDBName = " + name +
                          "\nDBLogin = " + login + "\nDBServer = srv\n");
  RunResult r = RunSchemon({"-c", conf, "unlock"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out,
            Banner() + ("Unable to connect to database " + name.substr(0, 255) +
                        "@srv as " + login.substr(0, 63) + "\n"));
}

TEST_F(FrontTest, ConfigPathIsCutAt259Bytes) {
  std::string conf = MakeSqliteDatabase();
  // A configuration file whose path is exactly 259 bytes long.
  std::string dir = dir_ + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::string path = dir + "/";
  path += std::string(259 - path.size(), 'f');
  std::ifstream in(conf);
  // Copies the working configuration to that long path.
  std::ofstream(path) << in.rdbuf();
  // The argument is 266 bytes long. Only its first 259 are kept, so the tool reads the copy, and
  // unlock succeeds.
  RunResult r = RunSchemon({"-c", path + "IGNORED", "unlock"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, Banner() + std::string("Database is not locked\n"));
}

TEST_F(FrontTest, OptionsMayFollowTheCommandAndExtraWordsAreIgnored) {
  std::string conf = MakeSqliteDatabase();
  // "-c conf" placed after the command is still taken, and the extra words are ignored.
  RunResult r = RunSchemon({"unlock", "extra", "words", "-c", conf});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, Banner() + std::string("Database is not locked\n"));
}

TEST_F(FrontTest, FailingHandlerEndsWithItsOwnStatus) {
  std::string conf = MakeSqliteDatabase();
  // A missing batch file fails inside the handler. The run ends with the handler's status,
  // EXIT_REFUSED, rather than one of the front end's own codes 1 to 4.
  RunResult r = RunSchemon({"-c", conf, "batch", dir_ + "/absent.sql"});
  EXPECT_EQ(r.exit_code, EXIT_REFUSED);
  EXPECT_EQ(r.out, Banner() + ("ERROR: Cannot load SQL command file " + dir_ +
                               "/absent.sql\n"));
}

}  // namespace
