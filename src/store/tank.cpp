#include "store/tank.h"

#include "store/tankvista_db.h"

namespace tv {
namespace {

class HeldLock {
 public:
  explicit HeldLock(TTankvistaDB& store) : store_(store) {}
  ~HeldLock() { store_.UnLock_Database(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  TTankvistaDB& store_;
};

}  // namespace

TTank::TTank(TTankvistaDB& store, const TTank_Record& Tank_Record, void* Image,
             void* LevelProgressBar)
    : store_(store), FTankData(Tank_Record), FImage(Image), FTank_ProgressBar(LevelProgressBar) {}

bool TTank::Save_Tank_Changes() {
  // Everything runs on one thread, so a lock that is taken now stays taken: waiting for it
  // would never end.
  if (!store_.Lock_Database()) {
    throw StoreError("The tank settings could not be saved: the store is busy.");
  }
  const HeldLock lock(store_);
  return store_.Save_TankChanges(FTankData.Device_ID, FTankData);
}

}  // namespace tv
