/*
 * Turns operator text into a HART-IP server address and protocol. The host is accepted only if
 * inet_pton takes it as dotted IPv4, so names are never resolved.
 */
#include "comm/network_address.h"

#include <arpa/inet.h>

#include <charconv>
#include <utility>

#include "comm/hart_ip_header.h"

namespace tv {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool IsIPv4(const std::string& host) {
  in_addr a{};
  return ::inet_pton(AF_INET, host.c_str(), &a) == 1;
}

}  // namespace

std::string NetworkAddress::text() const {
  if (port == hartip::kDefaultPort) return host;
  return host + ":" + std::to_string(port);
}

std::optional<NetworkAddress> parseNetworkAddress(std::string_view text, int defaultPort) {
  text = Trimmed(text);
  NetworkAddress a;
  a.port = defaultPort;
  const auto colon = text.find(':');
  a.host = std::string(text.substr(0, colon));
  if (colon != std::string_view::npos) {
    const std::string_view p = text.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || port < 1 || port > 65535)
      return std::nullopt;
    a.port = port;
  }
  if (!IsIPv4(a.host)) return std::nullopt;
  return a;
}

std::optional<HartIpTarget> parseHartIpTarget(std::string_view text) {
  text = Trimmed(text);
  HartIpTarget t;
  for (const auto& [scheme, protocol] :
       {std::pair<std::string_view, HartIpProtocol>{"tcp://", kHartIpTcp},
        {"udp://", kHartIpUdp}}) {
    if (text.substr(0, scheme.size()) == scheme) {
      t.protocol = protocol;
      text.remove_prefix(scheme.size());
      break;
    }
  }
  if (!parseNetworkAddress(text, hartip::kDefaultPort)) return std::nullopt;
  // The trimmed text after the scheme is kept as typed, not rebuilt from the parsed address.
  t.address = std::string(text);
  return t;
}

const char* HartIpProtocolName(int protocol) {
  // Any value other than kHartIpUdp names TCP.
  return protocol == kHartIpUdp ? "UDP" : "TCP";
}

}  // namespace tv
