/*
 * Decides whether a placeholder's value text is a whole decimal 64-bit integer. strtoll must
 * consume all of the text without a range error; leading blanks and a sign are accepted.
 */
#include "db/driver/statement_series.h"

#include <cerrno>
#include <cstdlib>

namespace driver {

bool ParseSeriesInteger(const std::string& text, long long* number) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long value = strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0) return false;
  if (number != nullptr) *number = value;
  return true;
}

}  // namespace driver
