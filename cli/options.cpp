/*
 * Turns the command-line words into an Invocation: one command's options struct, a HelpRequest or
 * a UsageError. ParseCommandLine first checks each word against the per-command tables (allowed
 * names, flags without values, repeatable names, file arguments) and gathers the values by option
 * name. It then hands a Converter over those values to the command's builder, which converts text
 * to typed fields and range-checks them. The Converter keeps only the first failure, and every
 * builder returns that error instead of its options whenever one was recorded. UsageText holds the
 * help pages that errors and help requests lead to.
 */
#include "cli/options.h"

#include "comm/hart_ip_header.h"
#include "comm/network_address.h"
#include "publish/broker_url.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace tv::cli {
namespace {

// Polling addresses run from 0 to 63, both inclusive.
constexpr int kMaxAddress = 63;
// The largest number of seconds that seconds() accepts.
constexpr double kMaxTimeoutS = 86400;
constexpr int kMaxByteOrInt = 0xFFFFFF;  // the widest integer argument: 24 bits

// Options without a value, per command (serve's --csv takes a folder).
const std::map<std::string_view, std::set<std::string_view>> kFlags{
    {"identify", {"json"}},      {"poll", {"json", "csv", "trace", "fast"}},
    {"send", {"json"}},          {"scan", {"json"}},
    {"serve", {"once", "fast"}}, {"backup", {"fast"}},
    {"compare", {"fast"}},       {"restore", {"fast", "dry-run", "include-address"}},
    {"report", {"fast"}},
};

// Every option name each command accepts, flags included. Every key here also needs a kFlags
// entry, because the parser looks flags up with kFlags.at, and a missing key would throw
// std::out_of_range into main's catch instead of giving a usage error. The same name can be a flag
// for one command and take a value for another: csv names a folder for serve but is a flag for
// poll.
const std::map<std::string_view, std::set<std::string_view>> kAllowed{
    {"identify", {"port", "hart-ip", "address", "timeout", "json"}},
    {"poll", {"port", "hart-ip", "address", "tank", "count", "json", "csv", "trace", "fast"}},
    {"send",
     {"port", "hart-ip", "address", "command", "byte", "float", "float2", "text", "text2", "date",
      "timeout", "json"}},
    {"scan", {"port", "hart-ip", "first", "last", "json"}},
    {"serve",
     {"mqtt", "ca-file", "mqtt-user", "topic-prefix", "client-id", "csv", "once", "timeout",
      "outbox-days", "outbox-max-rows", "fast"}},
    {"backup", {"port", "hart-ip", "address", "tank", "output", "timeout", "fast"}},
    {"compare", {"port", "hart-ip", "address", "timeout", "fast"}},
    {"restore", {"port", "hart-ip", "address", "timeout", "fast", "dry-run", "include-address"}},
    {"report", {"port", "hart-ip", "address", "tank", "output", "compare", "timeout", "fast"}},
};

// Commands that take file names after the command, and how many.
const std::map<std::string_view, std::pair<std::size_t, std::size_t>> kFileArguments{
    {"compare", {1, 2}},
    {"restore", {1, 1}},
};

// Options that may be given more than once, per command.
const std::map<std::string_view, std::set<std::string_view>> kRepeatable{
    {"poll", {"address"}},
};

// Every value of every option given, in order.
using Given = std::map<std::string, std::vector<std::string>, std::less<>>;

// These four commands share one builder and one help page.
bool IsSettingsCommand(std::string_view command) {
  return command == "backup" || command == "compare" || command == "restore" || command == "report";
}

// Wraps text in double quotes for error messages, without escaping anything inside.
std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Parses a whole decimal number, or hex after 0x or 0X, and accepts it only if the entire text is
// used and the value lies within low..high inclusive: "0x1F" gives 31, while "12a" and "" give
// nullopt. The prefix counts only when something follows it, so "0x" alone is read in base 10 and
// fails on the x. from_chars accepts a leading minus but not a plus sign or a space.
std::optional<long long> Integer(std::string_view text, long long low, long long high) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // end must reach the end of the text, so trailing characters fail the parse.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (v < low || v > high) return std::nullopt;
  return v;
}

// Parses a finite double from the whole text; inf, nan, an out-of-range value or trailing
// characters give nullopt.
std::optional<double> Real(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // from_chars: "." whatever the locale.
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<TDateTime> Date(const std::string& text) {
  // Accepts only the exact form YYYY-MM-DD, ten characters with dashes at positions 4 and 7, so
  // "2024-1-05" fails on its length. Year 1..9999, month 1..12 and day 1..31 are checked first,
  // and a false return from TryEncodeDate also gives nullopt.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = Integer(std::string_view(text).substr(0, 4), 1, 9999);
  const auto m = Integer(std::string_view(text).substr(5, 2), 1, 12);
  const auto d = Integer(std::string_view(text).substr(8, 2), 1, 31);
  TDateTime t = 0;
  if (!y || !m || !d ||
      !TryEncodeDate(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d), t))
    return std::nullopt;
  return t;
}

// Reads typed values out of the given options, keeping the first error.
class Converter {
 public:
  // Holds a reference to the Given map, which must outlive the Converter.
  Converter(const Given& given, std::string command)
      : given_(given), command_(std::move(command)) {}

  bool has(std::string_view name) const { return given_.count(name) != 0; }
  // Returns the first value given. Call it only after has(name) is true, since for a missing name
  // it would dereference find's end.
  const std::string& text(std::string_view name) const { return given_.find(name)->second[0]; }
  const std::vector<std::string>& texts(std::string_view name) const {
    return given_.find(name)->second;
  }

  template <typename T>
  void integer(std::string_view name, T& out, long long low, long long high) {
    // An absent option leaves out at whatever default it already holds.
    if (!has(name)) return;
    integerText(name, text(name), out, low, high);
  }
  template <typename T>
  void integerText(std::string_view name, const std::string& value, T& out, long long low,
                   long long high) {
    // Each caller picks low..high to fit T, so the cast keeps the value.
    if (const auto v = Integer(value, low, high)) {
      out = static_cast<T>(*v);
    } else {
      fail("--" + std::string(name) + " must be a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", not " + Quoted(value));
    }
  }
  void seconds(std::string_view name, double& out) {
    if (!has(name)) return;
    const auto v = Real(text(name));
    // Accepts seconds above 0 up to kMaxTimeoutS: "0" and "-1" fail, and "2.5" gives 2.5.
    if (v && *v > 0 && *v <= kMaxTimeoutS) {
      out = *v;
    } else {
      fail("--" + std::string(name) + " must be a number of seconds above 0, not " +
           Quoted(text(name)));
    }
  }
  void real(std::string_view name, float& out) {
    if (!has(name)) return;
    const auto v = Real(text(name));
    // Checking finiteness after narrowing rejects values such as 1e300, which are finite as a
    // double but infinite as a float.
    if (v && std::isfinite(static_cast<float>(*v))) {
      out = static_cast<float>(*v);
    } else {
      fail("--" + std::string(name) + " must be a number, not " + Quoted(text(name)));
    }
  }
  void require(std::string_view name) {
    if (!has(name)) fail("--" + std::string(name) + " is required");
  }
  // Only the first failure is kept, so the message names the first problem in the builder's order
  // of checks.
  void fail(std::string message) {
    if (!error_) error_ = UsageError{std::move(message), command_};
  }
  const std::optional<UsageError>& error() const { return error_; }

 private:
  const Given& given_;
  std::string command_;
  std::optional<UsageError> error_;
};

// Reads the line (port or HART-IP target) and the addresses. Exactly one of --port and --hart-ip
// must be given; with both or neither, the first recorded failure is the one reported.
LinkOptions Link(Converter& c) {
  LinkOptions link;
  if (c.has("port") && c.has("hart-ip")) c.fail("--port and --hart-ip cannot be used together");
  if (!c.has("port") && !c.has("hart-ip")) c.fail("--port or --hart-ip is required");
  if (c.has("port")) link.port = c.text("port");
  if (c.has("port") && link.port.empty()) c.fail("--port must name a device or COMn");
  if (c.has("hart-ip")) {
    link.hartIp = c.text("hart-ip");
    if (!parseHartIpTarget(link.hartIp))
      c.fail(
          "--hart-ip must be an IPv4 address with an optional :PORT, after udp:// for UDP, "
          "not " +
          Quoted(link.hartIp));
  }
  if (c.has("address")) {
    // Given addresses replace the default list. Each address is range-checked, and a repeat such
    // as --address 3 --address 3 fails. link.address is the first one given; front() has an
    // element because every entry in Given holds at least one value.
    link.addresses.clear();
    for (const std::string& text : c.texts("address")) {
      int address = 0;
      c.integerText("address", text, address, 0, kMaxAddress);
      if (std::find(link.addresses.begin(), link.addresses.end(), address) != link.addresses.end())
        c.fail("--address " + std::to_string(address) + " given twice");
      link.addresses.push_back(address);
    }
    link.address = link.addresses.front();
  }
  return link;
}

Invocation Identify(Converter& c) {
  IdentifyOptions o;
  o.link = Link(c);
  c.seconds("timeout", o.timeoutS);
  o.json = c.has("json");
  // A recorded failure wins over the options built so far; every builder ends the same way.
  if (c.error()) return *c.error();
  return o;
}

// --tank ID instead of a line: the configured tank names its line and address.
std::optional<int> TankInsteadOfLine(Converter& c) {
  // A tank names its own line, so --port, --hart-ip or --address together with --tank fails. The
  // tank ID must be 0..1,000,000, and the returned optional is always set.
  for (const char* line : {"port", "hart-ip", "address"}) {
    if (c.has(line))
      c.fail("--tank and --" + std::string(line) +
             " cannot be used together: the tank names its line");
  }
  int tank = 0;
  c.integer("tank", tank, 0, 1'000'000);
  return tank;
}

Invocation Poll(Converter& c) {
  PollOptions o;
  // With --tank, Link is not called and o.link keeps its defaults, apart from fast, which is set
  // below.
  if (c.has("tank"))
    o.tank = TankInsteadOfLine(c);
  else
    o.link = Link(c);
  if (c.has("count")) {
    long count = 0;
    // count is read as a long and copied into o.count only when given, so an absent --count leaves
    // the struct's default.
    c.integer("count", count, 1, 1'000'000'000);
    o.count = count;
  }
  if (c.has("json") && c.has("csv")) c.fail("--json and --csv cannot be used together");
  // When both formats are given, the failure recorded above turns the result into an error, so
  // this choice only matters for valid input.
  o.format = c.has("json") ? Format::Json : c.has("csv") ? Format::Csv : Format::Text;
  o.link.fast = c.has("fast");
  o.trace = c.has("trace");
  if (c.error()) return *c.error();
  return o;
}

Invocation Send(Converter& c) {
  SendOptions o;
  o.link = Link(c);
  // require records the failure for a missing --command, and integer then returns without touching
  // o.command.
  c.require("command");
  c.integer("command", o.command, 0, 255);
  c.integer("byte", o.byteOrInt, 0, kMaxByteOrInt);
  c.real("float", o.floatH);
  c.real("float2", o.floatL);
  if (c.has("text")) o.text = c.text("text");
  if (c.has("text2")) o.text2 = c.text("text2");
  if (c.has("date")) {
    // A date that Date rejects leaves o.date empty and records a failure.
    o.date = Date(c.text("date"));
    if (!o.date) c.fail("--date must be a calendar date YYYY-MM-DD, not " + Quoted(c.text("date")));
  }
  c.seconds("timeout", o.timeoutS);
  o.json = c.has("json");
  if (c.error()) return *c.error();
  return o;
}

Invocation Scan(Converter& c) {
  ScanCommandOptions o;
  o.link = Link(c);
  c.integer("first", o.first, 0, kMaxAddress);
  c.integer("last", o.last, 0, kMaxAddress);
  // The comparison uses the struct's defaults for any bound not given, so --first above the
  // default last fails even without --last.
  if (o.first > o.last) c.fail("--first must not be above --last");
  o.json = c.has("json");
  if (c.error()) return *c.error();
  return o;
}

// Builds the options for backup, compare, restore and report. compare with two files reads no
// sensor, so the line options fail there; every other case reads a sensor, either by --tank or by
// its line.
Invocation Settings(Converter& c, std::string action, std::vector<std::string> files) {
  SettingsOptions o;
  o.action = std::move(action);
  o.files = std::move(files);
  const bool twoFiles = o.action == "compare" && o.files.size() == 2;
  if (twoFiles) {
    for (const char* line : {"port", "hart-ip", "address", "timeout", "fast"}) {
      if (c.has(line))
        c.fail("--" + std::string(line) + " is for comparing a file with a sensor, not two files");
    }
  } else {
    if (c.has("tank"))
      o.tank = TankInsteadOfLine(c);
    else
      o.link = Link(c);
    o.link.fast = c.has("fast");
  }
  if (c.has("output")) {
    o.output = c.text("output");
    // The parser turns -o into --output, which is why this message names the short form.
    if (o.output.empty()) c.fail("-o must name a file");
  }
  // report always needs an output file.
  if (o.action == "report" && o.output.empty()) c.fail("-o FILE.html is required");
  if (c.has("compare")) o.compareFile = c.text("compare");
  // dry-run and include-address are allowed only for restore, so they stay false for the other
  // commands.
  o.dryRun = c.has("dry-run");
  o.includeAddress = c.has("include-address");
  c.seconds("timeout", o.timeoutS);
  if (c.error()) return *c.error();
  return o;
}

// ---- serve ----------------------------------------------------------------------------------

Invocation Serve(Converter& c) {
  // Every option in the list below is refused without --mqtt.
  ServeOptions o;
  if (c.has("mqtt")) o.mqtt = c.text("mqtt");
  if (c.has("mqtt")) {
    std::string error;
    // ParseBrokerUrl fills error with the reason, which goes after the option name in the message.
    if (!ParseBrokerUrl(o.mqtt, error)) c.fail("--mqtt " + error + ", not " + Quoted(o.mqtt));
  }
  for (const char* needsBroker :
       {"ca-file", "mqtt-user", "topic-prefix", "client-id", "outbox-days", "outbox-max-rows"}) {
    if (c.has(needsBroker) && !c.has("mqtt"))
      c.fail("--" + std::string(needsBroker) + " needs --mqtt");
  }
  if (c.has("ca-file")) {
    o.caFile = c.text("ca-file");
    // The scheme check is a case-sensitive prefix test on the text exactly as given.
    if (!o.mqtt.starts_with("mqtts://")) c.fail("--ca-file needs an mqtts:// broker");
    if (o.caFile.empty()) c.fail("--ca-file must name a file");
  }
  if (c.has("mqtt-user")) o.mqttUser = c.text("mqtt-user");
  if (c.has("mqtt-user") && o.mqttUser.empty()) c.fail("--mqtt-user must not be empty");
  if (c.has("topic-prefix")) {
    o.topicPrefix = c.text("topic-prefix");
    // TopicPrefixProblem returns an empty string for an acceptable prefix, and a reason otherwise.
    if (const std::string problem = TopicPrefixProblem(o.topicPrefix); !problem.empty())
      c.fail("--topic-prefix " + problem + ", not " + Quoted(o.topicPrefix));
  }
  if (c.has("client-id")) {
    o.clientId = c.text("client-id");
    // The size counts bytes, not characters, so a name in a multibyte encoding reaches 128 sooner.
    if (o.clientId.empty() || o.clientId.size() > 128) c.fail("--client-id must be 1..128 bytes");
  }
  if (c.has("csv")) o.csvDir = c.text("csv");
  if (c.has("csv") && o.csvDir.empty()) c.fail("--csv must name a folder");
  o.once = c.has("once");
  o.fast = c.has("fast");
  // This check comes before seconds(), so --timeout without --once reports that rule rather than a
  // problem with the number.
  if (c.has("timeout") && !o.once) c.fail("--timeout needs --once");
  c.seconds("timeout", o.timeoutS);
  if (c.has("outbox-days")) {
    const auto days = Real(c.text("outbox-days"));
    // Days may be fractional, above 0 and up to 3650: "0.5" is accepted, while "0" is not.
    if (days && *days > 0 && *days <= 3650) {
      o.outboxDays = *days;
    } else {
      c.fail("--outbox-days must be a number of days above 0, up to 3650, not " +
             Quoted(c.text("outbox-days")));
    }
  }
  c.integer("outbox-max-rows", o.outboxMaxRows, 1, 1'000'000'000);
  if (c.error()) return *c.error();
  return o;
}

}  // namespace

// tank goes to its own parser before the table lookup, so it needs no entry in these tables. Other
// words are read left to right, and the first error or help request returns at once: poll --bogus
// --help reports the unknown option, while poll --help --bogus shows help.
Invocation ParseCommandLine(std::span<const std::string_view> args) {
  // An empty command in the error selects the general help page.
  if (args.empty()) return UsageError{"no command given", ""};
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") return HelpRequest{""};
  if (command == "tank") return ParseTankCommand(args.subspan(1));
  const auto allowed = kAllowed.find(command);
  if (allowed == kAllowed.end()) return UsageError{"unknown command " + Quoted(command), ""};
  const std::string cmd(command);

  Given given;
  std::vector<std::string> files;
  const auto fileArguments = kFileArguments.find(command);
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return HelpRequest{cmd};
    // -o is the only short option, and from here on it is read as --output.
    if (arg == "-o") arg = "--output";
    // A word shorter than three characters or not starting with -- is a file argument. File
    // arguments are allowed only for commands in kFileArguments, and never when the word is empty
    // or starts with -, so "compare a b" gives two files.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      if (fileArguments == kFileArguments.end() || arg.empty() || arg.front() == '-')
        return UsageError{"unexpected argument " + Quoted(arg), cmd};
      files.emplace_back(arg);
      continue;
    }
    // "--timeout=5" gives the name timeout and the value 5; without =, the whole rest of the word
    // is the name.
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(2, eq == std::string_view::npos ? arg.npos : eq - 2);
    // Checked before the allowed list, so this option gets its own message under every command.
    if (name == "mqtt-password")
      return UsageError{
          "the broker's password is read from TANKVISTA_MQTT_PASSWORD, never from "
          "the command line, where every user of the machine can see it",
          cmd};
    if (allowed->second.count(name) == 0)
      return UsageError{"unknown option --" + std::string(name) + " for " + cmd, cmd};
    // A second value fails unless the command lists the name as repeatable, which only poll's
    // address is.
    const auto repeatable = kRepeatable.find(command);
    if (given.count(name) != 0 &&
        (repeatable == kRepeatable.end() || repeatable->second.count(name) == 0))
      return UsageError{"option --" + std::string(name) + " given twice", cmd};
    std::string value;
    // A flag is stored with an empty value, so has() still finds it.
    if (kFlags.at(command).count(name) != 0) {
      if (eq != std::string_view::npos)
        return UsageError{"option --" + std::string(name) + " takes no value", cmd};
    } else if (eq != std::string_view::npos) {
      value = std::string(arg.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // Without =, the next word is the value whatever it looks like: --text --json sets text to
      // "--json".
      value = std::string(args[++i]);
    } else {
      return UsageError{"option --" + std::string(name) + " needs a value", cmd};
    }
    // Values of a repeated option keep their command-line order.
    given[std::string(name)].push_back(std::move(value));
  }

  // File counts are checked after all words are read: restore needs exactly one file, and compare
  // one or two.
  if (fileArguments != kFileArguments.end()) {
    const auto [least, most] = fileArguments->second;
    if (files.size() < least) return UsageError{"a settings file is required", cmd};
    if (files.size() > most) return UsageError{"too many files given", cmd};
  }
  Converter c(given, cmd);
  if (IsSettingsCommand(cmd)) return Settings(c, cmd, std::move(files));
  if (cmd == "identify") return Identify(c);
  if (cmd == "poll") return Poll(c);
  if (cmd == "serve") return Serve(c);
  if (cmd == "scan") return Scan(c);
  // send is the only allowed command left at this point, so it is the fallback.
  return Send(c);
}

std::string LinkName(const LinkOptions& link) {
  // A HART-IP target, when set, names the link; otherwise the port does, and the port may be empty
  // when a tank was given instead.
  return link.hartIp.empty() ? link.port : link.hartIp;
}

std::string UsageText(std::string_view command) {
  // tank and the settings commands have their own help pages, and any name not matched below, the
  // empty one included, gets the general page at the end.
  if (command == "tank") return TankUsage();
  if (IsSettingsCommand(command)) return SettingsUsage(command);
  // line is shared by poll and scan, which describe --address their own way or not at all; port
  // adds the single --address used by identify and send.
  const std::string line =
      "  --port PORT     the serial device (/dev/ttyUSB0) or COMn\n"
      "  --hart-ip A     or a HART-IP server: an IPv4 address, with :PORT when not 5094;\n"
      "                  udp://A for HART-IP over UDP (tcp://A or A alone: TCP)\n";
  const std::string port =
      line + "  --address N     the sensor's polling address, 0..63 (default 0)\n";
  if (command == "identify") {
    return "usage: tankvista-cli identify --port PORT|--hart-ip A [--address N] [--timeout S]\n"
           "           [--json]\n"
           "\n"
           "Sends HART command 0 every second until the sensor answers, then prints its\n"
           "identity and the model this program would load for it. Another maker's device is\n"
           "named by its maker (the HART manufacturer table, or the code) and said to be read\n"
           "with the universal HART commands only.\n"
           "\n" +
           port +
           "  --timeout S     give up after S seconds without an answer (default 10)\n"
           "  --json          print one JSON object\n";
  }
  if (command == "poll") {
    return "usage: tankvista-cli poll --port PORT|--hart-ip A [--address N]... [--count N]\n"
           "           [--json|--csv] [--trace] [--fast]\n"
           "       tankvista-cli poll --tank ID [--count N] [--json|--csv] [--trace] [--fast]\n"
           "\n"
           "Polls the sensor as a tank panel does: identifies it, loads its model and reads\n"
           "its settings (progress on standard error), then asks for distance (command 1) and\n"
           "loop current and level (command 2) once a second, printing one record per reply\n"
           "until N records are printed or it is interrupted (Ctrl-C). Another maker's device\n"
           "is read with the universal commands: its tag and range, then PV with its unit,\n"
           "loop current, percent of range and the dynamic variables of command 3. A device in\n"
           "burst mode is read between its burst messages. With several --address, every\n"
           "sensor on the line is polled in turn and each record names its address.\n"
           "\n" +
           line + "  --address N     a sensor's polling address, 0..63 (default 0); repeatable\n" +
           "  --tank ID       a tank configured in the working directory (tankvista-cli tank):\n"
           "                  its line and address, and each record with the tank's level,\n"
           "                  volume, mass and active alarms\n" +
           "  --count N       stop after N records (from each sensor)\n"
           "  --fast          poll as fast as the line allows: each request as soon as the last\n"
           "                  reply is in, distance and current with command 3 (or 1) and\n"
           "                  current and level with command 2\n"
           "  --json          one JSON object per line\n"
           "  --csv           a header line, then one comma-separated line per record\n"
           "  --trace         every request and reply on standard error, one line each:\n"
           "                  time, command, address, status, data in words, the bytes\n";
  }
  if (command == "send") {
    return "usage: tankvista-cli send --port PORT|--hart-ip A [--address N] --command N\n"
           "           [--byte B] [--float X] [--float2 X] [--text S] [--text2 S]\n"
           "           [--date YYYY-MM-DD] [--timeout S] [--json]\n"
           "\n"
           "Identifies the sensor, loads its model and sends one HART command, again every\n"
           "second until the sensor answers; prints the response status and every field of\n"
           "the device record.\n"
           "\n" +
           port +
           "  --command N     the HART command number, 0..255 (required)\n"
           "  --byte B        its integer or byte argument (default 0)\n"
           "  --float X       its first float argument (default 0)\n"
           "  --float2 X      its second float argument (default 0)\n"
           "  --text S        its text argument (message, tag, long tag)\n"
           "  --text2 S       its second text argument (descriptor)\n"
           "  --date D        its date argument, YYYY-MM-DD (default: today)\n"
           "  --timeout S     give up after S seconds without an answer (default 10)\n"
           "  --json          print one JSON object\n";
  }
  if (command == "scan") {
    return "usage: tankvista-cli scan --port PORT|--hart-ip A [--first N] [--last N] [--json]\n"
           "\n"
           "Finds the sensors on a line: sends command 0 to every polling address from --first\n"
           "to --last in turn, at the pace of the HART data link (an address that has not\n"
           "begun to answer within a primary master's time-out of 33 character times is\n"
           "silent; a garbled answer is asked again, three times in all), reads the tag\n"
           "(command 13) of each sensor that answers, and prints a table of them (progress on\n"
           "standard error).\n"
           "\n" +
           line +
           "  --first N       the first polling address asked, 0..63 (default 0)\n"
           "  --last N        the last one, 0..63 (default 15)\n"
           "  --json          one JSON object per sensor found, a line each\n";
  }
  if (command == "serve") {
    return "usage: tankvista-cli serve [--mqtt URL [--ca-file FILE] [--mqtt-user NAME]\n"
           "           [--topic-prefix P] [--client-id ID] [--outbox-days D]\n"
           "           [--outbox-max-rows N]] [--csv DIR] [--once [--timeout S]] [--fast]\n"
           "\n"
           "Polls every tank that conf.dat and tank.dat in the working directory configure,\n"
           "as the main window does after Start Data Link, logs what each tank does on\n"
           "standard error (one line each) and publishes every reading. Runs until SIGINT or\n"
           "SIGTERM, then closes the ports, publishes \"offline\" and stops.\n"
           "\n"
           "  --mqtt URL         the broker: mqtt://host[:port] (1883) or mqtts://host[:port]\n"
           "                     (8883, TLS, the broker's certificate checked)\n"
           "  --ca-file FILE     mqtts: the authority that signed the broker's certificate\n"
           "                     (default: the system's)\n"
           "  --mqtt-user NAME   the broker's user; the password comes from the environment\n"
           "                     variable TANKVISTA_MQTT_PASSWORD\n"
           "  --topic-prefix P   topics under P (default tankvista/<hostname>)\n"
           "  --client-id ID     the MQTT client id (default tankvista-<hostname>-<pid>)\n"
           "  --outbox-days D    readings the broker has not taken are kept D days (default 7)\n"
           "  --outbox-max-rows N  and at most N of them (default: no limit)\n"
           "  --csv DIR          also write DIR/tank-<id>-YYYY-MM-DD.csv (UTC days)\n"
           "  --once             stop once every tank has given its first reading\n"
           "  --timeout S        --once: give up after S seconds (default 120)\n"
           "  --fast             every tank polls as fast as its line allows (see poll --fast)\n"
           "\n"
           "Readings bound for the broker wait in outbox.db in the working directory until the\n"
           "broker acknowledges them. docs/mqtt.md describes the topics and payloads.\n";
  }
  return "usage: tankvista-cli COMMAND --port PORT|--hart-ip [udp://]ADDRESS[:PORT] [options]\n"
         "\n"
         "The headless HART master for the maker's radar and ultrasonic level sensors; any\n"
         "other HART device is read with the universal commands.\n"
         "\n"
         "commands:\n"
         "  identify   read the sensor's identity and the model it calls for\n"
         "  poll       poll it as a tank panel does and print its readings\n"
         "  send       send one HART command and print the device record\n"
         "  scan       find the sensors on a line and print their identities\n"
         "  serve      poll every configured tank and publish the readings (MQTT, CSV)\n"
         "  tank       list, add, set up or remove the configured tanks\n"
         "  backup     save the sensor's settings to a file\n"
         "  compare    compare a settings file with the sensor, or with another file\n"
         "  restore    write a settings file's settings to the sensor\n"
         "  report     write a commissioning report (HTML)\n"
         "\n"
         "PORT is a device path or COMn: ports/COMn in the working directory when it exists,\n"
         "otherwise COM1..COM32 are /dev/ttyS0..31 and COM33..COM50 /dev/ttyUSB0..17.\n"
         "--hart-ip reaches the sensors through a HART-IP gateway instead, over TCP, or over\n"
         "UDP when the address starts with udp://.\n"
         "\"tankvista-cli COMMAND --help\" shows a command's options; \"tankvista-cli --version\"\n"
         "prints the program's version.\n"
         "\n"
         "exit status: 0 done, 1 other error (compare: the settings differ), 2 usage error,\n"
         "3 port error, 4 no reply in time, 5 the outbox or CSV folder cannot be used,\n"
         "6 a settings file or report cannot be read or written\n";
}

}  // namespace tv::cli
