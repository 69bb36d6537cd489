// The count a check stage shows in its open line on a terminal: the text
// of the line with the count in it, and a run on a pseudo-terminal whose
// screen ends as the piped output's, questions and outcome words included.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "check/check_fixture.h"
#include "check/stage_report.h"
#include "support/terminal.h"

namespace {

// The 68-character field of an open line: title, the count flush right.
std::string Field(const std::string& title, const std::string& count) {
  return title + std::string(68 - title.size() - count.size(), ' ') + count;
}

TEST(StageCountTest, CountStandsAtTheEndOfThePaddedTitle) {
  const std::string t67(67, 't');
  const struct {
    std::string title;
    uint64_t done, total;
    std::string field;
  } cases[] = {
      {"Checking node objects...", 120, 5000,
       Field("Checking node objects...", "120 of 5000 objects")},
      {"Checking node objects...", 0, 0,
       Field("Checking node objects...", "0 objects")},
      // One space between title and count is enough...
      {std::string(53, 'y'), 1, 9,
       Field(std::string(53, 'y'), "1 of 9 objects")},
      // ...none is not: the line stays as it was opened.
      {std::string(54, 'y'), 1, 9, std::string(54, 'y') + std::string(14, ' ')},
      {t67, 1, 9, t67 + " "},
      {std::string(70, 'z'), 1, 9, std::string(70, 'z')},
  };
  for (const auto& c : cases) {
    char field[256];
    FormatStageCount(c.title.c_str(), c.done, c.total, "objects", field,
                     sizeof field);
    EXPECT_EQ(field, c.field) << c.title;
  }
}

class StageProgressTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // What a terminal shows does not depend on the database.
    if (GetParam().name != "sqlite") GTEST_SKIP() << "shown on SQLite";
  }
};

// The policy's event list refers to kEvents event codes and its action
// list to kActions actions, each looked up in event_cfg or actions, which
// have no key here: every lookup reads the whole table, so that the stage
// runs long enough for its count to be drawn. The last event code is
// missing: the stage asks about it after its count was drawn, and counts
// the actions after the question.
const int kEvents = 9000;
const int kActions = 4500;

// Rows 1 to count of a table, from a recursive select.
std::string Numbers(int count) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE "
         "i<" +
         std::to_string(count) + ") ";
}

TEST_P(StageProgressTest, CountIsDrawnInTheStageLineAndLeavesNoTrace) {
  const int fault = kEvents;
  db_->Exec("INSERT INTO event_cfg (event_code) " + Numbers(kEvents - 1) +
            "SELECT i FROM n;\n"
            "INSERT INTO policy_event_list (rule_id,event_code) " +
            Numbers(kEvents) +
            "SELECT 1,i FROM n;\n"
            "INSERT INTO actions (action_id) " +
            Numbers(kActions) +
            "SELECT i FROM n;\n"
            "INSERT INTO policy_action_list (rule_id,action_id) " +
            Numbers(kActions) + "SELECT 1,i FROM n");
  const std::string title = kStageTitles[6];

  // The run on the terminal repairs and commits: the piped run gets a copy
  // of the database as it was.
  std::string copy = WriteFile(
      "copy.conf", "DBDriver = sqlite\nDBName = " + dir_ + "/copy.db\n");
  db_->Exec("VACUUM INTO '" + dir_ + "/copy.db'");
  RunResult piped = RunSchemon({"-c", copy, "-f", "check"});
  EXPECT_EQ(piped.exit_code, EXIT_REPAIRED);
  TerminalRun shown =
      RunOnTerminal(SchemonPath(), {"-c", config_path_, "-f", "check"});
  ASSERT_FALSE(shown.timed_out);
  EXPECT_EQ(shown.exit_code, EXIT_REPAIRED);
  const std::string& out = shown.bytes;

  // Piped: the output of today, without any count.
  char question[128];
  snprintf(question, sizeof question,
           "\rInvalid event ID 0x%08X used. Correct? (Y/N) Y\n", fault);
  EXPECT_NE(
      piped.out.find(StageOpen(title) + question + StageLine(title, "FIXED ")),
      std::string::npos)
      << piped.out;
  const std::string total = " of " + std::to_string(kEvents) + " objects";
  const std::string actions = " of " + std::to_string(kActions) + " objects";
  EXPECT_EQ(piped.out.find("\033[K"), std::string::npos);
  EXPECT_EQ(piped.out.find(total), std::string::npos);
  EXPECT_EQ(piped.out.find(actions), std::string::npos);

  // On the terminal the open line got its count...
  const std::string star = "\r\033[97m*\033[0m ";
  const std::regex drawn(
      "\r\x1b\\[97m\\*\x1b\\[0m Checking event "
      "processing policy\\.\\.\\. +[0-9]+" +
      total);
  std::smatch first;
  ASSERT_TRUE(std::regex_search(out, first, drawn)) << out;
  EXPECT_EQ(first.length(), static_cast<long>(star.size() + 68));
  // ...and every line with a count was written again as it was opened
  // before anything else came: a question, the outcome word.
  const std::string restored = star + StageOpen(title).substr(2);
  size_t questions = out.find(question);
  ASSERT_NE(questions, std::string::npos) << out;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), drawn);
       it != std::sregex_iterator(); ++it) {
    size_t after = static_cast<size_t>(it->position() + it->length());
    EXPECT_EQ(out.compare(after, star.size(), star), 0)
        << out.substr(after, 200);
    EXPECT_LT(after, questions) << "drawn over a line that was replaced";
  }
  EXPECT_NE(out.find(restored + question), std::string::npos) << out;
  // After the question the count of the actions goes on a line of its own,
  // cleared before the stage line is printed again.
  const std::regex own("\r  [0-9]+" + actions + ", [0-9]+ objects/s\x1b\\[K");
  size_t own_lines = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), own);
       it != std::sregex_iterator(); ++it) {
    size_t after = static_cast<size_t>(it->position() + it->length());
    EXPECT_GT(static_cast<size_t>(it->position()), questions);
    EXPECT_EQ(out.compare(after, 1, "\r"), 0) << out.substr(after, 200);
    own_lines++;
  }
  EXPECT_GT(own_lines, 0u) << out;
  EXPECT_NE(out.find("\r\033[K" + star.substr(1) + title), std::string::npos)
      << out;

  // What stays on the screen is what the pipe got.
  EXPECT_EQ(RenderScreen(out), RenderScreen(piped.out));
}

INSTANTIATE_BACKEND_SUITE(StageProgressTest);

}  // namespace
