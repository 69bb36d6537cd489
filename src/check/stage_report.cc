#include "check/stage_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/console.h"
#include "db/exec.h"
#include "db/progress.h"

int32_t g_nIssuesFound = 0;
int32_t g_nIssuesRepaired = 0;
int32_t g_nCheckFailures = 0;
int32_t g_nFoundAtStageOpen = 0;
int32_t g_nRepairedAtStageOpen = 0;
char* g_pszCurrentStageTitle = nullptr;

const StageOutcomeInfo g_aStageOutcomes[3] = {
    {"PASSED", CONSOLE_GREEN},
    {"FIXED ", CONSOLE_YELLOW},
    {"ERROR ", CONSOLE_RED},
};

namespace {

// Width of the title field of a stage line.
const int kTitleWidth = 68;

// Failed selects and statements of the run when the open stage began, and
// the failures the stage counted itself since.
uint64_t g_failedSelectsAtStageOpen = 0;
uint64_t g_failedStatementsAtStageOpen = 0;
uint64_t g_failuresNotedInStage = 0;
// Temporary failures of the run when the current run of the stages began.
uint64_t g_temporaryAtRunStart = 0;

// Prints "*" and the title field from the cursor on.
void PrintStageTitle(const char* field) {
  SetConsoleColor(CONSOLE_WHITE);
  fputs("*", stdout);
  SetConsoleColor(CONSOLE_NORMAL);
  printf(" %-68s", field);
}

const char* StageTitle() {
  return g_pszCurrentStageTitle != nullptr ? g_pszCurrentStageTitle : "";
}

void DrawStageCount(uint64_t done, uint64_t total, const char* unit) {
  char field[256];
  FormatStageCount(StageTitle(), done, total, unit, field, sizeof field);
  fputs("\r", stdout);
  PrintStageTitle(field);
}

void RestoreStageLine() {
  fputs("\r", stdout);
  PrintStageTitle(StageTitle());
}

const ProgressLineOwner kStageLine = {DrawStageCount, RestoreStageLine};

}  // namespace

void FormatStageCount(const char* title, uint64_t done, uint64_t total,
                      const char* unit, char* buffer, size_t size) {
  char count[64];
  if (total > 0) {
    snprintf(count, sizeof count, "%llu of %llu %s",
             static_cast<unsigned long long>(done),
             static_cast<unsigned long long>(total), unit);
  } else {
    snprintf(count, sizeof count, "%llu %s",
             static_cast<unsigned long long>(done), unit);
  }
  int title_length = static_cast<int>(strlen(title));
  int count_length = static_cast<int>(strlen(count));
  if (title_length + 1 + count_length > kTitleWidth) {
    snprintf(buffer, size, "%-68s", title);
    return;
  }
  snprintf(buffer, size, "%s%*s", title, kTitleWidth - title_length, count);
}

void OpenStage(const char* title) {
  if (title != nullptr) {
    free(g_pszCurrentStageTitle);
    g_pszCurrentStageTitle = strdup(title);
  }
  PrintStageTitle(StageTitle());
  g_nFoundAtStageOpen = g_nIssuesFound;
  g_nRepairedAtStageOpen = g_nIssuesRepaired;
  g_failedSelectsAtStageOpen = FailedSelectCount();
  g_failedStatementsAtStageOpen = FailedStatementCount();
  g_failuresNotedInStage = 0;
  ProgressPhaseBegin(&kStageLine);
}

void CountCheckFailures(int32_t failures) {
  if (failures > 0) g_failuresNotedInStage += static_cast<uint64_t>(failures);
}

void CloseStage() {
  ProgressPhaseEnd();
  int32_t found = g_nIssuesFound - g_nFoundAtStageOpen;
  uint64_t failed = FailedSelectCount() - g_failedSelectsAtStageOpen +
                    FailedStatementCount() - g_failedStatementsAtStageOpen +
                    g_failuresNotedInStage;
  g_nCheckFailures += static_cast<int32_t>(failed);
  StageOutcome outcome = OUTCOME_PASSED;
  if (ConnectionLost() || failed > 0) {
    // The stage did not finish its lookups; the reports of the failures
    // stand between the title and here.
    outcome = OUTCOME_ERROR;
    PrintStageTitle(StageTitle());
  } else if (found > 0) {
    outcome = g_nIssuesRepaired - g_nRepairedAtStageOpen == found
                  ? OUTCOME_FIXED
                  : OUTCOME_ERROR;
    PrintStageTitle(StageTitle());
  }
  SetConsoleColor(CONSOLE_WHITE);
  fputs("[", stdout);
  SetConsoleColor(g_aStageOutcomes[outcome].attribute);
  printf("%s", g_aStageOutcomes[outcome].word);
  SetConsoleColor(CONSOLE_WHITE);
  fputs("]", stdout);
  SetConsoleColor(CONSOLE_NORMAL);
  printf("\n");
}

void StartCheckRun() {
  g_nIssuesFound = 0;
  g_nIssuesRepaired = 0;
  g_nCheckFailures = 0;
  g_temporaryAtRunStart = TemporaryFailureCount();
}

bool RunUndoneByDatabase() {
  return TemporaryFailureCount() != g_temporaryAtRunStart;
}

bool AskAboutIssue(const char* format, ...) {
  // A lookup that failed for the lost connection reads as a missing row:
  // that is no inconsistency. Once the transaction is undone, no repair
  // asked for could take effect.
  if (ConnectionLost() || RunUndoneByDatabase()) return false;
  g_nIssuesFound++;
  // The question starts with "\r" over the stage line as it was printed.
  ProgressClear();
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  return AskYesNo();
}
