#pragma once

#include <cstdint>

namespace tv::sim {

// A small seedable generator (SplitMix64): the same seed gives the same noise on every run.
class Prng {
 public:
  explicit Prng(std::uint64_t seed = 1) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [low, high].
  int between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
  }

 private:
  std::uint64_t state_;
};

}  // namespace tv::sim
