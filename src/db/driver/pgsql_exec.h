// The libpq handles that the PostgreSQL backend and its COPY path own, and
// the plain ways they run a statement and read its results: the statement
// in one round trip, COPY states left, failures as texts.
#ifndef SCHEMON_DB_DRIVER_PGSQL_EXEC_H_
#define SCHEMON_DB_DRIVER_PGSQL_EXEC_H_

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace driver {

// Frees a libpq handle: finishes a connection, clears a result.
struct PgFree {
  void operator()(PGconn* conn) const { PQfinish(conn); }
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgConn = std::unique_ptr<PGconn, PgFree>;
using PgResult = std::unique_ptr<PGresult, PgFree>;

// Returns libpq's text for a failed result (or the connection's when there
// is none), without the trailing line feed; never empty.
std::string PgsqlErrorText(PGconn* conn, const PGresult* result);

// Leaves a COPY state that a statement may have entered: the tool never
// streams COPY data, so incoming data is discarded and outgoing is refused.
void EndCopy(PGconn* conn, ExecStatusType status);

// Reads and discards every result still pending on the connection.
void DrainResults(PGconn* conn);

// Runs sql with PQexec and keeps the last result, treating COPY as an error.
PgResult Exec(PGconn* conn, const std::string& sql);

// True when result is a success without COPY: a command, rows or an empty
// query.
bool Succeeded(const PGresult* result);

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_PGSQL_EXEC_H_
