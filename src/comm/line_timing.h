#pragma once

namespace tv {

// Milliseconds that `chars` characters take on a serial line of `baud`, rounded up: 11 bits a
// character (start, 8 data, odd parity, stop).
constexpr int CharacterTimesMs(int chars, int baud) {
  return baud <= 0 ? 0 : (chars * 11'000 + baud - 1) / baud;
}

}  // namespace tv
