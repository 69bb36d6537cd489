// One libpq pipeline of the PostgreSQL backend: commands queued one by one,
// each with a tag by which the caller tells its results apart, closed by
// one sync and read back in order, all in one round trip.
#ifndef SCHEMON_DB_DRIVER_PGSQL_PIPELINE_H_
#define SCHEMON_DB_DRIVER_PGSQL_PIPELINE_H_

#include <libpq-fe.h>

#include <functional>
#include <string>
#include <vector>

#include "db/driver/pgsql_exec.h"

namespace driver {

// The type of a parameter that holds a 64-bit integer.
inline constexpr Oid kPgInt8 = 20;

// The connection is in pipeline mode from construction until Finish, or
// until the pipeline goes when Finish is never called.
class PgPipeline {
 public:
  explicit PgPipeline(PGconn* conn);
  ~PgPipeline();
  PgPipeline(const PgPipeline&) = delete;
  PgPipeline& operator=(const PgPipeline&) = delete;

  // The connection entered pipeline mode: only then can commands be queued.
  bool entered() const { return entered_; }
  // Every command so far reached libpq; once one did not, the later ones
  // are not queued.
  bool sent() const { return sent_; }

  // Queues sql with params (texts; null for NULL) of the types (0 lets the
  // server infer one); none by default.
  void Query(int tag, const std::string& sql,
             const std::vector<Oid>& types = {},
             const std::vector<const char*>& params = {});
  // Queues the preparation of sql as the statement name.
  void Prepare(int tag, const std::string& name, const std::string& sql,
               const std::vector<Oid>& types);
  // Queues a run of the prepared statement name with params.
  void Execute(int tag, const std::string& name,
               const std::vector<const char*>& params);
  // Closes the commands with a sync; returns sent().
  bool Sync();

  // Reads the results of the commands in order, handing each to on_result
  // with its command's tag, then the sync, and leaves pipeline mode. When
  // not everything was sent it reads nothing.
  void Finish(const std::function<void(int tag, PgResult result)>& on_result);

 private:
  PGconn* conn_;
  bool entered_;
  bool sent_;
  std::vector<int> tags_;
};

}  // namespace driver

#endif  // SCHEMON_DB_DRIVER_PGSQL_PIPELINE_H_
