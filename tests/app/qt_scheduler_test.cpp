#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "event/qt/qt_scheduler.h"

namespace tv {
namespace {

// Runs Qt's event loop until done() or the deadline.
template <typename Done>
void Spin(Done done, int deadlineMs = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < deadlineMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
}

TEST(QtScheduler, TimersRepeatAndMayStopAndReplaceThemselves) {
  QtScheduler s;
  auto t = s.createTimer();
  std::vector<char> log;
  t->setInterval(5);
  t->setOnTimer([&] {
    log.push_back('a');
    if (log.size() == 2) {
      t->setOnTimer([&] {
        log.push_back('b');
        t->setEnabled(false);
      });
    }
  });
  t->setEnabled(true);
  Spin([&] { return !t->Enabled(); });
  EXPECT_EQ(log, (std::vector<char>{'a', 'a', 'b'}));
}

// All core timers wait behind one Qt timer: the earliest runs first, one restarted a thousand
// times runs once, and one disabled after it set the Qt timer never runs.
TEST(QtScheduler, TimersRunInTheOrderTheyAreDueHoweverOftenRestarted) {
  QtScheduler s;
  std::vector<char> log;
  auto late = s.createTimer();
  auto early = s.createTimer();
  auto cancelled = s.createTimer();
  for (auto* t : {late.get(), early.get(), cancelled.get()})
    t->setEnabled(false);
  late->setInterval(40);
  late->setOnTimer([&] {
    log.push_back('L');
    late->setEnabled(false);
  });
  early->setInterval(20);
  early->setOnTimer([&] {
    log.push_back('E');
    early->setEnabled(false);
  });
  cancelled->setInterval(1);
  cancelled->setOnTimer([&] { log.push_back('C'); });
  cancelled->setEnabled(true);
  late->setEnabled(true);
  for (int i = 0; i < 1000; ++i)
    early->restart();
  cancelled->setEnabled(false);
  Spin([&] { return log.size() >= 2; });
  Spin([] { return false; }, 60);
  EXPECT_EQ(log, (std::vector<char>{'E', 'L'}));
}

// The loop is woken only when a timer is due: never for one disarmed or moved later since.
TEST(QtScheduler, TheLoopWakesAtTheEarliestTimerStillArmed) {
  QtScheduler s;
  auto soon = s.createTimer();
  auto later = s.createTimer();
  soon->setInterval(10);
  soon->setOnTimer([] {});
  later->setInterval(5000);
  later->setOnTimer([] {});
  EXPECT_FALSE(s.nextWakeMs());

  const std::int64_t start = s.nowMs();
  later->setEnabled(true);
  soon->setEnabled(true);
  ASSERT_TRUE(s.nextWakeMs());
  EXPECT_LE(*s.nextWakeMs(), start + 10 + 5);
  soon->setInterval(3000);  // moved later: the wake-up follows it
  ASSERT_TRUE(s.nextWakeMs());
  EXPECT_GE(*s.nextWakeMs(), start + 3000);
  EXPECT_LE(*s.nextWakeMs(), start + 3000 + 5);
  soon->setEnabled(false);
  ASSERT_TRUE(s.nextWakeMs());
  EXPECT_GE(*s.nextWakeMs(), start + 5000);
  later->setEnabled(false);
  EXPECT_FALSE(s.nextWakeMs());
}

TEST(QtScheduler, WatchesReadableDescriptors) {
  QtScheduler s;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string got;
  auto w = s.watchFd(fds[0], [&] {
    char buf[8];
    const auto n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
  });
  ASSERT_EQ(::write(fds[1], "ok", 2), 2);
  Spin([&] { return got == "ok"; });
  EXPECT_EQ(got, "ok");
  // Out of read interest, bytes wait in the pipe until it comes back.
  w->setReadInterest(false);
  ASSERT_EQ(::write(fds[1], "!", 1), 1);
  Spin([] { return false; }, 30);
  EXPECT_EQ(got, "ok");
  w->setReadInterest(true);
  Spin([&] { return got == "ok!"; });
  EXPECT_EQ(got, "ok!");
  w.reset();
  ::close(fds[0]);
  ::close(fds[1]);
}

// The watches share one epoll set: a byte on one pipe wakes only its watch, a watch ended by
// another's callback is not called any more, write interest comes and goes, and a descriptor
// epoll refuses (a regular file) is still watched.
TEST(QtScheduler, WatchesShareOneSetAndEndEachOther) {
  QtScheduler s;
  int a[2], b[2];
  ASSERT_EQ(::pipe(a), 0);
  ASSERT_EQ(::pipe(b), 0);
  std::vector<std::string> calls;
  std::unique_ptr<FdWatch> wb;
  auto drain = [](int fd) {
    char buf[8];
    while (::read(fd, buf, sizeof buf) == static_cast<ssize_t>(sizeof buf)) {
    }
  };
  auto wa = s.watchFd(a[0], [&] {
    drain(a[0]);
    calls.push_back("a");
    wb.reset();  // ends b's watch before its own turn
  });
  wb = s.watchFd(b[0], [&] {
    drain(b[0]);
    calls.push_back("b");
  });
  ASSERT_EQ(::write(b[1], "x", 1), 1);
  Spin([&] { return !calls.empty(); });
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  // Both ready in one pass, a's first: a's callback ends b's watch, whose byte then goes
  // unreported.
  ASSERT_EQ(::write(a[1], "z", 1), 1);
  ASSERT_EQ(::write(b[1], "y", 1), 1);
  Spin([&] { return calls.size() >= 2; });
  Spin([] { return false; }, 50);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(wb, nullptr);

  int writable = 0;
  auto ww = s.watchFd(a[1], {}, [&] { ++writable; });
  Spin([] { return false; }, 30);
  EXPECT_EQ(writable, 0);
  ww->setWriteInterest(true);
  Spin([&] { return writable > 0; });
  EXPECT_GT(writable, 0);
  ww->setWriteInterest(false);
  const int seen = writable;
  Spin([] { return false; }, 30);
  EXPECT_EQ(writable, seen);

  char name[] = "/tmp/tv-qt-watch-XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  ::unlink(name);
  bool fileReadable = false;
  auto wf = s.watchFd(file, [&] { fileReadable = true; });
  Spin([&] { return fileReadable; });
  EXPECT_TRUE(fileReadable);
  wf.reset();
  ww.reset();
  wa.reset();
  for (int fd : {a[0], a[1], b[0], b[1], file})
    ::close(fd);
}

}  // namespace
}  // namespace tv
