#include "comm/reply_scan.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"

namespace tv {
namespace {

// Offsets in a reply, from the delimiter.
constexpr int kCommand = 6;
constexpr int kByteCount = 7;
constexpr int kStatus1 = 8;
constexpr int kStatus2 = 9;
constexpr int kProfileCommand = 134;
constexpr int kShortByteCount = 3;
constexpr int kShortStatus1 = 4;
constexpr std::uint8_t kCommErrorBit = 0x80;
constexpr std::uint8_t kBurstModeBit = 0x40;
constexpr std::uint8_t kPollingAddressBits = 0x3F;
// The byte count of an identity that carries the maker's 16-bit code (bytes 17 and 18).
constexpr int kStatusAndRevision7Identity = 2 + 19;

// Byte at iAddress + offset; 0 outside the buffer.
std::uint8_t At(Msg_t Msg, int iAddress, int offset) {
  const auto i = static_cast<std::size_t>(iAddress + offset);
  return i < Msg.size() ? Msg[i] : 0;
}

}  // namespace

bool THART_Base::Scan_Reply(Msg_t Msg, int byteCount) {
  const ReplyScan scan = ScanReply(Msg, byteCount);
  csum = scan.csum;
  if (scan.found) iAddress = scan.iAddress;
  if (scan.checksumOk) {
    ++Fcsum_Good;
  } else if (scan.found) {
    ++Fcsum_Errors;
  }
  return scan.checksumOk;
}

bool THART_Base::Check_Reply_Address(Msg_t Msg) {
  const std::uint8_t delimiter = At(Msg, iAddress, 0);
  FCommError_Reply = false;
  if (delimiter == 0x04 || delimiter == 0x06) {
    // A device that could not read our request says so instead of identifying itself; taking
    // that as an identity would give us a wrong long address. Without a byte count there is no
    // status byte to look at (the byte there is the checksum).
    const bool hasStatus = At(Msg, iAddress, kShortByteCount) > 0;
    if (hasStatus && (At(Msg, iAddress, kShortStatus1) & kCommErrorBit)) return false;
    // An identity describes itself: what the last long reply said (a response code, busy) is
    // not about it, and must not keep it from retiring the identity request.
    FStatusError = false;
    FBusy = false;
    FDelayResponce = false;
    Read_Device_Identity(Msg);
    Cmd = 0;
    return true;
  }
  if (!Long_Address_Matches(Msg)) {
    ErrorMsg = "Incorrect Address";
    return false;
  }
  Cmd = At(Msg, iAddress, kCommand);
  DataByteCount = At(Msg, iAddress, kByteCount);
  Response_Status1 = At(Msg, iAddress, kStatus1);
  Device_Status2 = At(Msg, iAddress, kStatus2);
  // A profile reply carries the echo position in its status bytes.
  if (Cmd != kProfileCommand) {
    Decode_Response_Status();
    FCommError_Reply = (Response_Status1 & kCommErrorBit) != 0;
  }
  return true;
}

// A device in burst mode sets bit 6 of the first address byte in every reply; bit 7 is the
// master the reply is for, and must be ours.
bool THART_Base::Long_Address_Matches(Msg_t Msg) const {
  if (Long_Address_str.size() != 5) return false;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t mask = i == 0 ? static_cast<std::uint8_t>(~kBurstModeBit) : 0xFF;
    if ((At(Msg, iAddress, 1 + i) & mask) !=
        static_cast<std::uint8_t>(Long_Address_str[static_cast<std::size_t>(i)]))
      return false;
  }
  return true;
}

void THART_Base::Read_Device_Identity(Msg_t Msg) {
  auto b = [&](int offset) { return At(Msg, iAddress, offset); };
  Long_Address_array = {0x82, static_cast<std::uint8_t>((b(7) & 0x3F) | 0x80), b(8), b(15), b(16),
                        b(17)};
  Long_Address_str.assign(Long_Address_array.begin() + 1, Long_Address_array.end());
  Long_Address_Set = true;

  // Bit 7 names the master, bit 6 a device in burst mode: the address is the low six bits.
  POLLING_ADD = b(1) & kPollingAddressBits;
  FDeviceType = b(7) * 256 + b(8);
  TX_PREAMBLES = b(9);
  FURevision = b(10);
  FDeviceRevision = b(11);
  FSoftwareRevision = b(12);
  FHardwareRevision = b(13) >> 3;
  // A device of HART revision 5 or 6 answers 12 data bytes and names its maker in the first
  // byte of the device type; from revision 7 on, the maker has its own 16-bit code.
  FManufacture = At(Msg, iAddress, kShortByteCount) >= kStatusAndRevision7Identity
                     ? b(23) * 256 + b(24)
                     : b(7);

  FDeviceType_Str = HexText(std::array{b(7), b(8)});
  FManufacture_Str = HexText(std::array{static_cast<std::uint8_t>(FManufacture >> 8),
                                        static_cast<std::uint8_t>(FManufacture & 0xFF)});
  DEVID = HexText(std::array{b(15), b(16), b(17)});
  FURevision_Str = std::to_string(FURevision);
  FDeviceRevision_Str = std::to_string(FDeviceRevision);
  FSoftwareRevision_Str = std::to_string(FSoftwareRevision);
  FHardwareRevision_Str = std::to_string(FHardwareRevision);
}

}  // namespace tv
