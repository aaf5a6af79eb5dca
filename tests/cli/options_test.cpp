/*
 * Checks that ParseCommandLine turns an argument list into one alternative of the Invocation
 * variant. That alternative is a UsageError carrying its message and the command whose usage goes
 * with it, a HelpRequest, or the options struct of identify, poll, scan or send. Tests reach the
 * expected alternative with std::get_if, or with std::get, which throws std::bad_variant_access
 * when the parse gave another alternative, and gtest reports that as a failure. Defaults are
 * checked by parsing the shortest line each command accepts.
 */
#include <gtest/gtest.h>

#include "cli/options.h"

namespace tv::cli {
namespace {

// Taking the vector by value lets each test pass a braced list of string literals directly.
Invocation Parse(std::vector<std::string_view> args) {
  return ParseCommandLine(args);
}

// One invalid command line with the exact message expected. usageOf is empty when no known command
// was named, as in the first two cases.
struct ErrorCase {
  std::vector<std::string_view> args;
  std::string message;
  std::string usageOf;
};

// Each case shows which rule the parser enforces. Identify rejects a second --address outright,
// while poll accepts repeats but rejects the same value twice. 2025-02-30 fails because February
// has no 30th day. 1e40 fails because it lies beyond the range of a float.
TEST(Options, MistakesAreNamedWithTheUsageToShow) {
  const std::vector<ErrorCase> cases{
      {{}, "no command given", ""},
      {{"listen"}, "unknown command \"listen\"", ""},
      {{"identify"}, "--port or --hart-ip is required", "identify"},
      {{"identify", "--port", "COM1", "--hart-ip", "127.0.0.2"},
       "--port and --hart-ip cannot be used together",
       "identify"},
      {{"send", "--hart-ip", "gateway.plant", "--command", "1"},
       "--hart-ip must be an IPv4 address with an optional :PORT, after udp:// for UDP, not "
       "\"gateway.plant\"",
       "send"},
      {{"identify", "--port", "COM1", "--address", "1", "--address", "2"},
       "option --address given twice",
       "identify"},
      {{"poll", "--port", "COM1", "--address", "1", "--address", "1"},
       "--address 1 given twice",
       "poll"},
      {{"poll", "--port", "COM1", "--address", "1", "--address", "64"},
       "--address must be a whole number from 0 to 63, not \"64\"",
       "poll"},
      {{"scan", "--port", "COM1", "--first", "9", "--last", "3"},
       "--first must not be above --last",
       "scan"},
      {{"scan", "--port", "COM1", "--last", "64"},
       "--last must be a whole number from 0 to 63, not \"64\"",
       "scan"},
      {{"scan", "--port", "COM1", "--address", "3"}, "unknown option --address for scan", "scan"},
      {{"identify", "--port"}, "option --port needs a value", "identify"},
      {{"identify", "--port", ""}, "--port must name a device or COMn", "identify"},
      {{"identify", "--port", "COM1", "--count", "3"},
       "unknown option --count for identify",
       "identify"},
      {{"identify", "--port", "COM1", "--port", "COM2"}, "option --port given twice", "identify"},
      {{"identify", "--port", "COM1", "extra"}, "unexpected argument \"extra\"", "identify"},
      {{"identify", "--port", "COM1", "--address", "64"},
       "--address must be a whole number from 0 to 63, not \"64\"",
       "identify"},
      {{"identify", "--port", "COM1", "--timeout", "0"},
       "--timeout must be a number of seconds above 0, not \"0\"",
       "identify"},
      {{"identify", "--port", "COM1", "--json=yes"}, "option --json takes no value", "identify"},
      {{"poll", "--port", "COM1", "--count", "0"},
       "--count must be a whole number from 1 to 1000000000, not \"0\"",
       "poll"},
      {{"poll", "--port", "COM1", "--json", "--csv"},
       "--json and --csv cannot be used together",
       "poll"},
      {{"poll", "--port", "COM1", "--fast=yes"}, "option --fast takes no value", "poll"},
      {{"identify", "--port", "COM1", "--fast"}, "unknown option --fast for identify", "identify"},
      {{"send", "--port", "COM1"}, "--command is required", "send"},
      {{"send", "--port", "COM1", "--command", "256"},
       "--command must be a whole number from 0 to 255, not \"256\"",
       "send"},
      {{"send", "--port", "COM1", "--command", "18", "--date", "2025-02-30"},
       "--date must be a calendar date YYYY-MM-DD, not \"2025-02-30\"",
       "send"},
      {{"send", "--port", "COM1", "--command", "35", "--float", "1.5x"},
       "--float must be a number, not \"1.5x\"",
       "send"},
      {{"send", "--port", "COM1", "--command", "35", "--float2", "1e40"},
       "--float2 must be a number, not \"1e40\"",
       "send"},
      {{"send", "--port", "COM1", "--command", "19", "--byte", "-1"},
       "--byte must be a whole number from 0 to 16777215, not \"-1\"",
       "send"},
  };
  // Cases run in order, and any mismatch is reported with the expected message so the failing case
  // can be found.
  for (const auto& c : cases) {
    const Invocation inv = Parse(c.args);
    const auto* e = std::get_if<UsageError>(&inv);
    // ASSERT stops the test here, so a line that parsed without error never reaches the
    // dereference below.
    ASSERT_NE(e, nullptr) << c.message;
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(e->command, c.usageOf) << c.message;
  }
}

// Help is returned even when other arguments would be invalid: {"send", "--help", "--bogus"} gives
// a HelpRequest rather than an unknown-option error.
TEST(Options, HelpWinsOnEveryCommand) {
  for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--help"},
                                                    {"-h"},
                                                    {"identify", "--help"},
                                                    {"poll", "--port", "COM1", "-h"},
                                                    {"send", "--help", "--bogus"}}) {
    const Invocation inv = Parse(args);
    const auto* h = std::get_if<HelpRequest>(&inv);
    ASSERT_NE(h, nullptr) << args.front();
    // With more than one argument the first one is the command; a lone --help or -h yields an
    // empty command. For {"poll", "--port", "COM1", "-h"} this expects "poll".
    EXPECT_EQ(h->command, args.size() > 1 ? std::string(args[0]) : std::string());
    // UsageText is expected to carry the usage banner both for the empty command and for each
    // named one.
    EXPECT_NE(UsageText(h->command).find("usage: tankvista-cli"), std::string::npos);
  }
}

TEST(Options, IdentifyTakesPortAddressTimeoutAndJson) {
  // Both the "--opt=value" and the "--opt value" forms are accepted, and "0x0A" is read as
  // hexadecimal, giving address 10.
  const Invocation inv =
      Parse({"identify", "--port=/dev/ttyUSB0", "--address", "0x0A", "--timeout", "2.5", "--json"});
  const auto* o = std::get_if<IdentifyOptions>(&inv);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->link.port, "/dev/ttyUSB0");
  EXPECT_EQ(o->link.address, 10);
  EXPECT_DOUBLE_EQ(o->timeoutS, 2.5);
  EXPECT_TRUE(o->json);

  // The defaults are address 0, a timeout of 10 seconds and json off.
  const auto defaults = std::get<IdentifyOptions>(Parse({"identify", "--port", "COM3"}));
  EXPECT_EQ(defaults.link.address, 0);
  EXPECT_DOUBLE_EQ(defaults.timeoutS, 10);
  EXPECT_FALSE(defaults.json);
}

TEST(Options, PollChoosesItsFormatAndCount) {
  const auto plain = std::get<PollOptions>(Parse({"poll", "--port", "COM1"}));
  EXPECT_EQ(plain.format, Format::Text);
  // Without --count, count stays empty rather than holding a number.
  EXPECT_FALSE(plain.count.has_value());
  const auto csv = std::get<PollOptions>(Parse({"poll", "--port", "COM1", "--csv", "--count=5"}));
  EXPECT_EQ(csv.format, Format::Csv);
  EXPECT_EQ(csv.count, 5);
  EXPECT_EQ(std::get<PollOptions>(Parse({"poll", "--port", "COM1", "--json"})).format,
            Format::Json);
  EXPECT_FALSE(plain.link.fast);
  EXPECT_TRUE(std::get<PollOptions>(Parse({"poll", "--port", "COM1", "--fast"})).link.fast);
}

TEST(Options, PollTracesOnlyWhenAsked) {
  EXPECT_FALSE(std::get<PollOptions>(Parse({"poll", "--port", "COM1"})).trace);
  const auto traced = std::get<PollOptions>(Parse({"poll", "--port", "COM1", "--json", "--trace"}));
  EXPECT_TRUE(traced.trace);
  EXPECT_EQ(traced.format, Format::Json);
  // --trace belongs to poll only, so identify reports it as a usage error.
  EXPECT_TRUE(std::holds_alternative<UsageError>(Parse({"identify", "--port", "COM1", "--trace"})));
}

// Repeated --address values accumulate in the order given, so 3 then 1 gives {3, 1}, and
// link.address holds the first of them. When no --address is given, addresses is {0}.
TEST(Options, PollTakesSeveralAddressesOnOneLine) {
  const auto o = std::get<PollOptions>(
      Parse({"poll", "--hart-ip", "127.0.0.2:15094", "--address", "3", "--address=1"}));
  EXPECT_EQ(o.link.hartIp, "127.0.0.2:15094");
  EXPECT_TRUE(o.link.port.empty());
  EXPECT_EQ(o.link.addresses, (std::vector<int>{3, 1}));
  EXPECT_EQ(o.link.address, 3);
  // With no --port, LinkName returns the --hart-ip text unchanged, including its :PORT suffix.
  EXPECT_EQ(LinkName(o.link), "127.0.0.2:15094");
  EXPECT_EQ(std::get<PollOptions>(Parse({"poll", "--port", "COM1"})).link.addresses,
            std::vector<int>{0});
}

TEST(Options, ScanTakesItsRangeAndFormat) {
  // Scan's default range is addresses 0 to 15.
  const auto d = std::get<ScanCommandOptions>(Parse({"scan", "--port", "COM4"}));
  EXPECT_EQ(d.first, 0);
  EXPECT_EQ(d.last, 15);
  EXPECT_FALSE(d.json);
  const auto o = std::get<ScanCommandOptions>(
      Parse({"scan", "--hart-ip", "127.0.0.3", "--first", "5", "--last", "62", "--json"}));
  EXPECT_EQ(o.first, 5);
  EXPECT_EQ(o.last, 62);
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.link.hartIp, "127.0.0.3");
}

// Send stores --byte in byteOrInt, --float in floatH and --float2 in floatL. Text keeps its spaces
// and commas exactly as given. The date is converted with EncodeDateTime into a double.
TEST(Options, SendCarriesEveryArgumentOfTheCommand) {
  const auto o = std::get<SendOptions>(Parse(
      {"send", "--port", "COM2", "--command", "35", "--byte", "44", "--float", "1.25", "--float2",
       "-30", "--text", "TAG 1", "--text2", "A, B", "--date", "2025-02-03", "--timeout", "4"}));
  EXPECT_EQ(o.command, 35);
  EXPECT_EQ(o.byteOrInt, 44);
  EXPECT_FLOAT_EQ(o.floatH, 1.25f);
  EXPECT_FLOAT_EQ(o.floatL, -30.0f);
  EXPECT_EQ(o.text, "TAG 1");
  EXPECT_EQ(o.text2, "A, B");
  ASSERT_TRUE(o.date.has_value());
  EXPECT_DOUBLE_EQ(*o.date, EncodeDateTime(2025, 2, 3));
  EXPECT_DOUBLE_EQ(o.timeoutS, 4);

  // With only --command given, date is unset, byteOrInt is 0 and text is empty.
  const auto bare = std::get<SendOptions>(Parse({"send", "--port", "COM2", "--command", "1"}));
  EXPECT_FALSE(bare.date.has_value());  // today, when it is sent
  EXPECT_EQ(bare.byteOrInt, 0);
  EXPECT_TRUE(bare.text.empty());
}

}  // namespace
}  // namespace tv::cli
