#pragma once

#include <vector>

#include "store/records.h"

namespace tv {

class TTankvistaDB;

// The two records a tank panel is built from.
struct PanelRecords {
  TDevice_Record device;
  TTank_Record tank;
};

// Every device row of the store, in ID order; the store's current row is the first afterwards.
std::vector<PanelRecords> Device_Rows_In_Id_Order(TTankvistaDB& store);

// The rows of `panels` panels: a panel beyond the rows of tank.dat (a kept conf.dat counting
// more tanks than a new tank.dat holds) gets a row of its own first, so that no two panels save
// their channel into one row. A failure to write propagates (StoreError).
std::vector<PanelRecords> Device_Rows_For_Panels(TTankvistaDB& store, int panels);

// The rows of panel k: the k-th device row; zeroed records, which the store never saves, when
// there is none.
PanelRecords Panel_Records(const std::vector<PanelRecords>& rows, int k);

}  // namespace tv
