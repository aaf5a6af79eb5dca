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

}  // namespace
}  // namespace tv
