#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "event/clock.h"

namespace tv::cli {

// The sensor's link: PORT is a device path or COMn; or a HART-IP server, "ADDRESS[:PORT]".
struct LinkOptions {
  std::string port;
  std::string hartIp;
  int address = 0;
  // poll: every --address given, the first being `address`.
  std::vector<int> addresses{0};
  // The tank polls at the line's pace (TankOptions::fastPolling); only poll takes --fast.
  bool fast = false;
};

// The port or the HART-IP server, as the operator named it.
std::string LinkName(const LinkOptions& link);

struct IdentifyOptions {
  LinkOptions link;
  double timeoutS = 10;
  bool json = false;
};

enum class Format { Text, Json, Csv };

struct PollOptions {
  LinkOptions link;
  // --tank: the configured tank whose line, address and shape are polled (link filled in then).
  std::optional<int> tank;
  std::optional<long> count;
  Format format = Format::Text;
  bool trace = false;  // the frames on standard error
};

// scan: command 0 to every polling address from first to last.
struct ScanCommandOptions {
  LinkOptions link;
  int first = 0;
  int last = 15;
  bool json = false;
};

struct SendOptions {
  LinkOptions link;
  int command = 0;
  int byteOrInt = 0;
  float floatH = 0;
  float floatL = 0;
  std::string text;
  std::string text2;
  std::optional<TDateTime> date;  // nothing: now
  double timeoutS = 10;
  bool json = false;
};

// backup, compare, restore, report: a sensor's settings as a whole.
struct SettingsOptions {
  std::string action;              // "backup", "compare", "restore" or "report"
  LinkOptions link;                // compare of two files: no link (port and hartIp empty)
  std::vector<std::string> files;  // compare: one or two; restore: one
  std::string output;              // -o: backup (empty: standard output), report (required)
  std::string compareFile;         // report --compare
  bool dryRun = false;
  bool includeAddress = false;
  // backup, report --tank: the configured tank whose line, name and details are used (link
  // filled in then).
  std::optional<int> tank;
  double timeoutS = 60;  // the longest wait for the sensor to be identified and read
  bool HasLink() const { return !link.port.empty() || !link.hartIp.empty(); }
};

// serve: every tank of conf.dat/tank.dat in the working directory, published.
struct ServeOptions {
  std::string mqtt;  // the broker's URL; empty: no broker
  std::string caFile;
  std::string mqttUser;
  std::string topicPrefix;  // empty: tankvista/<hostname>
  std::string clientId;     // empty: tankvista-<hostname>-<pid>
  std::string csvDir;       // empty: no CSV history
  bool once = false;
  bool fast = false;      // every tank polls at its line's pace
  double timeoutS = 120;  // --once: the longest wait for every tank's first reading
  double outboxDays = 7;
  long long outboxMaxRows = 0;
};

// tank: the tanks of conf.dat and tank.dat in the working directory.
struct TankCommandOptions {
  std::string action;                                         // list, add, set, remove
  int id = 0;                                                 // set, remove: the tank's number
  std::vector<std::pair<std::string, std::string>> settings;  // add, set: "--name value" in order
  bool json = false;                                          // list
};

// --help: the usage of one command, or of the program when `command` is empty.
struct HelpRequest {
  std::string command;
};

struct UsageError {
  std::string message;
  std::string command;  // whose usage to show; empty: the program's
};

using Invocation =
    std::variant<IdentifyOptions, PollOptions, SendOptions, ScanCommandOptions, ServeOptions,
                 TankCommandOptions, SettingsOptions, HelpRequest, UsageError>;

// The arguments after the program name.
Invocation ParseCommandLine(std::span<const std::string_view> args);

// "tank ACTION ...", the arguments after "tank".
Invocation ParseTankCommand(std::span<const std::string_view> args);
std::string TankUsage();
std::string SettingsUsage(std::string_view command);

// The usage text of a command ("identify", "poll", "send", "scan", "serve", "backup", ...), or
// of the program for "".
std::string UsageText(std::string_view command);

}  // namespace tv::cli
