// A program run in the background whose output the test reads while it
// runs, so that the test can act at a chosen moment: kill the program, or
// stop the database server under it. Every wait is bounded.
#ifndef SCHEMON_TESTS_SUPPORT_CHILD_PROCESS_H_
#define SCHEMON_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <random>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  // Kills the program if it still runs and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program at path with args, its standard input the file
  // input_path (at the end, /dev/null, when none is given), NO_COLOR not
  // inherited, extra_env ("NAME=value") added to the environment. Returns
  // false when it cannot start.
  bool Start(const std::string& path, const std::vector<std::string>& args,
             const std::string& input_path = "/dev/null",
             const std::vector<std::string>& extra_env = {});

  // Reads the program's standard output until text has appeared in it (or
  // had already), the program ended or timeout_ms passed. Returns whether
  // the text is there.
  bool WaitForOutput(const std::string& text, int timeout_ms);

  // Sends signal to the program.
  void Signal(int signal);

  // Reads the output until the program ends, at most timeout_ms. Returns
  // false when it still runs then.
  bool Wait(int timeout_ms);

  // What the program wrote so far to standard output and standard error.
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // The exit code once it ended normally, else -1.
  int exit_code() const { return exit_code_; }
  // The process id while it runs (until it is reaped), else -1.
  pid_t pid() const { return pid_; }

 private:
  // Reads what is available for at most timeout_ms; false once both
  // outputs are closed.
  bool ReadSome(int timeout_ms);
  void Reap(bool block);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
  int exit_code_ = -1;
};

// The moments (milliseconds after the start) at which a kill test kills
// runs of a command: drawn at random from 50 ms to the time of an
// uninterrupted reference run. A run that completed before its kill brings
// the latest moment down to its own, since the reference run may have been
// slowed by other work.
class KillMoments {
 public:
  KillMoments(long reference_ms, unsigned seed)
      : latest_(reference_ms > 100 ? reference_ms : 100), random_(seed) {}

  // The moment for the next run.
  long Next() {
    last_ = std::uniform_int_distribution<long>(50, latest_)(random_);
    return last_;
  }
  // The run killed at the last moment had completed before it.
  void Completed() { latest_ = last_ > 100 ? last_ : 100; }

 private:
  long latest_;
  long last_ = 0;
  std::mt19937 random_;
};

#endif  // SCHEMON_TESTS_SUPPORT_CHILD_PROCESS_H_
