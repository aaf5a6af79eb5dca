#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::sim {

// How often a fault applies: never, to every reply, or to the next `n` replies.
class FaultCount {
 public:
  static FaultCount always() { return FaultCount(-1); }
  static FaultCount times(int n) { return FaultCount(n); }
  FaultCount() = default;

  bool active() const { return left_ != 0; }
  // True when the fault applies to this reply; counts it.
  bool take() {
    if (left_ == 0) return false;
    if (left_ > 0) --left_;
    return true;
  }

 private:
  explicit FaultCount(int left) : left_(left) {}
  int left_ = 0;
};

// A chosen response code for a chosen command.
struct CodeFault {
  std::uint8_t command = 0;
  std::uint8_t code = 0;
  FaultCount count = FaultCount::always();
};

// The faults that can be switched on for one sensor. Times are since the sensor powered up.
struct Faults {
  FaultCount noReply;
  int delayMs = 0;
  int splitChunk = 0;  // 0: reply in one piece
  int splitGapMs = 0;
  int garbageBytes = 0;
  // Line noise after the reply's checksum, strayGapMs after its last byte.
  int strayBytes = 0;
  int strayGapMs = 0;
  FaultCount badChecksum;
  FaultCount wrongAddress;
  FaultCount busy;
  // The reply is replaced by a line break (the modem lost its carrier): the master's port reads
  // one zero byte with a framing error and a break. A pseudo-terminal cannot carry a break:
  // there the zero byte goes out as plain data.
  FaultCount lineBreak;
  // The echo profile cannot be read: 134 answers "not ready" although 133 said it is.
  FaultCount profileStall;
  std::vector<CodeFault> codes;
  // The sensor stops answering at the first request of this command, and answers nothing
  // after it (a sensor that fails, or a loop cut, half-way through a run).
  std::optional<std::uint8_t> silentFrom;
  bool silenced = false;
  std::uint8_t statusBits = 0;
  std::optional<std::int64_t> rebootAtMs;
  std::optional<std::int64_t> echoLossAtMs;
  // A fixed reflector (a nozzle, a ledge, the flat tank top) this far away, in feet: the echo
  // profile shows its return beside the surface's. The sensor still measures the surface.
  std::optional<double> falseEchoFeet;
};

// Adds one fault given as text (the --fault syntax of tankvista-sim, see faultSyntax()).
// Returns an error message, or nothing when the text was understood.
std::optional<std::string> addFault(Faults& faults, std::string_view spec);

// The fault syntax, one line per kind, for usage texts.
std::string_view faultSyntax();

}  // namespace tv::sim
