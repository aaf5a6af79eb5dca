#include "comm/reply_scan.h"

#include <algorithm>

namespace tv {
namespace {

constexpr int kMinPreambles = 3;
// Delimiter, address, command, byte count and checksum.
constexpr int kShortestFrame = 5;

bool IsReplyDelimiter(std::uint8_t b) {
  return b == 0x04 || b == 0x06 || b == 0x86;
}

// A burst frame (BACK): what a device in burst mode sends unasked, with a short or long address.
bool IsBurstDelimiter(std::uint8_t b) {
  return b == 0x01 || b == 0x81;
}

bool IsShortFrame(std::uint8_t delimiter) {
  return (delimiter & 0x80) == 0;
}

// The index of the checksum byte of the frame whose delimiter is at k, reading a length byte
// the buffer does not hold yet as zero (so, from a frame still arriving, the least it can be);
// `lengthsIn` says whether every length byte was there.
int FrameEndSoFar(std::span<const std::uint8_t> b, int k, bool& lengthsIn) {
  const int size = static_cast<int>(b.size());
  auto at = [&](int i) { return i < size ? static_cast<int>(b[static_cast<std::size_t>(i)]) : 0; };
  if (IsShortFrame(static_cast<std::uint8_t>(at(k)))) {
    lengthsIn = k + 3 < size;
    return k + 4 + at(k + 3);
  }
  if (k + 7 >= size) {
    lengthsIn = false;
    return k + 8;
  }
  if (at(k) == 0x86 && at(k + 6) == 0x86 && at(k + 7) == 0x00) {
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

std::uint8_t XorOf(std::span<const std::uint8_t> b, int from, int to) {
  std::uint8_t x = 0;
  for (int i = from; i <= to; ++i)
    x ^= b[static_cast<std::size_t>(i)];
  return x;
}

// What lies in the bytes received: whole burst frames (each after its own preambles), then the
// first reply delimiter.
struct Frames {
  int reply = -1;          // the reply's delimiter, or -1
  int preambles = 0;       // 0xFF bytes since the last burst frame (before the reply, if any)
  int lastBurstEnd = -1;   // the checksum of the last whole burst frame, or -1
  int burstArriving = -1;  // the end so far of a burst frame not all in yet, or -1
};

// A burst frame not all in when the bytes end is noise when nothing more will come
// (`finished`), or still arriving.
Frames FindFrames(std::span<const std::uint8_t> b, bool finished) {
  Frames f;
  for (int k = 0; k < static_cast<int>(b.size()); ++k) {
    const std::uint8_t c = b[static_cast<std::size_t>(k)];
    if (c == 0xFF) {
      ++f.preambles;
      continue;
    }
    if (f.preambles < kMinPreambles) continue;
    if (IsReplyDelimiter(c)) {
      f.reply = k;
      return f;
    }
    if (!IsBurstDelimiter(c)) continue;
    const int end = FrameEnd(b, k);
    if (end < 0) {
      if (finished) continue;
      bool lengthsIn = false;
      f.burstArriving = FrameEndSoFar(b, k, lengthsIn);
      return f;
    }
    // A checksum that fails makes the byte noise, as any other that is no delimiter.
    if (XorOf(b, k, end) != 0) continue;
    f.lastBurstEnd = end;
    f.preambles = 0;
    k = end;
  }
  return f;
}

}  // namespace

ReplyScan ScanReply(std::span<const std::uint8_t> buffer, int byteCount) {
  ReplyScan r;
  const int count = std::min(byteCount, static_cast<int>(buffer.size()));
  // No delimiter is looked for past where a frame's end is still unknown (999).
  const int searched = std::clamp(count, 0, ReplyScan{}.frameEnd + 1);
  const int k = FindFrames(buffer.first(static_cast<std::size_t>(searched)), true).reply;
  if (k < 0) return r;
  r.iAddress = k;
  const int end = FrameEnd(buffer, k);
  if (end < 0) return r;  // cannot fit in the buffer: rejected
  r.frameEnd = end;
  r.found = true;
  r.csum = XorOf(buffer, k, std::min(count - 1, end));
  r.checksumOk = r.csum == 0;
  return r;
}

bool IsWholeReply(std::span<const std::uint8_t> buffer, int byteCount) {
  const ReplyScan r = ScanReply(buffer, byteCount);
  return r.checksumOk && r.frameEnd == byteCount - 1;
}

bool HoldsOnlyBursts(std::span<const std::uint8_t> buffer, int byteCount) {
  const int count = std::clamp(byteCount, 0, static_cast<int>(buffer.size()));
  const Frames f = FindFrames(buffer.first(static_cast<std::size_t>(count)), false);
  return f.reply < 0 && f.burstArriving < 0 && f.lastBurstEnd >= 0 && f.lastBurstEnd == count - 1;
}

bool OnlyBurstsSoFar(std::span<const std::uint8_t> received) {
  const Frames f = FindFrames(received, false);
  const int last = static_cast<int>(received.size()) - 1;
  return f.reply < 0 && (f.burstArriving >= 0 || (f.lastBurstEnd >= 0 && f.lastBurstEnd == last));
}

bool PreamblesSoFar(std::span<const std::uint8_t> received) {
  const Frames f = FindFrames(received, false);
  if (f.reply >= 0 || f.burstArriving >= 0) return false;
  const auto from = received.begin() + (f.lastBurstEnd + 1);
  return from != received.end() &&
         std::all_of(from, received.end(), [](std::uint8_t b) { return b == 0xFF; });
}

int ReplyEndBeforeBurst(std::span<const std::uint8_t> received) {
  const ReplyScan r = ScanReply(received, static_cast<int>(received.size()));
  if (!r.checksumOk || r.frameEnd + 1 >= static_cast<int>(received.size())) return -1;
  const auto after = received.subspan(static_cast<std::size_t>(r.frameEnd + 1));
  return OnlyBurstsSoFar(after) ? r.frameEnd : -1;
}

int ReplyBytesStillToCome(std::span<const std::uint8_t> received) {
  const Frames f = FindFrames(received, false);
  const int size = static_cast<int>(received.size());
  if (f.burstArriving >= 0) return std::max(1, f.burstArriving + 1 - size);
  if (f.reply < 0) return std::max(0, kMinPreambles - f.preambles) + kShortestFrame;
  bool lengthsIn = false;
  return std::max(1, FrameEndSoFar(received, f.reply, lengthsIn) + 1 - size);
}

}  // namespace tv
