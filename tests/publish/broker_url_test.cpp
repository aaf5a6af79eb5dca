#include <gtest/gtest.h>

#include "publish/broker_url.h"

namespace tv {
namespace {

struct UrlCase {
  const char* text;
  bool ok;
  bool tls;
  const char* host;
  int port;
};

TEST(BrokerUrl, SchemesHostsAndPorts) {
  const UrlCase cases[] = {
      {"mqtt://broker.plant", true, false, "broker.plant", 1883},
      {"mqtt://10.1.2.3:1884", true, false, "10.1.2.3", 1884},
      {"mqtts://broker.plant", true, true, "broker.plant", 8883},
      {"mqtts://broker.plant:9883/", true, true, "broker.plant", 9883},
      {"mqtt://[::1]:1883", true, false, "::1", 1883},
      {"mqtt://[fe80::1]", true, false, "fe80::1", 1883},
      {"http://broker", false, false, "", 0},
      {"broker:1883", false, false, "", 0},
      {"mqtt://", false, false, "", 0},
      {"mqtt://host:0", false, false, "", 0},
      {"mqtt://host:65536", false, false, "", 0},
      {"mqtt://host:", false, false, "", 0},
      {"mqtt://host:12x", false, false, "", 0},
      {"mqtt://fe80::1", false, false, "", 0},
      {"mqtt://[::1", false, false, "", 0},
      {"mqtt://host/path", false, false, "", 0},
      {"mqtt://ho st", false, false, "", 0},
      {"mqtt://user:secret@host", false, false, "", 0},
  };
  for (const UrlCase& c : cases) {
    std::string error;
    const auto url = ParseBrokerUrl(c.text, error);
    ASSERT_EQ(url.has_value(), c.ok) << c.text << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(url->tls, c.tls) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
  }
}

TEST(BrokerUrl, APasswordInTheUrlIsRefusedWithTheWayToGiveIt) {
  std::string error;
  EXPECT_FALSE(ParseBrokerUrl("mqtt://plant:secret@broker", error));
  EXPECT_NE(error.find("TANKVISTA_MQTT_PASSWORD"), std::string::npos) << error;
}

TEST(BrokerUrl, LoopbackAndTextForm) {
  std::string error;
  EXPECT_TRUE(IsLoopback(*ParseBrokerUrl("mqtt://127.0.0.1", error)));
  EXPECT_TRUE(IsLoopback(*ParseBrokerUrl("mqtt://localhost:1884", error)));
  EXPECT_TRUE(IsLoopback(*ParseBrokerUrl("mqtt://[::1]", error)));
  EXPECT_FALSE(IsLoopback(*ParseBrokerUrl("mqtt://broker.plant", error)));
  EXPECT_EQ(BrokerUrlText(*ParseBrokerUrl("mqtts://[::1]", error)), "mqtts://[::1]:8883");
  EXPECT_EQ(BrokerUrlText(*ParseBrokerUrl("mqtt://b", error)), "mqtt://b:1883");
}

struct PrefixCase {
  std::string prefix;
  const char* problem;  // the start of it; empty: taken
};

// Every rule is named when it is broken; what MQTT brokers take as a client's topic levels is
// taken.
TEST(BrokerUrl, TopicPrefixesAreCheckedFullyAndTheBrokenRuleIsNamed) {
  const PrefixCase cases[] = {
      {"plant/north", ""},
      {"werk/s\xc3\xbc"
       "d",
       ""},
      {"\xe5\xb7\xa5\xe5\xa0\xb4", ""},
      {"plant/$SYS", ""},
      {std::string(200, 'p'), ""},
      {"", "must not be empty"},
      {"$SYS/x", "must not begin with $"},
      {std::string(201, 'p'), "must be at most 200 characters long, not 201"},
      {std::string(100, '\xc3'), "must be UTF-8 text"},
      {"a\tb", "must not hold control characters"},
      {std::string("a\0b", 3), "must not hold control characters"},
      {"a\x7f", "must not hold control characters"},
      {"a\xc2\x85", "must not hold control characters"},         // C1 control
      {"a\xc0\xaf", "must be UTF-8 text"},                       // overlong /
      {"a\xed\xa0\x80", "must be UTF-8 text"},                   // surrogate
      {"a\xf4\x90\x80\x80", "must be UTF-8 text"},               // beyond U+10FFFF
      {"a\xe2\x82", "must be UTF-8 text"},                       // cut short
      {"a\xef\xbf\xbf", "must not hold Unicode noncharacters"},  // U+FFFF
      {"a/+/b", "must not hold the wildcards"},
      {"a/#", "must not hold the wildcards"},
      {"a//b", "must not have an empty level"},
      {"/a", "must not have an empty level"},
      {"a/", "must not have an empty level"},
  };
  for (const PrefixCase& c : cases) {
    const std::string problem = TopicPrefixProblem(c.prefix);
    EXPECT_TRUE(problem.starts_with(c.problem)) << c.prefix << ": " << problem;
    EXPECT_EQ(problem.empty(), std::string_view(c.problem).empty()) << c.prefix;
  }
  // Characters, not bytes: 200 two-byte letters are taken.
  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += "\xc3\xbc";
  EXPECT_EQ(TopicPrefixProblem(wide), "");
}

}  // namespace
}  // namespace tv
