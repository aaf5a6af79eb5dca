#include <algorithm>
#include <utility>

#include "comm/communication_base.h"
#include "hart/hart_base.h"

namespace tv {
namespace {

// The maker's web address: the long tag of a session that has not read one yet.
constexpr const char* kMakerWebAddress = "www.zorvek.com";
constexpr int kMaxBlockedSends = 4;

}  // namespace

THART_Base::THART_Base(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue)
    : FQueue(queue), FTankID(ATankID), HART_Date(Now()), LTAG(kMakerWebAddress) {
  ChangeCommunication(AComm_Channel);
}

THART_Base::~THART_Base() {
  // Still attached: the channel must not call into a session that is gone.
  if (FComm_Channel != nullptr) FComm_Channel->OnReceiveData = nullptr;
}

void THART_Base::ChangeCommunication(TCommunication_Base* AComm_Channel) {
  FComm_Channel = AComm_Channel;
  if (FComm_Channel == nullptr) return;
  FComm_Channel->OnReceiveData = [this](Msg_t Msg, int byteCount) {
    return ProcessDeviceReply(Msg, byteCount);
  };
}

void THART_Base::Start_HART_Communication() {
  Queue_Startup_Commands();
}

void THART_Base::Queue_Startup_Commands() {
  FQueue.AddCommandRec(FTankID, 0);
}

void THART_Base::Send_Next_Queued_Command() {
  // An answer still being collected: wait for the next tick.
  if (FComm_Channel != nullptr && FComm_Channel->Get_Byte_Count() != 0) return;
  FQueue.NextCommand(FTankID, FQueued_Command_Record);
  SendCommand_ByRecord(FQueued_Command_Record);
}

void THART_Base::SendCommand_byValue(std::uint8_t ACmd, const std::string& AStr,
                                     const std::string& DescriptorStr, TDateTime ADate,
                                     int AByteOrInt, float AFloatH, float AFloatL) {
  if (!FIn_Reply && FComm_Channel != nullptr && FComm_Channel->Get_Byte_Count() != 0) {
    // Bytes that have kept the line busy for five sends in a row are no answer any more.
    if (++FSend_Attempts > kMaxBlockedSends) {
      FSend_Attempts = 0;
      FComm_Channel->Clear_Buffer();
    }
    return;
  }
  // Counted in a row only: a reply still arriving at one step's resend (a long one takes more
  // than a step) must not count towards throwing away another one later.
  FSend_Attempts = 0;
  FQueued_Command_Record.Command = ACmd;
  FQueued_Command_Record.Str1 = AStr;
  FQueued_Command_Record.DescriptorStr = DescriptorStr;
  FQueued_Command_Record.Command_DateTime = ADate;
  FQueued_Command_Record.ByteOrInt = AByteOrInt;
  FQueued_Command_Record.FloatH = AFloatH;
  FQueued_Command_Record.FloatL = AFloatL;
  SendCommand_ByRecord(FQueued_Command_Record);
}

bool THART_Base::ProcessDeviceReply(Msg_t Msg, int byteCount) {
  const bool passed = Scan_Reply(Msg, byteCount);
  if (passed && Check_Reply_Address(Msg)) {
    if (FStatusError || FCommError_Reply) {
      // A response code, or a request the device could not read (such a reply carries no data):
      // the entry stays on top and is sent again.
      Cmd = -1;
    } else if (!FCalibration_Mode) {
      FQueue.Command_Reply(FTankID, Cmd);
    }
    Raise(On_Debug, Msg, byteCount, Cmd);
    const bool outer = std::exchange(FIn_Reply, true);
    Dispatch(Msg);
    FIn_Reply = outer;
  }
  if (FComm_Channel != nullptr) FComm_Channel->Clear_Buffer();
  if (FAdditional_Status) {
    FAdditional_Status = false;
    FQueue.AddCommandRec(FTankID, 48);
  }
  return passed;
}

}  // namespace tv
