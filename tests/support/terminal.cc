/*
 * Runs a program on a pseudo-terminal and turns what it wrote into the text a terminal screen
 * would show. RunOnTerminal reads the raw bytes from the master side of forkpty until the program
 * closes the terminal or the deadline passes. RenderScreen is a pure function over such bytes and
 * handles only the few sequences its header names.
 */
#include "support/terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

TerminalRun RunOnTerminal(const std::string& path,
                          const std::vector<std::string>& args, int columns,
                          int timeout_seconds) {
  TerminalRun run;
  struct winsize size = {};
  size.ws_row = 24;
  // The window size the program reads from its terminal: 24 rows by the requested width.
  size.ws_col = static_cast<unsigned short>(columns);
  std::vector<std::string> argv_strings = {path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  int master = -1;
  // forkpty makes the slave side the child's controlling terminal and its standard input, output
  // and error.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    // The bytes as the program wrote them, without "\n" becoming "\r\n".
    struct termios mode;
    if (tcgetattr(STDOUT_FILENO, &mode) == 0) {
      mode.c_oflag &= static_cast<tcflag_t>(~OPOST);
      tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
    }
    unsetenv("NO_COLOR");
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      run.timed_out = true;
      // The blocking waitpid below then returns. A killed run keeps exit_code at -1 unless it had
      // already exited.
      kill(pid, SIGKILL);
      break;
    }
    struct pollfd fd = {master, POLLIN, 0};
    // Polls of 100 ms let the deadline be checked even while the program is silent.
    int ready = poll(&fd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The end of the program closes the terminal's other side: EIO.
    if (n <= 0) break;
    run.bytes.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

std::string RenderScreen(const std::string& bytes, int columns) {
  std::vector<std::string> lines(1);
  size_t row = 0;
  int column = 0;
  auto put = [&](char c) {
    // Wrapping waits for the next character: with 3 columns, "abc\n" stays one line, while in
    // "abcd" the d starts row 1.
    if (column >= columns) {
      row++;
      column = 0;
      if (row == lines.size()) lines.emplace_back();
    }
    std::string& line = lines[row];
    // Blank padding lets "\r" followed by shorter text overwrite only the line's start: "abc\rX"
    // renders "Xbc".
    if (line.size() < static_cast<size_t>(column) + 1) {
      line.resize(static_cast<size_t>(column) + 1, ' ');
    }
    line[static_cast<size_t>(column)] = c;
    column++;
  };
  for (size_t i = 0; i < bytes.size(); i++) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      row++;
      column = 0;
      if (row == lines.size()) lines.emplace_back();
    } else if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() &&
             (isdigit(static_cast<unsigned char>(bytes[end])) ||
              bytes[end] == ';')) {
        end++;
      }
      char final = end < bytes.size() ? bytes[end] : 0;
      // Only the parameterless "\033[K" erases. "\033[2K" takes the else branch, which puts "<1B>"
      // and leaves "[2K" to be rendered as plain text.
      if (final == 'K' && end == i + 2) {
        if (lines[row].size() > static_cast<size_t>(column)) {
          lines[row].resize(static_cast<size_t>(column));
        }
        i = end;
      } else if (final == 'm') {
        i = end;
      } else {
        for (char shown : std::string("<1B>")) put(shown);
      }
    } else if (c < 0x20 || c == 0x7f) {
      char shown[8];
      // A tab (0x09), for example, becomes "<09>", four columns wide.
      snprintf(shown, sizeof shown, "<%02X>", c);
      for (char* s = shown; *s != 0; s++) put(*s);
    } else {
      // Each byte takes one column, so a two-byte UTF-8 character takes two.
      put(static_cast<char>(c));
    }
  }
  std::string screen;
  for (size_t i = 0; i < lines.size(); i++) {
    screen += lines[i];
    // No line feed after the last line, so a trailing "\n" in bytes leaves a final empty line and
    // the result ends in "\n".
    if (i + 1 < lines.size()) screen += '\n';
  }
  return screen;
}
