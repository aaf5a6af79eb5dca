#include "comm/network_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tv {
namespace {

// A HART-IP server as the operator names it: the scheme picks TCP or UDP, once; the address
// after it is kept as the device row keeps it.
TEST(HartIpTarget, TheSchemePicksTheProtocolAndTheRestIsTheAddress) {
  struct Case {
    const char* text;
    std::optional<HartIpTarget> expected;
  };
  const Case cases[] = {
      {"10.0.0.5", HartIpTarget{kHartIpTcp, "10.0.0.5"}},
      {"tcp://10.0.0.5:5095", HartIpTarget{kHartIpTcp, "10.0.0.5:5095"}},
      {"udp://127.0.0.2", HartIpTarget{kHartIpUdp, "127.0.0.2"}},
      {" udp://127.0.0.2:15094 ", HartIpTarget{kHartIpUdp, "127.0.0.2:15094"}},
      {"udp://tcp://127.0.0.2", std::nullopt},
      {"tcp://udp://127.0.0.2", std::nullopt},
      {"http://127.0.0.2", std::nullopt},
      {"udp://", std::nullopt},
      {"udp://gateway.plant", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = parseHartIpTarget(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->protocol, c.expected->protocol) << c.text;
    EXPECT_EQ(got->address, c.expected->address) << c.text;
  }
}

}  // namespace
}  // namespace tv
