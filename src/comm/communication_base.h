#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/comm_type.h"
#include "event/clock.h"
#include "event/scheduler.h"
#include "store/records.h"

namespace tv {

class SerialPort;

// The byte pipe between one tank's device session and its sensor. This base is also the channel
// of kind ctNone: it lights the lamps but sends and receives nothing.
class TCommunication_Base {
 public:
  static constexpr int kBufferSize = 2500;
  using Buffer = std::array<std::uint8_t, kBufferSize>;

  TCommunication_Base(const TDevice_Record& ADevice, Scheduler& scheduler);
  virtual ~TCommunication_Base();
  TCommunication_Base(const TCommunication_Base&) = delete;
  TCommunication_Base& operator=(const TCommunication_Base&) = delete;

  // byteCount is the index of the last byte of Msg to send (so byteCount + 1 bytes).
  virtual void Send(int byteCount, const std::string& Preamble, std::span<const std::uint8_t> Msg);
  virtual void Receive();
  virtual void Save_Settings() {}
  virtual void Load_Settings() {}
  virtual void Open() {}
  virtual void Close() {}
  virtual void Start_Communication() {}
  virtual void End_Communication() {}
  // A channel that never receives reports 0: no answer is ever arriving.
  virtual int Data_Being_Received() { return FByte_Count; }
  virtual void Debug() {}
  virtual void Debug_dump() {}
  virtual SerialPort* Get_Serial_PORT() { return nullptr; }
  virtual int Get_Byte_Count() { return FByte_Count; }
  virtual void Generate_Error() {}
  // Fast polling: an answer is handed on as soon as it holds a whole reply whose checksum holds
  // and no byte has followed for two character times; anything else still waits for the quiet
  // gap. Only a channel that receives has anything to do with it.
  virtual void setFrameCompleteDelivery(bool on) { (void)on; }
  virtual bool frameCompleteDelivery() const { return false; }
  // With frame-complete delivery: the answer being collected, or the one just delivered, is a
  // whole reply (and so went on without waiting for the quiet gap).
  virtual bool lastAnswerWhole() const { return false; }
  // What is being collected is no answer to a request: a device's burst frames, or, while no
  // answer is due, the preambles of one. A request waits for it instead of talking over it.
  virtual bool unaskedArriving() { return false; }

  // A tank's channel on a shared line keeps the other tanks off the line while a dialog or a
  // scan of the tank has it, and lets them back (holds nest); other channels have no one to keep
  // off.
  virtual void Hold_Line(bool hold) { (void)hold; }

  // Virtual: a tank's channel on a shared line clears what the line collects for it as well.
  virtual void Clear_Buffer();
  void Log(const std::string& AString);

  int Get_TankID() const { return FTankID; }
  TCommType Get_CommType() const { return FCommType; }
  const TDevice_Record& Get_Device() const { return FDevice; }
  const Buffer& Get_Buffer() const { return In_Buffer; }
  bool Get_Logging() const { return Logging; }
  const std::vector<std::string>& Get_Log() const { return FStringList; }
  const std::string& Get_Log_Filename() const { return Log_Filename; }
  int Get_LineBreakDetected() const { return LineBreakDetected; }
  // Where the log's file name takes its date and time from.
  void setClock(Clock clock) { clock_ = std::move(clock); }

  // Events: one handler each; a dialog's (CalibrationForm) take precedence over the panel's.
  std::function<void()> OnSend_MainForm;
  std::function<void()> OnSend_CalibrationForm;
  std::function<void()> OnReceive_MainForm;
  std::function<void()> OnReceive_CalibrationForm;
  std::function<void()> OnLED_Off_MainForm;
  std::function<void()> OnLED_Off_CalibrationForm;
  // An answer is complete: the whole buffer and the number of bytes in it.
  std::function<bool(std::span<const std::uint8_t> Msg, int ByteCount)> OnReceiveData;
  // The request just sent will get no answer: the server refused it or it could not be sent
  // (raised by the network channel; a serial line only ever stays silent).
  std::function<void()> OnNoAnswer;
  // The line can carry requests now: a HART-IP session has opened (a serial port can at once).
  std::function<void()> OnLineReady;
  // Port state texts for the owner's status panels (1 port, 2 settings, 4 state, 5 error, 6 ok).
  std::function<void(int APanel, const std::string& AString)> OnStatusUpdate;
  // Every request written to the line, preambles included: where a frame log sees the master
  // speak. One handler; a log chains on it (event/event_chain.h).
  std::function<void(std::span<const std::uint8_t> bytes)> onFrameSent;
  // Everything that came off the line as one answer, after the receive handler has had it
  // (taken or refused), and bytes thrown away for a line error: where a frame log sees the
  // devices speak. One handler; a log chains on it.
  std::function<void(std::span<const std::uint8_t> bytes)> onFrameReceived;

 protected:
  void Start_Log();
  void Status(int panel, const std::string& text);
  // The collected answer to the receive handler, then to a frame log.
  void Hand_On_Answer();
  // Bytes that reach no receive handler, for a frame log.
  void Overheard(std::span<const std::uint8_t> bytes);
  void LED_Off_TimerTimer();

  Scheduler& scheduler_;
  TDevice_Record FDevice;
  int FTankID = 0;
  TCommType FCommType = ctNone;
  std::unique_ptr<Timer> FTimer;
  std::unique_ptr<Timer> FLED_Off_Timer;
  Buffer In_Buffer{};
  int FByte_Count = 0;
  bool FCommError = false;
  bool Logging = false;
  int LineBreakDetected = 0;
  std::vector<std::string> FStringList;
  std::string Log_Filename;
  Clock clock_ = SystemClock();

 private:
  void Save_Log() noexcept;
};

// Raises the first of two single-handler events that is assigned.
inline void RaisePreferred(const std::function<void()>& preferred,
                           const std::function<void()>& fallback) {
  if (auto h = preferred) {
    h();
  } else if (auto g = fallback) {
    g();
  }
}

}  // namespace tv
