/*
 * Runs PollScheduler in real time: a pipe's read end is watched while timers write to it and call
 * quit(). Another check shows that runFor() with nothing scheduled returns only once its deadline
 * has passed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "event/poll_scheduler.h"

namespace tv {
namespace {

TEST(PollScheduler, DeliversReadableDescriptorsAndTimersThenQuits) {
  PollScheduler s;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string got;
  auto watch = s.watchFd(fds[0], [&] {
    char buf[16];
    const auto n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
  });
  auto writer = s.createTimer();
  writer->setInterval(5);
  // Disables itself first, so the four bytes are written once, after about 5 ms.
  writer->setOnTimer([&] {
    writer->setEnabled(false);
    ASSERT_EQ(::write(fds[1], "hart", 4), 4);
  });
  writer->setEnabled(true);
  auto stop = s.createTimer();
  stop->setInterval(30);
  stop->setOnTimer([&] { s.quit(); });
  stop->setEnabled(true);
  const auto start = s.nowMs();
  // quit() from the 30 ms timer ends runFor long before 5000 ms, which the elapsed-time check
  // below confirms.
  s.runFor(5000);
  EXPECT_EQ(got, "hart");
  EXPECT_LT(s.nowMs() - start, 2000);
  watch.reset();
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(PollScheduler, RunForReturnsAtItsDeadlineWithNothingToDo) {
  PollScheduler s;
  const auto start = s.nowMs();
  s.runFor(20);
  EXPECT_GE(s.nowMs() - start, 20);
}

}  // namespace
}  // namespace tv
