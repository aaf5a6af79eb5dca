/*
 * Turns recorded transactions into log lines. Decode sends requests to the stateless request
 * decoder and replies through the ReplyReader, which keeps state, so replies must be decoded in
 * the order they went over the line. TraceLine then joins the time, the direction and the decoded
 * parts.
 */
#include "trace/transaction_decoder.h"

#include <ctime>

#include "trace/frame_bytes.h"
#include "trace/request_text.h"

namespace tv {

DecodedFrame TransactionDecoder::Decode(const Transaction& t) {
  return t.direction == Transaction::Direction::Request ? DecodeRequest(t.bytes)
                                                        : replies_.Read(t.bytes);
}

std::string LocalClockText(std::int64_t unixMs) {
  // Floor division, so a time before 1970 still gives a time of day.
  std::int64_t seconds = unixMs / 1000;
  // For example, -1 ms gives second -1 and 999 ms, the last millisecond of the previous second.
  std::int64_t ms = unixMs % 1000;
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  std::string out(text);
  out += '.';
  // Three digits with leading zeros, for example 45 ms gives "045".
  out += static_cast<char>('0' + ms / 100);
  out += static_cast<char>('0' + ms / 10 % 10);
  out += static_cast<char>('0' + ms % 10);
  return out;
}

std::string DirectionText(const Transaction& t, const DecodedFrame& f) {
  if (t.direction == Transaction::Direction::Request) return "TX";
  if (!t.refused) return "RX";
  // A refused reply that the reader found to be a burst frame is labelled as a burst, not as
  // refused.
  return f.burst ? "RX burst" : "RX refused";
}

std::string TraceLine(const Transaction& t, const DecodedFrame& f) {
  std::string line = LocalClockText(t.unixMs) + " " + DirectionText(t, f) + " ";
  line += f.command < 0 ? std::string("?") : std::to_string(f.command) + " " + f.name;
  for (const std::string* part : {&f.address, &f.status, &f.data}) {
    // Empty parts are left out together with their separator.
    if (!part->empty()) line += " | " + *part;
  }
  return line + " | bytes: " + SpacedHex(t.bytes);
}

}  // namespace tv
