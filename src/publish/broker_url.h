#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// mqtt://host[:port] or mqtts://host[:port]; an IPv6 address in brackets.
struct BrokerUrl {
  bool tls = false;
  std::string host;
  int port = 1883;
};

// Nothing when the text is not such a URL; `error` says why. A user or password in the URL is
// refused: the command line is visible to every user of the machine.
std::optional<BrokerUrl> ParseBrokerUrl(std::string_view text, std::string& error);
std::string BrokerUrlText(const BrokerUrl& url);
// A broker on this machine: the password may go to it without TLS.
bool IsLoopback(const BrokerUrl& url);

// tankvista/<hostname>, and tankvista-<hostname>-<process id>.
std::string DefaultTopicPrefix();
std::string DefaultClientId();

// Why `prefix` cannot be the topic levels readings are published under, as the end of a
// sentence ("must not begin with $ ..."); empty when it can: UTF-8 text of 1 to 200 characters,
// no control characters, no wildcard (+ #), no empty level, not a $ topic (brokers keep those
// for themselves and drop what clients publish there).
std::string TopicPrefixProblem(std::string_view prefix);

}  // namespace tv
