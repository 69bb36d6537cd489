// The live progress line of long work: the count of the task at work,
// redrawn in place a few times a second, shown only when standard output
// is a terminal and statements are not traced, and cleared before anything
// else is printed. Piped output never gets any of it.
#ifndef SCHEMON_DB_PROGRESS_H_
#define SCHEMON_DB_PROGRESS_H_

#include <cstddef>
#include <cstdint>

// Returns true when progress can be shown: standard output is a terminal
// and -t is off. A caller may skip work that only the line needs.
bool ProgressActive();

// The owner of an open output line (one that no line feed has ended yet)
// on which the progress of a phase is drawn instead of on a line of its
// own. Both functions write through standard output and leave the line
// open.
struct ProgressLineOwner {
  // Writes the line again from its start ("\r") with the count in it.
  void (*draw)(uint64_t done, uint64_t total, const char* unit);
  // Writes the line again from its start exactly as it was before the
  // first draw.
  void (*restore)();
};

// Starts a phase, e.g. one upgrade step: its tasks are drawn only once the
// phase has run longer than one second. With owner null the line is drawn
// where the cursor is, which must be at a line start (below the step's
// line); otherwise owner draws on its open line (it must outlive the
// phase).
void ProgressPhaseBegin(const ProgressLineOwner* owner);

// Ends the phase: the line is cleared (or the owner's line restored) and
// any task still open in it is ended.
void ProgressPhaseEnd();

// Starts a task: label names what is worked on (null or empty for none),
// unit what is counted ("rows", "tables"), total the units to do (0 when
// unknown). Both texts are copied. A task begun while another is open
// stands in for it until it ends. Outside a phase the line is drawn once
// the task has run a fifth of a second.
void ProgressTaskBegin(const char* label, const char* unit, uint64_t total);

// Counts count more units done in the task begun last. Cheap enough for
// every row: the clock is read only every so many calls, and the line is
// redrawn at most five times a second.
void ProgressTaskAdvance(uint64_t count);

// Ends the task begun last; its line is cleared if shown.
void ProgressTaskEnd();

// Clears the line if one is shown (the owner's line is restored). Every
// printer must call it right before it writes anything, and only then: in
// a phase with an owner, the owner's line counts as written over from then
// on, and later counts of the phase go on a line of their own.
void ProgressClear();

// Formats the line of a task without the leading "\r":
// "  label: 120000 of 1500000 rows, 45000 rows/s", without "label: " when
// label is null or empty and without " of N" when total is 0. The rate is
// done over seconds (0 while no time has passed). Cut to size - 1 bytes.
void FormatTaskProgress(const char* label, const char* unit, uint64_t done,
                        uint64_t total, double seconds, char* buffer,
                        size_t size);

#endif  // SCHEMON_DB_PROGRESS_H_
