/*
 * Gathers the About box's facts about the computer: the system name and kernel release from uname,
 * joined with the distribution named in /etc/os-release, and the physical memory from sysconf.
 * Parsing and formatting are plain functions of text, which OS_Line feeds with what the system
 * returns.
 */
#include "app/system_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tv {
namespace {

// The leading number of `text` from `pos` on; pos moves past it and one separator.
int Next_Number(std::string_view text, std::size_t& pos) {
  int n = 0;
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  // Stops at the first non-digit; with no digit to read the number is 0 and pos jumps to the end,
  // so every later call also gives 0.
  const auto [stop, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc{}) {
    pos = text.size();
    return 0;
  }
  pos = static_cast<std::size_t>(stop - text.data());
  // Only a dot lets the next call go on; e.g. "6.1.0-18-amd64" gives 6, then 1, then 0, and the
  // '-' after the 0 ends the scan.
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
  } else {
    pos = text.size();
  }
  return n;
}

std::string Unquote(std::string_view value) {
  // Strips one pair of matching quotes, single or double; a lone or mismatched quote stays.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string Read_File(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string OS_Line() {
  utsname u{};
  // A failing uname gives the bare system name, without numbers or distribution.
  if (::uname(&u) != 0) return "Linux";
  return Format_OS_Line(u.sysname, Parse_Kernel_Release(u.release),
                        Distribution_Name(Read_File("/etc/os-release")));
}

std::uint64_t Physical_Memory_Bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Either figure unknown gives 0 bytes, shown as "0 KB".
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

KernelVersion Parse_Kernel_Release(std::string_view release) {
  std::size_t pos = 0;
  KernelVersion v;
  v.major = Next_Number(release, pos);
  v.minor = Next_Number(release, pos);
  v.build = Next_Number(release, pos);
  return v;
}

std::string Distribution_Name(std::string_view osRelease) {
  std::string name;
  std::size_t start = 0;
  while (start < osRelease.size()) {
    std::size_t end = osRelease.find('\n', start);
    if (end == std::string_view::npos) end = osRelease.size();
    const std::string_view line = osRelease.substr(start, end - start);
    start = end + 1;
    // PRETTY_NAME returns at once wherever it stands; without it the last NAME line wins, and
    // without either the result is empty.
    if (line.starts_with("PRETTY_NAME=")) return Unquote(line.substr(12));
    if (line.starts_with("NAME=")) name = Unquote(line.substr(5));
  }
  return name;
}

std::string Format_OS_Line(const std::string& system, const KernelVersion& version,
                           const std::string& distribution) {
  // A longer line is cut to 511 characters; snprintf always ends it with a NUL.
  std::array<char, 512> text{};
  if (distribution.empty()) {
    std::snprintf(text.data(), text.size(), "%s %d.%d (Build %d)", system.c_str(), version.major,
                  version.minor, version.build);
  } else {
    std::snprintf(text.data(), text.size(), "%s %d.%d (Build %d: %s)", system.c_str(),
                  version.major, version.minor, version.build, distribution.c_str());
  }
  return text.data();
}

std::string Format_Physical_Memory(std::uint64_t bytes, char separator) {
  const std::string digits = std::to_string(bytes / 1024);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that starts a group of three counted from the right; e.g.
    // 8 GiB is 8388608 KB, seven digits, so separators fall before indices 1 and 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped + " KB";
}

SystemFacts Read_System_Facts() {
  SystemFacts facts;
  facts.os = OS_Line();
  facts.memory = Format_Physical_Memory(Physical_Memory_Bytes());
  return facts;
}

}  // namespace tv
