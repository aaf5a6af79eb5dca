/*
 * Checks how ParseCommandLine turns the arguments of the serve command into a ServeOptions, or
 * into a UsageError that names serve and says which rule failed. Each test passes an argument list
 * to Parse and picks the expected alternative out of the returned Invocation with std::get_if. A
 * null pointer therefore means the parser chose the other alternative. Further tests check that
 * poll keeps its own --csv flag, and that the usage text names each serve option and lists the
 * command.
 */
#include <gtest/gtest.h>

#include "cli/options.h"

namespace tv::cli {
namespace {

// Wrapper so each test can pass a braced list; the first element is the command name, not a
// program path.
Invocation Parse(std::vector<std::string_view> args) {
  return ParseCommandLine(args);
}

TEST(ServeOptions, EveryOptionIsTaken) {
  // Every serve option in one call, so the checks below show each one lands in its own field;
  // --once is included because --timeout is refused without it.
  const auto i = Parse({"serve",
                        "--mqtt",
                        "mqtts://broker.plant:8884",
                        "--ca-file",
                        "/etc/ca.crt",
                        "--mqtt-user",
                        "plant",
                        "--topic-prefix",
                        "site/north",
                        "--client-id",
                        "north-1",
                        "--outbox-days",
                        "2.5",
                        "--outbox-max-rows",
                        "100000",
                        "--csv",
                        "history",
                        "--once",
                        "--timeout",
                        "30",
                        "--fast"});
  const auto* o = std::get_if<ServeOptions>(&i);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->mqtt, "mqtts://broker.plant:8884");
  EXPECT_EQ(o->caFile, "/etc/ca.crt");
  EXPECT_EQ(o->mqttUser, "plant");
  EXPECT_EQ(o->topicPrefix, "site/north");
  EXPECT_EQ(o->clientId, "north-1");
  // Exact comparison of the double holds because 2.5 is exactly representable.
  EXPECT_EQ(o->outboxDays, 2.5);
  EXPECT_EQ(o->outboxMaxRows, 100000);
  EXPECT_EQ(o->csvDir, "history");
  EXPECT_TRUE(o->once);
  EXPECT_EQ(o->timeoutS, 30);
  EXPECT_TRUE(o->fast);
}

TEST(ServeOptions, NothingGivenPollsWithoutABroker) {
  const auto i = Parse({"serve"});
  const auto* o = std::get_if<ServeOptions>(&i);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->mqtt.empty());
  EXPECT_TRUE(o->csvDir.empty());
  EXPECT_FALSE(o->once);
  EXPECT_FALSE(o->fast);
  // With nothing given, the outbox still keeps 7 days even though no broker is set.
  EXPECT_EQ(o->outboxDays, 7);
}

// 300 characters, 100 over the limit, so the message must report the length it got.
const std::string kLongPrefix(300, 'p');

// One refused argument list and a piece of the message it must produce; the piece is searched for
// with find, so it need only be a substring.
struct Bad {
  std::vector<std::string_view> args;
  const char* message;
};

TEST(ServeOptions, BadOptionsAreUsageErrorsSayingWhy) {
  const Bad cases[] = {
      {{"serve", "--mqtt", "broker:1883"}, "--mqtt must begin with mqtt:// or mqtts://"},
      {{"serve", "--mqtt", "mqtt://u:p@broker"}, "--mqtt must not hold a user or password"},
      {{"serve", "--mqtt-password", "x"}, "read from TANKVISTA_MQTT_PASSWORD, never from"},
      {{"serve", "--ca-file", "ca.crt"}, "--ca-file needs --mqtt"},
      {{"serve", "--mqtt", "mqtt://b", "--ca-file", "ca.crt"}, "--ca-file needs an mqtts://"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "a/#"},
       "--topic-prefix must not hold the wildcards + or #"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "a//b"},
       "--topic-prefix must not have an empty level"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "/a"},
       "--topic-prefix must not have an empty level"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "$SYS/x"},
       "--topic-prefix must not begin with $"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "plant\tnorth"},
       "--topic-prefix must not hold control characters"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", kLongPrefix},
       "--topic-prefix must be at most 200 characters long, not 300"},
      {{"serve", "--mqtt", "mqtt://b", "--topic-prefix", "caf\xe9"},
       "--topic-prefix must be UTF-8 text"},
      {{"serve", "--mqtt", "mqtt://b", "--outbox-days", "0"}, "--outbox-days must be"},
      {{"serve", "--mqtt", "mqtt://b", "--outbox-days", "1,5"}, "--outbox-days must be"},
      {{"serve", "--mqtt", "mqtt://b", "--outbox-max-rows", "0"}, "--outbox-max-rows must be"},
      {{"serve", "--mqtt-user", "plant"}, "--mqtt-user needs --mqtt"},
      {{"serve", "--timeout", "5"}, "--timeout needs --once"},
      {{"serve", "--once", "--timeout", "-1"}, "--timeout must be"},
      {{"serve", "--once=yes"}, "option --once takes no value"},
      {{"serve", "--csv"}, "option --csv needs a value"},
      {{"serve", "--port", "COM1"}, "unknown option --port for serve"},
      {{"serve", "--mqtt", "mqtt://a", "--mqtt", "mqtt://b"}, "option --mqtt given twice"},
  };
  for (const Bad& c : cases) {
    const auto i = Parse(c.args);
    const auto* e = std::get_if<UsageError>(&i);
    // ASSERT ends the whole test at the first case that parses successfully, tagging the failure
    // with that case's expected message.
    ASSERT_NE(e, nullptr) << c.message;
    // On a mismatch the parser's actual message is printed.
    EXPECT_NE(e->message.find(c.message), std::string::npos) << e->message;
    // Every refusal, whatever the option, must name serve as the command it belongs to.
    EXPECT_EQ(e->command, "serve");
  }
}

// What brokers take as topic levels of a client's own is taken, in any language.
TEST(ServeOptions, TopicPrefixesThatBrokersTakeAreTaken) {
  // Multi-byte UTF-8, a $ after the first level and exactly 200 characters are all accepted, so $
  // is refused only at the start and the length limit is inclusive.
  const std::string fine[] = {"plant/north",         "a",      "werk/süd/tank-halle", "plant/$x",
                              std::string(200, 'p'), "工場/北"};
  for (const std::string& prefix : fine) {
    const auto i = Parse({"serve", "--mqtt", "mqtt://b", "--topic-prefix", prefix});
    const auto* o = std::get_if<ServeOptions>(&i);
    // o is null only when the Invocation holds a UsageError, so the parser's reason is printed
    // beside the prefix.
    ASSERT_NE(o, nullptr) << prefix << ": " << std::get<UsageError>(i).message;
    EXPECT_EQ(o->topicPrefix, prefix);
  }
}

TEST(ServeOptions, PollKeepsItsCsvFlag) {
  // Under poll, --csv takes no value and selects the CSV output format, unlike serve, where --csv
  // needs a value.
  const auto i = Parse({"poll", "--port", "COM1", "--csv"});
  const auto* o = std::get_if<PollOptions>(&i);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->format, Format::Csv);
}

TEST(ServeOptions, UsageNamesEveryOptionAndTheCommandIsListed) {
  const std::string usage = UsageText("serve");
  for (const char* name :
       {"--mqtt", "--ca-file", "--mqtt-user", "--topic-prefix", "--client-id", "--outbox-days",
        "--outbox-max-rows", "--csv", "--once", "--timeout", "TANKVISTA_MQTT_PASSWORD"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // An empty command name gives the general usage, which must list serve on an indented line.
  EXPECT_NE(UsageText("").find("  serve "), std::string::npos);
}

}  // namespace
}  // namespace tv::cli
