/*
 * Sends three request layouts straight through a session and works out the damping value to write.
 */
#include "hart/sensor_writes.h"

#include <cmath>
#include <vector>

#include "hart/hart_base.h"

namespace tv {

void SendLoopAndAddress(THART_Base& h, int address, std::uint8_t loopMode, bool addressOnly,
                        TDateTime now) {
  const int keptAddress = h.Get_PollingAddress();
  const std::uint8_t keptLoop = h.Get_Loop_Current();
  // Command 6 builds its frame from the session's address and loop mode, so these are swapped in
  // for the send and put back straight after.
  h.Set_PollingAddress(address);
  h.Set_Loop_Current(loopMode);
  // A text asks for the one-byte form.
  h.SendCommand_byValue(6, addressOnly ? "Polling Address ONLY" : "", {}, now, 0, 0, 0);
  h.Set_PollingAddress(keptAddress);
  h.Set_Loop_Current(keptLoop);
}

float DampingToWrite(float seconds) {
  // Example: 3.7 s writes 3, while 1.9 truncates to 1, which is below 2, so it writes the off
  // value.
  const float whole = std::trunc(seconds);
  return whole < kMinDampingSeconds ? static_cast<float>(kDampingOffSeconds) : whole;
}

void SendSelfCleaning(THART_Base& h, std::uint8_t command, std::uint8_t mode,
                      std::span<const std::uint8_t> parameters) {
  // The count covers the mode byte and the parameters, so 161 with two parameters sends 3.
  std::vector<std::uint8_t> frame{0, command, static_cast<std::uint8_t>(1 + parameters.size()),
                                  mode};
  frame.insert(frame.end(), parameters.begin(), parameters.end());
  h.SendBytes(frame);
}

}  // namespace tv
