#pragma once

#include <cstdint>
#include <span>

namespace tv {

// Where a HART reply frame sits in a receive buffer, and whether its checksum holds.
struct ReplyScan {
  bool found = false;       // a delimiter after at least three preambles, whose frame fits
  bool checksumOk = false;  // found, and the bytes from the delimiter to its end XOR to zero
  int iAddress = 0;         // index of the delimiter
  int frameEnd = 999;       // index of the checksum byte (the scan gives up past 999 unfound)
  std::uint8_t csum = 0;
};

// Scans the first byteCount bytes of buffer for a reply: preambles of 0xFF (at least three, with
// anything before them), a delimiter 0x04, 0x06 or 0x86, and the frame its length bytes give.
// Whole burst frames (0x01, 0x81) that a device in burst mode sent before it are passed over. A
// frame cut short is checked over the bytes received; one whose end lies outside the buffer is
// rejected, and nothing outside the buffer is ever read.
ReplyScan ScanReply(std::span<const std::uint8_t> buffer, int byteCount);

// The first byteCount bytes end with the checksum byte of the reply the scan finds there, and
// its checksum holds: the reply is whole, and nothing has come after it.
bool IsWholeReply(std::span<const std::uint8_t> buffer, int byteCount);

// The first byteCount bytes are one or more whole burst frames and nothing else: no answer, but
// nothing is still arriving either.
bool HoldsOnlyBursts(std::span<const std::uint8_t> buffer, int byteCount);

// The bytes received so far are burst frames, whole or still arriving, and nothing else: a
// device in burst mode is talking, and no answer has begun.
bool OnlyBurstsSoFar(std::span<const std::uint8_t> received);

// After any whole burst frames, the bytes received so far are preambles (0xFF) and nothing else
// yet: the start of a frame whose delimiter is still to come.
bool PreamblesSoFar(std::span<const std::uint8_t> received);

// The bytes received so far hold a whole reply with a good checksum and, after it, the start of a
// burst frame (its preambles and delimiter): the index of the reply's checksum byte, or -1. The
// device has finished its answer and gone on bursting.
int ReplyEndBeforeBurst(std::span<const std::uint8_t> received);

// At least how many more bytes must arrive before the bytes received so far can end with a whole
// reply as ScanReply reads it; 1 once they do, or never can (every further byte then counts).
int ReplyBytesStillToCome(std::span<const std::uint8_t> received);

}  // namespace tv
