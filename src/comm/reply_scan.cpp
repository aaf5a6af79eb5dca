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

// The index of the first delimiter with at least three preambles (0xFF) anywhere before it, or
// -1; `preambles` counts those before it, or all of them when there is none.
int FindDelimiter(std::span<const std::uint8_t> b, int& preambles) {
  preambles = 0;
  for (int k = 0; k < static_cast<int>(b.size()); ++k) {
    const std::uint8_t c = b[static_cast<std::size_t>(k)];
    if (c == 0xFF) {
      ++preambles;
    } else if (preambles >= kMinPreambles && IsDelimiter(c)) {
      return k;
    }
  }
  return -1;
}

}  // namespace

ReplyScan ScanReply(std::span<const std::uint8_t> buffer, int byteCount) {
  ReplyScan r;
  const int count = std::min(byteCount, static_cast<int>(buffer.size()));
  int preambles = 0;
  // No delimiter is looked for past where a frame's end is still unknown (999).
  const int searched = std::clamp(count, 0, ReplyScan{}.frameEnd + 1);
  const int k = FindDelimiter(buffer.first(static_cast<std::size_t>(searched)), preambles);
  if (k < 0) return r;
  r.iAddress = k;
  const int end = FrameEnd(buffer, k);
  if (end < 0) return r;  // cannot fit in the buffer: rejected
  r.frameEnd = end;
  r.found = true;
  for (int i = k; i < count && i <= end; ++i)
    r.csum ^= buffer[static_cast<std::size_t>(i)];
  r.checksumOk = r.csum == 0;
  return r;
}

bool IsWholeReply(std::span<const std::uint8_t> buffer, int byteCount) {
  const ReplyScan r = ScanReply(buffer, byteCount);
  return r.checksumOk && r.frameEnd == byteCount - 1;
}

int ReplyBytesStillToCome(std::span<const std::uint8_t> received) {
  int preambles = 0;
  const int k = FindDelimiter(received, preambles);
  if (k < 0) return std::max(0, kMinPreambles - preambles) + kShortestFrame;
  bool lengthsIn = false;
  return std::max(1, FrameEndSoFar(received, k, lengthsIn) + 1 - static_cast<int>(received.size()));
}

}  // namespace tv
