#include "db/exec_series.h"

#include <algorithm>

#include "db/exec.h"
#include "front/globals.h"

namespace {

SeriesGate g_gate = nullptr;

// The statements one at a time as texts, where the database runs no
// series.
bool RunTexts(size_t count, const SeriesText& text_of) {
  bool all = true;
  for (size_t i = 0; i < count; i++) {
    if (ExecQuerySilentUnless(text_of(i).c_str(), true)) continue;
    if (!g_bContinueOnError || ConnectionLost()) return false;
    all = false;
  }
  return all;
}

// Returns the rows [begin, end) of series as a series of their own.
driver::StatementSeries Part(const driver::StatementSeries& series,
                             size_t begin, size_t end) {
  driver::StatementSeries part;
  part.shape = series.shape;
  part.integer = series.integer;
  part.rows.assign(series.rows.begin() + begin, series.rows.begin() + end);
  return part;
}

}  // namespace

void SetSeriesGate(SeriesGate gate) { g_gate = gate; }

bool ExecSeries(const driver::StatementSeries& series,
                const SeriesText& text_of) {
  size_t count = series.rows.size();
  if (count == 0) return true;
  if (ReportConnectionLost()) return false;
  if (g_gate != nullptr && !g_gate()) return true;
  if (!DBRunsSeries(g_hDbConnection)) return RunTexts(count, text_of);
  // Traced, each statement runs on its own right after its echo, so that
  // the trace reads as the statements sent one by one.
  size_t chunk = g_bShowQueries ? 1 : count;
  bool all = true;
  size_t next = 0;
  while (next < count) {
    size_t end = std::min(count, next + chunk);
    if (g_bShowQueries) EchoQuery(text_of(next).c_str());
    size_t done = 0;
    char error[DBERR_BUFFER_SIZE] = "";
    bool ok = next == 0 && end == count
                  ? DBExecuteSeries(g_hDbConnection, series, &done, error)
                  : DBExecuteSeries(g_hDbConnection, Part(series, next, end),
                                    &done, error);
    if (ok) {
      next = end;
      continue;
    }
    size_t failed = std::min(next + done, end - 1);
    PrintQueryError(error, text_of(failed).c_str());
    if (!g_bContinueOnError || ConnectionLost()) return false;
    all = false;
    next = failed + 1;
  }
  return all;
}
