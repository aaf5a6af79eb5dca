#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The framing of HART-IP: every message starts with an 8-byte header whose last field counts the
// whole message, header included. Over TCP the messages follow each other in one byte stream;
// over UDP each datagram is one message.
namespace tv::hartip {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr int kDefaultPort = 5094;

namespace type {
inline constexpr std::uint8_t kRequest = 0;
inline constexpr std::uint8_t kResponse = 1;
inline constexpr std::uint8_t kPublish = 2;
inline constexpr std::uint8_t kError = 3;
inline constexpr std::uint8_t kNak = 15;
}  // namespace type

namespace id {
inline constexpr std::uint8_t kSessionInitiate = 0;
inline constexpr std::uint8_t kSessionClose = 1;
inline constexpr std::uint8_t kKeepAlive = 2;
inline constexpr std::uint8_t kTokenPassingPdu = 3;
}  // namespace id

// Session Initiate's body: master type (1 = primary) and the inactivity close time in ms.
inline constexpr std::size_t kSessionInitiateBody = 5;
inline constexpr std::uint8_t kPrimaryMaster = 1;

struct Header {
  std::uint8_t version = kVersion;
  std::uint8_t messageType = type::kRequest;
  std::uint8_t messageId = id::kKeepAlive;
  std::uint8_t status = 0;
  std::uint16_t sequence = 0;
  std::uint16_t byteCount = kHeaderSize;  // the whole message, header included

  bool operator==(const Header&) const = default;
};

// The 8 bytes of a header, 16-bit fields most significant byte first.
std::array<std::uint8_t, kHeaderSize> encodeHeader(const Header& header);
// A whole message: the header with its byte count set from the body, then the body. A body
// too long for the 16-bit count is a programming error (std::length_error).
std::vector<std::uint8_t> encodeMessage(Header header, std::span<const std::uint8_t> body);

enum class HeaderCheck { NeedMore, Invalid, Valid };

struct HeaderResult {
  HeaderCheck check = HeaderCheck::NeedMore;
  Header header;
  std::string error;  // Invalid: why
};

// Reads a header from the first bytes of a stream. Invalid when the byte count is below the
// header's own size (the stream's framing is lost).
HeaderResult decodeHeader(std::span<const std::uint8_t> bytes);

struct Message {
  Header header;
  std::vector<std::uint8_t> body;
};

// The one message a UDP datagram carries; nothing, with the reason in `error`, when its header is
// invalid or counts other than the datagram's bytes.
std::optional<Message> decodeDatagram(std::span<const std::uint8_t> datagram, std::string& error);

// Session Initiate's body and its reading back.
std::vector<std::uint8_t> sessionInitiateBody(std::uint8_t masterType,
                                              std::uint32_t inactivityCloseMs);
struct SessionParameters {
  std::uint8_t masterType = 0;
  std::uint32_t inactivityCloseMs = 0;
};
std::optional<SessionParameters> readSessionInitiateBody(std::span<const std::uint8_t> body);

// Takes whole messages out of a TCP byte stream, however it is cut. Once a header is invalid
// the stream cannot be framed again: broken() stays true and nothing more comes out.
class MessageStream {
 public:
  void feed(std::span<const std::uint8_t> bytes);
  // The next whole message, or nothing.
  std::optional<Message> take();
  bool broken() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes received but not yet taken.
  std::size_t pending() const { return buffer_.size() - at_; }
  void reset();

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0;
  std::string error_;
};

// "Session Initiate", "Keep Alive", ... for texts and logs; the number for unknown ids.
std::string messageIdName(std::uint8_t messageId);
// A status code's meaning as HART-IP servers report it, or "status N".
std::string statusText(std::uint8_t status);

}  // namespace tv::hartip
