/*
 * Sits between the master and a simulated sensor's port: writes pass straight on, and each arrival
 * is drained from the inner port. Without `tamper` the bytes go at once into `ready_`; with it
 * they wait in `collecting_` until Whole_Frame finds a complete frame, which Release_Frames
 * changes, re-checksums and moves on. `read` then hands `ready_` out in order.
 */
#include "tampering_port.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tv::test {
namespace {

struct FrameLayout {
  std::size_t delimiter;
  std::size_t command;
  std::size_t count;
  std::size_t end;  // one past the checksum
};

// Where the first frame of `b` lies, once it is all there.
std::optional<FrameLayout> Whole_Frame(const std::vector<std::uint8_t>& b) {
  // Skips the 0xFF preamble so that `i` ends on the delimiter; a buffer holding only preamble has
  // no frame yet.
  std::size_t i = 0;
  while (i < b.size() && b[i] == 0xFF)
    ++i;
  if (i >= b.size()) return std::nullopt;
  // A set top bit in the delimiter means five address bytes follow it; with the delimiter at 0 the
  // command is at 6 and the count at 7.
  const std::size_t addressLength = (b[i] & 0x80) != 0 ? 5 : 1;
  const std::size_t command = i + 1 + addressLength;
  const std::size_t count = command + 1;
  if (count >= b.size()) return std::nullopt;
  // Count byte, its data, one checksum: count 4 at index 7 gives end 7+1+4+1 = 13.
  std::size_t end = count + 1 + b[count] + 1;
  // The long reply to 134 with byte count 0: its length follows the two status bytes.
  constexpr std::uint8_t kProfileCommand = 134;
  if (addressLength == 5 && b[command] == kProfileCommand && b[count] == 0) {
    const std::size_t length = count + 3;
    if (length + 1 >= b.size()) return std::nullopt;
    // Two bytes, low first, give the length of what follows them.
    end = length + 2 + (b[length] | static_cast<std::size_t>(b[length + 1]) << 8) + 1;
  }
  if (end > b.size()) return std::nullopt;
  return FrameLayout{i, command, count, end};
}

}  // namespace

TamperingPort::TamperingPort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {
  inner_->onDataAvailable = [this](std::size_t) { Arrived(); };
}

std::size_t TamperingPort::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), ready_.size());
  std::copy_n(ready_.begin(), n, out.begin());
  ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void TamperingPort::Arrived() {
  std::array<std::uint8_t, 256> chunk{};
  while (const std::size_t n = inner_->read(chunk))
    collecting_.insert(collecting_.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
  if (tamper) {
    Release_Frames();
  } else {
    // Nothing to change: the bytes go on as they come, as on the line.
    ready_.insert(ready_.end(), collecting_.begin(), collecting_.end());
    collecting_.clear();
  }
  // The handler is called through a copy, so a handler that replaces onDataAvailable cannot
  // destroy the call that is running.
  if (!ready_.empty())
    if (auto h = onDataAvailable) h(ready_.size());
}

void TamperingPort::Release_Frames() {
  while (const auto f = Whole_Frame(collecting_)) {
    auto& b = collecting_;
    const std::size_t status1 = f->count + 1;
    const std::size_t data = f->count + 3;
    const std::size_t checksum = f->end - 1;
    // Only replies holding both status bytes, with the first one zero, are changed; their data
    // starts after the two status bytes.
    if (tamper && b[f->count] >= 2 && b[status1] == 0) {
      std::vector<std::uint8_t> d(b.begin() + static_cast<long>(data),
                                  b.begin() + static_cast<long>(checksum));
      const std::size_t n = d.size();
      tamper(b[f->command], d);
      // Holds the data to its old size, so the checksum stays where Whole_Frame found it.
      d.resize(n);
      std::copy(d.begin(), d.end(), b.begin() + static_cast<long>(data));
      std::uint8_t x = 0;
      // The checksum is the XOR of the delimiter through the last data byte; the preamble is left
      // out.
      for (std::size_t k = f->delimiter; k < checksum; ++k)
        x ^= b[k];
      b[checksum] = x;
    }
    // The preamble goes on with its frame.
    ready_.insert(ready_.end(), b.begin(), b.begin() + static_cast<long>(f->end));
    b.erase(b.begin(), b.begin() + static_cast<long>(f->end));
  }
}

}  // namespace tv::test
