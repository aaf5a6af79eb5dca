#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "app/qt_scheduler.h"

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
  w.reset();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace tv
