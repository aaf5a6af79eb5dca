/*
 * Puts into words what the device-specific readers, for commands 122 and up, left in a session's
 * record. DeviceSpecificReplyData picks a table by model. The radar and ultrasonic tables handle
 * their own commands and pass every other number to AnyModel. AnyModel holds the readers common to
 * all models and is the whole table for any other model. A command that no table names yields
 * empty text. Several summaries, such as the command-125 blocks, are built from the same small
 * helpers, so a change to LossOfEcho or Count shows up in each of them.
 */
#include "hart/hart_base.h"
#include "trace/frame_bytes.h"
#include "trace/reply_text.h"

namespace tv {
namespace {

// A label and a number, for example Count("samples", 512) gives "samples 512".
std::string Count(const char* what, int n) {
  return std::string(what) + " " + std::to_string(n);
}

// Any code other than 0, 1 and 240 prints as the bare number.
std::string LossOfEchoCurrent(int code) {
  switch (code) {
    case 0:
      return "high (22 mA)";
    case 1:
      return "low";
    case 240:
      return "no alarm";
    default:
      return std::to_string(code);
  }
}

std::string LossOfEcho(const THART_Base& h) {
  // Joins the current setting and the time in minutes in one phrase, for example code 240 and time
  // 5 give "loss of echo no alarm after 5 min".
  return "loss of echo " + LossOfEchoCurrent(h.Get_LOE_mA()) + " after " +
         std::to_string(h.Get_LOE_Time()) + " min";
}

std::string RadarBlock(THART_Base& h) {
  // The whole radar settings block on one line, in the order it appears in the log: calibration
  // state, the four echo times under their labelled distances, the range echo times, sensor limit,
  // DAC calibration, units, loss of echo, and the switches and firmware.
  return std::string(h.Get_Calibration_State() ? "calibrated" : "not calibrated") +
         ", echo times 17.5 in " + std::to_string(h.Get_ET17()) + ", 30 in " +
         std::to_string(h.Get_ET30()) + ", 126.75 in " + std::to_string(h.Get_ET126()) +
         ", 219.51 in " + std::to_string(h.Get_ET219()) + ", 4 mA " +
         std::to_string(h.Get_EmptyTank_ET()) + ", 20 mA " + std::to_string(h.Get_FullTank_ET()) +
         ", sensor limit " + std::to_string(h.Get_SensorLimit_ET()) + ", DAC 4 mA " +
         std::to_string(h.Get_DAC_4ma_CAL()) + " 20 mA " + std::to_string(h.Get_DAC_20ma_CAL()) +
         ", " + UnitText(h.Get_RangeUnits()) + ", " + LossOfEcho(h) + ", antenna " +
         std::to_string(h.Get_Antenna()) + ", low dielectric " +
         std::to_string(h.Get_LowDielectric()) + ", pipe " + OnOff(h.Pipe_Status() != 0) +
         ", 20 mA blanking " + OnOff(h.Get_20Ma_Blanking() != 0) + ", flat-top filter " +
         std::to_string(h.get_FlatTopEchoFilter()) + ", firmware " + h.Get_Firmware_String();
}

std::string UltrasonicBlock(const THART_Base& h) {
  return h.Get_FrequencyStr() + ", burst " + std::to_string(h.Get_Ultrasonic_Burst_Power()) +
         ", filter " + std::to_string(h.Get_Ultrasonic_Filter()) + ", vaporized liquid " +
         OnOff(h.Get_Vaporize_Liquid()) + ", 20 mA blanking " + OnOff(h.Get_20Ma_Blanking() != 0) +
         ", button " + OnOff(h.Get_Button_Enabled()) + ", solid/liquid " +
         OnOff(h.Get_Ultrasonic_Solid_Liquid_Material_Enabled()) + ", " + LossOfEcho(h) +
         ", firmware " + h.Get_Firmware_String() + ", max. temperature " +
         Number(h.Get_Ultrasonic_Max_Temperature());
}

std::string Profile(const THART_Base& h) {
  // Until the record marks the profile as collected, only its flags are shown. The sample count
  // and the echo position are left out.
  if (!h.Get_ProfileCollected())
    return "profile not ready, flags " + std::to_string(h.Get_ProfileFlags());
  return Count("samples", h.Get_Profile_Bytes_to_Chart()) + ", echo at sample " +
         std::to_string(h.Get_ProfileEcho());
}

std::string BatterySensor(const THART_Base& h) {
  // The PV falls back to "no value" when the record flags it NaN, as in the universal texts.
  return "PV " +
         (h.is_PV_NaN() ? std::string("no value")
                        : Number(h.Get_PV()) + " " + UnitText(h.Get_PV_units())) +
         ", " + Count("battery", h.get_Battery_AD()) + ", " + Count("flag", h.get_Moonwisp_flag()) +
         ", serial number " + std::to_string(h.get_Moonwisp_SerialNumber());
}

// Readers that every model runs.
std::string AnyModel(int command, THART_Base& h) {
  switch (command) {
    case 131:
      // Both this case and radar's 149 print the record's command status byte, under different
      // labels.
      return "20 mA blanking byte " + std::to_string(h.Get_CommandStatus());
    case 133:
      return Count("previous profile", h.Get_PreviousProfile()) + ", " +
             Count("flags", h.Get_ProfileFlags());
    case 134:
      return Profile(h);
    case 136:
      return "button " + OnOff(h.Get_Button_Enabled());
    case 141:
      return Count("DAC 2 mode", h.Get_Dac2_Mode()) + ", " + Count("min", h.Get_Dac2_Min()) + ", " +
             Count("max", h.Get_Dac2_Max()) + ", " + Count("value", h.Get_Dac2_Current_Value());
    case 148:
      return Count("boot counter", h.Get_BootCounter());
    case 199:
      return Count("debug", h.Get_Debug_Value());
    case 200:
      return BatterySensor(h);
    case 202:
      return Count("flag", h.get_Moonwisp_flag()) + ", serial number " +
             std::to_string(h.get_Moonwisp_SerialNumber());
    case 203:
      // Hour and minute are printed without zero padding, for example 9:5.
      return "clock " + std::to_string(h.set_Moonwisp_HH()) + ":" +
             std::to_string(h.set_Moonwisp_MM());
    case 204:
      return "logging " + OnOff(h.set_Moonwisp_data_logging()) + ", up to " +
             std::to_string(h.set_Moonwisp_max_logged_mearurements());
    default:
      return {};
  }
}

// The alarm settings as the readers of 127 (current), 128 and 129 (time) leave them.
std::string LossOfEchoSetting(int command, const THART_Base& h) {
  if (command == 127) return "loss of echo " + LossOfEchoCurrent(h.Get_LOE_mA());
  return "loss of echo after " + std::to_string(h.Get_LOE_Time()) + " min";
}

std::string Radar(int command, THART_Base& h) {
  switch (command) {
    case 125:
      return RadarBlock(h);
    case 127:
    case 128:
    case 129:
      return LossOfEchoSetting(command, h);
    case 130:
      return Count("antenna", h.Get_Antenna());
    case 132:
      return "pipe " + OnOff(h.Pipe_Status() != 0);
    case 147:
      return Count("flat-top filter", h.get_FlatTopEchoFilter());
    case 149:
      return Count("byte", h.Get_CommandStatus());
    case 150:
    case 152:
      // Both block writes show only the step the record holds.
      return Count("step", h.Get_SubCommand());
    default:
      // Radar commands not listed here fall through to the readers every model runs.
      return AnyModel(command, h);
  }
}

std::string Ultrasonic(int command, THART_Base& h) {
  switch (command) {
    case 125:
      return UltrasonicBlock(h);
    case 127:
    case 129:
      return LossOfEchoSetting(command, h);
    case 137:
      return "max. temperature " + Number(h.Get_Ultrasonic_Max_Temperature());
    case 140:
      return "fixed current " + Number(h.Get_Fixed_Current()) + " mA, " +
             Count("state", h.Get_Fixed_Current_State());
    case 160:
      return "vaporized liquid " + OnOff(h.Get_Vaporize_Liquid());
    case 161:
      return "solid/liquid " + OnOff(h.Get_Ultrasonic_Solid_Liquid_Material_Enabled()) + ", " +
             Count("filter", h.Get_Ultrasonic_Filter()) + ", " +
             Count("burst", h.Get_Ultrasonic_Burst_Power());
    default:
      return AnyModel(command, h);
  }
}

}  // namespace

std::string DeviceSpecificReplyData(int command, THART_Base& h, SensorModel model) {
  // Radar and ultrasonic sessions get their own tables. Every other model, the generic one
  // included, uses only the common readers.
  switch (model) {
    case SensorModel::Radar:
      return Radar(command, h);
    case SensorModel::Ultrasonic:
      return Ultrasonic(command, h);
    default:
      return AnyModel(command, h);
  }
}

}  // namespace tv
