#pragma once

#include "hart/hart_base.h"
#include "hart/radar_segments.h"

namespace tv {

// The radar family: echo times from three calibrated straight segments (through 17.5, 30, 126.75
// and 219.51 inches), in open air and in a pipe.
class THART_Radar_Base : public THART_Base {
 public:
  THART_Radar_Base(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue);

  int CalculateEchoTimeFromInches(float inches) override;
  // Open-air segments only.
  float CalculateInches(int EchoTime) const;
  float EchoTimeToFeet(int EchoTime) const;
  std::string Sensor_Description() override;
  std::uint8_t Get_LowDielectric() override { return LOW_DIELECTRIC; }
  void Set_LowDielectric(std::uint8_t b) override { LOW_DIELECTRIC = b; }
  std::uint8_t Get_Antenna() override { return Antenna; }
  void Set_Antenna(std::uint8_t b) override { Antenna = b; }

  // ra, rb, r0a, r0b, r1a, r1b, _ra, _r0a, _r1a, and their _pipe twins.
  const RadarSegments& Get_Segments() const { return Segments; }
  const RadarSegments& Get_Pipe_Segments() const { return Pipe_Segments; }
  std::uint8_t Get_Del4() const { return Del4; }
  std::uint8_t Get_Bitflag() const { return Bitflag; }

 protected:
  void ReadCommand15(Msg_t Msg) override;
  // Slopes, offsets and reciprocals of both sets from the calibration echo times.
  void Derive_Segments();

  RadarSegments Segments;       // open air
  RadarSegments Pipe_Segments;  // in a pipe
  std::uint8_t Antenna = 0;
  std::uint8_t LOW_DIELECTRIC = 0;
  std::uint8_t Del4 = 0;
  std::uint8_t Bitflag = 0;
};

// The radar sensor the maker ships: its start-up list, menus, calibration block and block
// writes.
class THART_Radar_Alpha : public THART_Radar_Base {
 public:
  THART_Radar_Alpha(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue);

  void Queue_Startup_Commands() override;
  void Select_Device_Menu_Functionality() override;
  void SendCommand_ByRecord(const THART_Queued_Command_Record& AQueued_Command_Record) override;
  void Cmd_150(int step) override;
  void Cmd_151_Reload_HART() override;
  void Cmd_152() override;

  float Get_I_FACTOR() const { return I_FACTOR; }
  float Get_I_PERCENT() const { return I_PERCENT; }
  int Get_Bytes_Sent() const { return Bytes_Sent; }
  int Get_CurrentEchoTime() const { return CurrentEchoTime; }

 protected:
  void ReadCommand2(Msg_t Msg) override;
  void ReadCommand47(Msg_t Msg) override;
  void ReadCommand48(Msg_t Msg) override;
  void ReadCommand125(Msg_t Msg) override;
  void ReadCommand127(Msg_t Msg) override;
  void ReadCommand128(Msg_t Msg) override;
  void ReadCommand129(Msg_t Msg) override;
  void ReadCommand130(Msg_t Msg) override;
  void ReadCommand132(Msg_t Msg) override;
  void ReadCommand147(Msg_t Msg) override;
  void ReadCommand148(Msg_t Msg) override;
  void ReadCommand149(Msg_t Msg) override;
  void ReadCommand150(Msg_t Msg) override;
  void ReadCommand152(Msg_t Msg) override;

 private:
  void Read_Calibration_Flags(Msg_t Msg);
  void Read_Firmware(Msg_t Msg);
  bool Echo_Matches(Msg_t Msg) const;

  // The upper sensor limit as the calibration block holds it: whole feet from its echo time.
  float USL_ET_Feet = 4.0f;
  float I_FACTOR = 1.0f;
  float I_PERCENT = 1.0f;
  int CurrentEchoTime = 1;
};

}  // namespace tv
