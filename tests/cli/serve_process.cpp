/*
 * Runs the helper processes of publishing tests and provides the small tools they wait with.
 * Process starts a program with its output and errors appended to one file, and reaps it on stop
 * or destruction. Broker writes a mosquitto configuration, plus a password file when a user is
 * given, and runs the broker as a Process; start returns once the port accepts a connection or ten
 * seconds pass. FileLines and WaitFor poll growing logs, and WriteStore prepares the device store.
 */
#include "serve_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "comm/comm_type.h"
#include "store/tankvista_db.h"

namespace tv::test {

Process::Process(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                 const std::filesystem::path& out, const std::vector<std::string>& env) {
  // Output and errors share one descriptor opened for appending, so several processes can write to
  // one log; the parent closes its copy once Spawn returns.
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = Spawn(argv, fd, fd, cwd.string(), env);
  ::close(fd);
}

Process::~Process() {
  // A handle that still holds a child kills it hard, so a failed test leaves no process running.
  if (pid_ > 0) stop(SIGKILL);
}

int Process::stop(int signal) {
  // Once stopped, a later call sends nothing and reports the saved status again.
  if (pid_ <= 0) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
  ::kill(pid_, signal);
  ::waitpid(pid_, &status_, 0);
  // Clearing the pid keeps the destructor from signalling a pid that may since have been reused.
  pid_ = -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // Port 0, left by the zeroed address, makes the kernel choose a free port, which getsockname
  // reads back.
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(s);
    throw std::runtime_error("no free port");
  }
  ::close(s);
  return ntohs(a.sin_port);
}

Broker::Broker(std::filesystem::path dir, int port, const std::string& user,
               const std::string& password, const std::string& extra)
    : dir_(std::move(dir)), port_(port) {
  std::filesystem::create_directories(dir_);
  std::ofstream conf(dir_ / "mosquitto.conf");
  conf << "listener " << port_ << " 127.0.0.1\n"
       << "persistence true\n"
       << "persistence_location " << dir_.string() << "/\n";
  // As root the broker would change to its own user, who cannot write the test's folder.
  if (::geteuid() == 0) conf << "user root\n";
  // Extra lines go in as given, before the authentication lines, with no newline added.
  conf << extra;
  // Without a user any client may connect, and no password file is made.
  if (user.empty()) {
    conf << "allow_anonymous true\n";
    return;
  }
  conf << "allow_anonymous false\n"
       << "password_file " << (dir_ / "passwords").string() << "\n";
  // mosquitto_passwd with -b -c creates the password file holding this one user; stop(0) sends
  // signal 0, which delivers nothing, and then waits for the tool to finish.
  Process passwd(
      {TANKVISTA_MOSQUITTO_PASSWD, "-b", "-c", (dir_ / "passwords").string(), user, password}, dir_,
      dir_ / "passwd.log");
  passwd.stop(0);
}

void Broker::start() {
  process_ = std::make_unique<Process>(
      std::vector<std::string>{TANKVISTA_MOSQUITTO, "-c", (dir_ / "mosquitto.conf").string()}, dir_,
      dir_ / "broker.log");
  // Listening once a client can connect.
  WaitFor(10, [this] {
    // A new socket is used for each attempt and closed at once; WaitFor's result is not checked,
    // so start returns after ten seconds whether or not the port answered.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return up;
  });
}

void Broker::stop() {
  // SIGTERM rather than SIGKILL lets the broker save its sessions; reset then makes running()
  // false.
  if (process_) process_->stop(SIGTERM);
  process_.reset();
}

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // A last line without a newline ends at eof and is left out, because its writer may still be
    // adding to it.
    if (in.eof()) break;  // a line still being written
    lines.push_back(line);
  }
  return lines;
}

bool WaitFor(double seconds, const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (!ready()) {
    // ready runs at least once, even with zero seconds, because the deadline is checked only after
    // a failed check.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

void WriteStore(const std::filesystem::path& dir, int tanks, bool oneLine) {
  std::filesystem::create_directories(dir);
  TTankvistaDB store(dir);
  // Only tanks-1 devices are created here, numbered from 1, yet the loop below edits tanks
  // records, starting from the first.
  for (int k = 1; k < tanks; ++k)
    store.New_Device(k);
  store.Get_First_Device();
  for (int k = 0; k < tanks; ++k) {
    TDevice_Record device = store.Get_Device();
    device.CommType = ctSerial_1200Baud;
    // With oneLine, three tanks all sit on port 1 at addresses 1, 2 and 3; otherwise tank k gets
    // port k+1 and keeps the address the store gave it.
    device.CommNumber = oneLine ? 1 : k + 1;
    if (oneLine) device.PollingAddress = k + 1;
    // Each record is saved under its own ID before the store moves on to the next device.
    store.Save_DeviceChanges(device.Device_ID, device);
    store.Get_Next_Device();
  }
}

}  // namespace tv::test
