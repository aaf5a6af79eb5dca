#pragma once

// Runs the built programs as child processes: one to completion with its output collected, or
// one in the background (the simulator) until the test is done with it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tv::test {

struct ProcessResult {
  int exitCode = -1;  // -1: killed after the time limit
  std::string out;
  std::string err;
  long long ms = 0;  // from start to end
};

// Starts argv[0] with its arguments, its standard output and error on `out` and `err`, in
// `cwd` (empty: this process's) with `env` ("NAME=value") added to the environment.
pid_t Spawn(const std::vector<std::string>& argv, int out, int err, const std::string& cwd = {},
            const std::vector<std::string>& env = {});

// Runs argv[0] with its arguments; sends it SIGTERM after `termAfterMs` (when not negative) and
// kills it after `limitS` seconds.
ProcessResult RunProgram(const std::vector<std::string>& argv, int limitS, int termAfterMs = -1);

// A program in the background, with its first line of output; stopped (SIGTERM) and reaped on
// destruction.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(const std::vector<std::string>& argv);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  const std::string& firstLine() const { return firstLine_; }
  // The next line it prints (waiting up to 5 s for it); empty when none comes.
  std::string nextLine();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string firstLine_;
  std::string pending_;
};

}  // namespace tv::test
