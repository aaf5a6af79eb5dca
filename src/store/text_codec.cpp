/*
 * Converts text between Latin-1 and UTF-8. Latin-1 bytes below 0x80 are copied, and the rest
 * become two-byte sequences. Going back, each well-formed UTF-8 sequence becomes one byte, code
 * points above 0xFF become '?', and any byte that does not start a well-formed sequence is copied
 * unchanged.
 */
#include "store/text_codec.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {

// Length of the UTF-8 sequence that starts at `i` and decodes to at most U+FFFF..U+10FFFF, or 0
// when the bytes there are not well-formed UTF-8.
std::size_t SequenceLength(std::string_view s, std::size_t i, std::uint32_t& code) {
  const auto lead = static_cast<std::uint8_t>(s[i]);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is malformed.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(s[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // This rejects overlong forms, such as C0 80, which decodes to 0 and is below the minimum of
  // 0x80, and it rejects code points past U+10FFFF.
  return code >= min && code <= 0x10FFFF ? length : 0;
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1, std::size_t size) {
  // Only the first `size` bytes are converted.
  latin1 = latin1.substr(0, std::min(size, latin1.size()));
  std::string out;
  out.reserve(latin1.size() * 2);
  for (const char c : latin1) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      // For example, é (0xE9) gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t code = 0;
    const std::size_t length = SequenceLength(utf8, i, code);
    if (length == 0) {
      out.push_back(utf8[i++]);
      continue;
    }
    // C3 A9 decodes to 0xE9 and is written as that single byte; U+20AC is above 0xFF and becomes
    // '?'.
    out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

}  // namespace tv
