/*
 * Builds and sends request frames from queued command records. SendCommand_ByRecord writes command
 * 0 as a short frame addressed by polling address. For every other command it starts a long frame
 * with the command byte, then lets Encode_Universal and then Encode_Device_Specific append the
 * byte count and data. A command neither encoder knows leaves Cmd_Completed false with the frame
 * unsent, which THART_Radar_Alpha::SendCommand_ByRecord checks to finish command 123.
 * Cmd_Reset_calibration and Send_Block build their frames directly; every path appends through
 * Add_Byte and ends in Send_Frame.
 */
#include <algorithm>
#include <cmath>

#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "hart/radar_segments.h"

namespace tv {
namespace {

// Keeps the low 8 bits, e.g. Low(0x1234) gives 0x34.
constexpr std::uint8_t Low(int v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

// Only a command that FindCommand knows and marks NoData counts; an unknown command gives false
// and falls through to the encoders' switches.
bool NoData(int c) {
  const CommandRow* row = FindCommand(c);
  return row != nullptr && row->NoData;
}

// 124 and 141 have readers but no layout of their own; they are asked for the same way.
bool OperationByte(int c) {
  const CommandRow* row = FindCommand(c);
  return row != nullptr && row->OperationByte;
}

}  // namespace

void THART_Base::SendCommand_ByRecord(const THART_Queued_Command_Record& r) {
  // Command 0 starts no long frame, since its short frame is built from scratch below.
  if (r.Command != 0) {
    Start_Long_Frame();
    Add_Byte(Low(r.Command));
  }
  // Assumed done; set back to false only when neither encoder knows the command.
  Cmd_Completed = true;
  if (r.Command == 0) {
    // The only short frame: addressed by polling address.
    Send_Buffer.fill(0);
    Send_Buffer_Overflow = false;
    Send_Buffer[0] = 0x02;
    // Bit 7 set in the address byte, e.g. polling address 5 gives 0x85.
    Send_Buffer[1] = static_cast<std::uint8_t>(SensorPollingAddress | 0x80);
    Send_Buffer[2] = 0x00;
    Send_Buffer[3] = 0x00;
    Send_Buffer_Len = 3;
    Send_Frame();
    return;
  }
  // Universal commands are tried first; a true result means the byte count and data are already
  // appended.
  if (Encode_Universal(r) || Encode_Device_Specific(r)) {
    Send_Frame();
    return;
  }
  // The long frame holding only the command byte stays unsent.
  Cmd_Completed = false;
}

bool THART_Base::Encode_Universal(const THART_Queued_Command_Record& r) {
  const int c = r.Command;
  // Table-flagged commands carry a zero byte count and no data.
  if (NoData(c)) {
    Add_Byte(0);
    return true;
  }
  switch (c) {
    case 6:
      // A non-empty text asks for the one-byte form (address only).
      Add_Byte(r.Str1.empty() ? 2 : 1);
      Add_Byte(Low(POLLING_ADD));
      if (r.Str1.empty()) Add_Byte(LOOP_CUR_MODE);
      return true;
    case 17:
      Add_Byte(24);
      Add_Packed_ASCII(r.Str1, 24);
      return true;
    case 18:
      Add_Byte(21);
      // 6 packed tag bytes and 12 descriptor bytes make 18 of the 21, leaving 3 for the date.
      Add_Packed_ASCII(r.Str1, 6);
      Add_Packed_ASCII(r.DescriptorStr, 12);
      Add_Date(r.Command_DateTime);
      return true;
    case 19:
      Add_Byte(3);
      // The low 24 bits of ByteOrInt, most significant first: 0x012345 goes out as 01 23 45.
      Add_Byte(Low(r.ByteOrInt >> 16));
      Add_Byte(Low(r.ByteOrInt >> 8));
      Add_Byte(Low(r.ByteOrInt));
      return true;
    case 22:
      Add_Byte(32);
      // Str1 is padded with zeros to 32 bytes; longer text is cut at 32.
      for (std::size_t i = 0; i < 32; ++i) {
        Add_Byte(i < r.Str1.size() ? static_cast<std::uint8_t>(r.Str1[i]) : 0);
      }
      return true;
    case 34:
    case 40:
      Add_Byte(4);
      Add_Float(r.FloatH);
      return true;
    case 35:
      // One byte plus two 4-byte floats gives 9.
      Add_Byte(9);
      Add_Byte(Low(r.ByteOrInt));
      Add_Float(r.FloatH);
      Add_Float(r.FloatL);
      return true;
    case 44:
    case 47:
    case 59:
      Add_Byte(1);
      Add_Byte(Low(r.ByteOrInt));
      return true;
    default:
      return false;
  }
}

bool THART_Base::Encode_Device_Specific(const THART_Queued_Command_Record& r) {
  const int c = r.Command;
  // Table-flagged commands send one operation byte taken from ByteOrInt.
  if (OperationByte(c)) {
    Add_Byte(1);
    Add_Byte(Low(r.ByteOrInt));
    return true;
  }
  // With FPipe_Status 1 the stored echo times are converted by PipeEchoTime before encoding;
  // otherwise they go out as stored.
  auto pipe = [this](int echoTime) {
    return FPipe_Status == 1 ? PipeEchoTime(echoTime) : echoTime;
  };
  switch (c) {
    case 125:
    case 148:
      Add_Byte(0);
      return true;
    case 126:
      // 13 = two 2-byte echo-time words + 1 byte + two 4-byte floats.
      Add_Byte(13);
      Add_Word_LSB_First(EchoTimeField(pipe(LRV_ET)));
      Add_Word_LSB_First(EchoTimeField(pipe(URV_ET)));
      Add_Byte(Low(r.ByteOrInt));
      Add_Float(r.FloatH);
      Add_Float(r.FloatL);
      return true;
    case 132:
      // 1 + 2 + 2 = 5; FloatL is encoded before FloatH.
      Add_Byte(5);
      Add_Byte(Low(r.ByteOrInt));
      Add_Word_LSB_First(EchoTimeField(r.FloatL));
      Add_Word_LSB_First(EchoTimeField(r.FloatH));
      return true;
    case 140:
      Add_Byte(5);
      Add_Float(r.FloatH);
      Add_Byte(Low(r.ByteOrInt));
      return true;
    case 202:
      Add_Byte(5);
      Add_Byte(Moonwisp_flag);
      // The 32-bit serial number, most significant byte first.
      for (int shift : {24, 16, 8, 0})
        Add_Byte(Low(static_cast<int>(Moonwisp_SerialNumber >> shift)));
      return true;
    case 203:
      // ByteOrInt 10 sends that byte alone; any other value also sends Moonwisp_HH and
      // Moonwisp_MM.
      if (r.ByteOrInt == 10) {
        Add_Byte(1);
        Add_Byte(10);
      } else {
        Add_Byte(3);
        Add_Byte(Low(r.ByteOrInt));
        Add_Byte(Moonwisp_HH);
        Add_Byte(Moonwisp_MM);
      }
      return true;
    case 204:
      if (r.ByteOrInt == 10) {
        Add_Byte(1);
        Add_Byte(10);
      } else {
        // Operation byte, logging flag and the 16-bit maximum count high byte first: 4 bytes.
        Add_Byte(4);
        Add_Byte(Low(r.ByteOrInt));
        Add_Byte(Moonwisp_data_logging ? 1 : 0);
        Add_Byte(Low(Moonwisp_Max_Logged_Measurements >> 8));
        Add_Byte(Low(Moonwisp_Max_Logged_Measurements));
      }
      return true;
    default:
      return false;
  }
}

// Sent at once, outside the queue, and leaves Cmd_Completed untouched.
void THART_Base::Cmd_Reset_calibration() {
  // Clears the calibration flag: one byte at address 173 set to 0.
  Start_Long_Frame();
  Add_Byte(123);
  Add_Byte(3);
  Add_Byte(173);
  Add_Byte(1);
  Add_Byte(0);
  Send_Frame();
}

// A negative step omits the step byte: step 4 with a 10-byte payload gives byte count 3 + 10 = 13,
// and step -1 gives 2 + 10 = 12.
void THART_Base::Send_Block(std::uint8_t command, int step, std::uint8_t address,
                            std::span<const std::uint8_t> payload) {
  const int header = step >= 0 ? 3 : 2;
  last_command_sent = step;
  // Echo_Matches reads Bytes_Sent to know how many echoed bytes to compare.
  Bytes_Sent = static_cast<int>(payload.size());
  Start_Long_Frame();
  Add_Byte(command);
  Add_Byte(static_cast<std::uint8_t>(header + static_cast<int>(payload.size())));
  if (step >= 0) Add_Byte(static_cast<std::uint8_t>(step));
  Add_Byte(address);
  Add_Byte(static_cast<std::uint8_t>(payload.size()));
  for (std::uint8_t b : payload)
    Add_Byte(b);
  Send_Frame();
}

}  // namespace tv
