/*
 * Stores a whole result as one text block plus, per cell, an end offset and a null flag, with
 * cells added row by row, column by column. A cell's bytes run from the previous cell's end to its
 * own. Get turns a row and column into that cell index, and At and Rows copy cells out of it.
 */
#include "db/driver/buffered_result.h"

namespace driver {

void BufferedResult::Clear() {
  columns.clear();
  text_.clear();
  ends_.clear();
  nulls_.clear();
}

void BufferedResult::Reserve(size_t rows, size_t text_bytes) {
  ends_.reserve(rows * columns.size());
  nulls_.reserve(rows * columns.size());
  if (text_bytes > 0) text_.reserve(text_bytes);
}

void BufferedResult::Add(const char* data, size_t size) {
  text_.append(data, size);
  ends_.push_back(text_.size());
  nulls_.push_back(false);
}

void BufferedResult::AddNull() {
  ends_.push_back(text_.size());
  nulls_.push_back(true);
}

void BufferedResult::Add(const Value& value) {
  if (value.has_value()) {
    Add(value->data(), value->size());
  } else {
    AddNull();
  }
}

size_t BufferedResult::RowCount() const {
  // Integer division leaves out a trailing partial row, so values added past the last full row are
  // not counted until the row is complete.
  return columns.empty() ? 0 : ends_.size() / columns.size();
}

bool BufferedResult::Get(size_t row, size_t column, const char** data,
                         size_t* size) const {
  if (column >= columns.size() || row >= RowCount()) return false;
  size_t cell = row * columns.size() + column;
  if (nulls_[cell]) return false;
  // A NULL cell still pushes an end equal to the current text size, so the next cell's start stays
  // right; e.g. ends 3,3,7 with cell 1 NULL gives cell 2 the bytes 3 to 7.
  size_t begin = cell == 0 ? 0 : ends_[cell - 1];
  *data = text_.data() + begin;
  *size = ends_[cell] - begin;
  return true;
}

Value BufferedResult::At(size_t row, size_t column) const {
  const char* data;
  size_t size;
  if (!Get(row, column, &data, &size)) return std::nullopt;
  return std::string(data, size);
}

std::vector<std::vector<Value>> BufferedResult::Rows() const {
  std::vector<std::vector<Value>> rows(RowCount());
  for (size_t r = 0; r < rows.size(); r++) {
    for (size_t c = 0; c < columns.size(); c++) rows[r].push_back(At(r, c));
  }
  return rows;
}

}  // namespace driver
