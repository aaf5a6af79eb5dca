#include "comm/communication_serial.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>

#include "comm/line_timing.h"
#include "comm/reply_scan.h"

namespace tv {

TCommunication_Serial::TCommunication_Serial(const TDevice_Record& ADevice, Scheduler& scheduler,
                                             std::unique_ptr<SerialPort> port)
    : TCommunication_Base(ADevice, scheduler),
      FComPort(std::move(port)),
      FBaud(LineBaud(ADevice.CommType)),
      FComNo(ADevice.CommNumber) {
  if (!FComPort) throw std::invalid_argument("TCommunication_Serial needs a serial port");
  FComPort->onDataAvailable = [this](std::size_t count) { PortTriggerAvail(count); };
  FComPort->onHangUp = [this](const std::string& reason) { Port_Lost(reason); };
  FTimer->setInterval(kQuietMs);
  FTimer->setOnTimer([this] { OnSerialTimer(); });
  Clear_Buffer();
  FCommError = false;
}

TCommunication_Serial::~TCommunication_Serial() {
  FTimer->setEnabled(false);
  FComPort->onDataAvailable = nullptr;
  FComPort->onHangUp = nullptr;
  FComPort->close();
}

std::string TCommunication_Serial::portSettings() const {
  return std::to_string(FDataBits) + FParity + std::to_string(FStopbits) + " " +
         std::to_string(FBaud);
}

void TCommunication_Serial::Open() {
  const std::string name = portName();
  try {
    Status(4, "Opening " + name);
    Status(1, name);
    Status(2, portSettings());
    FComPort->open(SerialSettings{FBaud});
  } catch (const std::exception& e) {
    Status(4, "Error opening " + name);
    Log("Error opening " + name + ": " + e.what());
    throw;
  }
}

void TCommunication_Serial::Close() {
  FComPort->close();
}

void TCommunication_Serial::Send(int byteCount, const std::string& Preamble,
                                 std::span<const std::uint8_t> Msg) {
  TCommunication_Base::Send(byteCount, Preamble, Msg);
  if (FPortLost && !Reopen_Lost_Port()) return;
  if (FUnheard >= kUnheardAfterReopen) Reopen_Unheard_Port();
  if (!FComPort->isOpen()) return;
  if (FUnheard >= 0) ++FUnheard;
  if (Logging) Log("Sending Comm Driver Send()");
  // byteCount is the index of the last byte; a count beyond the message sends what is there.
  const auto count = static_cast<std::size_t>(std::clamp<long long>(
      static_cast<long long>(byteCount) + 1, 0, static_cast<long long>(Msg.size())));
  const auto frame = Msg.first(count);
  std::vector<std::uint8_t> out(Preamble.begin(), Preamble.end());
  out.insert(out.end(), frame.begin(), frame.end());
  if (Logging) LogBytes(frame);
  FComPort->write(out);
  FAnswerDue = true;
  if (auto h = onFrameSent) h(out);
}

void TCommunication_Serial::Port_Lost(const std::string& reason) {
  // Whatever had arrived of an answer is cut off.
  FTimer->setEnabled(false);
  Clear_Buffer();
  FPortLost = true;
  FLastReopenError.clear();
  Status(4, portName() + " lost: " + reason);
  Status(5, "Modem Connection Error");
  Debug();
  Log(portName() + " lost: " + reason + "; opening it again at every request");
}

bool TCommunication_Serial::Reopen_Lost_Port() {
  try {
    FComPort->open(SerialSettings{FBaud});
  } catch (const std::exception& e) {
    // Said once per reason: a modem left unplugged must not fill the log.
    if (FLastReopenError != e.what()) Log(portName() + " does not open yet: " + e.what());
    FLastReopenError = e.what();
    return false;
  }
  FPortLost = false;
  FUnheard = 0;
  FUnheardLogged = false;
  Log(portName() + " open again");
  Status(6, portName() + " open");
  return true;
}

// Again every few requests while nothing is heard, said in the log once per loss; the status
// stays, as nothing is known to be wrong with the port.
void TCommunication_Serial::Reopen_Unheard_Port() {
  if (!FUnheardLogged)
    Log(portName() + ": nothing heard since it was opened again; opening it again now and then");
  FUnheardLogged = true;
  FUnheard = 0;
  FComPort->close();
  try {
    FComPort->open(SerialSettings{FBaud});
  } catch (const std::exception& e) {
    Port_Lost(e.what());
  }
}

void TCommunication_Serial::PortTriggerAvail(std::size_t Count) {
  FTimer->setEnabled(false);
  FUnheard = -1;
  std::array<std::uint8_t, 256> chunk{};
  while (Count > 0) {
    const std::size_t n = FComPort->read(std::span(chunk).first(std::min(Count, chunk.size())));
    if (n == 0) break;
    std::for_each_n(chunk.begin(), n, [this](std::uint8_t b) { StoreByte(b); });
    Count -= n;
  }
  // Also after the bytes: a break or a dropped character is a line error without a byte.
  if (FComPort->lineError()) FCommError = true;
  if (!FCommError) {
    const int replyEnd =
        ReplyEndBeforeBurst(std::span(In_Buffer).first(static_cast<std::size_t>(FByte_Count)));
    if (replyEnd >= 0) Hand_On_Reply_Before_Burst(replyEnd);
  }
  Time_Answer();
  FTimer->setEnabled(true);
  Wake_For_The_Rest();
}

// A device in burst mode that starts a burst frame right after its reply has finished the reply:
// it goes on at once, and the burst's bytes stay to be collected.
void TCommunication_Serial::Hand_On_Reply_Before_Burst(int replyEnd) {
  const std::vector<std::uint8_t> burst(In_Buffer.begin() + replyEnd + 1,
                                        In_Buffer.begin() + FByte_Count);
  FByte_Count = replyEnd + 1;
  FAnswerWhole = FFrameComplete;
  FTimer->setEnabled(false);
  Receive();
  Clear_Buffer();
  std::for_each(burst.begin(), burst.end(), [this](std::uint8_t b) { StoreByte(b); });
}

// Only once the reply's first byte is in, and so the quiet timer runs: when it runs out it takes
// in whatever the port held back.
void TCommunication_Serial::Wake_For_The_Rest() {
  const int rest = FCommError ? 1
                              : ReplyBytesStillToCome(std::span(In_Buffer).first(
                                    static_cast<std::size_t>(FByte_Count)));
  FComPort->wakeAfter(static_cast<std::size_t>(rest));
}

// With frame-complete delivery a whole reply with a good checksum as the last bytes in needs no
// more than a short quiet to show that nothing follows; garbage, a part of a frame, a bad
// checksum, bytes after the checksum or a line error wait for the full quiet gap. Whole burst
// frames alone are no answer at any pace: they go on after the short quiet, so a device in burst
// mode keeps the line no longer than its frames take.
void TCommunication_Serial::Time_Answer() {
  const bool clean = !FCommError;
  FAnswerWhole = FFrameComplete && clean && IsWholeReply(In_Buffer, FByte_Count);
  const bool burstsOnly = clean && HoldsOnlyBursts(In_Buffer, FByte_Count);
  FTimer->setInterval(FAnswerWhole || burstsOnly ? CharacterTimesMs(kFrameEndChars, FBaud)
                                                 : kQuietMs);
}

bool TCommunication_Serial::unaskedArriving() {
  const auto received = std::span(In_Buffer).first(static_cast<std::size_t>(FByte_Count));
  return OnlyBurstsSoFar(received) || (!FAnswerDue && PreamblesSoFar(received));
}

void TCommunication_Serial::setFrameCompleteDelivery(bool on) {
  FFrameComplete = on;
  // An answer being collected now waits for a full quiet gap from here.
  if (!on) {
    FAnswerWhole = false;
    FTimer->setInterval(kQuietMs);
  }
}

// Once the buffer is full every further byte overwrites the last slot.
void TCommunication_Serial::StoreByte(std::uint8_t b) {
  if (FByte_Count < kBufferSize) ++FByte_Count;
  In_Buffer[static_cast<std::size_t>(FByte_Count - 1)] = b;
}

void TCommunication_Serial::OnSerialTimer() {
  FTimer->setEnabled(false);
  // Bytes the port held back came within the gap: the line was not quiet, the timer runs again.
  FComPort->collect();
  if (FTimer->Enabled()) return;
  FComPort->wakeAfter(1);
  if (!FComPort->isOpen()) {
    // The port went away under an answer: try it again and keep a record of what happens. A
    // failure is already on the status panel and in the log; it must not leave the event loop.
    try {
      Open();
    } catch (const std::exception&) {
    }
    Debug();
  }
  if (Logging) {
    Log("Comm Driver Timer Recieving");
    LogBytes(std::span(In_Buffer).first(static_cast<std::size_t>(FByte_Count)));
  }
  if (LineBreakDetected > 0) {
    --LineBreakDetected;
    if (LineBreakDetected == 0) Status(6, " ");
  }
  if (FCommError) {
    FCommError = false;
    if (Logging) Log("Line Error -- Clearing serial Buffer");
    Overheard(std::span(In_Buffer).first(static_cast<std::size_t>(FByte_Count)));
    Clear_Buffer();
    if (FComPort->lineBreak()) {
      Status(5, "Modem Connection Error");
      LineBreakDetected = 5;
    }
    return;
  }
  Receive();
}

void TCommunication_Serial::Receive() {
  if (!HoldsOnlyBursts(In_Buffer, FByte_Count)) FAnswerDue = false;
  Hand_On_Answer();
  TCommunication_Base::Receive();
}

void TCommunication_Serial::Debug() {
  Start_Log();
  Logging = true;
}

void TCommunication_Serial::LogBytes(std::span<const std::uint8_t> bytes) {
  std::string line;
  for (const std::uint8_t b : bytes)
    line += std::to_string(b) + ",";
  Log(line);
}

}  // namespace tv
