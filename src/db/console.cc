/*
 * Handles the console side of questions and stage lines: colour sequences when stdout is a
 * terminal and NO_COLOR is unset or empty, and single-key yes/no answers. ReadKey puts a terminal
 * into non-canonical, no-echo mode for one key. It keeps the old settings in g_savedTerminal and
 * marks the change in g_terminalRaw, so that both the normal path and a fatal-signal handler can
 * restore them. SetConsoleColor and AskYesNo clear the progress count first.
 */
#include "db/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "db/progress.h"
#include "front/globals.h"

namespace {

struct termios g_savedTerminal;
// Volatile sig_atomic_t because OnFatalSignal reads and clears it inside a signal handler.
volatile sig_atomic_t g_terminalRaw = 0;

void RestoreTerminal() {
  if (g_terminalRaw) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    g_terminalRaw = 0;
  }
}

// Puts the terminal back before the signal ends the process.
void OnFatalSignal(int signal_number) {
  RestoreTerminal();
  ::signal(signal_number, SIG_DFL);
  // The default action is put back first, so the raised signal ends the process as it normally
  // would.
  raise(signal_number);
}

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int ReadByte() {
  unsigned char c;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    // A read interrupted by a signal is retried. End of input or an error gives -1.
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

bool ConsoleHasColors() {
  static const bool has_colors = [] {
    const char* no_color = getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) && (no_color == nullptr || *no_color == 0);
  }();
  return has_colors;
}

void SetConsoleColor(int attribute) {
  // The text the colour is for follows at once.
  ProgressClear();
  if (!ConsoleHasColors()) return;
  const char* sequence;
  switch (attribute) {
    case CONSOLE_GREEN:
      sequence = "\033[92m";
      break;
    case CONSOLE_RED:
      sequence = "\033[91m";
      break;
    case CONSOLE_YELLOW:
      sequence = "\033[93m";
      break;
    case CONSOLE_WHITE:
      sequence = "\033[97m";
      break;
    default:
      sequence = "\033[0m";
      break;
  }
  fputs(sequence, stdout);
}

int ReadKey() {
  fflush(stdout);
  // For piped input, or a terminal whose settings cannot be read, one byte is read as it comes,
  // with no mode change.
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) {
    return ReadByte();
  }
  struct sigaction action = {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; i++) {
    // Installed before raw mode, so a Ctrl-C during the wait (ISIG stays on) restores the terminal
    // first.
    sigaction(kFatalSignals[i], &action, &previous[i]);
  }
  struct termios raw = g_savedTerminal;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  int key = -1;
  // TCSAFLUSH drops keys typed before the question.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
    g_terminalRaw = 1;
    key = ReadByte();
    // Ctrl-D is the end of input on a terminal, as it is in line mode.
    if (key == 4) key = -1;
  } else {
    key = ReadByte();
  }
  RestoreTerminal();
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; i++) {
    sigaction(kFatalSignals[i], &previous[i], nullptr);
  }
  return key;
}

bool AskYesNo() {
  ProgressClear();
  if (g_bRepairWithoutAsking) {
    printf("Y\n");
    return true;
  }
  for (;;) {
    int key = ReadKey();
    if (key == 'y' || key == 'Y') {
      printf("Y\n");
      return true;
    }
    // End of input counts as no, so a closed stdin cannot loop forever. Any other key is read
    // past.
    if (key == 'n' || key == 'N' || key < 0) {
      printf("N\n");
      return false;
    }
  }
}
