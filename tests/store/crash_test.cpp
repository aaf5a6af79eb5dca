#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

// Operation n of an endless run that touches every kind of change. Each one leaves n in the
// files (row 1's CommNumber or Spare1, or the configuration's Spare1), so the files tell which
// operation was the last to complete; New_Device and Remove_Device change both files at once.
void RunOperation(TTankvistaDB& db, int n) {
  TConfiguration_Record config = SeededConfiguration(n);
  config.TankCount = db.Get_Configuration().TankCount;
  switch (n % 5) {
    case 0:
      db.Save_DeviceChanges(1, SeededDevice(1, n));
      break;
    case 1:
      db.Save_TankChanges(1, SeededTank(1, n));
      break;
    case 2:
      db.Set_Configuration(config);
      db.Save_Configuration();
      break;
    case 3:
      db.Set_Configuration(config);
      db.New_Device(n);
      break;
    case 4:
      db.Set_Configuration(config);
      db.Remove_Device(2);
      break;
  }
}

// The operation the files say completed last; "" in `problem` when the state is whole.
int LastCompleted(const fs::path& dir, std::string& problem) {
  TTankvistaDB db(dir, FixedClock());
  if (!db.Get_StartupMessages().empty()) problem += db.Get_StartupMessages()[0] + " ";
  db.Get_First_Device();
  const TDevice_Record device = db.Get_Device();
  const TTank_Record tank = db.Get_Tank();
  TConfiguration_Record config = db.Get_Configuration();
  if (device != SeededDevice(1, device.CommNumber)) problem += "device part is mixed. ";
  if (tank != SeededTank(1, tank.Spare1)) problem += "tank part is mixed. ";
  TConfiguration_Record expected = SeededConfiguration(config.Spare1);
  expected.TankCount = config.TankCount;
  if (config != expected) problem += "configuration is mixed. ";
  const int last = std::max({device.CommNumber, tank.Spare1, config.Spare1});
  // Between New_Device (n % 5 == 3) and Remove_Device there is a second row, counted.
  const bool added = db.Get_DeviceID(2);
  if (added != (last % 5 == 3))
    problem += "row 2 does not match operation " + std::to_string(last) + ". ";
  if (config.TankCount != (added ? 1 : 0)) problem += "TankCount does not match the rows. ";
  if (added && db.Get_Device().TankID != last) problem += "row 2 is not from its operation. ";
  return last;
}

[[noreturn]] void SaveForever(const fs::path& dir, int first, int reportFd) {
  try {
    TTankvistaDB db(dir, FixedClock());
    for (int n = first;; ++n) {
      RunOperation(db, n);
      if (write(reportFd, &n, sizeof n) != sizeof n) _exit(2);
    }
  } catch (...) {
    _exit(3);
  }
}

TEST(Crash, KilledAnywhereTheFilesHoldTheLastCompletedOperation) {
  TempFolder dir;
  using Clock = std::chrono::steady_clock;
  Clock::duration operation{};
  {
    TTankvistaDB db(dir.path(), FixedClock());
    const auto start = Clock::now();
    db.Save_DeviceChanges(1, SeededDevice(1, 0));
    db.Save_TankChanges(1, SeededTank(1, 0));
    db.Set_Configuration(SeededConfiguration(0));
    db.Save_Configuration();
    operation = (Clock::now() - start) / 3;
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kill after a few completed operations, somewhere inside the next ones: the moment follows
  // the disk's pace, so that every step of a commit gets hit.
  std::uniform_int_distribution<int> completed(0, 2);
  std::uniform_int_distribution<long long> delay(
      0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(operation).count() + 1);

  int next = 1;
  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SaveForever(dir.path(), next, fds[1]);
    }
    close(fds[1]);
    int reported = next - 1;
    for (int i = completed(random), n = 0; i > 0 && read(fds[0], &n, sizeof n) == sizeof n; --i) {
      reported = n;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process ended by itself: " << status;
    for (int n = 0; read(fds[0], &n, sizeof n) == sizeof n;)
      reported = n;
    close(fds[0]);

    std::string problem;
    const int last = LastCompleted(dir.path(), problem);
    ASSERT_EQ(problem, "") << "after kill " << round;
    // Everything reported done is in the files; at most the operation under way came after.
    ASSERT_GE(last, reported) << "after kill " << round;
    ASSERT_LE(last, reported + 1) << "after kill " << round;
    // A journal that was never filled may stay until the next write; nothing else may.
    for (const std::string& name : FolderNames(dir.path())) {
      ASSERT_TRUE(name == "conf.dat" || name == "tank.dat" || name == "conf.dat-journal" ||
                  name == "tank.dat-journal")
          << name << " after kill " << round;
    }
    next = last + 1;
  }
}

}  // namespace
}  // namespace tv
