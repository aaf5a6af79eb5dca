/*
 * Builds the help text of the settings commands from shared option blocks. SettingsUsage chooses
 * the text by command name: backup, compare and restore each have their own, and every other name
 * gets the report text.
 */
#include <string>

#include "cli/options.h"

namespace tv::cli {
namespace {

// The connection options every settings command shares. Only backup and report add kTank after it.
const std::string kLink =
    "  --port PORT     the serial device (/dev/ttyUSB0) or COMn\n"
    "  --hart-ip A     or a HART-IP server: an IPv4 address, with :PORT when not 5094;\n"
    "                  udp://A for HART-IP over UDP (tcp://A or A alone: TCP)\n"
    "  --address N     the sensor's polling address, 0..63 (default 0)\n"
    "  --timeout S     give up after S seconds without the sensor read (default 60), and\n"
    "                  on a request unanswered for 10 s\n"
    "  --fast          read as fast as the line allows (see poll --fast)\n";

// Listed only for commands that can name a stored tank instead of a line and address.
const std::string kTank =
    "  --tank ID       instead of --port/--hart-ip/--address: the tank of conf.dat and\n"
    "                  tank.dat in the working folder (see tankvista-cli tank), its line,\n"
    "                  address and name as poll --tank uses them\n";

// Starts with a newline, and each caller appends another after it. Since the usage text before it
// also ends in a newline, the paragraph stands apart by a blank line on each side.
const std::string kReading =
    "\n"
    "The sensor is identified, then its settings are read one request after the other,\n"
    "polling paused, with the commands and readers its dialogs and start-up use.\n";

}  // namespace

std::string SettingsUsage(std::string_view command) {
  // command is compared against literals as a string_view. A name that matches none of the first
  // three falls through to the report text at the end.
  if (command == "backup") {
    // Adjacent string literals are joined at compile time into one array. The first + therefore
    // relies on kReading being a std::string.
    return "usage: tankvista-cli backup --port PORT|--hart-ip A [--address N] [-o FILE]\n"
           "       tankvista-cli backup --tank ID [-o FILE]\n"
           "\n"
           "Saves every setting the sensor offers, with its identity, to a settings file\n"
           "(JSON, \"format\": \"tankvista-settings/1\"; docs/settings.md), or prints it.\n"
           "With --tank the file names the tank.\n" +
           kReading + "\n" + kLink + kTank +
           "  -o FILE         write the file here (default: standard output)\n";
  }
  if (command == "compare") {
    // There is no --tank here: a comparison takes either a line and address or a second file.
    return "usage: tankvista-cli compare FILE --port PORT|--hart-ip A [--address N]\n"
           "       tankvista-cli compare FILE FILE2\n"
           "\n"
           "Compares a settings file with the sensor's settings now, or with another file,\n"
           "and prints each setting that is not the same: differs (both values), not offered\n"
           "by this sensor, or not in the file. Exit status 0 when every setting is the same,\n"
           "1 when any is not.\n" +
           kReading + "\n" + kLink;
  }
  if (command == "restore") {
    // restore appends its own two flags after kLink, and they are padded wider than the shared
    // blocks.
    return "usage: tankvista-cli restore FILE --port PORT|--hart-ip A [--address N] [--dry-run]\n"
           "           [--include-address]\n"
           "\n"
           "Writes a settings file's settings to a sensor of the same type: only those that\n"
           "differ, units before the range and the loop mode last, each sent as its dialog\n"
           "sends it and confirmed by reading it back. The identity and device id are never\n"
           "written, the pipe setting and a fixed loop current neither. Prints what became of\n"
           "each: written and confirmed, refused, skipped (and why), or, when the sensor stops\n"
           "answering, which write is in doubt and which were not written. Exit status 0 when\n"
           "every write is confirmed, 1 when one is not, 4 when the sensor stopped answering.\n" +
           kReading + "\n" + kLink +
           "  --dry-run          list what would be written; write nothing\n"
           "  --include-address  also write the file's polling address\n";
  }
  // The fallback text, for report and any unmatched name. Here -o is required, while backup
  // defaults to standard output.
  return "usage: tankvista-cli report --port PORT|--hart-ip A [--address N] -o FILE.html\n"
         "           [--compare FILE]\n"
         "       tankvista-cli report --tank ID -o FILE.html [--compare FILE]\n"
         "\n"
         "Writes a commissioning report: one self-contained HTML page with the sensor's\n"
         "identity, every setting, the last readings, the compare result if asked for, the\n"
         "date, the program's version and a line to sign. With --tank it also names the\n"
         "tank, its location, material, shape and dimensions where set.\n" +
         kReading + "\n" + kLink + kTank +
         "  -o FILE.html    the report (required)\n"
         "  --compare FILE  also compare the sensor with this settings file\n";
}

}  // namespace tv::cli
