#include "app/device_rows.h"

#include "store/tankvista_db.h"

namespace tv {

std::vector<PanelRecords> Device_Rows_In_Id_Order(TTankvistaDB& store) {
  std::vector<PanelRecords> rows;
  store.Get_First_Device();
  if (store.Get_Device().Device_ID == 0) return rows;  // an empty table
  rows.push_back({store.Get_Device(), store.Get_Tank()});
  // The last row is read once more before the end is reported.
  while (store.Get_Next_Device()) {
    if (store.Get_Device().Device_ID != rows.back().device.Device_ID)
      rows.push_back({store.Get_Device(), store.Get_Tank()});
  }
  store.Get_First_Device();
  return rows;
}

PanelRecords Panel_Records(const std::vector<PanelRecords>& rows, int k) {
  if (rows.empty()) return {};
  if (k >= 0 && static_cast<std::size_t>(k) < rows.size()) return rows[static_cast<std::size_t>(k)];
  return rows.front();
}

}  // namespace tv
