// Arbitrary bytes as --topic-prefix (or the GUI's topic prefix): the check reads only what is
// there, names a rule for whatever it refuses, and what it takes is topic levels a broker takes
// from a client: no $ topic, no wildcard, no empty level, no control byte, at most 200
// characters of at most 4 bytes each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "publish/broker_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view p(reinterpret_cast<const char*>(data), size);
  const std::string problem = tv::TopicPrefixProblem(p);
  if (!problem.starts_with("must")) {
    if (!problem.empty()) __builtin_trap();
    const bool levels = !p.empty() && p.front() != '$' && p.front() != '/' && p.back() != '/' &&
                        p.find("//") == std::string_view::npos &&
                        p.find_first_of("+#") == std::string_view::npos && p.size() <= 800;
    bool controls = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto b = static_cast<unsigned char>(p[i]);
      const auto next = i + 1 < p.size() ? static_cast<unsigned char>(p[i + 1]) : 0;
      // C0 and C1 controls, DEL, and bytes UTF-8 never holds.
      controls = controls || b < 0x20 || b == 0x7F || (b == 0xC2 && next >= 0x80 && next <= 0x9F) ||
                 b == 0xC0 || b == 0xC1 || b >= 0xF5;
    }
    if (!levels || controls) __builtin_trap();
  }
  return 0;
}
