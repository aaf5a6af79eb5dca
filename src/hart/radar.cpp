/*
 * Radar sessions. THART_Radar_Base sets the controls a radar uses and converts between echo times
 * and distances through segment tables derived from four echo-time points, both in open air and in
 * a pipe. THART_Radar_Alpha queues its startup commands and completes command 123, which the base
 * encoders leave unsent. It reads device-specific replies: command 125's block fills the echo
 * times, calibration flags, DAC points and firmware, then segments and current factors are
 * derived. The other readers mostly store a byte and raise the matching event, and 150 and 152
 * raise it only when the device echoes the block sent.
 */
#include "hart/radar.h"

#include <cmath>

#include "hart/distance_text.h"
#include "hart/encodings.h"

namespace tv {
THART_Radar_Base::THART_Radar_Base(TCommunication_Base* AComm_Channel, int ATankID,
                                   TCommandQueue& queue)
    : THART_Base(AComm_Channel, ATankID, queue) {
  FUsesLowDieletricControls = true;
  FUsesAntennaControls = true;
  FUsesPipeControls = true;
  FUsesSolidLiquidControls = false;
  FUsesVaporizeControls = false;
  FProfile_Samples = 260;
  LOE_Time_Max = 3;
}

int THART_Radar_Base::CalculateEchoTimeFromInches(float inches) {
  // Distance to echo time uses Pipe_Segments when FPipe_Status is nonzero, while CalculateInches
  // and EchoTimeToFeet always use the open-air Segments.
  return EchoTimeFromInches(FPipe_Status == 0 ? Segments : Pipe_Segments, inches);
}

float THART_Radar_Base::CalculateInches(int EchoTime) const {
  return static_cast<float>(InchesFromEchoTime(Segments, EchoTime, ET30, ET126));
}

float THART_Radar_Base::EchoTimeToFeet(int EchoTime) const {
  return static_cast<float>(InchesFromEchoTime(Segments, EchoTime, ET30, ET126) / 12.0);
}

std::string THART_Radar_Base::Sensor_Description() {
  return FFrequencyStr +
         " Radar  Range: " + Limit_Text(USL, SEN_LIM_UC, USL_Value, USL_Value_Unit) +
         "  Low Dielectric: " + (Get_LowDielectric() != 0 ? "ON" : "OFF");
}

void THART_Radar_Base::ReadCommand15(Msg_t Msg) {
  // After the generic reader and its events, so their handlers still see the previous values.
  THART_Base::ReadCommand15(Msg);
  // The range echo times are recomputed from URV and LRV in RANGE_UC units, so they follow the
  // current pipe state.
  LOW_DIELECTRIC = D(Msg, 1);
  URV_ET = CalculateEchoTimeFromInches(Distance_To_Inches(RANGE_UC, URV));
  LRV_ET = CalculateEchoTimeFromInches(Distance_To_Inches(RANGE_UC, LRV));
}

void THART_Radar_Base::Derive_Segments() {
  Segments = DeriveSegments(ET17, ET30, ET126, ET219);
  // Pipe segments come from the same four points after PipeEchoTime conversion, so the ET values
  // must already be read.
  ET30_pipe = PipeEchoTime(ET30);
  ET219_pipe = PipeEchoTime(ET219);
  ET126_pipe = PipeEchoTime(ET126);
  ET17_pipe = PipeEchoTime(ET17);
  Pipe_Segments = DeriveSegments(ET17_pipe, ET30_pipe, ET126_pipe, ET219_pipe);
}

// --- THART_Radar_Alpha -------------------------------------------------------------------------

THART_Radar_Alpha::THART_Radar_Alpha(TCommunication_Base* AComm_Channel, int ATankID,
                                     TCommandQueue& queue)
    : THART_Radar_Base(AComm_Channel, ATankID, queue) {
  // Set to 1 until command 125 reads them.
  ET219 = ET126 = ET30 = ET17 = 1;
  ET219_pipe = ET126_pipe = ET30_pipe = ET17_pipe = 1;
  LOW_DIELECTRIC = 0;
  Antenna = 0;
  Del4 = 1;
  DAC_20ma = 1;
  DAC_4ma = 1;
  FFlatTopEchoFilter = 0;
}

void THART_Radar_Alpha::Queue_Startup_Commands() {
  FQueue.Reset(FTankID);
  // 11 counts the ten commands below plus command 0 added by the base call.
  FStartUpCommandCount = 11;
  for (int command : {136, 20, 7, 13, 12, 2, 1, 15, 14, 125})
    FQueue.AddCommandRec(FTankID, command);
  THART_Base::Queue_Startup_Commands();
}

void THART_Radar_Alpha::Select_Device_Menu_Functionality() {
  THART_Base::Select_Device_Menu_Functionality();
  for (int item : {1, 2, 3, 6})
    FMenu_Array[static_cast<std::size_t>(item - 1)] = true;
  // Menu items are numbered from 1: items 1, 2, 3 and 6 on, 5 off, and 12 and 13 only from
  // software revision 2.
  FMenu_Array[5 - 1] = false;
  FMenu_Array[12 - 1] = FMenu_Array[13 - 1] = FSoftwareRevision > 1;
}

void THART_Radar_Alpha::SendCommand_ByRecord(const THART_Queued_Command_Record& r) {
  THART_Base::SendCommand_ByRecord(r);
  // The base leaves Cmd_Completed false only when no encoder knew the command; for 123 the long
  // frame already holds the command byte, and this appends its data. Other unknown commands stay
  // unsent.
  if (Cmd_Completed || r.Command != 123) return;
  // One byte at address 125.
  Add_Byte(3);
  Add_Byte(125);
  Add_Byte(1);
  Add_Byte(static_cast<std::uint8_t>(r.ByteOrInt & 0xFF));
  Send_Frame();
  Cmd_Completed = true;
}

void THART_Radar_Alpha::ReadCommand2(Msg_t Msg) {
  THART_Base::ReadCommand2(Msg);
  if (PV_Current_NaN) return;
  // For LOE_mA 0 the alarm counts as on within 21.9–22.1 mA. For 1 it is on below 3.81 mA from
  // software revision 2 and below 3.6 mA before that. Any other value, e.g. 240 when the time is
  // 0, leaves FLOE_State as it was.
  if (LOE_mA == 0) {
    FLOE_State = PV_Current > 21.9f && PV_Current < 22.1f;
  } else if (LOE_mA == 1) {
    FLOE_State = PV_Current < (FSoftwareRevision >= 2 ? 3.81f : 3.6f);
  }
}

void THART_Radar_Alpha::ReadCommand47(Msg_t Msg) {
  LOW_DIELECTRIC = D(Msg, 0);
  Raise(On_Command_47_Reply);
}

void THART_Radar_Alpha::ReadCommand48(Msg_t Msg) {
  THART_Base::ReadCommand48(Msg);
  // The status byte from the base reader is replaced by the reply's first data byte.
  Response_Status1 = D(Msg, 0);
  Raise(On_Command_48_Reply);
}

void THART_Radar_Alpha::ReadCommand125(Msg_t Msg) {
  ET30 = Word_LSB_First(Msg, 0);
  ET219 = Word_LSB_First(Msg, 2);
  ET126 = Word_LSB_First(Msg, 4);
  ET17 = Word_LSB_First(Msg, 6);
  Derive_Segments();
  USL_ET = Word_LSB_First(Msg, 8);
  // Rounded to the nearest whole foot.
  USL_ET_Feet = std::nearbyint(EchoTimeToFeet(USL_ET));
  // Until command 14 gives the limit in its unit; a later block (a read-back) leaves it.
  if (!FLimits_Read) {
    USL = USL_ET_Feet;
    USL_Value = USL;
    USL_Value_Unit = "Feet";
  }
  Read_Calibration_Flags(Msg);
  const int dacSpan = std::abs(DAC_20ma - DAC_4ma);
  // Equal DAC points (an unwritten block) give no current per count rather than a division by 0.
  I_FACTOR = dacSpan != 0 ? static_cast<float>(0.016 / dacSpan * 1000) : 0.0f;
  Read_Firmware(Msg);
  // Equal range echo times are pushed 25 apart so I_PERCENT does not divide by zero: 100 / 25 = 4.
  if (URV_ET == LRV_ET) LRV_ET = URV_ET + 25;
  I_PERCENT = static_cast<float>(100.0 / std::abs(LRV_ET - URV_ET));
  Raise(On_Command_125_Reply);
}

void THART_Radar_Alpha::Read_Calibration_Flags(Msg_t Msg) {
  DampingByte = D(Msg, 10);
  Del4 = D(Msg, 11);
  // Del4 bit 0x02 is low dielectric, 0x10 is 20 mA blanking, and 0x08 is pipe.
  LOW_DIELECTRIC = (Del4 & 0x02) ? 1 : 0;
  F20mA_Blanking = (Del4 & 0x10) ? 1 : 0;
  FPipe_Status = (Del4 & 0x08) ? 1 : 0;
  LRV_ET = Word_LSB_First(Msg, 12);
  URV_ET = Word_LSB_First(Msg, 14);
  SerialNo_day = D(Msg, 16);
  SerialNo_Month = D(Msg, 17);
  SerialNo_Year = D(Msg, 18);
  serialNo = D(Msg, 19);
  DAC_20ma = Word_LSB_First(Msg, 20);
  DAC_4ma = Word_LSB_First(Msg, 22);
  Bitflag = D(Msg, 24);
  // Bit 0x80 wins over 0x08; with neither bit set, Antenna keeps its value.
  if (Bitflag & 0x80) {
    Antenna = 2;
  } else if (Bitflag & 0x08) {
    Antenna = 1;
  }
  LOE_mA = (Bitflag & 0x40) ? 1 : 0;
  RANGE_UC = D(Msg, 25);
  LOE_Time = D(Msg, 26);
  // Read after bit 0x40, so a zero time overrides the current code with kLOE_NoAlarm.
  if (LOE_Time == 0) LOE_mA = 240;  // alarm off
  FCalibrated = D(Msg, 27) == 1;
  // An uncalibrated block takes LRV and URV from its echo times in feet; a calibrated one keeps
  // the values already held.
  if (!FCalibrated) {
    LRV = EchoTimeToFeet(LRV_ET);
    URV = EchoTimeToFeet(URV_ET);
  }
}

void THART_Radar_Alpha::Read_Firmware(Msg_t Msg) {
  // Below software revision 2, fixed values are used and data bytes 28 to 31 are not read.
  if (FSoftwareRevision < 2) {
    FREVISION = 12;
    FIRMWARE_LSB = 3;
    FIRMWARE_MSB = 0;
    Firmware_Str = "12.3 or earlier";
    return;
  }
  FREVISION = D(Msg, 28);
  FIRMWARE_LSB = D(Msg, 29);
  FIRMWARE_MSB = D(Msg, 30);
  FFlatTopEchoFilter = D(Msg, 31);
  // For example, revision 12, LSB 5 and MSB 1 give "12.261".
  Firmware_Str =
      std::to_string(FREVISION) + "." + std::to_string(FIRMWARE_LSB + 256 * FIRMWARE_MSB);
}

void THART_Radar_Alpha::ReadCommand127(Msg_t Msg) {
  LOE_mA = D(Msg, 0);
  Raise(On_Command_127_Reply);
}

void THART_Radar_Alpha::ReadCommand128(Msg_t Msg) {
  LOE_Time = D(Msg, 0);
  Raise(On_Command_128_Reply);
}

void THART_Radar_Alpha::ReadCommand129(Msg_t Msg) {
  LOE_Time = D(Msg, 0);
  Raise(On_Command_129_Reply);
}

void THART_Radar_Alpha::ReadCommand130(Msg_t Msg) {
  Antenna = D(Msg, 0);
  Raise(On_Command_130_Reply);
}

void THART_Radar_Alpha::ReadCommand132(Msg_t Msg) {
  // The sensor echoes the range echo times as it now sees them: in a pipe, or in open air.
  const bool inPipe = (D(Msg, 0) & 0x08) != 0;
  FPipe_Status = inPipe ? 1 : 0;
  auto expected = [inPipe](int echoTime) {
    return inPipe ? PipeEchoTime(echoTime) : OpenAirEchoTime(echoTime);
  };
  // FPipe_Status is updated either way, but the event is raised only when both echoed words equal
  // the range echo times converted for the new state.
  if (Word_LSB_First(Msg, 1) == EchoTimeField(expected(LRV_ET)) &&
      Word_LSB_First(Msg, 3) == EchoTimeField(expected(URV_ET))) {
    Raise(On_Command_132_Reply);
  }
}

void THART_Radar_Alpha::ReadCommand147(Msg_t Msg) {
  // Only the low two bits are kept, stored before the base reader runs.
  FFlatTopEchoFilter = D(Msg, 0) & 3;
  THART_Base::ReadCommand147(Msg);
}

void THART_Radar_Alpha::ReadCommand148(Msg_t Msg) {
  BootCounter = D(Msg, 0);
}

void THART_Radar_Alpha::ReadCommand149(Msg_t Msg) {
  Response_Status1 = D(Msg, 0);
}

bool THART_Radar_Alpha::Echo_Matches(Msg_t Msg) const {
  // Older firmware does not echo the block; newer echoes it from the step byte on.
  if (FSoftwareRevision < 2) return true;
  constexpr int kRequestData = 8;  // first data byte of a long request, from its delimiter
  // Compares the first Bytes_Sent reply data bytes with the request bytes from offset 8 onward; a
  // comparison that would run past the send buffer counts as a mismatch.
  for (int i = 0; i < Bytes_Sent; ++i) {
    const int at = kRequestData + i;
    if (at >= kSendBufferSize || D(Msg, i) != Send_Buffer[static_cast<std::size_t>(at)])
      return false;
  }
  return true;
}

void THART_Radar_Alpha::ReadCommand150(Msg_t Msg) {
  // FSubCommand is stored even when the echo does not match.
  FSubCommand = D(Msg, 0);
  if (Echo_Matches(Msg)) Raise(On_Command_150_Reply);
}

void THART_Radar_Alpha::ReadCommand152(Msg_t Msg) {
  FSubCommand = D(Msg, 0);
  if (Echo_Matches(Msg)) Raise(On_Command_152_Reply);
}

}  // namespace tv
