// Statements that differ only by their values (the per-row updates and
// inserts of the upgrade steps), run through one prepared statement with
// each row's values bound where the database takes that, and as texts
// elsewhere. They are echoed and reported as the texts they stand for.
#ifndef SCHEMON_DB_EXEC_SERIES_H_
#define SCHEMON_DB_EXEC_SERIES_H_

#include <functional>
#include <string>

#include "db/driver/statement_series.h"

// Returns statement i of a series as text.
typedef std::function<std::string(size_t i)> SeriesText;

// Runs the statements of series in order, statement i with the values of
// series.rows[i]. text_of(i) is statement i as text: echoed under -t just
// before it runs, named in its failure report, and sent as it is where the
// database runs no series (then through the installed statement runner,
// see SetStatementRunner); it is asked only for those. A failed statement
// is reported with its text and the database's message and ends the run;
// under -X only itself. Returns true when every statement succeeded.
bool ExecSeries(const driver::StatementSeries& series,
                const SeriesText& text_of);

// Asked before a series is sent to the database: false passes it over
// as done, neither sent nor echoed. The upgrade installs one on MySQL
// around each step, whose rerun passes over the rows that an interrupted
// run committed.
typedef bool (*SeriesGate)();

// Installs gate; null removes it.
void SetSeriesGate(SeriesGate gate);

#endif  // SCHEMON_DB_EXEC_SERIES_H_
