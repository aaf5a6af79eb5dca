#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "event/clock.h"

namespace tv {

// One HART command to send, with its arguments. The device session keeps one as the command it
// framed last.
struct THART_Queued_Command_Record {
  std::int64_t RecNo = 0;
  int tankID = 0;
  int Command = 0;
  std::string Str1;
  std::string DescriptorStr;
  TDateTime Command_DateTime = 0;
  int ByteOrInt = 0;
  float FloatH = 0;
  float FloatL = 0;
  int Send_Count = 0;

  bool operator==(const THART_Queued_Command_Record&) const = default;
};

// Every tank's stack of pending commands. The newest entry of a tank is handed out until a reply
// retires it; under each stack lies the marker 255 that brings back the 1/2 polling pair. One
// instance for the program, shared by all tanks; memory only.
class TCommandQueue {
 public:
  static constexpr int kMarker = 255;

  explicit TCommandQueue(Clock clock = SystemClock());

  void AddCommand(int ATankID, int ACommand, const std::string& Str1,
                  const std::string& DescriptorStr, TDateTime Command_DateTime, int B, float FloatH,
                  float FloatL);
  // A command without arguments: empty texts, the current time, zeros.
  void AddCommandRec(int ATankID, int Command);
  void Populate(int ATankID);
  // Copies the tank's newest entry into the record; a tank without entries leaves it as it was.
  void NextCommand(int ATankID, THART_Queued_Command_Record& ACommand_Rec);
  // Retires the tank's newest entry, whatever its command.
  void Command_Reply(int ATankID, int ACommand);
  void Reset(int ATankID);
  void Add_Test_Data();

  bool LastCommand_Repeated() const { return FLastCommand_Repeated; }
  int Get_LastCommand() const { return FLastCommand; }
  int record_Count() const { return FRecord_Count; }

  // The tank's entries, newest first (for tests and diagnostics).
  std::vector<THART_Queued_Command_Record> Entries(int ATankID) const;
  Clock& clock() { return clock_; }

 private:
  // Rows of all tanks in byTank order: tank ascending, RecNo descending.
  using Rows = std::vector<THART_Queued_Command_Record>;
  Rows::iterator FirstOf(int ATankID);
  Rows::const_iterator FirstOf(int ATankID) const;

  Rows rows_;
  Clock clock_;
  std::int64_t Record_Counter = 0;
  int FLastCommand = -1;
  bool FLastCommand_Repeated = false;
  int FRecord_Count = 0;
};

}  // namespace tv
