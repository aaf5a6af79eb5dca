#include "sim/sim_options.h"

#include <charconv>

namespace tv::sim {

namespace {

std::optional<long> number(std::string_view text, long low, long high, int base = 10) {
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high)
    return std::nullopt;
  return value;
}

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

}  // namespace

std::string usageText() {
  return "usage: tankvista-sim --model radar|ultrasonic [--address N] [--link PATH]\n"
         "                     [--control PATH] [--uncalibrated] [--software-revision N]\n"
         "                     [--hardware-revision N] [--device-id HEX] [--frequency KHZ]\n"
         "                     [--fault SPEC]... [--baud-timing [--request-timing]] [--verbose]\n"
         "\n"
         "Serves one simulated sensor on a pseudo-terminal until stopped (Ctrl-C or SIGTERM).\n"
         "The first line printed is the pseudo-terminal's path.\n"
         "\n"
         "  --model radar|ultrasonic   the sensor family (required)\n"
         "  --address N                polling address 0..63 (default 0)\n"
         "  --link PATH                also make PATH (e.g. ports/COM1) a symlink to the pty\n"
         "  --control PATH             make PATH a named pipe that takes commands a line each;\n"
         "                             \"reboot\" power-cycles the sensor\n"
         "  --uncalibrated             a radar that reports itself uncalibrated until its\n"
         "                             calibration block is written and it is power-cycled\n"
         "  --software-revision N      0..255 (radar default 2, ultrasonic 1)\n"
         "  --hardware-revision N      0..31 (radar default 2, ultrasonic 1)\n"
         "  --device-id HEX            device id, 1..FFFFFF (radar default 1, ultrasonic 2)\n"
         "  --frequency KHZ            ultrasonic transducer frequency (default 69)\n"
         "  --baud-timing              pace replies like a 1200-baud line after a turnaround\n"
         "  --request-timing           with --baud-timing: a request reaches the sensor only\n"
         "                             once its bytes could have crossed that line\n"
         "  --verbose                  trace every request and reply on standard error\n"
         "  --version                  print the program's version\n"
         "  --fault SPEC               switch a fault on (repeatable); SPEC is one of:\n" +
         std::string(faultSyntax());
}

std::variant<SimOptions, OptionError> parseSimOptions(std::span<const std::string_view> args) {
  SimOptions o;
  bool modelGiven = false;
  Reader in(args);
  auto missing = [](std::string_view opt) {
    return OptionError{"option " + std::string(opt) + " needs a value"};
  };
  auto bad = [](std::string_view opt, std::string_view v) {
    return OptionError{"bad value \"" + std::string(v) + "\" for " + std::string(opt)};
  };
  auto& id = o.sensor.identity;
  while (!in.done()) {
    const std::string_view opt = in.next();
    if (opt == "--help" || opt == "-h") {
      o.help = true;
    } else if (opt == "--version") {
      o.version = true;
    } else if (opt == "--uncalibrated") {
      id.uncalibrated = true;
    } else if (opt == "--baud-timing") {
      o.baudTiming = true;
    } else if (opt == "--request-timing") {
      o.requestTiming = true;
    } else if (opt == "--verbose") {
      o.verbose = true;
    } else if (opt == "--model" || opt == "--address" || opt == "--link" || opt == "--control" ||
               opt == "--software-revision" || opt == "--hardware-revision" ||
               opt == "--device-id" || opt == "--frequency" || opt == "--fault") {
      const auto v = in.value();
      if (!v) return missing(opt);
      if (opt == "--model") {
        if (*v == "radar") {
          o.sensor.model = Model::Radar;
        } else if (*v == "ultrasonic") {
          o.sensor.model = Model::Ultrasonic;
        } else {
          return bad(opt, *v);
        }
        modelGiven = true;
      } else if (opt == "--link" || opt == "--control") {
        if (v->empty()) return bad(opt, *v);
        (opt == "--link" ? o.link : o.control) = std::string(*v);
      } else if (opt == "--fault") {
        if (auto e = addFault(o.sensor.faults, *v)) return OptionError{*e};
      } else if (opt == "--device-id") {
        const auto n = number(*v, 1, 0xFFFFFF, 16);
        if (!n) return bad(opt, *v);
        id.deviceId = static_cast<std::uint32_t>(*n);
      } else {
        const long high = opt == "--address" ? 63 : opt == "--hardware-revision" ? 31 : 255;
        const auto n = number(*v, opt == "--frequency" ? 1 : 0, high);
        if (!n) return bad(opt, *v);
        const auto byte = static_cast<std::uint8_t>(*n);
        if (opt == "--address") id.pollingAddress = byte;
        if (opt == "--software-revision") id.softwareRevision = byte;
        if (opt == "--hardware-revision") id.hardwareRevision = byte;
        if (opt == "--frequency") id.frequencyKHz = byte;
      }
    } else {
      return OptionError{"unknown option " + std::string(opt)};
    }
  }
  if (o.help || o.version) return o;
  if (!modelGiven) return OptionError{"--model is required"};
  if (id.uncalibrated && o.sensor.model != Model::Radar)
    return OptionError{"--uncalibrated is for radar sensors"};
  if (id.frequencyKHz && o.sensor.model != Model::Ultrasonic)
    return OptionError{"--frequency is for ultrasonic sensors"};
  if (o.requestTiming && !o.baudTiming) return OptionError{"--request-timing needs --baud-timing"};
  return o;
}

}  // namespace tv::sim
