/*
 * Turns tankvista-sim's command line into a SimOptions: a line of one or more simulated sensors,
 * plus the port, gateway and timing settings. parseSimOptions walks the arguments once through
 * Reader. Each sensor option goes to the sensor named last by --sensor, or to the first sensor if
 * no --sensor has come yet. Numbers go through number, and sensor specs go through sensorNamed,
 * which spreads each --sensor's phase and seed by its polling address. After the walk, the
 * --sensor entries get address-based device ids, the first sensor is settled, and checkLine
 * rejects the line if options and sensors clash.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <set>
#include <utility>

#include "sim/hart_ip_wire.h"

namespace tv::sim {

namespace {

std::optional<long> number(std::string_view text, long low, long high, int base = 10) {
  // The size > 2 test leaves a bare "0x" intact; it is then rejected below, because only its "0"
  // is parsed and the end check fails.
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high)
    return std::nullopt;
  return value;
}

// Hands out the arguments in order. next does no bounds check, so callers test done first, while
// value returns nullopt at the end so that an option missing its value can be reported.
class Reader {
 public:
  explicit Reader(std::span<const std::string_view> args) : args_(args) {}
  bool done() const { return at_ >= args_.size(); }
  std::string_view next() { return args_[at_++]; }
  std::optional<std::string_view> value() {
    if (done()) return std::nullopt;
    return next();
  }

 private:
  std::span<const std::string_view> args_;
  std::size_t at_ = 0;
};

// The highest polling address that --address and --sensor MODEL:N accept; the sensor matches short
// frames on six address bits (0x3F).
constexpr long kHighestAddress = 63;
// A --sensor's device id when none is given: the model's own, moved on by the address, so that
// every sensor on the line has a long address of its own.
constexpr std::uint32_t kDeviceIdPerAddress = 0x100;
// A --sensor's tank is this much further into the level's period per polling address, so the
// sensors on a line read different levels.
constexpr std::int64_t kPhasePerAddressMs = 37'000;

// Names are matched exactly and are case-sensitive; any other text gives nullopt.
std::optional<Model> modelNamed(std::string_view name) {
  if (name == "radar") return Model::Radar;
  if (name == "ultrasonic") return Model::Ultrasonic;
  if (name == "generic") return Model::Generic;
  return std::nullopt;
}

// The longest time between two burst messages, and the shortest.
constexpr long kMaxBurstPeriodMs = 3'600'000;
// A --burst-period outside 50..3600000 ms is rejected as a bad value.
constexpr long kMinBurstPeriodMs = 50;

// The id a model's record carries when no identity is given. It is used to default the --sensor
// ids and to compare ids in checkLine.
std::uint32_t defaultDeviceId(Model model) {
  return makeRecord(model).deviceId;
}

// "MODEL" or "MODEL:ADDRESS".
std::optional<SensorConfig> sensorNamed(std::string_view spec) {
  // Without a colon, find gives npos and substr takes the whole spec as the model name.
  const auto colon = spec.find(':');
  const auto model = modelNamed(spec.substr(0, colon));
  if (!model) return std::nullopt;
  SensorConfig c;
  c.model = *model;
  if (colon != std::string_view::npos) {
    // "radar:" leaves an empty address, which number rejects, so the whole spec is bad.
    const auto address = number(spec.substr(colon + 1), 0, kHighestAddress);
    if (!address) return std::nullopt;
    c.identity.pollingAddress = static_cast<std::uint8_t>(*address);
  }
  const int address = c.identity.pollingAddress;
  // Each --sensor's phase moves on by 37 s per address and is wrapped into the period: at address
  // 3 it grows by 111000 ms before the modulo. The --model sensor never passes through here, so
  // its phase and seed stay as configured.
  c.motion.phaseMs = (c.motion.phaseMs + kPhasePerAddressMs * address) % c.motion.periodMs;
  // The seed differs by address, so sensors on one line draw different noise.
  c.seed += static_cast<std::uint64_t>(address);
  return c;
}

// What every sensor's options must agree with, and the line as a whole.
std::optional<std::string> checkLine(const std::vector<SensorConfig>& line) {
  // Sensors are checked in line order, and the first clash found is the one reported.
  std::set<int> addresses;
  std::set<std::pair<Model, std::uint32_t>> ids;
  for (const SensorConfig& c : line) {
    const auto& id = c.identity;
    // Sensor options only set fields on one sensor's identity, so a family-specific option given
    // to another family is rejected here rather than passed over.
    if (id.uncalibrated && c.model != Model::Radar) return "--uncalibrated is for radar sensors";
    if (id.frequencyKHz && c.model != Model::Ultrasonic)
      return "--frequency is for ultrasonic sensors";
    if ((id.manufacturer || id.deviceType || id.pvUnit) && c.model != Model::Generic)
      return "--manufacturer, --device-type and --pv-unit are for generic devices";
    if (!addresses.insert(id.pollingAddress).second)
      return "two sensors at polling address " + std::to_string(id.pollingAddress);
    // The --model sensor may still have no device id here and is compared under its model's
    // default; --sensor ids were already filled in by parseSimOptions. Only the (model, id) pair
    // must be unique, so different models may share an id.
    const std::uint32_t deviceId = id.deviceId.value_or(defaultDeviceId(c.model));
    if (!ids.insert({c.model, deviceId}).second)
      return "two sensors of one model with device id " + std::to_string(deviceId);
  }
  return std::nullopt;
}

}  // namespace

// The list of fault specs comes last, taken from faultSyntax.
std::string usageText() {
  return "usage: tankvista-sim --model radar|ultrasonic|generic [--address N] [--link PATH]\n"
         "                     [--control PATH] [--uncalibrated] [--software-revision N]\n"
         "                     [--hardware-revision N] [--device-id HEX] [--frequency KHZ]\n"
         "                     [--manufacturer HEX] [--device-type HEX] [--pv-unit N]\n"
         "                     [--burst] [--burst-period MS] [--fault SPEC]...\n"
         "                     [--sensor MODEL[:N] [sensor options]]...\n"
         "                     [--hart-ip ADDRESS[:PORT]] [--baud-timing [--request-timing]]\n"
         "                     [--verbose]\n"
         "\n"
         "Serves simulated sensors on a pseudo-terminal until stopped (Ctrl-C or SIGTERM).\n"
         "The first line printed is the pseudo-terminal's path; with --hart-ip the second is\n"
         "\"HART-IP ADDRESS:PORT\".\n"
         "\n"
         "  --model radar|ultrasonic|generic\n"
         "                             the first sensor's family; generic is another maker's\n"
         "                             device that answers the universal HART commands only\n"
         "  --address N                its polling address 0..63 (default 0)\n"
         "  --sensor MODEL[:N]         one more sensor on the same line (multidrop), at\n"
         "                             polling address N (default 0); the sensor options that\n"
         "                             follow are its own; without --model the first --sensor\n"
         "                             is the first sensor\n"
         "  --hart-ip ADDRESS[:PORT]   also serve the line as a HART-IP gateway on this local\n"
         "                             address, over UDP and TCP on the same port (5094; 0\n"
         "                             takes a free one)\n"
         "  --link PATH                also make PATH (e.g. ports/COM1) a symlink to the pty\n"
         "  --control PATH             make PATH a named pipe that takes commands a line each;\n"
         "                             \"reboot\" power-cycles the sensors\n"
         "  --baud-timing              pace replies like a 1200-baud line after a turnaround\n"
         "  --request-timing           with --baud-timing: a request reaches the sensor only\n"
         "                             once its bytes could have crossed that line\n"
         "  --verbose                  trace every request and reply on standard error\n"
         "  --version                  print the program's version\n"
         "\n"
         "Sensor options (for the sensor named last, or the first before any --sensor):\n"
         "  --uncalibrated             a radar that reports itself uncalibrated until its\n"
         "                             calibration block is written and it is power-cycled\n"
         "  --software-revision N      0..255 (radar default 2, ultrasonic 1)\n"
         "  --hardware-revision N      0..31 (radar default 2, ultrasonic 1)\n"
         "  --device-id HEX            device id, 1..FFFFFF (radar default 1, ultrasonic 2;\n"
         "                             a --sensor's moves on by 100 hex per polling address)\n"
         "  --frequency KHZ            ultrasonic transducer frequency (default 69)\n"
         "  --manufacturer HEX         generic: manufacturer code, 1..FFFF (default 26)\n"
         "  --device-type HEX          generic: device type, 1..FFFF (default 26D0)\n"
         "  --pv-unit N                generic: the primary variable's HART unit code, 0..255\n"
         "                             (default 19, cubic metres per hour)\n"
         "  --burst                    burst mode: the burst bit in every reply\n"
         "  --burst-period MS          burst mode with a burst message (the reply to command\n"
         "                             3) every MS ms between transactions, 50..3600000\n"
         "  --fault SPEC               switch a fault on (repeatable); SPEC is one of:\n" +
         std::string(faultSyntax());
}

// "ADDRESS:0" is handled apart: the ":0" is cut off, the rest is parsed with the HART-IP default
// port, and the port is then set to 0, which the usage text describes as taking a free one.
std::optional<NetworkAddress> hartIpAddress(std::string_view text) {
  if (text.ends_with(":0")) {
    auto a = parseNetworkAddress(text.substr(0, text.size() - 2), hip::kPort);
    if (a) a->port = 0;
    return a;
  }
  return parseNetworkAddress(text, hip::kPort);
}

std::vector<SensorConfig> lineOf(const SimOptions& options) {
  // The first sensor comes first, then the --sensor entries in the order given.
  std::vector<SensorConfig> line{options.sensor};
  line.insert(line.end(), options.more.begin(), options.more.end());
  return line;
}

// Options are read strictly in order, and the first error ends the parse; the arguments after it
// are not looked at. A repeated single-valued option keeps its last value.
std::variant<SimOptions, OptionError> parseSimOptions(std::span<const std::string_view> args) {
  SimOptions o;
  bool modelGiven = false;
  bool addressGiven = false;
  bool firstOptions = false;  // sensor options given before any --sensor
  // Holds the --sensor entries in order until the end, when they become o.more or, without
  // --model, o.sensor followed by o.more.
  std::vector<SensorConfig> named;
  Reader in(args);
  auto missing = [](std::string_view opt) {
    return OptionError{"option " + std::string(opt) + " needs a value"};
  };
  auto bad = [](std::string_view opt, std::string_view v) {
    return OptionError{"bad value \"" + std::string(v) + "\" for " + std::string(opt)};
  };
  // The sensor that sensor options are for.
  auto target = [&]() -> SensorConfig& {
    // Before any --sensor, sensor options go to the first sensor, and firstOptions records this so
    // that such use without --model can be rejected later.
    if (named.empty()) {
      firstOptions = true;
      return o.sensor;
    }
    return named.back();
  };
  while (!in.done()) {
    const std::string_view opt = in.next();
    // --help and --version only set flags and parsing runs on, so an unknown option after --help
    // still gives an error.
    if (opt == "--help" || opt == "-h") {
      o.help = true;
    } else if (opt == "--version") {
      o.version = true;
    } else if (opt == "--uncalibrated") {
      target().identity.uncalibrated = true;
    } else if (opt == "--burst") {
      target().identity.burst = true;
    } else if (opt == "--baud-timing") {
      o.baudTiming = true;
    } else if (opt == "--request-timing") {
      o.requestTiming = true;
    } else if (opt == "--verbose") {
      o.verbose = true;
    } else if (opt == "--model" || opt == "--address" || opt == "--link" || opt == "--control" ||
               opt == "--software-revision" || opt == "--hardware-revision" ||
               opt == "--device-id" || opt == "--frequency" || opt == "--fault" ||
               opt == "--sensor" || opt == "--hart-ip" || opt == "--manufacturer" ||
               opt == "--device-type" || opt == "--pv-unit" || opt == "--burst-period") {
      // value takes the next argument whatever it is: "--link --verbose" sets the link to
      // "--verbose".
      const auto v = in.value();
      if (!v) return missing(opt);
      if (opt == "--model") {
        const auto model = modelNamed(*v);
        if (!model) return bad(opt, *v);
        // --model and --address always set the first sensor, even when they come after a --sensor.
        o.sensor.model = *model;
        modelGiven = true;
      } else if (opt == "--sensor") {
        auto c = sensorNamed(*v);
        if (!c) return bad(opt, *v);
        named.push_back(std::move(*c));
      } else if (opt == "--hart-ip") {
        if (!hartIpAddress(*v)) return bad(opt, *v);
        // The address is only validated here; the option keeps the text as given.
        o.hartIp = std::string(*v);
      } else if (opt == "--link" || opt == "--control") {
        // An empty path is refused for both --link and --control.
        if (v->empty()) return bad(opt, *v);
        (opt == "--link" ? o.link : o.control) = std::string(*v);
      } else if (opt == "--fault") {
        // addFault adds to the target sensor's fault list and returns a message for a bad spec,
        // which becomes the error.
        if (auto e = addFault(target().faults, *v)) return OptionError{*e};
      } else if (opt == "--device-id") {
        // Device ids are hexadecimal, fit 24 bits and are never 0.
        const auto n = number(*v, 1, 0xFFFFFF, 16);
        if (!n) return bad(opt, *v);
        target().identity.deviceId = static_cast<std::uint32_t>(*n);
      } else if (opt == "--manufacturer" || opt == "--device-type") {
        const auto n = number(*v, 1, 0xFFFF, 16);
        if (!n) return bad(opt, *v);
        auto& id = target().identity;
        (opt == "--manufacturer" ? id.manufacturer : id.deviceType) =
            static_cast<std::uint16_t>(*n);
      } else if (opt == "--pv-unit") {
        const auto n = number(*v, 0, 255);
        if (!n) return bad(opt, *v);
        target().identity.pvUnit = static_cast<std::uint8_t>(*n);
      } else if (opt == "--burst-period") {
        const auto n = number(*v, kMinBurstPeriodMs, kMaxBurstPeriodMs);
        if (!n) return bad(opt, *v);
        // The range tops out at 3600000, which fits an int.
        target().identity.burstPeriodMs = static_cast<int>(*n);
      } else if (opt == "--address") {
        const auto n = number(*v, 0, kHighestAddress);
        if (!n) return bad(opt, *v);
        o.sensor.identity.pollingAddress = static_cast<std::uint8_t>(*n);
        addressGiven = true;
      } else {
        // Only the revisions and --frequency reach here: the hardware revision takes 0..31, the
        // software revision 0..255 and the frequency 1..255 kHz, so each fits a byte.
        const long high = opt == "--hardware-revision" ? 31 : 255;
        const auto n = number(*v, opt == "--frequency" ? 1 : 0, high);
        if (!n) return bad(opt, *v);
        const auto byte = static_cast<std::uint8_t>(*n);
        auto& id = target().identity;
        if (opt == "--software-revision") id.softwareRevision = byte;
        if (opt == "--hardware-revision") id.hardwareRevision = byte;
        if (opt == "--frequency") id.frequencyKHz = byte;
      }
    } else {
      return OptionError{"unknown option " + std::string(opt)};
    }
  }
  // Help and version skip every check below, so "--version" alone needs no --model.
  if (o.help || o.version) return o;
  if (!modelGiven && named.empty()) return OptionError{"--model is required"};
  // These options were written into o.sensor, which the first --sensor is about to replace, so
  // they would be lost.
  if (!modelGiven && (addressGiven || firstOptions))
    return OptionError{"--address and sensor options before the first --sensor need --model"};
  // Only --sensor entries get a defaulted id: the model's default plus 0x100 per address. A model
  // whose default id is 1, at address 2, gets 0x201.
  for (SensorConfig& c : named) {
    if (!c.identity.deviceId)
      c.identity.deviceId =
          defaultDeviceId(c.model) + kDeviceIdPerAddress * c.identity.pollingAddress;
  }
  if (modelGiven) {
    o.more = std::move(named);
  } else {
    // named cannot be empty here, because the check above returned when both --model and --sensor
    // were missing.
    o.sensor = std::move(named.front());
    o.more.assign(std::make_move_iterator(named.begin() + 1), std::make_move_iterator(named.end()));
  }
  // This is checked after the loop, so the two flags may be given in either order.
  if (o.requestTiming && !o.baudTiming) return OptionError{"--request-timing needs --baud-timing"};
  // The line is checked in its final form, after defaults are filled in, so clashes between
  // defaulted ids are caught too.
  if (auto e = checkLine(lineOf(o))) return OptionError{*e};
  return o;
}

}  // namespace tv::sim
