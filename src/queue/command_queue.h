#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
// retires it; under each stack lies the marker 255 that brings back the polling pair (1/2,
// unless the tank polls with another). One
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
  // The two commands that cover the tank's marker, AFirst handed out first: 1 and 2 unless set.
  // Entries already on the stack stay; the next covering uses the new pair.
  void Set_Polling_Pair(int ATankID, int AFirst, int ASecond);

  // Whether the command just handed out has the same number as the one handed out before it to
  // the same tank: an unanswered request going out again. Another tank polled in step does not
  // count, or every tank on a busy queue would show "No Response" while its sensor answers.
  bool LastCommand_Repeated() const { return FLastCommand_Repeated; }
  int Get_LastCommand() const { return FLastCommand; }
  int record_Count() const { return FRecord_Count; }

  // The tank's entries, newest first (for tests and diagnostics).
  std::vector<THART_Queued_Command_Record> Entries(int ATankID) const;
  Clock& clock() { return clock_; }

 private:
  // One tank's entries, oldest first: the back is the top of the stack.
  using Stack = std::vector<THART_Queued_Command_Record>;

  // A new top entry with the next RecNo and nothing sent yet.
  THART_Queued_Command_Record& Append(Stack& stack, int ATankID, int ACommand);
  // An internal push: empty texts, the given time, zeros.
  void Push(Stack& stack, int ATankID, int ACommand, TDateTime now);
  void PushPollingPair(Stack& stack, int ATankID, TDateTime now);
  TDateTime Now() const;

  // Keyed by tank id, so walking the map and each stack from its back gives the byTank order
  // (tank ascending, newest first). A tank without entries has no key.
  std::map<int, Stack> stacks_;
  // Tanks polled with another pair than 1 and 2: {first, second}.
  std::map<int, std::pair<int, int>> pairs_;
  Clock clock_;
  std::int64_t Record_Counter = 0;
  int FLastCommand = -1;
  bool FLastCommand_Repeated = false;
  std::map<int, int> lastCommandByTank_;
  int FRecord_Count = 0;
  int rows_ = 0;
};

}  // namespace tv
