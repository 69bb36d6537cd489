// The compact buffered result: values keep their bytes (NUL bytes and
// empty texts included), NULL stays apart from the empty text, and a place
// outside the result reads as NULL.

#include "db/driver/buffered_result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BufferedResultTest, ValuesComeBackAsTheyWereAdded) {
  driver::BufferedResult result;
  result.columns = {"a", "b", "c"};
  const driver::Value values[2][3] = {
      {std::string("1"), std::nullopt, std::string("")},
      {std::string("x\0y", 3), std::string(70000, 'z'), std::nullopt},
  };
  for (const auto& row : values) {
    for (const auto& value : row) result.Add(value);
  }
  ASSERT_EQ(result.RowCount(), 2u);
  for (size_t r = 0; r < 2; r++) {
    for (size_t c = 0; c < 3; c++) {
      EXPECT_EQ(result.At(r, c), values[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(result.Rows()[1][1], values[1][1]);
  const struct {
    size_t row, column;
  } outside[] = {{2, 0}, {0, 3}, {99, 99}};
  for (const auto& place : outside) {
    const char* data = nullptr;
    size_t size = 0;
    EXPECT_FALSE(result.Get(place.row, place.column, &data, &size));
  }
  result.Clear();
  EXPECT_EQ(result.RowCount(), 0u);
  EXPECT_TRUE(result.columns.empty());
}

TEST(BufferedResultTest, AResultWithoutColumnsHasNoRows) {
  driver::BufferedResult result;
  EXPECT_EQ(result.RowCount(), 0u);
  EXPECT_EQ(result.At(0, 0), std::nullopt);
}

}  // namespace
