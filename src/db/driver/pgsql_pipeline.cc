/*
 * Wraps libpq pipeline mode: the constructor enters it, each queuing method sends one command and
 * records its tag, Sync closes the batch, and Finish reads the results of each command, then the
 * sync, and leaves the mode. sent_ turns false at the first send that fails; later sends are then
 * skipped by short-circuit, though their tags are still recorded.
 */
#include "db/driver/pgsql_pipeline.h"

namespace driver {

PgPipeline::PgPipeline(PGconn* conn)
    : conn_(conn), entered_(PQenterPipelineMode(conn) != 0), sent_(entered_) {}

PgPipeline::~PgPipeline() {
  // Leaves pipeline mode only when Finish has not already done so.
  if (entered_) PQexitPipelineMode(conn_);
}

void PgPipeline::Query(int tag, const std::string& sql,
                       const std::vector<Oid>& types,
                       const std::vector<const char*>& params) {
  sent_ = sent_ &&
          PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()),
                            types.empty() ? nullptr : types.data(),
                            params.empty() ? nullptr : params.data(), nullptr,
                            nullptr, 0);
  // The tag is recorded even when the send was skipped; Finish reads nothing once sent_ is false.
  tags_.push_back(tag);
}

void PgPipeline::Prepare(int tag, const std::string& name,
                         const std::string& sql,
                         const std::vector<Oid>& types) {
  sent_ = sent_ && PQsendPrepare(conn_, name.c_str(), sql.c_str(),
                                 static_cast<int>(types.size()), types.data());
  tags_.push_back(tag);
}

void PgPipeline::Execute(int tag, const std::string& name,
                         const std::vector<const char*>& params) {
  sent_ = sent_ && PQsendQueryPrepared(conn_, name.c_str(),
                                       static_cast<int>(params.size()),
                                       params.data(), nullptr, nullptr, 0);
  tags_.push_back(tag);
}

bool PgPipeline::Sync() {
  sent_ = sent_ && PQpipelineSync(conn_);
  return sent_;
}

void PgPipeline::Finish(
    const std::function<void(int tag, PgResult result)>& on_result) {
  if (!entered_) return;
  for (size_t c = 0; sent_ && c < tags_.size(); c++) {
    // In pipeline mode PQgetResult returns null after each command's results, so the inner loop
    // stops at that command's end and the outer loop moves to the next tag.
    while (PGresult* raw = PQgetResult(conn_))
      on_result(tags_[c], PgResult(raw));
  }
  if (sent_) {
    // Reads past any remaining results up to the PGRES_PIPELINE_SYNC that Sync queued.
    while (PGresult* raw = PQgetResult(conn_)) {
      bool sync = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
      PQclear(raw);
      if (sync) break;
    }
  }
  // Pipeline mode is left even when a send failed.
  PQexitPipelineMode(conn_);
  entered_ = false;
}

}  // namespace driver
