#include "comm/reply_scan.h"

#include <algorithm>

namespace tv {
namespace {

constexpr int kMinPreambles = 3;
// Delimiter, address, command, byte count and checksum.
constexpr int kShortestFrame = 5;

// The index of the checksum byte of the frame whose delimiter is at k, reading a length byte
// the buffer does not hold yet as zero (so, from a frame still arriving, the least it can be);
// `lengthsIn` says whether every length byte was there.
int FrameEndSoFar(std::span<const std::uint8_t> b, int k, bool& lengthsIn) {
  const int size = static_cast<int>(b.size());
  auto at = [&](int i) { return i < size ? static_cast<int>(b[static_cast<std::size_t>(i)]) : 0; };
  if (at(k) == 0x04 || at(k) == 0x06) {
    lengthsIn = k + 3 < size;
    return k + 4 + at(k + 3);
  }
  if (k + 7 >= size) {
    lengthsIn = false;
    return k + 8;
  }
  if (at(k + 6) == 0x86 && at(k + 7) == 0x00) {
    // Extended form: a 16-bit length after the status bytes.
    lengthsIn = k + 11 < size;
    return k + 12 + at(k + 10) + 256 * at(k + 11);
  }
  lengthsIn = true;
  return k + 8 + at(k + 7);
}

// The index of the frame's checksum byte for the delimiter at k, or -1 when the frame's length
// bytes, or its end, lie outside the buffer.
int FrameEnd(std::span<const std::uint8_t> b, int k) {
  bool lengthsIn = false;
  const int end = FrameEndSoFar(b, k, lengthsIn);
  return lengthsIn && end < static_cast<int>(b.size()) ? end : -1;
}

bool IsDelimiter(std::uint8_t b) {
  return b == 0x04 || b == 0x06 || b == 0x86;
}

}  // namespace

ReplyScan ScanReply(std::span<const std::uint8_t> buffer, int byteCount) {
  ReplyScan r;
  const int count = std::min(byteCount, static_cast<int>(buffer.size()));
  int preambles = 0;
  for (int k = 0; k < count && k <= r.frameEnd; ++k) {
    const std::uint8_t b = buffer[static_cast<std::size_t>(k)];
    if (r.found) {
      r.csum ^= b;
    } else if (b == 0xFF) {
      ++preambles;
    } else if (preambles >= kMinPreambles && IsDelimiter(b)) {
      r.iAddress = k;
      const int end = FrameEnd(buffer, k);
      if (end < 0) return r;  // cannot fit in the buffer: rejected
      r.frameEnd = end;
      r.csum = b;
      r.found = true;
    }
  }
  r.checksumOk = r.found && r.csum == 0;
  return r;
}

bool IsWholeReply(std::span<const std::uint8_t> buffer, int byteCount) {
  const ReplyScan r = ScanReply(buffer, byteCount);
  return r.checksumOk && r.frameEnd == byteCount - 1;
}

int ReplyBytesStillToCome(std::span<const std::uint8_t> received) {
  const int count = static_cast<int>(received.size());
  int preambles = 0;
  for (int k = 0; k < count; ++k) {
    const std::uint8_t b = received[static_cast<std::size_t>(k)];
    if (b == 0xFF) {
      ++preambles;
    } else if (preambles >= kMinPreambles && IsDelimiter(b)) {
      bool lengthsIn = false;
      return std::max(1, FrameEndSoFar(received, k, lengthsIn) + 1 - count);
    }
  }
  return std::max(0, kMinPreambles - preambles) + kShortestFrame;
}

}  // namespace tv
