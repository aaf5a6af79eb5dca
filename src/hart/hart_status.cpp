#include <string>

#include "hart/hart_base.h"
#include "hart/response_status.h"

namespace tv {

void THART_Base::Decode_Response_Status() {
  Status.clear();
  FBusy = false;
  FDelayResponce = false;
  FStatusError = false;

  if (Response_Status1 & 0x80) {
    // The device saw a communication error in our request; its field-device status is not sent.
    Status = CommErrorText(Response_Status1);
  } else {
    if (Response_Status1 == 0) {
      Status = "Success";
    } else {
      const int code = Response_Status1;
      FStatusError = true;
      FBusy = code == 32;
      FDelayResponce = code >= 33 && code <= 36;
      Status = ResponseCodeText(Cmd, code).value_or("Error, Response Code " + std::to_string(code));
    }
    FCurrent_Saturated = (Device_Status2 & 0x04) != 0;
    FFixed_Current_ON = (Device_Status2 & 0x08) != 0;
    LOOP_CUR_MODE = FFixed_Current_ON ? 0 : 1;
    // One command 48 each time the device raises "more status available": a device that keeps
    // it raised would otherwise be asked for nothing else.
    const bool more = (Device_Status2 & 0x10) != 0;
    FAdditional_Status = more && !FMore_Status_Raised;
    FMore_Status_Raised = more;
  }
  Raise(On_StatusError_MainForm);
  Raise(On_StatusError_Calibration_Form);
}

}  // namespace tv
