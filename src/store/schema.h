#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "store/records.h"

namespace tv {

// The columns of conf.dat and tank.dat, in file order, each tied to its record field.

enum class FieldKind { Integer, Boolean, Single, Float, DateTime, String };

template <class R>
struct FieldDef {
  const char* Name;
  FieldKind Kind;
  int Size;  // characters, for String fields
  std::variant<int R::*, bool R::*, float R::*, double R::*, std::string R::*> Member;
};

namespace schema {

template <class R>
constexpr FieldDef<R> Integer(const char* name, int R::*m) {
  return {name, FieldKind::Integer, 0, m};
}
template <class R>
constexpr FieldDef<R> Boolean(const char* name, bool R::*m) {
  return {name, FieldKind::Boolean, 0, m};
}
template <class R>
constexpr FieldDef<R> Single(const char* name, float R::*m) {
  return {name, FieldKind::Single, 0, m};
}
template <class R>
constexpr FieldDef<R> Float(const char* name, double R::*m) {
  return {name, FieldKind::Float, 0, m};
}
template <class R>
constexpr FieldDef<R> DateTime(const char* name, double R::*m) {
  return {name, FieldKind::DateTime, 0, m};
}
template <class R>
constexpr FieldDef<R> String(const char* name, int size, std::string R::*m) {
  return {name, FieldKind::String, size, m};
}

using C = TConfiguration_Record;
using D = TDevice_Record;
using T = TTank_Record;

inline constexpr const char* kConfigurationTable = "tbConfiguration";
inline constexpr const char* kDeviceTable = "tbDevice";

// conf.dat, fields 1-12.
inline constexpr std::array<FieldDef<C>, 12> kConfigurationFields{{
    Integer("ID", &C::Config_ID),
    Integer("TankCount", &C::TankCount),
    DateTime("Installed_Date", &C::Installed_Date),
    String("AlarmEmailContact", 75, &C::AlarmEmailContact),
    String("Zorvek_IP", 100, &C::Zorvek_IP),
    String("Zorvek_Support", 100, &C::Zorvek_Support),
    String("Zorvek_Spare", 100, &C::Zorvek_Spare),
    Integer("Spare1", &C::Spare1),
    Integer("Spare2", &C::Spare2),
    Single("SpareF1", &C::SpareF1),
    Boolean("SpareB1", &C::SpareB1),
    Boolean("SpareB2", &C::SpareB2),
}};

// tank.dat, fields 1-16: the device part.
inline constexpr std::array<FieldDef<D>, 16> kDeviceFields{{
    Integer("ID", &D::Device_ID),
    Integer("TankID", &D::TankID),
    Integer("CommType", &D::CommType),
    Integer("CommNumber", &D::CommNumber),
    Integer("PollingAddress", &D::PollingAddress),
    Boolean("MultiDrop", &D::MultiDrop),
    Boolean("MultiDropMaster", &D::MultiDropMaster),
    String("IP_Address", 15, &D::IP_Address),
    String("IP_SubNet", 15, &D::IP_SubNet),
    String("IP_Gateway", 15, &D::IP_Gateway),
    Integer("ManufactureID_Code", &D::ManufactureID_Code),
    Integer("ManufactureID_Device_Type", &D::ManufactureID_Device_Type),
    Integer("ManufactureID", &D::ManufactureID),
    Integer("DeviceID", &D::DeviceID),
    Integer("Protocol", &D::Protocol),
    Boolean("Device_Enabled", &D::Device_Enabled),
}};

// tank.dat, fields 17-63: the tank part (its Device_ID is field 1).
inline constexpr std::array<FieldDef<T>, 47> kTankFields{{
    String("Name", 75, &T::Name),
    String("Material", 75, &T::Material),
    String("Location", 75, &T::Location),
    Integer("TankShape", &T::TankShape),
    Float("Diameter", &T::Diameter),
    Float("Height", &T::Height),
    Float("Radius", &T::Radius),
    Float("Length", &T::Length),
    Float("Width", &T::Width),
    Float("Density", &T::Density),
    Integer("Units", &T::Units),
    Integer("Mass_Units", &T::Mass_Units),
    Single("Maximum_Height", &T::Maximum_Height),
    Single("Minimum_Height", &T::Minimum_Height),
    Single("Alarm_Max_Height", &T::Alarm_Max_Height),
    Single("Alarm_Max_Level", &T::Alarm_Max_Level),
    Single("Alarm_Min_Level", &T::Alarm_Min_Level),
    Single("Alarm_Max_Percent", &T::Alarm_Max_Percent),
    Single("Alarm_Min_Percent", &T::Alarm_Min_Percent),
    Boolean("Email_Alarm", &T::Email_Alarm),
    Boolean("ShowName", &T::ShowName),
    Boolean("ShowLocation", &T::ShowLocation),
    Boolean("ShowMaterial", &T::ShowMaterial),
    Boolean("ShowTank", &T::ShowTank),
    Boolean("ShowVolume", &T::ShowVolume),
    Boolean("ShowMass", &T::ShowMass),
    Boolean("ShowLevel", &T::ShowLevel),
    Boolean("ShowPercent", &T::ShowPercent),
    Boolean("ShowDetails", &T::ShowDetails),
    Boolean("TankPanel_Visible", &T::TankPanel_Visible),
    Boolean("TankPanel_Created", &T::TankPanel_Created),
    Boolean("Height_Alarm_On", &T::Height_Alarm_On),
    Boolean("Level_Alarm_On", &T::Level_Alarm_On),
    Boolean("Percent_Alarm_On", &T::Percent_Alarm_On),
    Single("SpareF1", &T::SpareF1),
    Single("SpareF2", &T::SpareF2),
    String("SpareS1", 40, &T::SpareS1),
    String("SpareS2", 40, &T::SpareS2),
    Integer("Spare1", &T::Spare1),
    Integer("Spare2", &T::Spare2),
    Integer("Spare3", &T::Spare3),
    Integer("Spare4", &T::Spare4),
    Integer("Spare5", &T::Spare5),
    Boolean("SpareB1", &T::SpareB1),
    Boolean("SpareB2", &T::SpareB2),
    Integer("Volume_Units", &T::Volume_Units),
    Single("Alarm_Deadband", &T::Alarm_Deadband),
}};

// The last fields of kTankFields came after the first layout of tank.dat.
inline constexpr std::size_t kAddedTankFields = 2;

inline constexpr const char* kStrappingTable = "tbStrapping";

}  // namespace schema

// SQLite's type for a field: INTEGER, REAL or TEXT.
const char* SqlType(FieldKind kind);

// One column of a table: what the file must declare, in order.
struct ColumnDecl {
  std::string Name;
  std::string Type;
  bool operator==(const ColumnDecl&) const = default;
};

template <class R>
void AppendColumns(std::span<const FieldDef<R>> fields, std::vector<ColumnDecl>& out) {
  for (const auto& f : fields)
    out.push_back({f.Name, SqlType(f.Kind)});
}

class SqliteConnection;

// The columns a table of the file declares, in order, types upper-cased; none when the file has
// no such table.
std::vector<ColumnDecl> DeclaredColumns(SqliteConnection& db, const char* table);

std::vector<ColumnDecl> ConfigurationColumns();
std::vector<ColumnDecl> DeviceColumns();
// tbDevice as the first layout of tank.dat declares it: without the added fields.
std::vector<ColumnDecl> FirstLayoutDeviceColumns();
// The statements that bring a tbDevice of the first layout up to DeviceColumns(), the added
// columns holding 0.
std::vector<std::string> AddedDeviceColumnsSql();
// "CREATE TABLE IF NOT EXISTS" for the strapping points beside tbDevice.
std::string CreateStrappingTableSql(const std::string& schemaName);

// "CREATE TABLE name (...) STRICT" with ID as the key. REAL columns may hold NULL: SQLite keeps
// no NaN, so a NaN is written as NULL and read back as NaN.
std::string CreateTableSql(const std::string& table, const std::vector<ColumnDecl>& columns);

}  // namespace tv
