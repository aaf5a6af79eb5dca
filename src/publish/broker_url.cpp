#include "publish/broker_url.h"

#include <unistd.h>

#include <charconv>

namespace tv {
namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

bool HostCharacter(char c) {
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
  if (!port.empty() || text.ends_with(":")) {
    int p = 0;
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
  return "tankvista-" + HostName() + "-" + std::to_string(::getpid());
}

bool IsTopicPrefix(std::string_view p) {
  if (p.empty() || p.size() > 200 || p.front() == '/' || p.back() == '/') return false;
  if (p.find("//") != std::string_view::npos) return false;
  return p.find_first_of(std::string_view("+#\0", 3)) == std::string_view::npos;
}

}  // namespace tv
