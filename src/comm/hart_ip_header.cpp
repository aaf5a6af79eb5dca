/*
 * Builds and reads HART-IP messages, with 16-bit fields most significant byte first. decodeHeader
 * is the one check shared by both transports. decodeDatagram wants a header whose count equals the
 * datagram's size exactly. MessageStream keeps TCP bytes in one growing buffer with a read offset,
 * and take() cuts one message at a time by the header's count. An invalid header stores its reason
 * in error_; from then on feed and take do nothing until reset().
 */
#include "comm/hart_ip_header.h"

#include <algorithm>
#include <stdexcept>

namespace tv::hartip {
namespace {

// The caller keeps at + 1 inside the span; decodeHeader checks for 8 bytes before it reads a
// field.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// Bytes already taken are dropped once they are the larger part of the buffer.
constexpr std::size_t kCompactAt = 4096;

}  // namespace

std::array<std::uint8_t, kHeaderSize> encodeHeader(const Header& h) {
  return {h.version,
          h.messageType,
          h.messageId,
          h.status,
          static_cast<std::uint8_t>(h.sequence >> 8),
          static_cast<std::uint8_t>(h.sequence & 0xFF),
          static_cast<std::uint8_t>(h.byteCount >> 8),
          static_cast<std::uint8_t>(h.byteCount & 0xFF)};
}

std::vector<std::uint8_t> encodeMessage(Header header, std::span<const std::uint8_t> body) {
  // 0xFFFF - 8 = 65527, so 8 + body always fits the 16-bit count; a body of 65528 bytes would wrap
  // it to 0.
  if (body.size() > 0xFFFF - kHeaderSize)
    throw std::length_error("a HART-IP message holds at most 65527 bytes of body");
  header.byteCount = static_cast<std::uint16_t>(kHeaderSize + body.size());
  const auto head = encodeHeader(header);
  std::vector<std::uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

HeaderResult decodeHeader(std::span<const std::uint8_t> bytes) {
  HeaderResult r;
  // Under 8 bytes the result stays NeedMore with a default header, so a stream waits for more.
  if (bytes.size() < kHeaderSize) return r;
  r.header.version = bytes[0];
  r.header.messageType = bytes[1];
  r.header.messageId = bytes[2];
  r.header.status = bytes[3];
  r.header.sequence = u16(bytes, 4);
  r.header.byteCount = u16(bytes, 6);
  // A count under 8 could never move take() past its own header (a count of 0 would leave at_
  // where it is), so framing is given up.
  if (r.header.byteCount < kHeaderSize) {
    r.check = HeaderCheck::Invalid;
    r.error = "a HART-IP header counting " + std::to_string(r.header.byteCount) +
              " bytes, fewer than its own 8";
    return r;
  }
  r.check = HeaderCheck::Valid;
  return r;
}

std::vector<std::uint8_t> sessionInitiateBody(std::uint8_t masterType,
                                              std::uint32_t inactivityCloseMs) {
  // Five bytes, as kSessionInitiateBody counts: master type, then the close time most significant
  // byte first.
  return {masterType, static_cast<std::uint8_t>(inactivityCloseMs >> 24),
          static_cast<std::uint8_t>((inactivityCloseMs >> 16) & 0xFF),
          static_cast<std::uint8_t>((inactivityCloseMs >> 8) & 0xFF),
          static_cast<std::uint8_t>(inactivityCloseMs & 0xFF)};
}

std::optional<SessionParameters> readSessionInitiateBody(std::span<const std::uint8_t> body) {
  // A longer body is accepted and its extra bytes are ignored.
  if (body.size() < kSessionInitiateBody) return std::nullopt;
  SessionParameters p;
  p.masterType = body[0];
  p.inactivityCloseMs = (std::uint32_t{body[1]} << 24) | (std::uint32_t{body[2]} << 16) |
                        (std::uint32_t{body[3]} << 8) | std::uint32_t{body[4]};
  return p;
}

std::optional<Message> decodeDatagram(std::span<const std::uint8_t> datagram, std::string& error) {
  const HeaderResult h = decodeHeader(datagram);
  if (h.check == HeaderCheck::Invalid) {
    error = h.error;
    return std::nullopt;
  }
  // A datagram is dropped whole when it is shorter or longer than its count: 12 bytes counting 10
  // is refused, not cut.
  if (h.check == HeaderCheck::NeedMore || h.header.byteCount != datagram.size()) {
    error = "a datagram of " + std::to_string(datagram.size()) + " bytes whose header counts " +
            (h.check == HeaderCheck::NeedMore ? std::string("no header")
                                              : std::to_string(h.header.byteCount));
    return std::nullopt;
  }
  Message m;
  m.header = h.header;
  // Safe because byteCount is at least 8 and equals the datagram's size here.
  const auto body = datagram.subspan(kHeaderSize);
  m.body.assign(body.begin(), body.end());
  return m;
}

void MessageStream::feed(std::span<const std::uint8_t> bytes) {
  if (broken()) return;
  // Compacts only when at least 4096 bytes have been taken and they are half the buffer or more,
  // so each erase moves no more bytes than were already consumed.
  if (at_ >= kCompactAt && at_ * 2 >= buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Message> MessageStream::take() {
  if (broken()) return std::nullopt;
  const auto rest = std::span<const std::uint8_t>(buffer_).subspan(at_);
  const HeaderResult h = decodeHeader(rest);
  if (h.check == HeaderCheck::Invalid) {
    error_ = h.error;
    return std::nullopt;
  }
  // A part of a message leaves at_ where it is; the next feed adds the rest behind it.
  if (h.check == HeaderCheck::NeedMore || rest.size() < h.header.byteCount) return std::nullopt;
  Message m;
  m.header = h.header;
  const auto body = rest.subspan(kHeaderSize, h.header.byteCount - kHeaderSize);
  m.body.assign(body.begin(), body.end());
  at_ += h.header.byteCount;
  // Once all is taken the buffer is emptied at no cost, so a stream that keeps up never grows.
  if (at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  }
  return m;
}

// The only way out of broken(); a new connection must call it before feeding.
void MessageStream::reset() {
  buffer_.clear();
  at_ = 0;
  error_.clear();
}

std::string messageIdName(std::uint8_t messageId) {
  switch (messageId) {
    case id::kSessionInitiate:
      return "Session Initiate";
    case id::kSessionClose:
      return "Session Close";
    case id::kKeepAlive:
      return "Keep Alive";
    case id::kTokenPassingPdu:
      return "Token-Passing PDU";
    default:
      return "message " + std::to_string(messageId);
  }
}

// Unknown codes come back as their number, as messageIdName does for ids.
std::string statusText(std::uint8_t status) {
  switch (status) {
    case 0:
      return "success";
    case 2:
      return "invalid selection";
    case 5:
      return "too few data bytes";
    case 6:
      return "device-specific error";
    case 8:
      return "set to the nearest possible value";
    case 9:
      return "security not initialized";
    case 14:
      return "version not supported";
    case 15:
      return "all available sessions in use";
    case 16:
      return "session already established";
    default:
      return "status " + std::to_string(status);
  }
}

}  // namespace tv::hartip
