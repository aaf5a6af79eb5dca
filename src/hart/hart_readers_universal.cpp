/*
 * Decodes universal and common-practice replies into the device record, and splits PV, sensor
 * limits and range values into value and sub-value display pairs. Each reader pulls its data bytes
 * through D and Read_Float; most then raise their command event, but 16, 20 and 48 raise none.
 * Readers that refresh limits, ranges or PV call the matching Split_ helper after storing the raw
 * float, and those helpers change the display fields only when the split succeeds.
 */
#include <cmath>

#include "hart/encodings.h"
#include "hart/hart_base.h"

namespace tv {
namespace {

constexpr int kLongTagLength = 32;
constexpr int kLongTagByteCount = 34;  // two status bytes and the 32 characters

// Copies the four parts of one split into the value, unit, sub-value and sub-unit fields chosen by
// the caller.
void Assign(const SplitDistance& s, float& value, std::string& unit, float& sub,
            std::string& subUnit) {
  value = s.Value;
  unit = s.Value_Unit;
  sub = s.SubValue;
  subUnit = s.SubValue_Unit;
}

}  // namespace

void THART_Base::Split_PV() {
  // The four known units also settle PV_NaN; others leave the display as it was.
  if (UnitName(PV_UC).empty()) return;
  PV_NaN = std::isnan(PV);
  SplitDistance s;
  // When the split fails, the display fields keep their previous values.
  if (Split_PV_Value(PV_UC, PV, s))
    Assign(s, PV_Value, PV_Value_Unit, PV_SubValue, PV_SubValue_Unit);
}

void THART_Base::Split_Limits() {
  SplitDistance s;
  // Limits are split by the sensor-limit unit code, while range values use RANGE_UC.
  if (Split_Limit_Value(SEN_LIM_UC, LSL, s))
    Assign(s, LSL_Value, LSL_Value_Unit, LSL_SubValue, LSL_SubValue_Unit);
  if (Split_Limit_Value(SEN_LIM_UC, USL, s))
    Assign(s, USL_Value, USL_Value_Unit, USL_SubValue, USL_SubValue_Unit);
}

void THART_Base::Split_Range_Values() {
  SplitDistance s;
  if (Split_Limit_Value(RANGE_UC, URV, s))
    Assign(s, URV_Value, URV_Value_Unit, URV_SubValue, URV_SubValue_Unit);
  if (Split_Limit_Value(RANGE_UC, LRV, s))
    Assign(s, LRV_Value, LRV_Value_Unit, LRV_SubValue, LRV_SubValue_Unit);
}

void THART_Base::Read_Date(Msg_t Msg, int k) {
  // A date the device got wrong leaves ours as it was; the rest of the reply is still read.
  const std::array<std::uint8_t, 3> bytes{D(Msg, k), D(Msg, k + 1), D(Msg, k + 2)};
  BytesToDate(bytes, HART_Date);
}

std::string THART_Base::Read_Long_Tag(Msg_t Msg) const {
  // The 32 bytes are taken raw rather than unpacked; trailing NULs are kept, and bytes beyond the
  // reply become NUL.
  std::string tag(kLongTagLength, '\0');
  for (int i = 0; i < kLongTagLength; ++i)
    tag[static_cast<std::size_t>(i)] = static_cast<char>(D(Msg, i));
  return tag;
}

void THART_Base::ReadCommand1(Msg_t Msg) {
  // PV_NaN is cleared first, so a good float whose unit has no name leaves it false; a NaN marker
  // sets it and skips the split, leaving PV unchanged.
  PV_NaN = false;
  PV_UC = D(Msg, 0);
  if (Read_Float(Msg, 1, PV)) {
    Split_PV();
  } else {
    PV_NaN = true;
  }
  Raise(On_PV_Update);
  Raise(On_Command_1_Reply);
}

void THART_Base::ReadCommand2(Msg_t Msg) {
  // A failed read leaves the value unchanged and only sets its NaN flag.
  PV_Current_NaN = !Read_Float(Msg, 0, PV_Current);
  PV_Percent_NaN = !Read_Float(Msg, 4, PV_Percent);
  Raise(On_PV_Range_Update);
  Raise(On_PV_Current_Update);
}

void THART_Base::ReadCommand3(Msg_t Msg) {
  PV_Current_NaN = !Read_Float(Msg, 0, PV_Current);
  PV_UC = D(Msg, 4);
  // No split follows, so the PV display fields are not refreshed by this reply.
  PV_NaN = !Read_Float(Msg, 5, PV);
  Raise(On_Command_3_Reply);
}

void THART_Base::ReadCommand6(Msg_t Msg) {
  POLLING_ADD = D(Msg, 0);
  LOOP_CUR_MODE = D(Msg, 1);
  Raise(On_Command_6_Reply);
}

void THART_Base::ReadCommand7(Msg_t Msg) {
  POLLING_ADD = D(Msg, 0);
  LOOP_CUR_MODE = D(Msg, 1);
  Raise(On_Command_7_Reply);
}

void THART_Base::ReadCommand12(Msg_t Msg) {
  // 24 packed bytes are unpacked into the message text.
  eMESSAGE = Unpack_ASCII(Msg, 0, 24);
  Raise(On_Command_12_Reply);
}

void THART_Base::ReadCommand17(Msg_t Msg) {
  eMESSAGE = Unpack_ASCII(Msg, 0, 24);
  Raise(On_Command_17_Reply);
}

void THART_Base::Read_Tag_Descriptor_Date(Msg_t Msg) {
  // The tag takes data bytes 0 to 5, the descriptor bytes 6 to 17, and the date bytes 18 to 20.
  TAG = Unpack_ASCII(Msg, 0, 6);
  DESCRIPTOR = Unpack_ASCII(Msg, 6, 12);
  Read_Date(Msg, 18);
}

void THART_Base::ReadCommand13(Msg_t Msg) {
  Read_Tag_Descriptor_Date(Msg);
  Raise(On_Command_13_Reply);
}

void THART_Base::ReadCommand18(Msg_t Msg) {
  Read_Tag_Descriptor_Date(Msg);
  Raise(On_Command_18_Reply);
}

void THART_Base::ReadCommand14(Msg_t Msg) {
  const std::uint8_t d0 = D(Msg, 0), d1 = D(Msg, 1), d2 = D(Msg, 2);
  SSN = Int24(Msg, 0);
  // The same three bytes carry the manufacturing serial number.
  SerialNo_day = static_cast<std::uint8_t>(d0 >> 3);
  SerialNo_Month = static_cast<std::uint8_t>((d0 & 0x07) * 2 + ((d1 & 0x80) ? 1 : 0));
  SerialNo_Year = static_cast<std::uint8_t>(d1 & 0x1F);
  serialNo = d2;
  SEN_LIM_UC = D(Msg, 3);
  // The results are ignored, so a NaN marker keeps the previous limit.
  Read_Float(Msg, 4, USL);
  Read_Float(Msg, 8, LSL);
  Read_Float(Msg, 12, MIN_SPAN);
  FLimits_Read = true;
  Split_Limits();
  Raise(On_Command_14_Reply);
}

void THART_Base::ReadCommand15(Msg_t Msg) {
  FPV_Alarm = D(Msg, 0);
  RANGE_UC = D(Msg, 2);
  Read_Float(Msg, 3, URV);
  // When the range is a distance, a negative range value is clamped to 0; data bytes 1 and 16 are
  // skipped.
  if (URV < 0 && Range_Is_Distance()) URV = 0;
  Read_Float(Msg, 7, LRV);
  if (LRV < 0 && Range_Is_Distance()) LRV = 0;
  Read_Float(Msg, 11, DAMPING);
  WPC = D(Msg, 15);
  FAnalogFlags = D(Msg, 17);
  Split_Range_Values();
  Raise(On_Command_15_Reply);
  Raise(On_Command_15_Update);
}

void THART_Base::ReadCommand16(Msg_t Msg) {
  FAN = Int24(Msg, 0);
}

void THART_Base::ReadCommand19(Msg_t Msg) {
  FAN = Int24(Msg, 0);
  Raise(On_Command_19_Reply);
}

void THART_Base::ReadCommand20(Msg_t Msg) {
  // Only a full 34-byte reply replaces LTAG; a shorter reply sets ErrorMsg and raises no event.
  if (DataByteCount == kLongTagByteCount) {
    LTAG = Read_Long_Tag(Msg);
  } else {
    ErrorMsg = "Not enough characters received";
  }
}

void THART_Base::ReadCommand22(Msg_t Msg) {
  LTAG = Read_Long_Tag(Msg);
  Raise(On_Command_22_Reply);
}

void THART_Base::ReadCommand34(Msg_t Msg) {
  Read_Float(Msg, 0, DAMPING);
  Raise(On_Command_34_Reply);
}

void THART_Base::ReadCommand35(Msg_t Msg) {
  RANGE_UC = D(Msg, 0);
  Read_Float(Msg, 1, URV);
  Read_Float(Msg, 5, LRV);
  Raise(On_Command_35_Reply);
}

void THART_Base::ReadCommand36(Msg_t) {
  Raise(On_Command_36_Reply);
}

void THART_Base::ReadCommand37(Msg_t) {
  Raise(On_Command_37_Reply);
}

void THART_Base::ReadCommand42(Msg_t) {
  Raise(On_Command_42_Reply);
}

void THART_Base::ReadCommand44(Msg_t Msg) {
  PV_UC = D(Msg, 0);
  Raise(On_Command_44_Reply);
}

void THART_Base::ReadCommand48(Msg_t Msg) {
  // The first nine data bytes are stored raw, and no event is raised.
  for (int i = 0; i < 9; ++i)
    cmd48_bytes[static_cast<std::size_t>(i)] = D(Msg, i);
}

void THART_Base::ReadCommand59(Msg_t Msg) {
  TX_PREAMBLES = D(Msg, 0);
  // Send_Frame uses this string for later requests: TX_PREAMBLES bytes, each 0xFF.
  preambleStr.assign(TX_PREAMBLES, '\xFF');
  Raise(On_Command_59_Reply);
}

}  // namespace tv
