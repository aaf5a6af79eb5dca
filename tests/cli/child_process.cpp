/*
 * Runs child processes for command-line tests. Spawn forks and execs with the given stdout and
 * stderr. RunProgram collects both outputs under a hard time limit, with an optional earlier
 * SIGTERM. BackgroundProgram keeps a process running, reads its stdout line by line, and
 * terminates and reaps it on destruction. Pipes are made with O_CLOEXEC so the parent's ends do
 * not leak into the child after exec, while the dup2 copies stay open.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace tv::test {

pid_t Spawn(const std::vector<std::string>& argv, int out, int err, const std::string& cwd,
            const std::vector<std::string>& env) {
  const pid_t pid = ::fork();
  // The parent returns the pid, or -1 if fork failed; only the child goes on.
  if (pid != 0) return pid;
  // Exit code 126 means chdir failed, and 127 means execv failed.
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  // putenv keeps the pointer itself; the strings stay valid in the child's copy of the vector
  // until execv.
  for (const std::string& e : env)
    ::putenv(const_cast<char*>(e.c_str()));
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // Stdin comes from /dev/null so the child can never block waiting for input.
  const int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, STDIN_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

namespace {

bool ReadSome(int fd, std::string& into) {
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  // Returns false on end of file or on error; callers treat both as a closed stream.
  if (n <= 0) return false;
  into.append(buf, static_cast<std::size_t>(n));
  return true;
}

int ExitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Returns -1 when the child was ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, int limitS, int termAfterMs) {
  int out[2], err[2];
  // If a pipe fails, the result is a default ProcessResult.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = Spawn(argv, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  ProcessResult r;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto since = [&start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  bool killed = false;
  // A negative termAfterMs never sends SIGTERM.
  bool termed = termAfterMs < 0;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (!termed && since() >= termAfterMs) {
      ::kill(pid, SIGTERM);
      termed = true;
    }
    const long long left = limitS * 1000LL - since();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // Before SIGTERM is sent, poll wakes just past termAfterMs. For example, with term at 500 ms,
    // 200 ms elapsed and 10 s left, the wait is 301 ms.
    const long long wait = termed ? left : std::min<long long>(left, termAfterMs - since() + 1);
    ::poll(fds, 2, static_cast<int>(std::max<long long>(wait, 0)));
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      // A stream that has closed is set to -1, which poll ignores, and the loop ends when both are
      // -1.
      if (!ReadSome(fds[i].fd, i == 0 ? r.out : r.err)) fds[i].fd = -1;
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  const int code = ExitCode(pid);
  // A child killed for exceeding the limit reports -1 whatever waitpid returned.
  r.exitCode = killed ? -1 : code;
  r.ms = since();
  return r;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_ = Spawn(argv, out[1], null);
  ::close(out[1]);
  ::close(null);
  out_ = out[0];
  // Blocks until the first line arrives or 5 s pass without output.
  firstLine_ = nextLine();
}

std::string BackgroundProgram::nextLine() {
  pollfd fd{out_, POLLIN, 0};
  // Reads until there is a newline, 5 s of silence or end of file. It then returns up to the
  // newline, or everything pending, which may be empty.
  while (pending_.find('\n') == std::string::npos && ::poll(&fd, 1, 5000) > 0 &&
         ReadSome(out_, pending_)) {
  }
  const auto end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
  return line;
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Waits for the child after SIGTERM so it does not remain a zombie.
    ExitCode(pid_);
  }
  if (out_ >= 0) ::close(out_);
}

}  // namespace tv::test
