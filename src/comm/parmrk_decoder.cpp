/*
 * Decodes the byte stream one byte at a time as a three-state machine. The state persists across
 * calls, so a mark split between two reads still decodes.
 */
#include "comm/parmrk_decoder.h"

namespace tv {

namespace {
constexpr std::uint8_t kMark = 0xFF;
}

void ParmrkDecoder::feed(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  for (const std::uint8_t b : in) {
    switch (state_) {
      case State::Data:
        if (b == kMark) {
          state_ = State::Escape;
        } else {
          out.push_back(b);
        }
        break;
      case State::Escape:
        if (b == kMark) {
          out.push_back(kMark);
          state_ = State::Data;
        } else if (b == 0x00) {
          state_ = State::Error;
        } else {
          out.push_back(kMark);
          out.push_back(b);
          state_ = State::Data;
        }
        break;
      // The byte after FF 00 is always counted as a line error. A 00 here is also counted as a
      // break and yields no data byte.
      case State::Error:
        ++lineErrors_;
        if (b == 0x00) {
          ++lineBreaks_;
        } else {
          out.push_back(b);
        }
        state_ = State::Data;
        break;
    }
  }
}

}  // namespace tv
