/*
 * Builds outgoing HART request frames byte by byte in Send_Buffer and reads fields out of a
 * received reply relative to the delimiter index iAddress. A request begins with Start_Long_Frame,
 * grows through Add_Byte and the typed adders, and goes out through Send_Frame, which appends the
 * XOR checksum. Any byte that would not fit sets Send_Buffer_Overflow, and Send_Frame then drops
 * the whole request. Every reader goes through D, so a reply shorter than expected yields zeros
 * instead of an out-of-range read.
 */
#include <cmath>

#include "comm/communication_base.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"

namespace tv {
namespace {

// With iAddress 3, data byte k = 0 is Msg[13].
constexpr int kDataOffset = 10;  // first data byte of a long reply, from the delimiter

}  // namespace

void THART_Base::Start_Long_Frame() {
  Send_Buffer.fill(0);
  Send_Buffer_Overflow = false;
  std::copy(Long_Address_array.begin(), Long_Address_array.end(), Send_Buffer.begin());
  // Send_Buffer_Len is the index of the last written byte, not a count: Add_Byte pre-increments,
  // so the next byte lands at index 6.
  Send_Buffer_Len = 5;
}

void THART_Base::Add_Byte(std::uint8_t b) {
  // A request that does not fit is never sent (Send_Frame drops it).
  if (Send_Buffer_Len + 1 >= kSendBufferSize) {
    Send_Buffer_Overflow = true;
    return;
  }
  Send_Buffer[static_cast<std::size_t>(++Send_Buffer_Len)] = b;
}

void THART_Base::Add_Checksum() {
  std::uint8_t x = 0;
  // XORs every byte from index 0 through the last one written; for example 0x82 and 0x10 give
  // 0x92.
  for (int i = 0; i <= Send_Buffer_Len; ++i)
    x ^= Send_Buffer[static_cast<std::size_t>(i)];
  Add_Byte(x);
}

void THART_Base::Send_Frame() {
  Add_Checksum();
  // The checksum is added first so an overflow caused by the checksum byte itself also stops the
  // send.
  if (Send_Buffer_Overflow || FComm_Channel == nullptr) return;
  FComm_Channel->Send(Send_Buffer_Len, preambleStr, Send_Buffer);
}

void THART_Base::SendBytes(std::span<const std::uint8_t> ASendArray) {
  // Byte 1, when nonzero, starts a long frame and goes out first; byte 2 is a count n that is sent
  // itself, followed by at most n more bytes, clipped at the array's end.
  if (ASendArray.size() < 3) return;
  if (ASendArray[1] != 0) {
    Start_Long_Frame();
    Add_Byte(ASendArray[1]);
  }
  const std::size_t n = ASendArray[2];
  Add_Byte(ASendArray[2]);
  for (std::size_t i = 3; i < n + 3 && i < ASendArray.size(); ++i)
    Add_Byte(ASendArray[i]);
  Send_Frame();
}

void THART_Base::Add_Float(float x) {
  Float = FloatToBytes(x);
  for (std::uint8_t b : Float)
    Add_Byte(b);
}

void THART_Base::Add_Word_LSB_First(int i) {
  for (std::uint8_t b : WordLSBFirst(i))
    Add_Byte(b);
}

void THART_Base::Add_Packed_ASCII(const std::string& text, int n) {
  for (std::uint8_t b : PackASCII(text, n))
    Add_Byte(b);
}

void THART_Base::Add_Date(TDateTime date) {
  // A date a HART date cannot hold (before 1900, after 2155) goes out as 1 January 1900.
  std::array<std::uint8_t, 3> bytes{1, 1, 0};
  DateToBytes(date, bytes);
  // The encoded day, month and year are also kept in the record.
  HART_Day = bytes[0];
  HART_month = bytes[1];
  HART_year = bytes[2];
  for (std::uint8_t b : bytes)
    Add_Byte(b);
}

std::uint8_t THART_Base::D(Msg_t Msg, int k) const {
  const auto i = static_cast<std::size_t>(iAddress + kDataOffset + k);
  // Reads data byte k of the reply; an index past the buffer gives 0.
  return i < Msg.size() ? Msg[i] : 0;
}

bool THART_Base::Read_Float(Msg_t Msg, int k, float& x) {
  Float = {D(Msg, k), D(Msg, k + 1), D(Msg, k + 2), D(Msg, k + 3)};
  // On a NaN marker x is left unchanged, so callers that ignore the result keep the previous
  // value.
  if (IsNaNMarker(Float)) return false;
  x = BytesToFloat(Float);
  return true;
}

std::string THART_Base::Unpack_ASCII(Msg_t Msg, int k, int n) const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    bytes[static_cast<std::size_t>(i)] = D(Msg, k + i);
  return UnpackASCII(bytes);
}

int THART_Base::Word_LSB_First(Msg_t Msg, int k) const {
  // Bytes 0x34, 0x12 give 0x1234 (4660).
  return D(Msg, k) + 256 * D(Msg, k + 1);
}

int THART_Base::Word_MSB_First(Msg_t Msg, int k) const {
  return 256 * D(Msg, k) + D(Msg, k + 1);
}

int THART_Base::Int24(Msg_t Msg, int k) const {
  // Big-endian: bytes 0x01, 0x02, 0x03 give 66051.
  return (D(Msg, k) << 16) | (D(Msg, k + 1) << 8) | D(Msg, k + 2);
}

std::uint32_t THART_Base::Int32(Msg_t Msg, int k) const {
  return static_cast<std::uint32_t>(
      ConvertBytesToInteger(std::array{D(Msg, k), D(Msg, k + 1), D(Msg, k + 2), D(Msg, k + 3)}));
}

}  // namespace tv
