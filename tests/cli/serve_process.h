#pragma once

// The processes of a publishing test: the broker, a subscriber, simulated sensors and the
// service itself, each with its output in a file of the test's folder, stopped by the test (or
// at the latest when its handle goes).

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

class Process {
 public:
  // Runs argv in `cwd` with `env` ("NAME=value") added, its output appended to `out`.
  Process(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
          const std::filesystem::path& out, const std::vector<std::string>& env = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Sends the signal and waits for the end; the exit code, or -signal when killed by one.
  int stop(int signal);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreePort();

// A mosquitto broker on 127.0.0.1:port whose state (the subscriber's persistent session) is
// kept in `dir` across a restart. With a user, anonymous clients are refused; `extra` lines
// go into its configuration as they stand (a TLS listener's files).
class Broker {
 public:
  Broker(std::filesystem::path dir, int port, const std::string& user = {},
         const std::string& password = {}, const std::string& extra = {});
  void start();
  void stop();  // SIGTERM: the broker saves its sessions
  int port() const { return port_; }
  bool running() const { return process_ != nullptr; }

 private:
  std::filesystem::path dir_;
  int port_;
  std::unique_ptr<Process> process_;
};

// Whole lines of a file that others append to.
std::vector<std::string> FileLines(const std::filesystem::path& file);

// Waits up to `seconds` for `ready`, checking every 100 ms.
bool WaitFor(double seconds, const std::function<bool()>& ready);

// conf.dat and tank.dat in `dir` for `tanks` tanks, tank k on COM(k+1) at polling address 0;
// `oneLine`: every tank on COM1, tank k at polling address k+1.
void WriteStore(const std::filesystem::path& dir, int tanks, bool oneLine = false);

}  // namespace tv::test
