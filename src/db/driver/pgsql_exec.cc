/*
 * Runs statements through libpq's blocking PQexec and turns results into a success flag or a
 * trimmed error text. When a statement enters COPY, the COPY is ended and the remaining results
 * are read off, so the connection is ready for the next command.
 */
#include "db/driver/pgsql_exec.h"

namespace driver {

std::string PgsqlErrorText(PGconn* conn, const PGresult* result) {
  const char* text = result != nullptr ? PQresultErrorMessage(result) : "";
  // An empty result message, or no result at all, falls back to the connection's message.
  if (text == nullptr || *text == 0) text = PQerrorMessage(conn);
  std::string error = text != nullptr ? text : "";
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
    error.pop_back();
  }
  if (error.empty()) error = "unknown PostgreSQL error";
  return error;
}

void EndCopy(PGconn* conn, ExecStatusType status) {
  if (status == PGRES_COPY_IN) {
    // Ending the copy with a message makes the server fail the COPY, so the statement ends in
    // error.
    PQputCopyEnd(conn, "COPY FROM STDIN is not supported");
  } else if (status == PGRES_COPY_OUT) {
    char* buffer = nullptr;
    while (PQgetCopyData(conn, &buffer, 0) > 0) PQfreemem(buffer);
  }
}

void DrainResults(PGconn* conn) {
  while (PGresult* raw = PQgetResult(conn)) {
    PgResult result(raw);
    ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) {
      EndCopy(conn, status);
    }
  }
}

PgResult Exec(PGconn* conn, const std::string& sql) {
  PgResult result(PQexec(conn, sql.c_str()));
  if (result != nullptr) {
    ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) {
      EndCopy(conn, status);
      // The returned result keeps its COPY status, which Succeeded treats as a failure.
      DrainResults(conn);
    }
  }
  return result;
}

bool Succeeded(const PGresult* result) {
  if (result == nullptr) return false;
  switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
      return true;
    default:
      return false;
  }
}

}  // namespace driver
