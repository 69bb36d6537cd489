#include "db/progress.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "front/globals.h"

namespace {

// Seconds between two draws of the line.
const double kRedrawSeconds = 0.2;
// Seconds a phase runs before its tasks are drawn.
const double kPhaseQuietSeconds = 1.0;
// Calls of ProgressTaskAdvance between two clock reads at most.
const uint32_t kMaxStride = 4096;
// Tasks open at once that are kept; deeper ones are not drawn.
const int kMaxDepth = 4;

struct Task {
  char label[96];
  char unit[24];
  uint64_t done;
  uint64_t total;
  double start;
};

Task g_tasks[kMaxDepth];
int g_depth = 0;        // tasks begun and not ended, kept or not
bool g_active = false;  // the line may be drawn for the current task
bool g_shown = false;   // the line (or the owner's count) is on screen now

bool g_inPhase = false;
double g_phaseStart = 0;
const ProgressLineOwner* g_owner = nullptr;
// The owner's line is still the last thing printed: nothing else was
// printed since the phase began.
bool g_ownerLineOpen = false;
// An owner callback is writing: its own colour changes must not clear.
bool g_inOwner = false;

double g_lastDraw = 0;
double g_lastClock = 0;
uint32_t g_stride = 1;  // calls between clock reads, adapted to their pace
uint32_t g_calls = 0;

double Now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void CopyText(char* target, size_t size, const char* text) {
  snprintf(target, size, "%s", text != nullptr ? text : "");
}

// Cuts line so that it fits the terminal's width without wrapping: a
// wrapped line would not be cleared by "\r".
void FitTerminal(char* line) {
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return;
  if (strlen(line) >= size.ws_col) line[size.ws_col - 1] = 0;
}

void Draw(const Task& task, double now) {
  if (g_owner != nullptr && g_ownerLineOpen) {
    g_shown = false;
    g_inOwner = true;
    g_owner->draw(task.done, task.total, task.unit);
    g_inOwner = false;
  } else {
    char line[256];
    FormatTaskProgress(task.label, task.unit, task.done, task.total,
                       now - task.start, line, sizeof line);
    FitTerminal(line);
    printf("\r%s\033[K", line);
  }
  fflush(stdout);
  g_shown = true;
  g_lastDraw = now;
}

// Takes the drawn count off the screen, leaving what was there before.
void TakeLineDown() {
  if (!g_shown) return;
  g_shown = false;
  if (g_owner != nullptr && g_ownerLineOpen) {
    g_inOwner = true;
    g_owner->restore();
    g_inOwner = false;
  } else {
    fputs("\r\033[K", stdout);
  }
  fflush(stdout);
}

}  // namespace

bool ProgressActive() {
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  return terminal && !g_bShowQueries;
}

void FormatTaskProgress(const char* label, const char* unit, uint64_t done,
                        uint64_t total, double seconds, char* buffer,
                        size_t size) {
  if (size == 0) return;
  const char* name = label != nullptr ? label : "";
  const char* units = unit != nullptr ? unit : "";
  char of_total[32] = "";
  if (total > 0) {
    snprintf(of_total, sizeof of_total, " of %llu",
             static_cast<unsigned long long>(total));
  }
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  snprintf(buffer, size, "  %s%s%llu%s %s, %.0f %s/s", name,
           *name != 0 ? ": " : "", static_cast<unsigned long long>(done),
           of_total, units, rate, units);
}

void ProgressPhaseBegin(const ProgressLineOwner* owner) {
  ProgressPhaseEnd();
  g_inPhase = true;
  g_phaseStart = Now();
  g_owner = owner;
  g_ownerLineOpen = owner != nullptr;
}

void ProgressPhaseEnd() {
  TakeLineDown();
  g_depth = 0;
  g_inPhase = false;
  g_owner = nullptr;
  g_ownerLineOpen = false;
}

void ProgressTaskBegin(const char* label, const char* unit, uint64_t total) {
  // The task it stands in for is drawn again once this one ends.
  TakeLineDown();
  g_depth++;
  g_active = ProgressActive();
  if (g_depth > kMaxDepth) return;
  Task& task = g_tasks[g_depth - 1];
  CopyText(task.label, sizeof task.label, label);
  CopyText(task.unit, sizeof task.unit, unit);
  task.done = 0;
  task.total = total;
  g_stride = 1;
  g_calls = 0;
  if (!g_active) return;
  // What the caller printed before must be out before the line is drawn.
  fflush(stdout);
  task.start = g_lastDraw = g_lastClock = Now();
}

void ProgressTaskAdvance(uint64_t count) {
  if (g_depth == 0 || g_depth > kMaxDepth) return;
  Task& task = g_tasks[g_depth - 1];
  task.done += count;
  if (!g_active || ++g_calls < g_stride) return;
  g_calls = 0;
  double now = Now();
  // About one clock read every few hundredths of a second, whatever a unit
  // costs: a row is far cheaper than the read, a table far dearer.
  double since = now - g_lastClock;
  g_lastClock = now;
  if (since < 0.01 && g_stride < kMaxStride) {
    g_stride *= 2;
  } else if (since > 0.05 && g_stride > 1) {
    g_stride /= 2;
  }
  if (now - g_lastDraw < kRedrawSeconds) return;
  if (g_inPhase && now - g_phaseStart <= kPhaseQuietSeconds) return;
  Draw(task, now);
}

void ProgressTaskEnd() {
  TakeLineDown();
  if (g_depth > 0) g_depth--;
  if (g_depth == 0) return;
  // The task it stood in for counts on at its own pace.
  g_stride = 1;
  g_calls = 0;
  if (g_active) g_lastDraw = g_lastClock = Now();
}

void ProgressClear() {
  if (g_inOwner) return;
  TakeLineDown();
  // The caller prints now: the owner's line is no longer the last one, and
  // a count drawn later goes on a line of its own.
  g_ownerLineOpen = false;
}
