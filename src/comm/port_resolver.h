#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Where COM port numbers are looked up. A user maps a port by a symlink in the ports folder
// (ports/COM3 -> /dev/ttyUSB0); otherwise the numbers follow the usual Linux device names.
struct PortFolders {
  std::filesystem::path portsDir = "ports";  // relative: the working directory at lookup time
  std::filesystem::path devRoot = "/dev";
};

// Highest port number the channel dialog offers.
inline constexpr int kMaxComPort = 50;

// The device path of COMn: ports/COMn when that entry exists; COM1..COM32 are ttyS0..ttyS31 and
// COM33..COM50 ttyUSB0..ttyUSB17 under the device root; any other number stays ports/COMn, which
// does not exist, so opening it says why.
std::filesystem::path resolveComPort(int comNumber, const PortFolders& folders = {});

// The number n of a port name "COMn" (any case), or nothing for another text.
std::optional<int> parseComName(std::string_view name);

// The device of one port for the life of a channel, looked up at every open. Once a ports/COMn
// link has named it, that link alone names it, also while the link is gone (a modem unplugged,
// a simulator restarting): the numbered device under the device root is some other line.
std::function<std::filesystem::path()> comPortLookup(int comNumber, PortFolders folders);
// The same for a port name as the operator types it ("COMn" or a device path).
std::function<std::filesystem::path()> portNameLookup(std::string name, PortFolders folders);

// Whether a device is present: it opens (and is closed again untouched, no setting changed), or
// it is there but held by another program or closed to us.
bool isDeviceAvailable(const std::filesystem::path& device);

bool isComPortAvailable(int comNumber, const PortFolders& folders = {});

// The available ones of COM1..COM50, in order.
std::vector<int> availableComPorts(const PortFolders& folders = {});

}  // namespace tv
