// The text of the progress line: label, count, total and rate in the form
// every long task shows, and its cut to the buffer.

#include "db/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TaskProgressTest, LineShowsLabelCountTotalAndRate) {
  const struct {
    const char* label;
    const char* unit;
    uint64_t done, total;
    double seconds;
    size_t size;
    std::string line;
  } cases[] = {
      {"event_log.event_message", "rows", 120000, 1500000, 120000 / 45000.0,
       128, "  event_log.event_message: 120000 of 1500000 rows, 45000 rows/s"},
      // Without a total, without a label: the form of export and import.
      {nullptr, "rows", 1500000, 0, 2.0, 128, "  1500000 rows, 750000 rows/s"},
      {"", "tables", 3, 7, 2.0, 128, "  3 of 7 tables, 2 tables/s"},
      {"idata", "tables", 3, 0, 2.0, 128, "  idata: 3 tables, 2 tables/s"},
      // No time passed yet: no rate.
      {"syslog.msg_text", "rows", 0, 10, 0, 128,
       "  syslog.msg_text: 0 of 10 rows, 0 rows/s"},
      {nullptr, "rows", 18446744073709551615u, 18446744073709551615u, 1e30, 128,
       "  18446744073709551615 of 18446744073709551615 rows, 0 rows/s"},
      // Cut to the buffer, ended.
      {"event_log.event_message", "rows", 1, 2, 1, 12, "  event_log"},
      {"event_log.event_message", "rows", 1, 2, 1, 1, ""},
  };
  for (const auto& c : cases) {
    char line[128];
    memset(line, 'X', sizeof line);
    FormatTaskProgress(c.label, c.unit, c.done, c.total, c.seconds, line,
                       c.size);
    EXPECT_EQ(line, c.line) << c.line;
  }
}

TEST(TaskProgressTest, EmptyBufferIsLeftAlone) {
  char line[4] = "abc";
  FormatTaskProgress("t", "rows", 1, 2, 1, line, 0);
  EXPECT_STREQ(line, "abc");
}

}  // namespace
