/*
 * Declares the ultrasonic sensor session: its start-up, menu and description overrides of the HART
 * base, and the reply parsers for the commands this family answers with data of its own.
 */
#pragma once

#include "hart/hart_base.h"

namespace tv {

// The ultrasonic family: its configuration block, alarm bits and self-cleaning options.
class THART_Ultrasonic : public THART_Base {
 public:
  THART_Ultrasonic(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue);

  void Queue_Startup_Commands() override;
  void Select_Device_Menu_Functionality() override;
  std::string Sensor_Description() override;

 protected:
  void ReadCommand40(Msg_t Msg) override;
  void ReadCommand48(Msg_t Msg) override;
  void ReadCommand125(Msg_t Msg) override;
  void ReadCommand127(Msg_t Msg) override;
  void ReadCommand129(Msg_t Msg) override;
  void ReadCommand137(Msg_t Msg) override;
  void ReadCommand140(Msg_t Msg) override;
  void ReadCommand160(Msg_t Msg) override;
  void ReadCommand161(Msg_t Msg) override;

 private:
  // Sets the frequency, the sample count and the band text from the first byte of command 125.
  void Read_Frequency(std::uint8_t code);
};

}  // namespace tv
