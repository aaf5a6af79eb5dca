// The command line of "tankvista-cli tank ACTION [ID] [--setting VALUE]...".
#include <charconv>

#include "cli/options.h"
#include "cli/tank_settings.h"

namespace tv::cli {
namespace {

// Accepts only a whole, non-negative decimal. "3" gives 3, while "", "-1", "3x" and "+3" give
// nothing.
std::optional<int> TankNumber(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < 0) {
    return std::nullopt;
  }
  return v;
}

UsageError Bad(std::string message) {
  return UsageError{std::move(message), "tank"};
}

}  // namespace

// Reads the action, then the number that set and remove need, then settings given as "--name
// value" or "--name=value". A --help or -h in an option's place returns the help request at once.
Invocation ParseTankCommand(std::span<const std::string_view> args) {
  if (args.empty()) return Bad("tank needs an action: list, add, set or remove");
  TankCommandOptions o;
  o.action = std::string(args[0]);
  if (o.action == "--help" || o.action == "-h") return HelpRequest{"tank"};
  if (o.action != "list" && o.action != "add" && o.action != "set" && o.action != "remove") {
    return Bad("unknown tank action \"" + o.action + "\"");
  }
  std::size_t i = 1;
  if (o.action == "set" || o.action == "remove") {
    // For set and remove the number must come straight after the action, so "tank set --name x 2"
    // is refused.
    const auto id = i < args.size() ? TankNumber(args[i]) : std::nullopt;
    if (!id) return Bad("tank " + o.action + " needs the tank's number (tankvista-cli tank list)");
    o.id = *id;
    ++i;
  }
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return HelpRequest{"tank"};
    if (!arg.starts_with("--")) return Bad("unexpected argument \"" + std::string(arg) + "\"");
    std::string name(arg.substr(2));
    // --json is a bare flag of list alone. For any other action it is read as a setting that needs
    // a value, and it is refused.
    if (o.action == "list" && name == "json") {
      o.json = true;
      continue;
    }
    std::string value;
    // "--height=30ft" splits at the first '='. "--height 30ft" takes the next argument as the
    // value, even one that starts with --.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      value = std::string(args[++i]);
    } else {
      return Bad("option --" + name + " needs a value");
    }
    // Only add and set take settings, and only names the settings table knows. The value has
    // already been consumed when an unknown name is refused.
    if ((o.action != "add" && o.action != "set") || !IsTankSetting(name)) {
      return Bad("unknown option --" + name + " for tank " + o.action);
    }
    o.settings.emplace_back(std::move(name), std::move(value));
  }
  // add may come with no settings at all; set may not.
  if (o.action == "set" && o.settings.empty()) return Bad("tank set needs a setting to change");
  return o;
}

std::string TankUsage() {
  // The settings part is TankSettingsUsage, which sits beside the code that applies those
  // settings.
  return std::string(
             "usage: tankvista-cli tank list [--json]\n"
             "       tankvista-cli tank add --port COMn|--hart-ip A [--address N] [settings]\n"
             "       tankvista-cli tank set ID settings\n"
             "       tankvista-cli tank remove ID\n"
             "\n"
             "Lists and edits the tanks that conf.dat and tank.dat in the working directory\n"
             "configure, as the GUI's settings do, for a plant set up without a display. A bad\n"
             "value is named and nothing is changed. ID is the tank's number in the list.\n"
             "\n"
             "settings:\n") +
         TankSettingsUsage();
}

}  // namespace tv::cli
