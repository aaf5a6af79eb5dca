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

// The rows of panel k: the k-th device row when there is one, the first otherwise (zeroed
// records when the table is empty).
PanelRecords Panel_Records(const std::vector<PanelRecords>& rows, int k);

}  // namespace tv
