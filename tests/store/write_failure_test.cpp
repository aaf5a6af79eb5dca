/*
 * Checks that every change the store can make throws a StoreError when its files cannot be
 * written, either because the folder is read-only to an unprivileged user or because the disk is
 * full. Each error must name a .dat file and a reason, and the records, the table in memory and
 * the files must stay as they were. The steps that alter the process for good run inside
 * RunInChild, whose returned text lists the problems, empty meaning none.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "store/tank.h"
#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

using Rows = std::vector<std::pair<TDevice_Record, TTank_Record>>;

// Every row, walking the table as the main window would.
Rows AllRows(TTankvistaDB& db) {
  // A row is added only when the device differs from the last one collected, so consecutive
  // positions holding an equal device count once. The do-while reads the first position before
  // asking for the next.
  Rows rows;
  db.Get_First_Device();
  do {
    if (rows.empty() || rows.back().first != db.Get_Device()) {
      rows.emplace_back(db.Get_Device(), db.Get_Tank());
    }
  } while (db.Get_Next_Device());
  return rows;
}

// Leaves a saved configuration, device 1 and tank 1 saved, and New_Device(5) run, so the changes
// below have rows to act on.
void SetUpStore(const fs::path& dir) {
  TTankvistaDB db(dir, FixedClock());
  db.Set_Configuration(SeededConfiguration(2));
  db.Save_Configuration();
  ASSERT_TRUE(db.Save_DeviceChanges(1, SeededDevice(1, 3)));
  ASSERT_TRUE(db.Save_TankChanges(1, SeededTank(1, 4)));
  db.New_Device(5);
}

struct Contents {
  TConfiguration_Record config;
  Rows rows;
};

Contents Read(const fs::path& dir) {
  TTankvistaDB db(dir, FixedClock());
  return {db.Get_Configuration(), AllRows(db)};
}

struct Records {
  TConfiguration_Record config;
  TDevice_Record device;
  TTank_Record tank;
  bool lock;
  bool operator==(const Records&) const = default;
};

Records Take(const TTankvistaDB& db) {
  return {db.Get_Configuration(), db.Get_Device(), db.Get_Tank(), db.Get_Lock()};
}

struct Operation {
  const char* name;
  void (*run)(TTankvistaDB& db);
};

const Operation kChanges[] = {
    {"Save_Configuration", [](TTankvistaDB& db) { db.Save_Configuration(); }},
    {"Save_DeviceChanges", [](TTankvistaDB& db) { db.Save_DeviceChanges(1, SeededDevice(1, 8)); }},
    {"Save_TankChanges", [](TTankvistaDB& db) { db.Save_TankChanges(2, SeededTank(2, 9)); }},
    {"New_Device", [](TTankvistaDB& db) { db.New_Device(6); }},
    {"Remove_Device", [](TTankvistaDB& db) { db.Remove_Device(2); }},
    {"CreateDatabase_Files", [](TTankvistaDB& db) { db.CreateDatabase_Files(); }},
    {"TTank::Save_Tank_Changes",
     [](TTankvistaDB& db) { TTank(db, SeededTank(1, 7), nullptr, nullptr).Save_Tank_Changes(); }},
};

// Against files that cannot be written, every change must report why and leave the records,
// the table and the files as they were. Returns the problems found.
std::string EveryChangeFailsCleanly(const fs::path& dir, const Contents& expected) {
  std::string problems;
  TTankvistaDB db(dir, FixedClock());
  if (!db.Get_DeviceID(1)) return "row 1 is missing";
  // An unsaved configuration change in memory gives Save_Configuration something to write, and a
  // failed save must still keep 4242 in the records.
  TConfiguration_Record pending = db.Get_Configuration();
  pending.Spare1 = 4242;
  db.Set_Configuration(pending);
  for (const Operation& op : kChanges) {
    const Records before = Take(db);
    try {
      op.run(db);
      problems += std::string(op.name) + " did not fail. ";
    } catch (const StoreError& e) {
      const std::string why = e.what();
      // The message must name a file ending in .dat, followed by a colon and the reason.
      if (why.find(".dat: ") == std::string::npos) {
        problems += std::string(op.name) + " gave no file and reason: " + why + ". ";
      }
      if (!(Take(db) == before)) problems += std::string(op.name) + " changed the records. ";
    }
  }
  if (AllRows(db) != expected.rows) problems += "The table in memory changed. ";
  // A fresh store re-reads the files, so a change that reached the disk shows even if memory was
  // restored.
  const Contents after = Read(dir);
  if (after.config != expected.config || after.rows != expected.rows) {
    problems += "The files changed. ";
  }
  return problems;
}

std::string BecomeUnprivileged() {
  // A non-root user already cannot write into a 0555 folder, but root ignores permission bits, so
  // it switches to the 65534 ids first. Groups and gid are dropped before the uid, because after
  // setuid the process may no longer change them.
  if (geteuid() != 0) return "";
  const gid_t nogroup = 65534;
  const uid_t nobody = 65534;
  if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0) {
    return "could not drop root";
  }
  return "";
}

void MakeReadOnly(const fs::path& dir) {
  for (const char* name : {"conf.dat", "tank.dat"}) {
    // The files stay writable (0666), so only the folder's 0555 blocks a change: nothing can be
    // created, renamed or removed inside it.
    if (fs::exists(dir / name)) fs::permissions(dir / name, static_cast<fs::perms>(0666));
  }
  fs::permissions(dir, static_cast<fs::perms>(0555));
}

TEST(WriteFailure, ReadOnlyFolderReportsEveryChangeAndKeepsTheState) {
  TempFolder dir;
  SetUpStore(dir.path());
  const Contents expected = Read(dir.path());
  const std::string conf = FileBytes(dir / "conf.dat"), tank = FileBytes(dir / "tank.dat");
  MakeReadOnly(dir.path());

  EXPECT_EQ(RunInChild([&] {
              const std::string problem = BecomeUnprivileged();
              return problem.empty() ? EveryChangeFailsCleanly(dir.path(), expected) : problem;
            }),
            "");
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"conf.dat", "tank.dat"}));
  EXPECT_EQ(FileBytes(dir / "conf.dat"), conf);
  EXPECT_EQ(FileBytes(dir / "tank.dat"), tank);
}

// Start-up that must write but cannot: the store refuses to start and touches nothing.
TEST(WriteFailure, ReadOnlyFolderStopsAStartUpThatMustWrite) {
  struct Case {
    const char* name;
    const char* confBytes;  // nullptr: no conf.dat
    const char* expectedStart;
  };
  // A first run must create tank.dat, and a damaged conf.dat must be moved aside; both need to
  // write in the folder.
  for (const Case& c : {Case{"first run", nullptr, "Could not write tank.dat: "},
                        Case{"damaged conf.dat", "garbage",
                             "conf.dat cannot be read and could not be moved aside: "}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    if (c.confBytes != nullptr) WriteBytes(dir / "conf.dat", c.confBytes);
    const auto names = FolderNames(dir.path());
    MakeReadOnly(dir.path());
    EXPECT_EQ(RunInChild([&]() -> std::string {
                if (auto problem = BecomeUnprivileged(); !problem.empty()) return problem;
                try {
                  TTankvistaDB db(dir.path(), FixedClock());
                } catch (const StoreError& e) {
                  const std::string why = e.what();
                  return why.rfind(c.expectedStart, 0) == 0 ? "" : why;
                }
                return "the store started";
              }),
              "");
    EXPECT_EQ(FolderNames(dir.path()), names);
    if (c.confBytes != nullptr) {
      EXPECT_EQ(FileBytes(dir / "conf.dat"), c.confBytes);
    }
  }
}

// Puts the folder on a small file system of its own, filled to the last byte. Where mounting is
// not allowed, no file of this process may grow instead.
std::string FillDisk(const fs::path& dir) {
  // The files are read first because the tmpfs mounted over the folder hides them, so they are
  // written again onto it.
  const std::string conf = FileBytes(dir / "conf.dat"), tank = FileBytes(dir / "tank.dat");
  // A mount namespace of this process, with propagation made private, keeps the tmpfs from
  // appearing outside it.
  if (unshare(CLONE_NEWNS) == 0 &&
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0) {
    WriteBytes(dir / "conf.dat", conf);
    WriteBytes(dir / "tank.dat", tank);
    const int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(65536, '\0');
    // Writes 64 KiB blocks until one falls short, then 32 KiB, and so on down to one byte, so the
    // last free byte is taken.
    for (std::size_t chunk = block.size(); chunk > 0; chunk /= 2) {
      while (write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {
      }
    }
    close(fd);
    return "";
  }
  // Without mounting, a zero soft file-size limit makes any write that grows a file fail. SIGXFSZ
  // is ignored so that such a write returns an error instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 0;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "could not fill the disk";
}

TEST(WriteFailure, FullDiskReportsEveryChangeAndKeepsTheState) {
  TempFolder dir;
  SetUpStore(dir.path());
  const Contents expected = Read(dir.path());
  EXPECT_EQ(RunInChild([&] {
              const std::string problem = FillDisk(dir.path());
              return problem.empty() ? EveryChangeFailsCleanly(dir.path(), expected) : problem;
            }),
            "");
  // The files are read again after RunInChild returns and must match what was read before the disk
  // was filled.
  const Contents after = Read(dir.path());
  EXPECT_EQ(after.config, expected.config);
  EXPECT_EQ(after.rows, expected.rows);
}

}  // namespace
}  // namespace tv
