#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "comm/communication_base.h"
#include "comm/serial_port.h"

namespace tv {

// The HART modem channel on a serial port (kinds 1 and 2): sends a request with its preamble in
// one write and hands the answer on once the line has been quiet for 380 ms (or, with
// frame-complete delivery, two character times after a whole reply).
class TCommunication_Serial : public TCommunication_Base {
 public:
  static constexpr int kQuietMs = 380;
  // Requests sent over a port opened again after a loss without a single byte back: then it is
  // opened once more (it may have opened a device that is not the modem any more).
  static constexpr int kUnheardAfterReopen = 3;
  // With frame-complete delivery: the quiet after a whole reply that ends the answer.
  static constexpr int kFrameEndChars = 2;

  TCommunication_Serial(const TDevice_Record& ADevice, Scheduler& scheduler,
                        std::unique_ptr<SerialPort> port);
  ~TCommunication_Serial() override;

  void Send(int byteCount, const std::string& Preamble, std::span<const std::uint8_t> Msg) override;
  void Receive() override;
  void Open() override;
  void Close() override;
  int Data_Being_Received() override { return FByte_Count; }
  void Debug() override;
  SerialPort* Get_Serial_PORT() override { return FComPort.get(); }
  int Get_Byte_Count() override { return FByte_Count; }
  void Generate_Error() override { FCommError = true; }
  void setFrameCompleteDelivery(bool on) override;
  bool frameCompleteDelivery() const override { return FFrameComplete; }
  bool lastAnswerWhole() const override { return FAnswerWhole; }
  bool unaskedArriving() override;

  // "COM" and the port number, as the status panel shows it.
  std::string portName() const { return "COM" + std::to_string(FComNo); }
  // Data bits, parity letter, stop bits and baud: "8O1 1200".
  std::string portSettings() const;
  int Get_Baud() const { return FBaud; }

  // The port's data-available event: collects the bytes of the answer.
  void PortTriggerAvail(std::size_t Count);
  // The expiry of FTimer: the line has been quiet, the answer is complete.
  void OnSerialTimer();
  // The port hung up (a USB modem unplugged): said on the status panel and in the diagnostic
  // log; every request from now on tries the same port again until it opens.
  void Port_Lost(const std::string& reason);
  bool Get_Port_Lost() const { return FPortLost; }

 private:
  // A lost port opened again; false while it still cannot be opened.
  bool Reopen_Lost_Port();
  // Opened again after a loss and never heard since: the port is closed and opened once more.
  void Reopen_Unheard_Port();
  void LogBytes(std::span<const std::uint8_t> bytes);
  void StoreByte(std::uint8_t b);
  void Time_Answer();
  void Hand_On_Reply_Before_Burst(int replyEnd);
  void Wake_For_The_Rest();

  std::unique_ptr<SerialPort> FComPort;
  int FBaud = 1200;
  int FComNo = 0;
  int FStopbits = 1;
  int FDataBits = 8;
  char FParity = 'O';
  bool FPortLost = false;
  bool FFrameComplete = false;
  bool FAnswerWhole = false;
  // A request has gone out and no answer to it has been handed on yet.
  bool FAnswerDue = false;
  std::string FLastReopenError;
  // Requests sent since the port was opened again after a loss with nothing heard; -1 once a
  // byte came (or before any loss).
  int FUnheard = -1;
  bool FUnheardLogged = false;
};

}  // namespace tv
