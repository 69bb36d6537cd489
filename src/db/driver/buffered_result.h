// A fully fetched result, kept compact: the text of every value in one
// block and one end offset per value, so that a result of hundreds of
// thousands of rows (the check reads every object of a large network at
// once) costs little more than its text, instead of a heap string and a
// vector per row.
#ifndef SCHEMON_DB_DRIVER_BUFFERED_RESULT_H_
#define SCHEMON_DB_DRIVER_BUFFERED_RESULT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace driver {

// One value of a result; nullopt is SQL NULL.
using Value = std::optional<std::string>;

class BufferedResult {
 public:
  // The column names; set before the first value is added, since a row
  // holds one value per column.
  std::vector<std::string> columns;

  // Forgets the columns and every row.
  void Clear();

  // Makes room for rows rows of the current columns, with text_bytes
  // bytes of text in all (a hint).
  void Reserve(size_t rows, size_t text_bytes = 0);

  // Adds the next value, row by row, column by column.
  void Add(const char* data, size_t size);
  void AddNull();
  void Add(const Value& value);

  // Returns the number of complete rows.
  size_t RowCount() const;

  // Returns false when the value is NULL or outside the result; otherwise
  // sets *data (not terminated; valid until the result changes) and *size.
  bool Get(size_t row, size_t column, const char** data, size_t* size) const;

  // Returns the value, or nullopt for NULL or a place outside the result.
  Value At(size_t row, size_t column) const;

  // Returns every row as values (for tests and small results).
  std::vector<std::vector<Value>> Rows() const;

 private:
  std::string text_;
  std::vector<size_t> ends_;  // end of each value's text in text_
  std::vector<bool> nulls_;   // one per value
};

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_BUFFERED_RESULT_H_
