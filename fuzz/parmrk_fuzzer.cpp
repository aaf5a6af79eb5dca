// Line-status marks from the serial driver: any byte stream, cut into reads anywhere, decodes
// the same as in one piece, and never yields more bytes than came in.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "comm/parmrk_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the read sizes, the rest is the stream.
  const std::size_t step = data[0] % 7 + 1;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  tv::ParmrkDecoder whole;
  std::vector<std::uint8_t> once;
  whole.feed(stream, once);

  tv::ParmrkDecoder pieces;
  std::vector<std::uint8_t> split;
  for (std::size_t at = 0; at < stream.size(); at += step) {
    const std::size_t n = stream.size() - at < step ? stream.size() - at : step;
    pieces.feed(stream.subspan(at, n), split);
  }

  if (once != split || whole.lineErrors() != pieces.lineErrors() ||
      whole.lineBreaks() != pieces.lineBreaks() || whole.inMark() != pieces.inMark())
    __builtin_trap();
  if (once.size() > stream.size() || whole.lineBreaks() > whole.lineErrors()) __builtin_trap();
  return 0;
}
