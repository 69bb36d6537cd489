/*
 * Collects rows of parameter values into one flat byte string, with an offset and a length for
 * each value, and at execution turns each column into an ODBC column-wise array so the prepared
 * statement runs once for all rows. Fits and Add grow the held set and track the widest value of
 * each column. Execute has BindColumn fill every column, either as parsed 64-bit integers or as
 * texts in fixed-width slots, then sets the parameter-set size and status array, executes, reads
 * diagnostics and closes the statement. The held rows are cleared after every Execute, failed or
 * not, while the per-column buffers are reassigned at the next bind.
 */
#include "db/driver/odbc_params.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "db/driver/odbc_handles.h"
#include "db/driver/statement_series.h"

namespace driver {
namespace odbc {
namespace {

// Length that marks a NULL value, so that an empty text of length 0 stays distinct from NULL.
constexpr size_t kNull = std::numeric_limits<size_t>::max();

// Reads a held value as ParseSeriesInteger does.
bool ParseInteger(const char* text, size_t length, long long* number) {
  // The held bytes are one concatenated string with no terminators, so the value is copied out by
  // its length.
  return ParseSeriesInteger(std::string(text, length), number);
}

}  // namespace

bool AllocateStatement(SQLHDBC dbc, StmtHandle* stmt, bool* lost,
                       std::string* error) {
  if (!stmt->Allocate(dbc)) {
    *error = Diagnostics(SQL_HANDLE_DBC, dbc,
                         "cannot allocate an ODBC statement", lost);
    return false;
  }
  // The return code is ignored, so allocation succeeds even when the driver refuses the attribute.
  SQLSetStmtAttr(stmt->get(), SQL_ATTR_NOSCAN,
                 reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
  return true;
}

bool PrepareStatement(SQLHDBC dbc, bool wide, const std::string& sql,
                      StmtHandle* stmt, const char* what, bool* lost,
                      std::string* error) {
  if (!AllocateStatement(dbc, stmt, lost, error)) return false;
  SQLRETURN rc;
  if (wide) {
    std::basic_string<SQLWCHAR> text = ToWide(sql);
    rc = SQLPrepareW(stmt->get(), &text[0],
                     static_cast<SQLINTEGER>(text.size()));
  } else {
    // Copied because SQLPrepare takes a non-const pointer; the length is passed explicitly, so no
    // terminator is needed.
    std::string text = sql;
    rc = SQLPrepare(stmt->get(), reinterpret_cast<SQLCHAR*>(&text[0]),
                    static_cast<SQLINTEGER>(text.size()));
  }
  if (SQL_SUCCEEDED(rc)) return true;
  *error = Diagnostics(SQL_HANDLE_STMT, stmt->get(), what, lost);
  return false;
}

ParameterArrays::ParameterArrays(size_t columns, bool wide,
                                 std::vector<bool> integer)
    : columns_(columns),
      wide_(wide),
      integer_(std::move(integer)),
      widths_(columns, 1),
      buffers_(columns),
      indicators_(columns),
      numbers_(columns) {
  // Pads integer with false, so a shorter or empty vector binds the remaining columns as text.
  integer_.resize(columns, false);
}

size_t ParameterArrays::CharSize() const {
  return wide_ ? sizeof(SQLWCHAR) : 1;
}

bool ParameterArrays::Fits(const char* const* values, const size_t* lengths,
                           size_t max_bytes) const {
  // A single row larger than max_bytes is still accepted into an empty set and sent alone.
  if (rows_ == 0) return true;
  // The arrays are as wide as the longest value of each column.
  size_t row_bytes = 0;
  for (size_t i = 0; i < columns_; i++) {
    size_t width = values[i] == nullptr ? 1 : std::max<size_t>(lengths[i], 1);
    // The +1 is room for the zero terminator that each slot gets in BindColumn; integer columns
    // are counted as text too.
    row_bytes += std::max(widths_[i], width) + 1;
  }
  // Example: widest values of 10 and 3 bytes, a new row of 4 and 5 bytes: row_bytes = (10+1)+(5+1)
  // = 17, and with 3 rows held, 4*17 = 68 must be within max_bytes (times sizeof(SQLWCHAR) when
  // wide).
  return (rows_ + 1) * row_bytes * CharSize() <= max_bytes;
}

void ParameterArrays::Add(const char* const* values, const size_t* lengths) {
  for (size_t i = 0; i < columns_; i++) {
    if (values[i] == nullptr) {
      // A NULL appends no bytes; its offset is never read.
      lengths_.push_back(kNull);
      offsets_.push_back(0);
      continue;
    }
    // offsets_ and lengths_ stay row-major, so entry row*columns_+column is that column's value in
    // that row.
    offsets_.push_back(bytes_.size());
    lengths_.push_back(lengths[i]);
    bytes_.append(values[i], lengths[i]);
    // The width is counted in bytes of the held text, which is enough for the wide form as well
    // (see BindColumn).
    widths_[i] = std::max(widths_[i], std::max<size_t>(lengths[i], 1));
  }
  rows_++;
}

bool ParameterArrays::AllIntegers(size_t column) const {
  for (size_t row = 0; row < rows_; row++) {
    size_t k = row * columns_ + column;
    // NULL values do not keep a column from binding as integers.
    if (lengths_[k] != kNull &&
        !ParseInteger(bytes_.data() + offsets_[k], lengths_[k], nullptr)) {
      return false;
    }
  }
  return true;
}

bool ParameterArrays::BindColumn(SQLHSTMT stmt, size_t column, bool* lost,
                                 std::string* error) {
  std::vector<SQLLEN>& indicator = indicators_[column];
  indicator.assign(rows_, 0);
  SQLRETURN rc;
  // One value that does not parse sends the whole column as text, for this execution only.
  if (integer_[column] && AllIntegers(column)) {
    std::vector<SQLBIGINT>& numbers = numbers_[column];
    numbers.assign(rows_, 0);
    for (size_t row = 0; row < rows_; row++) {
      size_t k = row * columns_ + column;
      if (lengths_[k] == kNull) {
        indicator[row] = SQL_NULL_DATA;
      } else {
        long long number = 0;
        // The result is not checked because AllIntegers has just accepted every non-NULL value.
        ParseInteger(bytes_.data() + offsets_[k], lengths_[k], &number);
        numbers[row] = number;
      }
    }
    // ODBC numbers parameters from 1.
    rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(column + 1),
                          SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                          numbers.data(), sizeof(SQLBIGINT), indicator.data());
  } else {
    // Each row gets a fixed slot holding the widest value plus a terminator, in the connection's
    // character size; for example, widest 10 with a 2-byte SQLWCHAR gives 22 bytes a row.
    size_t slot = (widths_[column] + 1) * CharSize();
    std::vector<char>& buffer = buffers_[column];
    // The zero fill gives every slot its terminator and leaves NULL slots empty.
    buffer.assign(rows_ * slot, 0);
    for (size_t row = 0; row < rows_; row++) {
      size_t k = row * columns_ + column;
      if (lengths_[k] == kNull) {
        indicator[row] = SQL_NULL_DATA;
        continue;
      }
      char* target = buffer.data() + row * slot;
      if (wide_) {
        // UTF-16 never needs more units than the UTF-8 text has bytes.
        std::basic_string<SQLWCHAR> text =
            ToWide(bytes_.substr(offsets_[k], lengths_[k]));
        memcpy(target, text.data(), text.size() * sizeof(SQLWCHAR));
        // The indicator counts bytes, not characters.
        indicator[row] = static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR));
      } else {
        memcpy(target, bytes_.data() + offsets_[k], lengths_[k]);
        indicator[row] = static_cast<SQLLEN>(lengths_[k]);
      }
    }
    rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(column + 1),
                          SQL_PARAM_INPUT, wide_ ? SQL_C_WCHAR : SQL_C_CHAR,
                          wide_ ? SQL_WVARCHAR : SQL_VARCHAR, widths_[column],
                          0, buffer.data(), static_cast<SQLLEN>(slot),
                          indicator.data());
  }
  if (SQL_SUCCEEDED(rc)) return true;
  *error = Diagnostics(SQL_HANDLE_STMT, stmt, "cannot bind the values of a row",
                       lost);
  return false;
}

void ParameterArrays::Clear() {
  rows_ = 0;
  bytes_.clear();
  offsets_.clear();
  lengths_.clear();
  std::fill(widths_.begin(), widths_.end(), 1);
}

bool ParameterArrays::Execute(SQLHSTMT stmt, const char* what, bool* lost,
                              std::string* error) {
  if (rows_ == 0) return true;
  for (size_t i = 0; i < columns_; i++) {
    if (!BindColumn(stmt, i, lost, error)) {
      // The held rows are dropped on failure as well, so the next call starts from an empty set.
      Clear();
      return false;
    }
  }
  // Some drivers (SQLite's) leave the status of a single row unwritten:
  // a status still at this mark says nothing beyond the execution's code.
  const SQLUSMALLINT kUnwritten = 0xFFFF;
  std::vector<SQLUSMALLINT> status(rows_, kUnwritten);
  SQLULEN processed = 0;
  // Column-wise binding matches the one array per column that BindColumn filled.
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE,
                 reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE,
                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows_)), 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
  SQLRETURN rc = SQLExecute(stmt);
  // An UPDATE that touched no row answers SQL_NO_DATA.
  bool ok = (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) && processed == rows_;
  // A driver may report success for the execution and an error for some
  // of its rows.
  for (size_t row = 0; ok && row < rows_; row++) {
    ok = status[row] == SQL_PARAM_SUCCESS ||
         status[row] == SQL_PARAM_SUCCESS_WITH_INFO ||
         status[row] == kUnwritten;
  }
  // Read before the statement is closed, which clears them.
  if (!ok) *error = Diagnostics(SQL_HANDLE_STMT, stmt, what, lost);
  // The statement is closed so it can be executed again, and the status and processed pointers are
  // reset because they point at locals that go out of scope.
  SQLFreeStmt(stmt, SQL_CLOSE);
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
  Clear();
  return ok;
}

}  // namespace odbc
}  // namespace driver
