#pragma once

#include <string>
#include <string_view>

#include "store/device_row.h"
#include "store/records.h"
#include "store/sqlite_handle.h"

namespace tv {

// Whole rows of tbConfiguration and tbDevice: the statements that read and add them, and how a
// row's fields map to parameters ?1..?n and columns 0..n-1.

// `schema` names the attached database ("main" or "conf").
std::string ConfigurationInsertSql(std::string_view schema);
std::string DeviceInsertSql(std::string_view schema);
std::string ConfigurationSelectSql();
std::string DeviceSelectSql();

void BindConfigurationRow(SqliteStatement& statement, const TConfiguration_Record& row);
void BindDeviceRow(SqliteStatement& statement, const DeviceRow& row);
TConfiguration_Record ReadConfigurationRow(const SqliteStatement& statement);
DeviceRow ReadDeviceRow(const SqliteStatement& statement);

// The records as a reload would give them back (texts cut to their sizes, NaN and zero made
// plain), so that memory and file agree.
void FitToFile(TConfiguration_Record& record);
void FitToFile(TDevice_Record& record);
void FitToFile(TTank_Record& record);

}  // namespace tv
