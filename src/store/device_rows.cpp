/*
 * Reads all device rows from the store by walking its cursor, and pads the store with new rows so
 * every panel has a row. Panel_Records indexes the result by panel number.
 */
#include "store/device_rows.h"

#include "store/tankvista_db.h"

namespace tv {

std::vector<PanelRecords> Device_Rows_In_Id_Order(TTankvistaDB& store) {
  std::vector<PanelRecords> rows;
  store.Get_First_Device();
  for (std::size_t k = 0; k < store.Device_Count(); ++k) {
    // Get_First_Device already stands on row 0, so Next is called only from the second row on.
    if (k > 0) store.Get_Next_Device();
    rows.push_back({store.Get_Device(), store.Get_Tank()});
  }
  store.Get_First_Device();
  return rows;
}

std::vector<PanelRecords> Device_Rows_For_Panels(TTankvistaDB& store, int panels) {
  // With 2 rows and 4 panels, this adds rows 2 and 3 before reading.
  for (std::size_t k = store.Device_Count(); k < static_cast<std::size_t>(panels); ++k)
    store.Add_Device_Row(static_cast<int>(k));
  return Device_Rows_In_Id_Order(store);
}

PanelRecords Panel_Records(const std::vector<PanelRecords>& rows, int k) {
  if (k >= 0 && static_cast<std::size_t>(k) < rows.size()) return rows[static_cast<std::size_t>(k)];
  return {};
}

}  // namespace tv
