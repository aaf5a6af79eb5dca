#pragma once

#include "store/records.h"

namespace tv {

class TTankvistaDB;

// The tank one tank panel watches: the panel's own copy of the tank part of its device row, and
// the panel's level meter and tank picture, which the core only carries (opaque, not owned).
class TTank {
 public:
  TTank(TTankvistaDB& store, const TTank_Record& Tank_Record, void* Image, void* LevelProgressBar);

  // Writes FTankData into its row's tank part under the store's lock. False when the row is
  // unknown. Throws StoreError when the lock is held elsewhere or the file cannot be written;
  // the lock is released again in every case where this call took it.
  bool Save_Tank_Changes();

  const TTank_Record& Get_TankData() const { return FTankData; }
  void Set_TankData(const TTank_Record& data) { FTankData = data; }
  void* Get_Image() const { return FImage; }
  void* Get_Tank_ProgressBar() const { return FTank_ProgressBar; }

 private:
  TTankvistaDB& store_;
  TTank_Record FTankData;
  void* FImage;
  void* FTank_ProgressBar;
};

}  // namespace tv
