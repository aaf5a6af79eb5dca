/*
 * Decodes device-specific replies: each reader copies its data bytes through D into record fields,
 * then raises its command event. Command 199 stores its byte and raises nothing, and 124 hands the
 * raw buffer and delimiter index to its handler. Command 134 expands a run-length-coded profile
 * into the 1-based profile store.
 */
#include <algorithm>

#include "hart/hart_base.h"

namespace tv {
namespace {

constexpr int kProfileNotReadyByteCount = 3;  // two status bytes and the flags
// Command 200 reads the 4-byte serial number at data byte 7 only when more data bytes than this
// arrived.
constexpr int kMoonwispSerialByteCount = 9;
constexpr std::uint8_t kLiteralRun = 1;
constexpr std::uint8_t kFillRun = 2;

}  // namespace

void THART_Base::ReadCommand123(Msg_t) {
  Raise(On_Command_123_Reply);
}

void THART_Base::ReadCommand124(Msg_t Msg) {
  Raise(On_Command_124_Reply, Msg, iAddress);
}

void THART_Base::ReadCommand125(Msg_t) {
  Raise(On_Command_125_Reply);
}

void THART_Base::ReadCommand131(Msg_t Msg) {
  Response_Status1 = D(Msg, 0);
  Raise(On_Command_131_Reply);
}

void THART_Base::ReadCommand133(Msg_t Msg) {
  FPreviousProfile = D(Msg, 0);
  FProfileFlags = D(Msg, 1);
  Raise(On_Command_133_Reply);
}

void THART_Base::Store_Profile_Sample(int n, std::uint8_t value) {
  // Samples beyond the store are dropped.
  if (n >= 1 && n <= kProfileSize) FProfile_Data_Array[static_cast<std::size_t>(n - 1)] = value;
}

void THART_Base::ReadCommand134(Msg_t Msg) {
  // A not-ready reply updates only the flags; earlier samples stay in the store.
  if (DataByteCount == kProfileNotReadyByteCount) {
    FProfileCollected = false;
    FProfileFlags = D(Msg, 0);
    Raise(On_Command_134_Reply);
    return;
  }
  // e0-e1: the length L of what follows; e2: the fill value; then tagged runs up to eL; then the
  // echo position. Both frame forms put e0 right after the status bytes.
  const int L = Word_LSB_First(Msg, 0);
  const std::uint8_t fill = D(Msg, 2);
  int n = 0;
  // A run tagged 1 holds a count c and c sample bytes; a run tagged 2 holds only c and repeats
  // fill; any other tag byte is skipped. With fill 0x20 and bytes 2, 4, 1, 2, 0x50, 0x60 from p =
  // 3, samples 1 to 4 become 0x20, samples 5 and 6 become 0x50 and 0x60, and p ends at 9.
  for (int p = 3; p < L;) {
    const std::uint8_t tag = D(Msg, p);
    if (tag == kLiteralRun) {
      const int c = D(Msg, p + 1);
      for (int i = 1; i <= c; ++i)
        Store_Profile_Sample(n + i, D(Msg, p + 1 + i));
      n += c;
      p += 2 + c;
    } else if (tag == kFillRun) {
      const int c = D(Msg, p + 1);
      for (int i = 1; i <= c; ++i)
        Store_Profile_Sample(n + i, fill);
      n += c;
      p += 2;
    } else {
      ++p;
    }
  }
  FProfileCollected = true;
  // n counts every decoded sample, including those the store dropped, so the chart count is
  // capped.
  FProfile_Bytes_to_Chart = std::min(n, kProfileSize);
  // The echo position follows the runs, at data offset L.
  FProfileEcho = Word_LSB_First(Msg, L);
  Raise(On_Command_134_Reply);
}

void THART_Base::ReadCommand136(Msg_t Msg) {
  Response_Status1 = D(Msg, 0);
  // The same byte gives both the status and the button state; only the value 1 enables it.
  FButton_Enabled = D(Msg, 0) == 1;
  Raise(On_Command_136_Reply);
}

void THART_Base::ReadCommand141(Msg_t Msg) {
  Dac2_Mode = D(Msg, 0);
  // The three 16-bit values are big-endian, at data bytes 1, 3 and 5.
  Dac2_Min = Word_MSB_First(Msg, 1);
  Dac2_Max = Word_MSB_First(Msg, 3);
  Dac2_Current_Value = Word_MSB_First(Msg, 5);
  Raise(On_Command_141_Reply);
}

void THART_Base::ReadCommand147(Msg_t) {
  Raise(On_Command_147_Reply);
}

void THART_Base::ReadCommand148(Msg_t Msg) {
  BootCounter = D(Msg, 0);
  Raise(On_Command_148_Reply);
}

void THART_Base::ReadCommand199(Msg_t Msg) {
  FDEBUG_Value = D(Msg, 0);
}

void THART_Base::ReadCommand200(Msg_t Msg) {
  PV_UC = D(Msg, 0);
  // PV_NaN is not cleared first here: after a good float only Split_PV can reset it, and only for
  // a unit that has a name.
  if (Read_Float(Msg, 1, PV)) {
    Split_PV();
  } else {
    PV_NaN = true;
  }
  const std::uint8_t d6 = D(Msg, 6);
  // The battery reading has 10 bits: byte 5 is the low part and bits 0 to 1 of byte 6 the high
  // part, so 0x10 and 0x03 give 784. Bits 5 to 7 of byte 6 are the flag and bits 2 to 4 the serial
  // format.
  Battery_AD = D(Msg, 5) + 256 * (d6 & 0x03);
  Moonwisp_flag = static_cast<std::uint8_t>(d6 & 0xE0);
  Moonwisp_SerialNumber_Format = static_cast<std::uint8_t>((d6 & 0x1C) >> 2);
  if (DataByteCount > kMoonwispSerialByteCount) Moonwisp_SerialNumber = Int32(Msg, 7);
  Raise(On_Command_200_Reply);
}

void THART_Base::ReadCommand202(Msg_t Msg) {
  Moonwisp_flag = D(Msg, 0);
  Moonwisp_SerialNumber = Int32(Msg, 1);
  Raise(On_Command_202_Reply);
}

void THART_Base::ReadCommand203(Msg_t Msg) {
  Moonwisp_HH = D(Msg, 0);
  Moonwisp_MM = D(Msg, 1);
  Raise(On_Command_203_Reply);
}

void THART_Base::ReadCommand204(Msg_t Msg) {
  Moonwisp_data_logging = D(Msg, 0) == 1;
  Moonwisp_Max_Logged_Measurements = static_cast<std::uint16_t>(Word_MSB_First(Msg, 1));
  Raise(On_Command_204_Reply);
}

}  // namespace tv
