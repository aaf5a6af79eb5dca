/*
 * Implements the base channel: lamp events on send and receive, handing a collected answer on to
 * its handlers, and an in-memory log written to a file on destruction. Send and Receive raise the
 * dialog's event if it is set, else the panel's, and restart a 500 ms timer whose expiry raises
 * the matching LED-off event. Subclasses fill In_Buffer and FByte_Count, then call Hand_On_Answer
 * so the receive handler and then a frame log see the bytes.
 */
#include "comm/communication_base.h"

#include <unistd.h>

#include <climits>
#include <fstream>

namespace tv {

TCommunication_Base::TCommunication_Base(const TDevice_Record& ADevice, Scheduler& scheduler)
    : scheduler_(scheduler),
      FDevice(ADevice),
      FTankID(ADevice.TankID),
      FCommType(static_cast<TCommType>(ADevice.CommType)),
      FTimer(scheduler.createTimer()),
      FLED_Off_Timer(scheduler.createTimer()) {
  // FTimer gets an empty handler, and nothing here enables it.
  FTimer->setOnTimer([] {});
  FLED_Off_Timer->setInterval(500);
  FLED_Off_Timer->setOnTimer([this] { LED_Off_TimerTimer(); });
}

TCommunication_Base::~TCommunication_Base() {
  FTimer->setEnabled(false);
  if (Logging) Save_Log();
}

void TCommunication_Base::Send(int, const std::string&, std::span<const std::uint8_t>) {
  RaisePreferred(OnSend_CalibrationForm, OnSend_MainForm);
  // Each send restarts the 500 ms countdown, so the lamp stays lit through a quick run of
  // messages.
  FLED_Off_Timer->restart();
}

void TCommunication_Base::Receive() {
  RaisePreferred(OnReceive_CalibrationForm, OnReceive_MainForm);
  FLED_Off_Timer->restart();
}

void TCommunication_Base::Hand_On_Answer() {
  const std::span<const std::uint8_t> collected(In_Buffer);
  // Without a frame log, the handler gets the buffer directly and no copy is made.
  if (!onFrameReceived) {
    if (auto h = OnReceiveData) h(collected, FByte_Count);
    return;
  }
  // The handler clears the buffer.
  const std::vector<std::uint8_t> bytes(collected.begin(), collected.begin() + FByte_Count);
  // The copy is taken first because the receive handler may clear In_Buffer, so the frame log
  // still sees the bytes as they arrived.
  if (auto h = OnReceiveData) h(collected, FByte_Count);
  Overheard(bytes);
}

void TCommunication_Base::Overheard(std::span<const std::uint8_t> bytes) {
  if (auto h = onFrameReceived) h(bytes);
}

void TCommunication_Base::LED_Off_TimerTimer() {
  // The timer is disabled first so the lamp-off event fires once per burst, not every 500 ms.
  FLED_Off_Timer->setEnabled(false);
  RaisePreferred(OnLED_Off_CalibrationForm, OnLED_Off_MainForm);
}

void TCommunication_Base::Clear_Buffer() {
  In_Buffer.fill(0);
  FByte_Count = 0;
}

void TCommunication_Base::Log(const std::string& AString) {
  FStringList.push_back(AString);
}

void TCommunication_Base::Status(int panel, const std::string& text) {
  if (auto h = OnStatusUpdate) h(panel, text);
}

void TCommunication_Base::Start_Log() {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const TDateTime now = clock_();
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s);
  char cwd[PATH_MAX] = ".";
  // If getcwd fails, the file goes in the relative directory ".".
  if (::getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '.', cwd[1] = '\0';
  // Fields are not zero-padded (month 3 gives "_3_") and seconds are left out, so two logs started
  // in the same minute share a name.
  Log_Filename = std::string(cwd) + "/LogFile_" + std::to_string(y) + "_" + std::to_string(mo) +
                 "_" + std::to_string(d) + "_" + std::to_string(h) + "_" + std::to_string(mi) +
                 ".txt";
  Logging = true;
}

void TCommunication_Base::Save_Log() noexcept {
  // Written at destruction: a failure here can only be lost, never thrown.
  try {
    // trunc replaces any earlier file of the same name.
    std::ofstream out(Log_Filename, std::ios::trunc);
    for (const auto& line : FStringList)
      out << line << '\n';
  } catch (...) {
  }
  // The lines are cleared whether or not the write succeeded.
  FStringList.clear();
}

}  // namespace tv
