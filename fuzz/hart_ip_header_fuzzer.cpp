// Arbitrary bytes as a HART-IP server's TCP stream, cut into pieces the input itself chooses:
// the header reader and the stream framer must stay inside what they were given, every message
// they take must encode back to exactly the bytes it came from, and the pieces must not change
// what comes out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "comm/hart_ip_header.h"

namespace {

using namespace tv::hartip;

std::vector<Message> Drain(MessageStream& s) {
  std::vector<Message> out;
  while (auto m = s.take())
    out.push_back(std::move(*m));
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const HeaderResult h = decodeHeader(bytes);
  if (h.check != HeaderCheck::NeedMore) {
    const auto head = encodeHeader(h.header);
    Check(std::equal(head.begin(), head.end(), data));
  }

  // Whole at once, then in pieces sized by the bytes themselves.
  MessageStream whole;
  whole.feed(bytes);
  const std::vector<Message> once = Drain(whole);

  MessageStream pieces;
  std::vector<Message> cut;
  for (std::size_t at = 0; at < size;) {
    const std::size_t n = 1 + data[at] % 17;
    const std::size_t take = n < size - at ? n : size - at;
    pieces.feed(bytes.subspan(at, take));
    for (Message& m : Drain(pieces))
      cut.push_back(std::move(m));
    at += take;
  }
  Check(cut.size() == once.size());
  Check(pieces.broken() == whole.broken());

  std::size_t consumed = 0;
  for (std::size_t i = 0; i < once.size(); ++i) {
    const std::vector<std::uint8_t> again = encodeMessage(once[i].header, once[i].body);
    Check(again.size() == once[i].header.byteCount);
    Check(consumed + again.size() <= size);
    Check(std::equal(again.begin(), again.end(), data + consumed));
    Check(cut[i].header == once[i].header && cut[i].body == once[i].body);
    consumed += again.size();
  }
  Check(whole.broken() || consumed + whole.pending() == size);
  return 0;
}
