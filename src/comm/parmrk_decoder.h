#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tv {

// Undoes the kernel's line-status marking (termios PARMRK without ISTRIP) of a received byte
// stream. Marks may be split across reads; the decoder keeps its place between feeds.
//   FF FF     one data byte 0xFF
//   FF 00 00  a line break (counted as a line error too); no data byte
//   FF 00 X   a parity or framing error on X; X is kept as a data byte, so the answer keeps its
//             length (an answer with a line error is discarded whole anyway)
//   FF Y      (cannot come from the kernel) the FF is taken as data and Y is decoded afresh
class ParmrkDecoder {
 public:
  // Appends the data bytes of `in` to `out`.
  void feed(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);
  // Forgets a half-received mark (after the port is reopened or flushed).
  void reset() { state_ = State::Data; }

  // Running totals since construction.
  std::uint64_t lineErrors() const { return lineErrors_; }
  std::uint64_t lineBreaks() const { return lineBreaks_; }
  // True while the last bytes fed are the start of a mark.
  bool inMark() const { return state_ != State::Data; }

 private:
  enum class State { Data, Escape, Error };

  State state_ = State::Data;
  std::uint64_t lineErrors_ = 0;
  std::uint64_t lineBreaks_ = 0;
};

}  // namespace tv
