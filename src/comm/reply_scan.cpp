#include "comm/reply_scan.h"

#include <algorithm>

namespace tv {
namespace {

constexpr int kMinPreambles = 3;
// Delimiter, address, command, byte count and checksum.
constexpr int kShortestFrame = 5;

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

// The least index the checksum byte of the frame whose delimiter is at k can have, given the
// bytes received so far (a length byte not yet in counts as zero).
int LeastFrameEnd(std::span<const std::uint8_t> b, int k) {
  const int size = static_cast<int>(b.size());
  auto at = [&](int i) { return static_cast<int>(b[static_cast<std::size_t>(i)]); };
  if (at(k) == 0x04 || at(k) == 0x06) return k + 3 < size ? k + 4 + at(k + 3) : k + 4;
  if (k + 7 >= size) return k + 8;
  if (at(k + 6) == 0x86 && at(k + 7) == 0x00)
    return k + 11 < size ? k + 12 + at(k + 10) + 256 * at(k + 11) : k + 12;
  return k + 8 + at(k + 7);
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
      return std::max(1, LeastFrameEnd(received, k) + 1 - count);
    }
  }
  return std::max(0, kMinPreambles - preambles) + kShortestFrame;
}

}  // namespace tv
