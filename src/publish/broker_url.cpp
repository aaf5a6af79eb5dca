/*
 * Parses and prints MQTT broker URLs, derives the default topic prefix and client id from the host
 * name and process id, and validates topic prefixes. ParseBrokerUrl strips the scheme, which sets
 * TLS and the default port, then splits the host from the port, bracketed IPv6 first, and checks
 * each. TopicPrefixProblem decodes the prefix with its own strict UTF-8 decoder and counts code
 * points, not bytes, against the 200-character limit.
 */
#include "publish/broker_url.h"

#include <unistd.h>

#include <charconv>
#include <optional>

namespace tv {
namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;
constexpr std::size_t kMaxPrefixCharacters = 200;

// The code point that begins at `at` (moved past it); nothing for a byte sequence that is not
// UTF-8: a stray continuation byte, one missing, an overlong form, a surrogate, beyond U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
  // The cast keeps bytes from 0x80 up from turning negative through a signed char.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The lead byte's high bits give the sequence length and its low bits the first payload bits;
  // least is the smallest code point that length may carry, so overlong forms are refused.
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    c = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    c = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  // The lead needs `more` bytes after it: with 3 bytes left from `at` and more = 3, the sequence
  // is cut short.
  if (text.size() - at <= static_cast<std::size_t>(more)) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // For example, C0 80 decodes to 0, below least 0x80, so this overlong form of NUL is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<std::size_t>(more) + 1;
  return c;
}

bool IsNoncharacter(char32_t c) {
  // The second test catches the last two code points of every plane: U+FFFE and U+FFFF, U+1FFFE
  // and U+1FFFF, and so on.
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

std::string HostName() {
  char name[256] = {};
  // Passing one byte less than the buffer keeps the zeroed last byte as a terminator even when the
  // name is truncated.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

bool HostCharacter(char c) {
  // No percent sign, so IPv6 addresses with a zone are refused; the colon admits IPv6 addresses.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == ':';
}

}  // namespace

std::optional<BrokerUrl> ParseBrokerUrl(std::string_view text, std::string& error) {
  BrokerUrl url;
  if (text.starts_with("mqtt://")) {
    text.remove_prefix(7);
    url.port = kMqttPort;
  } else if (text.starts_with("mqtts://")) {
    text.remove_prefix(8);
    url.tls = true;
    url.port = kMqttsPort;
  } else {
    error = "must begin with mqtt:// or mqtts://";
    return std::nullopt;
  }
  // One trailing slash is dropped; any path beyond it stays in the host and fails the character
  // check.
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  if (text.find('@') != std::string_view::npos) {
    error = "must not hold a user or password (use --mqtt-user and TANKVISTA_MQTT_PASSWORD)";
    return std::nullopt;
  }
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with("[")) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) {
      error = "has an unclosed [";
      return std::nullopt;
    }
    // For "[::1]:1884" the host is ::1 and the port 1884; the brackets are not kept.
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":")) {
      error = "has text after the address";
      return std::nullopt;
    }
    if (!rest.empty()) port = rest.substr(1);
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) {
      error = "needs an IPv6 address in brackets";
      return std::nullopt;
    }
  }
  // 253 is the longest a DNS name may be.
  if (host.empty() || host.size() > 253) {
    error = "has no host";
    return std::nullopt;
  }
  for (const char c : host) {
    if (!HostCharacter(c)) {
      error = "has a host that is not a name or an address";
      return std::nullopt;
    }
  }
  url.host = std::string(host);
  // A trailing colon with nothing after it ("host:") enters here and fails as a port.
  if (!port.empty() || text.ends_with(":")) {
    int p = 0;
    // The whole port text must be consumed, so "80x" and "+80" fail; numbers too large for int set
    // ec.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || p < 1 ||
        p > 65535) {
      error = "has a port that is not 1..65535";
      return std::nullopt;
    }
    url.port = p;
  }
  return url;
}

std::string BrokerUrlText(const BrokerUrl& url) {
  const std::string host =
      url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  return std::string(url.tls ? "mqtts://" : "mqtt://") + host + ":" + std::to_string(url.port);
}

bool IsLoopback(const BrokerUrl& url) {
  return url.host == "localhost" || url.host == "::1" || url.host.starts_with("127.");
}

std::string DefaultTopicPrefix() {
  return "tankvista/" + HostName();
}

std::string DefaultClientId() {
  // The process id keeps two instances on one machine from sharing a client id, which an MQTT
  // broker answers by dropping the older connection.
  return "tankvista-" + HostName() + "-" + std::to_string(::getpid());
}

std::string TopicPrefixProblem(std::string_view p) {
  if (p.empty()) return "must not be empty";
  if (p.front() == '$') return "must not begin with $ (brokers keep $ topics for themselves)";
  std::size_t characters = 0;
  // characters counts code points, as the decoder moves `at` past each whole sequence.
  for (std::size_t at = 0; at < p.size(); ++characters) {
    const std::optional<char32_t> c = NextUtf8(p, at);
    if (!c) return "must be UTF-8 text";
    if (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))
      return "must not hold control characters (a tab or a line break, say)";
    if (IsNoncharacter(*c)) return "must not hold Unicode noncharacters";
  }
  if (characters > kMaxPrefixCharacters)
    return "must be at most " + std::to_string(kMaxPrefixCharacters) + " characters long, not " +
           std::to_string(characters);
  if (p.find_first_of("+#") != std::string_view::npos) return "must not hold the wildcards + or #";
  // Safe to read front and back here, since the empty prefix was refused first.
  if (p.front() == '/' || p.back() == '/' || p.find("//") != std::string_view::npos)
    return "must not have an empty level (a / at either end, or //)";
  return {};
}

}  // namespace tv
