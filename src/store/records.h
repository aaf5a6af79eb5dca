#pragma once

#include <string>

#include "event/clock.h"

namespace tv {

// The rows of conf.dat and tank.dat as held in memory, copied by value. Texts are unbounded
// here; their sizes bind only in the files.

struct TConfiguration_Record {
  int Config_ID = 0;
  int TankCount = 0;
  TDateTime Installed_Date = 0;
  std::string AlarmEmailContact;
  std::string Zorvek_IP;
  std::string Zorvek_Support;
  std::string Zorvek_Spare;
  int Spare1 = 0;
  int Spare2 = 0;
  float SpareF1 = 0;
  bool SpareB1 = false;
  bool SpareB2 = false;

  bool operator==(const TConfiguration_Record&) const = default;
};

// Fields 1-16 of a tank.dat row: how the sensor is reached.
struct TDevice_Record {
  int Device_ID = 0;
  int TankID = 0;
  int CommType = 0;
  int CommNumber = 0;
  int PollingAddress = 0;
  bool MultiDrop = false;
  bool MultiDropMaster = false;
  std::string IP_Address;
  std::string IP_SubNet;
  std::string IP_Gateway;
  int ManufactureID_Code = 0;
  int ManufactureID_Device_Type = 0;
  int ManufactureID = 0;
  int DeviceID = 0;
  int Protocol = 0;
  bool Device_Enabled = false;

  bool operator==(const TDevice_Record&) const = default;
};

// Field 1 and fields 17-63 of a tank.dat row: the tank the sensor is mounted on.
struct TTank_Record {
  int Device_ID = 0;
  std::string Name;
  std::string Material;
  std::string Location;
  int TankShape = 0;
  double Diameter = 0;
  double Height = 0;
  double Radius = 0;
  double Length = 0;
  double Width = 0;
  double Density = 0;
  int Units = 0;
  int Mass_Units = 0;
  float Maximum_Height = 0;
  float Minimum_Height = 0;
  float Alarm_Max_Height = 0;
  float Alarm_Max_Level = 0;
  float Alarm_Min_Level = 0;
  float Alarm_Max_Percent = 0;
  float Alarm_Min_Percent = 0;
  bool Email_Alarm = false;
  bool ShowName = false;
  bool ShowLocation = false;
  bool ShowMaterial = false;
  bool ShowTank = false;
  bool ShowVolume = false;
  bool ShowMass = false;
  bool ShowLevel = false;
  bool ShowPercent = false;
  bool ShowDetails = false;
  bool TankPanel_Visible = false;
  bool TankPanel_Created = false;
  bool Height_Alarm_On = false;
  bool Level_Alarm_On = false;
  bool Percent_Alarm_On = false;
  float SpareF1 = 0;
  float SpareF2 = 0;
  std::string SpareS1;
  std::string SpareS2;
  int Spare1 = 0;
  int Spare2 = 0;
  int Spare3 = 0;
  int Spare4 = 0;
  int Spare5 = 0;
  bool SpareB1 = false;
  bool SpareB2 = false;
  // Added for the tank's inventory; a file without them gets them (0) when it is opened.
  int Volume_Units = 0;      // HART volume unit code
  float Alarm_Deadband = 0;  // in the tank's length unit

  bool operator==(const TTank_Record&) const = default;
};

// One point of a tank's strapping table (tbStrapping in tank.dat): the content at a level, in
// the tank's length and volume units.
struct StrappingPoint {
  double Level = 0;
  double Volume = 0;
  bool operator==(const StrappingPoint&) const = default;
};

}  // namespace tv
