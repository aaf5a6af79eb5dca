#pragma once

#include <string>

#include "hart/hart_base.h"

namespace tv {

// Another maker's device (any manufacturer and device type): what the universal commands tell of
// it. Its start-up reads the tag and the range; its readings are the loop current, the percent
// of range and the dynamic variables of command 3 in their own units. No maker's command is
// sent to it and no maker's tool is offered for it.
class THART_Generic : public THART_Base {
 public:
  static constexpr int kStartUpCommandCount = 3;

  THART_Generic(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue);

  void Queue_Startup_Commands() override;
  // The manufacturer and the device type, as the identity names them, and the tag.
  std::string Sensor_Description() override;

 protected:
  void ReadCommand3(Msg_t Msg) override;
  // Any value, not a distance: a range below zero stays as it is.
  bool Range_Is_Distance() const override { return false; }
};

}  // namespace tv
