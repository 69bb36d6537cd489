// What every command prints, statements included (-t), on the demo
// database of each backend, compared byte for byte with a copy stored in
// tests/golden/. The copies fix the tool's behaviour for changes that must
// not alter it, such as moving code between modules. A change that means
// to alter an output writes the copies again with SCHEMON_GOLDEN_WRITE=1
// and shows the difference in its commit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "db/driver/syntax.h"
#include "support/backend_test.h"
#include "upgrade/baseline14.h"

namespace {

const char* Dialect(int syntax) {
  switch (syntax) {
    case SYNTAX_POSTGRESQL:
      return "pgsql";
    case SYNTAX_MYSQL:
      return "mysql";
    default:
      return "sqlite";
  }
}

std::string ReplaceAll(const std::string& text, const std::string& from,
                       const std::string& to) {
  std::string out;
  for (size_t at = 0;;) {
    size_t found = text.find(from, at);
    out += text.substr(at, found - at);
    if (found == std::string::npos) return out;
    out += to;
    at = found + from.size();
  }
}

// Replaces what differs from run to run: the test's directory and the
// source tree's, the identifiers that init makes, and the moments the
// commands read from the clock (ten-digit numbers within an hour of the
// test's start).
std::string Mask(const std::string& text, const std::string& dir) {
  static const time_t started = time(nullptr);
  std::string out = ReplaceAll(ReplaceAll(text, dir, "<dir>"),
                               SCHEMON_SOURCE_DIR, "<source>");
  static const std::regex uuid(
      "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  out = std::regex_replace(out, uuid, "<uuid>");
  static const std::regex number("\\b[0-9]{10}\\b");
  std::string masked;
  auto last = out.cbegin();
  for (std::sregex_iterator it(out.begin(), out.end(), number), end; it != end;
       ++it) {
    masked.append(last, (*it)[0].first);
    long long value = std::stoll(it->str());
    bool clock = value > started - 3600 && value < started + 3600;
    masked += clock ? "<now>" : it->str();
    last = (*it)[0].second;
  }
  masked.append(last, out.cend());
  return masked;
}

class GoldenOutputTest : public BackendTest {
 protected:
  // Runs schemon -t with args and input, and appends the command line, its
  // exit code and its masked output to transcript_.
  void Step(const std::vector<std::string>& args,
            const std::string& input = "") {
    std::vector<std::string> traced = {"-t"};
    traced.insert(traced.end(), args.begin(), args.end());
    RunResult r = Run(traced, input);
    std::string line = "$ schemon";
    for (const std::string& arg : traced) line += " " + arg;
    transcript_ += Mask(line, dir_) + "\n" + Mask(r.out + r.err, dir_) +
                   "[exit " + std::to_string(r.exit_code) + "]\n";
  }

  std::string Script(const char* kind) const {
    return std::string(SCHEMON_SOURCE_DIR) + "/lib/sql/" + kind + "_" +
           Dialect(syntax()) + ".sql";
  }

  // Compares transcript_ with tests/golden/<name>_<backend>.out, or writes
  // the copy when SCHEMON_GOLDEN_WRITE is set.
  void Compare(const std::string& name) {
    std::string path = std::string(SCHEMON_SOURCE_DIR) + "/tests/golden/" +
                       name + "_" + GetParam().name + ".out";
    const char* write = getenv("SCHEMON_GOLDEN_WRITE");
    if (write != nullptr && *write != 0) {
      std::ofstream(path, std::ios::binary) << transcript_;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path
                           << " is missing; write it with "
                              "SCHEMON_GOLDEN_WRITE=1";
    std::stringstream stored;
    stored << in.rdbuf();
    if (stored.str() == transcript_) return;
    // The first line that differs, with its number, says more than two
    // texts of thousands of lines.
    std::istringstream a(stored.str()), b(transcript_);
    std::string left, right;
    for (int number = 1;; number++) {
      bool more_a = static_cast<bool>(std::getline(a, left));
      bool more_b = static_cast<bool>(std::getline(b, right));
      if (!more_a && !more_b) break;
      if (!more_a || !more_b || left != right) {
        ADD_FAILURE() << path << " differs at line " << number
                      << "\nstored: " << (more_a ? left : "<end>")
                      << "\nnow:    " << (more_b ? right : "<end>");
        return;
      }
    }
    ADD_FAILURE() << path << " differs (line ends)";
  }

  std::string transcript_;
};

TEST_P(GoldenOutputTest, EveryCommandOnTheDemoNetwork) {
  std::string file = dir_ + "/demo.export";
  Step({"init", Script("dbinit")});
  Step({"batch", Script("demo")});
  Step({"check"});
  Step({"check"}, "ynynynynynynynyny");
  Step({"-f", "check"});
  Step({"batch", WriteFile("lock.sql",
                           "UPDATE config SET var_value='srv1' WHERE "
                           "var_name='DBLockStatus';\n")});
  Step({"unlock"}, "n");
  Step({"-f", "unlock"});
  Step({"reindex"});
  Step({"export", file});
  Step({"import", file}, "n");
  Step({"-f", "import", file});
  Step({"check"});
  Compare("demo");
}

TEST_P(GoldenOutputTest, UpgradeFrom14) {
  if (Baseline14Path(syntax()).empty()) GTEST_SKIP() << "no baseline";
  LoadBaseline14(db_.get(), syntax());
  Step({"upgrade"});
  Step({"check"});
  Compare("upgrade14");
}

INSTANTIATE_BACKEND_SUITE(GoldenOutputTest);

}  // namespace
