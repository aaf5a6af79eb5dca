#include "trace/transaction_decoder.h"

#include "event/unix_clock.h"
#include "trace/frame_bytes.h"
#include "trace/request_text.h"

namespace tv {

DecodedFrame TransactionDecoder::Decode(const Transaction& t) {
  return t.direction == Transaction::Direction::Request ? DecodeRequest(t.bytes)
                                                        : replies_.Read(t.bytes);
}

std::string DirectionText(Transaction::Direction d) {
  return d == Transaction::Direction::Request ? "TX" : "RX";
}

std::string TraceLine(const Transaction& t, const DecodedFrame& f) {
  std::string line = LocalClockText(t.unixMs) + " " + DirectionText(t.direction) + " ";
  line += f.command < 0 ? std::string("?") : std::to_string(f.command) + " " + f.name;
  for (const std::string* part : {&f.address, &f.status, &f.data}) {
    if (!part->empty()) line += " | " + *part;
  }
  return line + " | bytes: " + SpacedHex(t.bytes);
}

}  // namespace tv
