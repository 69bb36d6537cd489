// A statement run once for each row of values, such as the per-row updates
// of an upgrade step: the backends that can prepare it once and bind each
// row's values run it that way instead of parsing every row's text.
#ifndef SCHEMON_DB_DRIVER_STATEMENT_SERIES_H_
#define SCHEMON_DB_DRIVER_STATEMENT_SERIES_H_

#include <optional>
#include <string>
#include <vector>

namespace driver {

// The statement's text with "?" in the place of each value (outside
// quotes), whether each value is bound as a 64-bit integer (its text in
// decimal) or as a text, and the rows of values (nullopt: NULL).
struct StatementSeries {
  std::string shape;
  std::vector<bool> integer;  // one per placeholder
  std::vector<std::vector<std::optional<std::string>>> rows;
  // Each statement sets fixed values in the row its key names, so running
  // it once more changes nothing: a backend that cannot tell which rows a
  // failed execution left done may run them again.
  bool rerunnable = false;
};

// Reads a value of an integer placeholder: true when text is a whole
// decimal 64-bit integer, stored in *number when that is not null. A value
// that is not is bound as text.
bool ParseSeriesInteger(const std::string& text, long long* number);

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_STATEMENT_SERIES_H_
