#include "comm/reply_scan.h"

#include <algorithm>

namespace tv {
namespace {

constexpr int kMinPreambles = 3;

// The index of the frame's checksum byte for the delimiter at k, or -1 when the frame's length
// bytes, or its end, lie outside the buffer.
int FrameEnd(std::span<const std::uint8_t> b, int k) {
  const int size = static_cast<int>(b.size());
  auto at = [&](int i) { return static_cast<int>(b[static_cast<std::size_t>(i)]); };
  int end = -1;
  if (b[static_cast<std::size_t>(k)] == 0x04 || b[static_cast<std::size_t>(k)] == 0x06) {
    if (k + 3 >= size) return -1;
    end = k + 4 + at(k + 3);
  } else {
    if (k + 7 >= size) return -1;
    if (at(k + 6) == 0x86 && at(k + 7) == 0x00) {
      // Extended form: a 16-bit length after the status bytes.
      if (k + 11 >= size) return -1;
      end = k + 12 + at(k + 10) + 256 * at(k + 11);
    } else {
      end = k + 8 + at(k + 7);
    }
  }
  return end < size ? end : -1;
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

}  // namespace tv
