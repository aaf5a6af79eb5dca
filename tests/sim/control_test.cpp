// The control pipe of a running simulator: its lines, its commands, and the pipe itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "event/poll_scheduler.h"
#include "sim/control_fifo.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Lets the tests pass text where ControlLines takes raw bytes.
Lines feed(ControlLines& lines, std::string_view text) {
  return lines.feed({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Lines end at '\n' only. A trailing '\r' stays in the line, and text without a newline waits for
// the next piece. A line that grows past kMaxLine is discarded up to its newline, while one of
// exactly kMaxLine characters still passes.
TEST(SimControlLines, SplitsWhateverPiecesArriveIntoLines) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    Lines lines;
  } cases[] = {
      {"one line", {"reboot\n"}, {"reboot"}},
      {"in pieces", {"reb", "oo", "t\nreboot", "\n"}, {"reboot", "reboot"}},
      {"carriage return kept for the command to trim", {"reboot\r\n"}, {"reboot\r"}},
      {"no newline yet", {"reboot"}, {}},
      {"blank lines", {"\n\n"}, {"", ""}},
      {"a line too long is dropped whole",
       {std::string(ControlLines::kMaxLine, 'x'), "yz\nreboot\n"},
       {"reboot"}},
      {"the longest line passes",
       {std::string(ControlLines::kMaxLine, 'x') + "\n"},
       {std::string(ControlLines::kMaxLine, 'x')}},
  };
  for (const auto& c : cases) {
    ControlLines lines;
    Lines got;
    for (const auto& piece : c.pieces)
      for (auto& l : feed(lines, piece))
        got.push_back(std::move(l));
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// Surrounding spaces, tabs and '\r' are trimmed. Blank lines are ignored without error, and any
// other word, including another case or extra words, is an error that leaves the sensor running.
// The boot count starts at 1 and a reboot makes it 2.
TEST(SimControlCommands, RebootPowerCyclesTheSensorAndNothingElseDoes) {
  const struct {
    std::string_view line;
    bool rebooted;
    bool error;
  } cases[] = {
      {"reboot", true, false}, {"  reboot\r", true, false}, {"", false, false},
      {" \t", false, false},   {"Reboot", false, true},     {"reboot now", false, true},
  };
  for (const auto& c : cases) {
    Bench bench(radar());
    const auto error = runControlCommand(bench.sensor(), c.line, bench.now());
    EXPECT_EQ(bench.sensor().rebooting(bench.now()), c.rebooted) << c.line;
    EXPECT_EQ(bench.record().bootCount, c.rebooted ? 2 : 1) << c.line;
    EXPECT_EQ(error.has_value(), c.error) << c.line;
  }
}

// A fresh directory from mkdtemp, removed with everything in it when the test ends; removal errors
// are ignored.
struct Folder {
  Folder() {
    char name[] = "/tmp/tankvista-control-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
    path = name;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void writeTo(const fs::path& fifo, std::string_view text) {
  // Opening a FIFO write-only and non-blocking fails when no reader has it open, so this asserts
  // that ControlFifo holds the read end.
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

TEST(SimControlFifo, IsMadeTakesLinesFromWritersOneAfterAnotherAndIsRemoved) {
  Folder folder;
  // The "ports" directory does not exist yet, so the test also relies on ControlFifo creating
  // missing parent directories.
  const fs::path path = folder.path / "ports" / "COM1.control";
  PollScheduler scheduler;
  Lines got;
  {
    ControlFifo fifo(scheduler, path, [&](const std::string& line) {
      got.push_back(line);
      // Quitting ends runFor as soon as a line arrives; 2000 ms is only the upper bound of each
      // wait.
      scheduler.quit();
    });
    EXPECT_EQ(fs::status(path).type(), fs::file_type::fifo);
    // Each writer opens, writes and goes away; the pipe keeps taking lines.
    for (const char* text : {"reboot\n", "second\n"}) {
      writeTo(path, text);
      // Each writer closes before the next opens, so the pipe must keep reading after a writer
      // goes away.
      scheduler.runFor(2000);
    }
  }
  EXPECT_EQ(got, (Lines{"reboot", "second"}));
  // symlink_status is used so that no leftover entry of any kind, even a dangling link, remains
  // once the pipe is destroyed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST(SimControlFifo, RefusesToReplaceSomethingElse) {
  Folder folder;
  const fs::path path = folder.path / "COM1.control";
  { std::ofstream(path) << "a file"; }
  PollScheduler scheduler;
  // A regular file already at the path makes construction throw, and the file survives untouched.
  EXPECT_THROW(ControlFifo(scheduler, path, [](const std::string&) {}), std::runtime_error);
  EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
}  // namespace tv::sim
