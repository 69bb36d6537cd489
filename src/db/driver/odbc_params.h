// Rows of parameter values held for one execution of a prepared ODBC
// statement with arrays of parameters (one array per placeholder), as the
// bulk insert and the statement series of the odbc backend send them.
// Texts go as wide characters where the connection uses them.
#ifndef SCHEMON_DB_DRIVER_ODBC_PARAMS_H_
#define SCHEMON_DB_DRIVER_ODBC_PARAMS_H_

#include <sql.h>

#include <string>
#include <vector>

#include "db/driver/odbc_handles.h"

namespace driver {
namespace odbc {

// Allocates *stmt on dbc, with the scan for ODBC escape clauses off: the
// tool writes none, and braces in its literals are text. Returns false and
// fills *error on failure; *lost as for Diagnostics.
bool AllocateStatement(SQLHDBC dbc, StmtHandle* stmt, bool* lost,
                       std::string* error);

// Allocates *stmt on dbc (see AllocateStatement) and prepares sql on it.
// Returns false and fills *error, prefixed by what, on failure; *lost as
// for Diagnostics.
bool PrepareStatement(SQLHDBC dbc, bool wide, const std::string& sql,
                      StmtHandle* stmt, const char* what, bool* lost,
                      std::string* error);

class ParameterArrays {
 public:
  // columns values a row; integer[i] (when given) binds column i as a
  // 64-bit integer while every value of an execution reads as one, else as
  // text; wide sends texts as wide characters.
  ParameterArrays(size_t columns, bool wide, std::vector<bool> integer = {});

  // Whether a row of these values (null pointer: NULL; lengths[i] bytes
  // each) still fits the bound arrays' room of max_bytes beside the rows
  // held. An empty set always takes a row.
  bool Fits(const char* const* values, const size_t* lengths,
            size_t max_bytes) const;

  // Holds one more row.
  void Add(const char* const* values, const size_t* lengths);

  size_t rows() const { return rows_; }

  // Binds the rows held to stmt (prepared, with one placeholder a column),
  // executes it once for all of them and closes it; the set is empty after.
  // Returns false and fills *error, prefixed by what, when the execution or
  // any row failed; *lost as for Diagnostics.
  bool Execute(SQLHSTMT stmt, const char* what, bool* lost, std::string* error);

 private:
  size_t CharSize() const;
  // Whether every value of column reads as a whole decimal 64-bit integer.
  bool AllIntegers(size_t column) const;
  // Fills and binds the arrays of column.
  bool BindColumn(SQLHSTMT stmt, size_t column, bool* lost, std::string* error);
  void Clear();

  size_t columns_;
  bool wide_;
  std::vector<bool> integer_;
  std::vector<size_t> widths_;  // characters of each column's longest value
  std::vector<std::vector<char>> buffers_;
  std::vector<std::vector<SQLLEN>> indicators_;
  std::vector<std::vector<SQLBIGINT>> numbers_;
  // The rows held: values row after row, kNull for NULL.
  size_t rows_ = 0;
  std::string bytes_;
  std::vector<size_t> offsets_;
  std::vector<size_t> lengths_;
};

}  // namespace odbc
}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_ODBC_PARAMS_H_
