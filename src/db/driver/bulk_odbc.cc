// ODBC bulk insert: one prepared INSERT run for arrays of parameters, up to
// 1000 rows or about 4 MiB of bound values per execution. Every value is
// bound as text (wide characters where the connection uses them) and the
// driver converts it to the column's type.

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>

#include "db/driver/bulk.h"
#include "db/driver/odbc_handles.h"
#include "db/driver/odbc_params.h"

namespace driver {
namespace {

constexpr size_t kMaxRows = 1000;
constexpr size_t kMaxBoundBytes = 4 << 20;

class OdbcBulkInsert : public BulkInsert {
 public:
  OdbcBulkInsert(odbc::StmtHandle stmt, size_t columns, bool wide, bool* lost)
      : stmt_(std::move(stmt)),
        columns_(columns),
        lost_(lost),
        arrays_(columns, wide) {}

  bool AddRow(const char* const* values, const size_t* lengths,
              std::string* error) override {
    for (size_t i = 0; i < columns_; i++) {
      // Drivers may end a bound text at a NUL byte: let the caller's
      // row-by-row path report such a value instead.
      if (values[i] != nullptr && memchr(values[i], 0, lengths[i]) != nullptr) {
        *error = "a value holds a NUL byte";
        return false;
      }
    }
    // A row that would make the arrays too big goes into the next execution.
    if (!arrays_.Fits(values, lengths, kMaxBoundBytes) && !Flush(error)) {
      return false;
    }
    arrays_.Add(values, lengths);
    return arrays_.rows() < kMaxRows || Flush(error);
  }

  bool Finish(std::string* error) override { return Flush(error); }

 private:
  bool Flush(std::string* error) {
    return arrays_.Execute(stmt_.get(), "the database refused a row", lost_,
                           error);
  }

  odbc::StmtHandle stmt_;
  size_t columns_;
  bool* lost_;
  odbc::ParameterArrays arrays_;
};

}  // namespace

std::unique_ptr<BulkInsert> MakeOdbcBulkInsert(
    void* dbc, bool wide, const std::string& table,
    const std::vector<std::string>& columns, bool* lost, std::string* error) {
  std::string sql = InsertPrefix(table, columns) + "(";
  for (size_t i = 0; i < columns.size(); i++) sql += i > 0 ? ",?" : "?";
  sql += ")";
  odbc::StmtHandle stmt;
  if (!odbc::PrepareStatement(static_cast<SQLHDBC>(dbc), wide, sql, &stmt,
                              "cannot prepare the insert", lost, error)) {
    return nullptr;
  }
  return std::make_unique<OdbcBulkInsert>(std::move(stmt), columns.size(), wide,
                                          lost);
}

}  // namespace driver
