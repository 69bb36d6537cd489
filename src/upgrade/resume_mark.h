// The row in config that marks how far an interrupted upgrade step got
// (kResumeMarkVariable): read, written and removed silently, each failure
// reported. The resume journal of MySQL and the per-node batches share it,
// each with its own form of the value.
#ifndef SCHEMON_UPGRADE_RESUME_MARK_H_
#define SCHEMON_UPGRADE_RESUME_MARK_H_

#include <string>

// Reads the mark. *row tells whether config holds it; *value gets its
// text (empty without a row). Returns false when the select failed.
bool ReadResumeMark(bool* row, std::string* value);

// Stores value as the mark: an UPDATE of the row when row is set, else an
// INSERT. Returns false when the statement failed.
bool WriteResumeMark(bool row, const char* value);

// Deletes the mark's row. Returns false when the statement failed.
bool RemoveResumeMark();

#endif  // SCHEMON_UPGRADE_RESUME_MARK_H_
