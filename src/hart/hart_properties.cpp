/*
 * Derives display strings from the device record, guards the 1-based menu and profile stores, and
 * turns range distances into echo times. The menu and profile accessors return false or 0 for any
 * index outside 1 to the store size.
 */
#include <cstdio>

#include "hart/encodings.h"
#include "hart/hart_base.h"

namespace tv {

std::string THART_Base::Get_CurrentModeString() const {
  return LOOP_CUR_MODE != 0 ? "Enabled" : "Disabled";
}

std::string THART_Base::Get_Serial_No_str() const {
  char text[16];
  // Day 5, month 3, year 21 and serial 7 give "050321007".
  std::snprintf(text, sizeof text, "%02d%02d%02d%03d", SerialNo_day, SerialNo_Month, SerialNo_Year,
                serialNo);
  return text;
}

void THART_Base::Select_Device_Menu_Functionality() {
  FMenu_Array.fill(false);
}

bool THART_Base::Get_Menu_Item(int index) const {
  if (index < 1 || index > kMenuSize) return false;
  return FMenu_Array[static_cast<std::size_t>(index - 1)];
}

std::uint8_t THART_Base::Get_Profile_Byte(int index) const {
  if (index < 1 || index > kProfileSize) return 0;
  return FProfile_Data_Array[static_cast<std::size_t>(index - 1)];
}

void THART_Base::Profile_Clear_Array() {
  FProfile_Data_Array.fill(0);
}

void THART_Base::Calculate_URV_ET_LRV_ET(float upperDistance, float LowerDistance, int Units) {
  // Each distance is converted from Units to inches before the echo-time conversion.
  URV_ET = CalculateEchoTimeFromInches(Distance_To_Inches(Units, upperDistance));
  LRV_ET = CalculateEchoTimeFromInches(Distance_To_Inches(Units, LowerDistance));
}

}  // namespace tv
