/*
 * Puts a master's request into words straight from its bytes, with no session state. DecodeRequest
 * finds the frame after the preambles and checks its length and checksum. It then passes the data
 * bytes to RequestData, which picks a layout by command number. Every layout reads FrameBytes
 * offsets counted from the start of the data field.
 */
#include "trace/request_text.h"

#include <algorithm>
#include <string>

#include "trace/command_names.h"
#include "trace/frame_bytes.h"

namespace tv {
namespace {

constexpr std::uint8_t kShortRequest = 0x02;
constexpr std::uint8_t kLongRequest = 0x82;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string Byte(const FrameBytes& d, std::size_t k) {
  return std::to_string(d.At(k));
}

// A block write into the sensor's memory: [step,] address, length, payload.
std::string BlockWrite(const FrameBytes& d, bool withStep) {
  // With a step, every field moves up by one: step at 0, address at 1, length at 2, payload from
  // 3. Without a step, the address is at 0 and the payload starts at 2.
  const std::size_t a = withStep ? 1 : 0;
  std::string text = withStep ? "step " + Byte(d, 0) + ", " : "";
  return text + "address " + Byte(d, a) + ", length " + Byte(d, a + 1) + ", " + d.Hex(a + 2);
}

std::string UniversalData(int command, const FrameBytes& d) {
  switch (command) {
    case 6:
      // The loop current byte is optional, so a one-byte request shows only the address.
      return "polling address " + Byte(d, 0) +
             (d.size() > 1 ? std::string(", loop current ") + (d.At(1) ? "Enabled" : "Disabled")
                           : "");
    case 17:
      return "message " + Quoted(d.Packed(0, 24));
    case 18:
      // Tag, descriptor and date lie back to back at data offsets 0, 6 and 18.
      return "tag " + Quoted(d.Packed(0, 6)) + ", descriptor " + Quoted(d.Packed(6, 12)) +
             ", date " + d.Date(18);
    case 19:
      return "final assembly " + std::to_string(d.Unsigned(0, 3));
    case 22:
      return "long tag " + Quoted(d.Text(0, 32));
    case 34:
      return "damping " + d.Float(0) + " s";
    case 35:
      // A unit code at 0, then two four-byte floats at offsets 1 and 5.
      return UnitText(d.At(0)) + ", 20 mA " + d.Float(1) + ", 4 mA " + d.Float(5);
    case 40:
      return "current " + d.Float(0) + " mA";
    case 44:
      return "PV unit " + UnitText(d.At(0));
    case 47:
      return "low dielectric " + Byte(d, 0);
    case 59:
      return "preambles " + Byte(d, 0);
    default:
      return {};
  }
}

std::string DeviceSpecificData(int command, const FrameBytes& d) {
  switch (command) {
    case 123:
      return BlockWrite(d, false);
    case 126:
      // Two words at 0 and 2, each low byte first, a byte at 4, then floats at 5 and 9.
      return "echo times 4 mA " + std::to_string(d.WordLSB(0)) + ", 20 mA " +
             std::to_string(d.WordLSB(2)) + ", byte " + Byte(d, 4) + ", " + d.Float(5) + ", " +
             d.Float(9);
    case 132:
      return "pipe " + OnOff(d.At(0) != 0) + ", echo times 4 mA " + std::to_string(d.WordLSB(1)) +
             ", 20 mA " + std::to_string(d.WordLSB(3));
    case 140:
      return "current " + d.Float(0) + " mA, byte " + Byte(d, 4);
    case 150:
    case 152:
      return BlockWrite(d, true);
    case 161:
      return "byte " + Byte(d, 0) + ", filter " + Byte(d, 1) + ", burst " + Byte(d, 2);
    case 202:
      return "flag " + Byte(d, 0) + ", serial number " + std::to_string(d.Unsigned(1, 4));
    case 203:
      return "byte " + Byte(d, 0) +
             (d.size() > 1 ? ", clock " + Byte(d, 1) + ":" + Byte(d, 2) : std::string());
    case 204:
      return "byte " + Byte(d, 0) +
             (d.size() > 1 ? ", logging " + OnOff(d.At(1) != 0) + ", up to " +
                                 std::to_string(d.Unsigned(2, 2))
                           : std::string());
    default:
      return {};
  }
}

std::string RequestData(int command, const FrameBytes& d) {
  // A request with no data shows nothing, not even the fallback text.
  if (d.size() == 0) return {};
  std::string text = command < 122 ? UniversalData(command, d) : DeviceSpecificData(command, d);
  if (!text.empty()) return text;
  // One operation byte (read, switch, or reset), or a layout this log does not spell out.
  return d.size() == 1 ? "byte " + Byte(d, 0) : d.Hex(0);
}

}  // namespace

DecodedFrame DecodeRequest(std::span<const std::uint8_t> bytes) {
  DecodedFrame out;
  std::size_t k = 0;
  while (k < bytes.size() && bytes[k] == 0xFF)
    ++k;
  // Empty bytes or bytes that are all preambles return the default frame, with command -1 and no
  // status.
  if (k >= bytes.size()) return out;
  const std::uint8_t delimiter = bytes[k];
  const bool isLong = delimiter == kLongRequest;
  if (delimiter != kShortRequest && !isLong) {
    out.status = "no request frame";
    return out;
  }
  const std::size_t addressBytes = isLong ? 5 : 1;
  // A long header is therefore 8 bytes and a short one 4.
  const std::size_t header = 1 + addressBytes + 2;  // delimiter, address, command, byte count
  const FrameBytes frame(bytes.subspan(k));
  out.command = frame.At(1 + addressBytes);
  out.name = CommandName(out.command);
  out.address = isLong ? SpacedHex(bytes.subspan(k + 1, std::min(addressBytes, frame.size() - 1)))
                       : "polling address " + std::to_string(frame.At(1) & 0x3F);
  const std::size_t count = frame.At(header - 1);
  // Command and address are still reported for a cut-short frame. Example: a short frame with byte
  // count 2 needs 4 + 2 + 1 = 7 bytes, the last one being the checksum.
  if (frame.size() < header + count + 1) {
    out.status = "frame cut short";
    return out;
  }
  std::uint8_t x = 0;
  // The XOR of every byte from the delimiter through the checksum is zero for a sound frame,
  // because the checksum is the XOR of all the others.
  for (std::size_t i = 0; i <= header + count; ++i)
    x ^= frame.At(i);
  // A checksum error is reported, but the data is still decoded.
  if (x != 0) out.status = "checksum error";
  out.data = RequestData(out.command, FrameBytes(bytes.subspan(k + header, count)));
  return out;
}

}  // namespace tv
