// A program run on a pseudo-terminal, as a user at a terminal runs it, and
// the screen a terminal would show for what it wrote: the tests of the
// output that only a terminal gets (colours, lines redrawn in place).
#ifndef SCHEMON_TESTS_SUPPORT_TERMINAL_H_
#define SCHEMON_TESTS_SUPPORT_TERMINAL_H_

#include <string>
#include <vector>

struct TerminalRun {
  int exit_code = -1;  // -1 when the program did not exit normally
  bool timed_out = false;
  // Everything written to the terminal, byte for byte: line feeds are not
  // turned into "\r\n".
  std::string bytes;
};

// Runs the program at path with args on a pseudo-terminal of the given
// width (standard input, output and error), NO_COLOR not inherited. A run
// that does not end within timeout_seconds is killed.
TerminalRun RunOnTerminal(const std::string& path,
                          const std::vector<std::string>& args,
                          int columns = 80, int timeout_seconds = 60);

// The lines a terminal of the given width shows for bytes, each ended by
// "\n" (the last one only when bytes end with a line feed): "\r" goes back
// to the line start, "\n" to the start of the next line, "\033[K" erases
// to the end of the line, colour sequences ("\033[...m") are dropped and a
// character past the last column goes to the next line. Any other control
// byte is shown as "<XX>" in hex, so that a test sees it.
std::string RenderScreen(const std::string& bytes, int columns = 80);

#endif  // SCHEMON_TESTS_SUPPORT_TERMINAL_H_
