#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// What the About box tells about the computer at once (its address is looked up meanwhile).
struct SystemFacts {
  std::string os;
  std::string memory;
};
SystemFacts Read_System_Facts();

// The numbers of a kernel release such as "6.1.0-18-amd64": major, minor and the patch level,
// which the About box calls the build.
struct KernelVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
};
KernelVersion Parse_Kernel_Release(std::string_view release);

// The distribution's name from the text of /etc/os-release (PRETTY_NAME, else NAME), or empty.
std::string Distribution_Name(std::string_view osRelease);

// "%s %d.%d (Build %d: %s)" with the distribution as the last part, "%s %d.%d (Build %d)"
// without one.
std::string Format_OS_Line(const std::string& system, const KernelVersion& version,
                           const std::string& distribution);

// Physical memory in kilobytes with thousands separators: "8,388,608 KB" for 8 GiB.
std::string Format_Physical_Memory(std::uint64_t bytes, char separator = ',');

// What the address label shows when the computer's name has no IPv4 address.
inline constexpr char kNoIPv4Address[] = "none";

}  // namespace tv
