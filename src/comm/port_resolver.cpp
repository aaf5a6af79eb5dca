/*
 * Turns COM port numbers and typed port names into device paths, and probes which of them are
 * present. resolveComPort prefers a ports-folder entry named COMn and otherwise maps the number
 * onto a numbered ttyS or ttyUSB node. comPortLookup wraps that in a callable that is evaluated
 * again at every open and keeps returning the link once it has been seen. availableComPorts runs
 * each number through resolveComPort and then isDeviceAvailable.
 */
#include "comm/port_resolver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

namespace tv {

namespace fs = std::filesystem;

namespace {

constexpr int kLastTtyS = 32;

// A dangling symlink still counts: is_symlink looks at the link itself while exists follows it, so
// a link whose target is gone keeps the mapping. Errors read as false.
bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(p, ec) || fs::exists(p, ec);
}

}  // namespace

fs::path resolveComPort(int comNumber, const PortFolders& folders) {
  const fs::path mapped = folders.portsDir / ("COM" + std::to_string(comNumber));
  if (entryExists(mapped)) return mapped;
  if (comNumber >= 1 && comNumber <= kLastTtyS)
    return folders.devRoot / ("ttyS" + std::to_string(comNumber - 1));
  // Numbers past the ttyS range count on from ttyUSB0: COM33 gives 33 - 32 - 1 = 0, so ttyUSB0.
  if (comNumber > kLastTtyS && comNumber <= kMaxComPort)
    return folders.devRoot / ("ttyUSB" + std::to_string(comNumber - kLastTtyS - 1));
  return mapped;
}

std::function<fs::path()> comPortLookup(int comNumber, PortFolders folders) {
  // The flag sits behind a shared_ptr so every copy of the returned function sees the same state.
  auto mapped = std::make_shared<bool>(false);
  return [comNumber, folders = std::move(folders), mapped] {
    const fs::path link = folders.portsDir / ("COM" + std::to_string(comNumber));
    if (*mapped || entryExists(link)) {
      *mapped = true;
      return link;
    }
    // Until a link has been seen, each call resolves afresh, so a link created later is still
    // picked up.
    return resolveComPort(comNumber, folders);
  };
}

std::function<fs::path()> portNameLookup(std::string name, PortFolders folders) {
  // Whatever parseComName accepts becomes a COM lookup; any other text is used as a fixed device
  // path, unchanged.
  if (const auto n = parseComName(name)) return comPortLookup(*n, std::move(folders));
  return [device = fs::path(name)] { return device; };
}

std::optional<int> parseComName(std::string_view name) {
  if (name.size() < 4) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i) {
    const char c =
        name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != "COM"[i]) return std::nullopt;
  }
  const std::string_view digits = name.substr(3);
  // The digit check rejects a leading sign, which from_chars would take for "COM-1". Trailing text
  // ("COM3x") fails the end check, and a number too large for int fails on ec.
  if (digits.front() < '0' || digits.front() > '9') return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

bool isDeviceAvailable(const fs::path& device) {
  // Only open and close: a probe must never reconfigure a port (one of them is the console).
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // These errors mean the node exists but is held or closed to us, so it counts as available;
  // ENOENT and the rest do not.
  return errno == EBUSY || errno == EACCES || errno == EPERM;
}

bool isComPortAvailable(int comNumber, const PortFolders& folders) {
  return isDeviceAvailable(resolveComPort(comNumber, folders));
}

std::vector<int> availableComPorts(const PortFolders& folders) {
  std::vector<int> ports;
  for (int n = 1; n <= kMaxComPort; ++n) {
    if (isComPortAvailable(n, folders)) ports.push_back(n);
  }
  return ports;
}

}  // namespace tv
