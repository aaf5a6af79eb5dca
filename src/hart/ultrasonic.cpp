/*
 * Ultrasonic sensor session: sets which option controls apply, queues its start-up reads and turns
 * on its menu items. It parses the replies to its own commands into the session's fields and
 * raises the matching reply event after each parse. Command 125's configuration block is the main
 * source of these fields; 127, 129, 137, 140, 160 and 161 each refresh single pieces of it.
 */
#include "hart/ultrasonic.h"

#include "hart/distance_text.h"

namespace tv {

THART_Ultrasonic::THART_Ultrasonic(TCommunication_Base* AComm_Channel, int ATankID,
                                   TCommandQueue& queue)
    : THART_Base(AComm_Channel, ATankID, queue) {
  FUsesLowDieletricControls = false;
  FUsesAntennaControls = false;
  FUsesPipeControls = false;
  FUsesSolidLiquidControls = true;
  FUsesVaporizeControls = true;
  LOE_Time_Max = 4;
}

void THART_Ultrasonic::Queue_Startup_Commands() {
  FQueue.Reset(FTankID);
  // The count matches the ten commands queued below, which go ahead of whatever the base class
  // adds.
  FStartUpCommandCount = 10;
  for (int command : {20, 7, 13, 12, 2, 1, 125, 15, 14, 48})
    FQueue.AddCommandRec(FTankID, command);
  THART_Base::Queue_Startup_Commands();
}

void THART_Ultrasonic::Select_Device_Menu_Functionality() {
  THART_Base::Select_Device_Menu_Functionality();
  for (int item : {1, 3, 5, 7, 8, 10, 11})
    FMenu_Array[static_cast<std::size_t>(item - 1)] = true;
}

std::string THART_Ultrasonic::Sensor_Description() {
  return FFrequencyStr + " Ultrasonic " +
         "  Range: " + Limit_Text(USL, SEN_LIM_UC, USL_Value, USL_Value_Unit);
}

void THART_Ultrasonic::ReadCommand40(Msg_t Msg) {
  Read_Float(Msg, 0, FFixed_Current);
  Raise(On_Command_40_Reply);
}

void THART_Ultrasonic::ReadCommand48(Msg_t Msg) {
  // The base reads the standard status first; then the low four bits of byte 0 set the alarm
  // flags.
  THART_Base::ReadCommand48(Msg);
  const std::uint8_t d0 = D(Msg, 0);
  FLOE_State = (d0 & 0x01) != 0;
  FEchoTimeOut = (d0 & 0x02) != 0;
  FNoise = (d0 & 0x04) != 0;
  FTemperature_Sensor_Failed = (d0 & 0x08) != 0;
  Raise(On_Command_48_Reply);
  // Read just now: no further 48 for this reply.
  FAdditional_Status = false;
}

void THART_Ultrasonic::Read_Frequency(std::uint8_t code) {
  struct Transducer {
    std::uint8_t kHz;
    int samples;
  };
  static constexpr Transducer kKnown[] = {
      {25, 1950}, {45, 1300}, {51, 1300}, {80, 325}, {148, 325}};
  // An unknown code falls back to 69 kHz and 650 samples. For example, code 45 gives 1300 samples
  // and "45 kHz".
  FFrequency = 69;
  FProfile_Samples = 650;
  for (const auto& t : kKnown) {
    if (t.kHz == code) {
      FFrequency = t.kHz;
      FProfile_Samples = t.samples;
    }
  }
  FFrequencyStr = std::to_string(FFrequency) + " kHz";
}

void THART_Ultrasonic::ReadCommand125(Msg_t Msg) {
  Read_Frequency(D(Msg, 0));
  FBurstPowerPulses = D(Msg, 1);
  FFilterSize = D(Msg, 2);
  const std::uint8_t options = D(Msg, 3);
  FVaporize_Liquid_Enabled = (options & 0x01) != 0;
  F20mA_Blanking = (options & 0x02) ? 1 : 0;
  FButton_Enabled = (options & 0x08) != 0;
  FSolid_Liquid_Material_Enabled = (options & 0x20) != 0;
  LOE_Time = D(Msg, 4);
  // With no LOE time the current reads 240; otherwise bit 0x40 picks 1 or 0.
  LOE_mA = LOE_Time != 0 ? ((options & 0x40) ? 1 : 0) : 240;
  FREVISION = D(Msg, 5);
  FIRMWARE_LSB = D(Msg, 6);
  FIRMWARE_MSB = D(Msg, 7);
  FIRMWARE_FEATURES = D(Msg, 8);
  FIRMWARE_BUILD = D(Msg, 9);
  // The float starts at byte 14, so bytes 10 to 13 are not read here.
  Read_Float(Msg, 14, FMax_Temperature);
  Firmware_Str = std::to_string(FREVISION) + "." + std::to_string(FIRMWARE_LSB);
  // Example: revision 3, LSB 7 and features 2 give "3.7  FC:2".
  if (FIRMWARE_FEATURES != 0) Firmware_Str += "  FC:" + std::to_string(FIRMWARE_FEATURES);
  Raise(On_Command_125_Reply);
}

void THART_Ultrasonic::ReadCommand127(Msg_t Msg) {
  LOE_mA = D(Msg, 0);
  Raise(On_Command_127_Reply);
}

void THART_Ultrasonic::ReadCommand129(Msg_t Msg) {
  LOE_Time = D(Msg, 0);
  Raise(On_Command_129_Reply);
}

void THART_Ultrasonic::ReadCommand137(Msg_t Msg) {
  Read_Float(Msg, 0, FMax_Temperature);
  Raise(On_Command_137_Reply);
}

void THART_Ultrasonic::ReadCommand140(Msg_t Msg) {
  Read_Float(Msg, 0, FFixed_Current);
  FFixed_Current_State = D(Msg, 4);
  Raise(On_Command_140_Reply);
}

void THART_Ultrasonic::ReadCommand160(Msg_t Msg) {
  FVaporize_Liquid_Enabled = D(Msg, 0) != 0;
  Raise(On_Command_160_Reply);
}

void THART_Ultrasonic::ReadCommand161(Msg_t Msg) {
  FSolid_Liquid_Material_Enabled = D(Msg, 0) != 0;
  FFilterSize = D(Msg, 1);
  FBurstPowerPulses = D(Msg, 2);
  Raise(On_Command_161_Reply);
}

}  // namespace tv
