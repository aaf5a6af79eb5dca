/*
 * Parses the text form of one sensor fault into a shared Faults record, one spec per addFault
 * call. Each spec is split at its first '=' into a kind and an argument. Repeat counts go through
 * countOf, single numbers through number with a range per kind, and comma lists through parts and
 * the add helpers. Failures come back as a message that quotes the spec; success returns nothing.
 * Repeated calls accumulate: code faults are appended, status bits are ORed, and every other kind
 * overwrites its field.
 */
#include "sim/faults.h"

#include <charconv>

namespace tv::sim {

namespace {

// The whole text must parse, as decimal or as hex after a 0x or 0X prefix, and must lie within
// [low, high]; an empty text fails.
std::optional<long> number(std::string_view text, long low, long high) {
  long value = 0;
  int base = 10;
  // The size check keeps a bare "0x" decimal, where from_chars stops at the 'x' and the end check
  // rejects it. "0x40" parses as 64.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// Splits "a,b,c" into its parts.
std::vector<std::string_view> parts(std::string_view text) {
  // An empty text yields one empty part, and "5," yields "5" and "", so stray commas reach number
  // and fail there.
  std::vector<std::string_view> out;
  for (;;) {
    const auto comma = text.find(',');
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

// One day in milliseconds, the upper limit for every delay, gap and start-relative time.
constexpr long kMaxMs = 86'400'000;
constexpr double kMaxFalseEchoFeet = 500.0;

std::optional<double> feet(std::string_view text) {
  double value = 0;
  // The !(value > 0) test also rejects a parsed NaN.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
      value > kMaxFalseEchoFeet)
    return std::nullopt;
  return value;
}

// An optional repeat count: none means every reply.
std::optional<FaultCount> countOf(std::string_view arg, bool given) {
  // With no '=' at all the fault applies to every reply; "no-reply=" with an empty argument counts
  // as given and fails in number.
  if (!given) return FaultCount::always();
  const auto n = number(arg, 1, 1'000'000);
  if (!n) return std::nullopt;
  return FaultCount::times(static_cast<int>(*n));
}

std::optional<std::string> addCode(Faults& f, std::string_view arg) {
  const auto p = parts(arg);
  if (p.size() < 2 || p.size() > 3) return "code needs COMMAND,CODE[,N]";
  const auto cmd = number(p[0], 0, 255);
  const auto code = number(p[1], 1, 127);
  if (!cmd || !code) return "code: command 0..255 and response code 1..127";
  // The third part is passed only when the text has three parts, so "code=5,64" applies to every
  // reply.
  const auto count = countOf(p.size() == 3 ? p[2] : "", p.size() == 3);
  if (!count) return "code: N must be a positive number";
  // Code faults are appended, so several commands can each carry their own response code at once.
  f.codes.push_back({static_cast<std::uint8_t>(*cmd), static_cast<std::uint8_t>(*code), *count});
  return std::nullopt;
}

std::optional<std::string> addStray(Faults& f, std::string_view arg) {
  const auto p = parts(arg);
  if (p.size() > 2) return "stray needs N[,GAP_MS]";
  const auto n = number(p[0], 1, 1000);
  // Without a second part the stray bytes follow the checksum with no gap.
  const auto gap = p.size() == 2 ? number(p[1], 0, kMaxMs) : std::optional<long>(0);
  if (!n || !gap) return "stray: N 1..1000 bytes and GAP_MS 0 or more";
  f.strayBytes = static_cast<int>(*n);
  f.strayGapMs = static_cast<int>(*gap);
  return std::nullopt;
}

std::optional<std::string> addSplit(Faults& f, std::string_view arg) {
  const auto p = parts(arg);
  if (p.size() != 2) return "split needs SIZE,GAP_MS";
  const auto size = number(p[0], 1, 4096);
  const auto gap = number(p[1], 0, kMaxMs);
  if (!size || !gap) return "split: SIZE 1..4096 bytes and GAP_MS 0 or more";
  f.splitChunk = static_cast<int>(*size);
  f.splitGapMs = static_cast<int>(*gap);
  return std::nullopt;
}

}  // namespace

std::string_view faultSyntax() {
  return "  no-reply[=N]        answer nothing (or not the next N requests)\n"
         "  delay=MS            answer MS milliseconds later than usual\n"
         "  split=SIZE,GAP_MS   send each reply in SIZE-byte pieces, GAP_MS of extra silence\n"
         "                      between them\n"
         "  garbage=N           put N bytes of line noise before the preambles\n"
         "  stray=N[,GAP_MS]    put N bytes of line noise after the checksum (GAP_MS later)\n"
         "  bad-checksum[=N]    spoil the checksum of every reply (or the next N)\n"
         "  wrong-address[=N]   answer with another device's address (or the next N times)\n"
         "  busy=N              answer the next N requests with response code 32 (busy)\n"
         "  line-break[=N]      put a line break on the line instead of the reply (or N times)\n"
         "  code=CMD,CODE[,N]   answer command CMD with response code CODE (or N times)\n"
         "  silent-from=CMD     stop answering at the first request of command CMD, for good\n"
         "  status=BITS         set these device-status bits in every reply (e.g. 0x40)\n"
         "  reboot=MS           reboot MS milliseconds after start\n"
         "  echo-loss[=MS]      lose the echo (MS milliseconds after start)\n"
         "  false-echo=FEET     a fixed reflector FEET away shows in the echo profile\n"
         "  profile-stall[=N]   134 answers \"not ready\" though a profile is (or the next N)\n";
}

std::optional<std::string> addFault(Faults& f, std::string_view spec) {
  const auto eq = spec.find('=');
  const std::string_view kind = spec.substr(0, eq);
  const bool hasArg = eq != std::string_view::npos;
  const std::string_view arg = hasArg ? spec.substr(eq + 1) : std::string_view{};
  // Every error message starts with the offending spec quoted, followed by the specific reason.
  const std::string bad = "bad fault \"" + std::string(spec) + "\": ";

  auto counted = [&](FaultCount& target) -> std::optional<std::string> {
    const auto c = countOf(arg, hasArg);
    if (!c) return bad + "N must be a positive number";
    target = *c;
    return std::nullopt;
  };
  // Kinds that need a value fail when the spec has no '='.
  auto needArg = [&](long low, long high) -> std::optional<long> {
    return hasArg ? number(arg, low, high) : std::nullopt;
  };

  if (kind == "no-reply") return counted(f.noReply);
  if (kind == "bad-checksum") return counted(f.badChecksum);
  if (kind == "wrong-address") return counted(f.wrongAddress);
  if (kind == "line-break") return counted(f.lineBreak);
  if (kind == "profile-stall") return counted(f.profileStall);
  if (kind == "busy") {
    const auto n = needArg(1, 1'000'000);
    if (!n) return bad + "busy needs a number of requests";
    f.busy = FaultCount::times(static_cast<int>(*n));
    return std::nullopt;
  }
  if (kind == "silent-from") {
    const auto command = needArg(0, 255);
    if (!command) return bad + "silent-from needs a command number 0..255";
    f.silentFrom = static_cast<std::uint8_t>(*command);
    return std::nullopt;
  }
  if (kind == "delay") {
    const auto ms = needArg(0, kMaxMs);
    if (!ms) return bad + "delay needs milliseconds";
    f.delayMs = static_cast<int>(*ms);
    return std::nullopt;
  }
  if (kind == "garbage") {
    const auto n = needArg(1, 1000);
    if (!n) return bad + "garbage needs a byte count 1..1000";
    f.garbageBytes = static_cast<int>(*n);
    return std::nullopt;
  }
  if (kind == "status") {
    const auto bits = needArg(1, 255);
    if (!bits) return bad + "status needs bits 1..0xFF";
    // Bits are ORed, so "status=0x40" followed by "status=0x01" leaves 0x41.
    f.statusBits |= static_cast<std::uint8_t>(*bits);
    return std::nullopt;
  }
  if (kind == "reboot") {
    const auto ms = needArg(0, kMaxMs);
    if (!ms) return bad + "reboot needs milliseconds after start";
    f.rebootAtMs = *ms;
    return std::nullopt;
  }
  if (kind == "echo-loss") {
    // echo-loss without a value loses the echo from start-up, at 0 ms.
    const auto ms = hasArg ? number(arg, 0, kMaxMs) : std::optional<long>(0);
    if (!ms) return bad + "echo-loss takes milliseconds after start";
    f.echoLossAtMs = *ms;
    return std::nullopt;
  }
  if (kind == "false-echo") {
    const auto at = hasArg ? feet(arg) : std::nullopt;
    if (!at) return bad + "false-echo needs a distance in feet, more than 0 and up to 500";
    f.falseEchoFeet = *at;
    return std::nullopt;
  }
  if (kind == "stray") {
    if (auto e = addStray(f, arg)) return bad + *e;
    return std::nullopt;
  }
  if (kind == "split") {
    if (auto e = addSplit(f, arg)) return bad + *e;
    return std::nullopt;
  }
  if (kind == "code") {
    if (auto e = addCode(f, arg)) return bad + *e;
    return std::nullopt;
  }
  // Kind names must match exactly; no prefix or case variant is accepted.
  return bad + "unknown kind";
}

}  // namespace tv::sim
