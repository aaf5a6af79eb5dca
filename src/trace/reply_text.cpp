/*
 * Turns what a reply's reader left in a session's device record into words, choosing the getters
 * by command number. ReplyData sends commands below 122 to the universal half here and all others
 * to DeviceSpecificReplyData. In the universal half a few cases also check the sensor model: they
 * add alarms only one model has, or return nothing where that model's reader takes nothing. The
 * record is only read here, after the reader has filled it, so the text shows the values as the
 * reader decoded them rather than the raw bytes.
 */
#include "trace/reply_text.h"

#include "event/clock.h"
#include "hart/hart_base.h"
#include "trace/frame_bytes.h"

namespace tv {
namespace {

// Trailing spaces are cut before quoting. A text of only spaces gives an empty pair of quotes,
// because find_last_not_of then yields npos and npos + 1 wraps to 0.
std::string Quoted(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return "\"" + text + "\"";
}

// The 8-bit long tag as far as its first zero byte.
std::string LongTag(const std::string& tag) {
  // With no zero byte, find yields npos and substr keeps the whole tag.
  return "long tag \"" + tag.substr(0, tag.find('\0')) + "\"";
}

// The NaN flag comes from the record, so a missing value prints as words instead of a number and
// its unit.
std::string Distance(bool nan, float value, int unit) {
  return nan ? "no value" : Number(value) + " " + UnitText(unit);
}

std::string Current(bool nan, float mA) {
  return nan ? "no value" : Number(mA) + " mA";
}

// The loop current and the variables another maker's device sent.
std::string DynamicVariables(const THART_Base& h) {
  // Names go by slot: the first slot prints as PV and the fourth as QV. Slots not marked present
  // are skipped, so the list can have gaps such as PV then QV.
  static constexpr const char* kNames[] = {"PV", "SV", "TV", "QV"};
  std::string text = "current " + Current(h.is_PV_Current_NaN(), h.Get_PV_Current());
  const auto& vars = h.Get_Dynamic_Variables();
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (vars[i].present)
      text +=
          std::string(", ") + kNames[i] + " " + Distance(vars[i].NaN, vars[i].value, vars[i].unit);
  }
  return text;
}

std::string DateText(TDateTime t) {
  // The record's date is packed back into day, month and year-since-1900 bytes so that it prints
  // through FrameBytes::Date, the same formatter a request's date goes through. For example, 5
  // March 2024 becomes bytes 5, 3, 124.
  int y = 0, m = 0, d = 0;
  DecodeDate(t, y, m, d);
  const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m),
                                 static_cast<std::uint8_t>(y - 1900)};
  return FrameBytes(bytes).Date(0);
}

std::string Identity(const THART_Base& h) {
  return "manufacturer " + h.Get_Manufacture_Str() + ", device type " + h.Get_DeviceType_Str() +
         ", device id " + h.Get_DeviceID() + ", revisions universal " + h.Get_URevision_Str() +
         " device " + h.Get_DeviceRevision_Str() + " software " + h.Get_SoftwareRevision_Str() +
         " hardware " + h.Get_HardwareRevision_Str() + ", preambles " +
         std::to_string(h.Get_Preamble()) + ", polling address " +
         std::to_string(h.Get_PollingAddress());
}

std::string AdditionalStatus(const THART_Base& h, SensorModel model) {
  std::string text = "status bytes";
  // All nine bytes the record keeps for command 48 are listed, whatever the model.
  for (int i = 0; i < 9; ++i) {
    const std::uint8_t b = h.Get_cmd48_byte(i);
    text += " " + SpacedHex(std::span(&b, 1));
  }
  // Only the ultrasonic model has its alarm flags spelled out after the bytes.
  if (model != SensorModel::Ultrasonic) return text;
  std::string alarms;
  auto add = [&alarms](bool on, const char* what) {
    // The first alarm goes in bare and each later one after a comma, giving for example "noise,
    // temperature sensor failed".
    if (on) alarms += alarms.empty() ? what : std::string(", ") + what;
  };
  add(h.Get_LOE_State(), "loss of echo");
  add(h.Get_EchoTimeOut_State(), "echo time-out");
  add(h.Get_Noise_State(), "noise");
  add(h.Get_Temperature_Sensor_Failed_State(), "temperature sensor failed");
  return text + "; " + (alarms.empty() ? "no alarm" : alarms);
}

}  // namespace

std::string UniversalReplyData(int command, THART_Base& h, SensorModel model) {
  switch (command) {
    case 0:
      return Identity(h);
    case 1:
      return "PV " + Distance(h.is_PV_NaN(), h.Get_PV(), h.Get_PV_units());
    // Loss of echo is added only for the radar model, and only while its flag is set.
    case 2:
      return "current " + Current(h.is_PV_Current_NaN(), h.Get_PV_Current()) + ", " +
             (h.is_PV_Percent_NaN() ? "no value" : Number(h.Get_PV_Percent()) + " %") +
             (model == SensorModel::Radar && h.Get_LOE_State() ? ", loss of echo" : "");
    case 3:
      // Another maker's device has its present dynamic variables listed. Every other model shows
      // only the current and the PV.
      if (model == SensorModel::OtherManufacturer) return DynamicVariables(h);
      return "current " + Current(h.is_PV_Current_NaN(), h.Get_PV_Current()) + ", PV " +
             Distance(h.is_PV_NaN(), h.Get_PV(), h.Get_PV_units());
    case 6:
    case 7:
      return "polling address " + std::to_string(h.Get_PollingAddress()) + ", loop current " +
             h.Get_CurrentModeString();
    case 12:
    case 17:
      return "message " + Quoted(h.Get_Message());
    case 13:
    case 18:
      return "tag " + Quoted(h.Get_Tag()) + ", descriptor " + Quoted(h.Get_Descriptor()) +
             ", date " + DateText(h.Get_DateTime());
    case 14:
      return "serial " + h.Get_Serial_No_str() + ", limits in " +
             UnitText(h.Get_SensorLimitUnits()) + " upper " + Number(h.Get_LimitUpper()) +
             " lower " + Number(h.Get_LimitLower()) + ", minimum span " +
             Number(h.Get_MinimumSpan());
    case 15:
      return "alarm " + std::to_string(h.Get_PV_Alarm()) + ", " + UnitText(h.Get_RangeUnits()) +
             ", 20 mA " + Number(h.Get_URV()) + ", 4 mA " + Number(h.Get_LRV()) + ", damping " +
             Number(h.Get_DampingValue()) + " s, write protect " + std::to_string(h.Get_WPC());
    case 16:
    case 19:
      return "final assembly " + std::to_string(h.Get_FAN());
    case 20:
      // When the record's data byte count is not 34, the session's error text is shown in place of
      // the tag.
      if (h.Get_DataByteCount() != 34) return h.Get_Error();
      return LongTag(h.Get_LongTag());
    case 22:
      return LongTag(h.Get_LongTag());
    case 34:
      return "damping " + Number(h.Get_DampingValue()) + " s";
    case 35:
      return UnitText(h.Get_RangeUnits()) + ", 20 mA " + Number(h.Get_URV()) + ", 4 mA " +
             Number(h.Get_LRV());
    case 40:
      // The fixed current is shown for the ultrasonic model only; any other model gets empty text.
      if (model != SensorModel::Ultrasonic) return {};
      return "fixed current " + Number(h.Get_Fixed_Current()) + " mA";
    case 44:
      return "PV unit " + UnitText(h.Get_PV_units());
    case 47:
      // The low dielectric setting is shown for the radar model only; any other model gets empty
      // text.
      if (model != SensorModel::Radar) return {};
      return "low dielectric " + std::to_string(h.Get_LowDielectric());
    case 48:
      return AdditionalStatus(h, model);
    case 59:
      return "preambles " + std::to_string(h.Get_Preamble());
    default:
      return {};
  }
}

std::string ReplyData(int command, THART_Base& h, SensorModel model) {
  // Commands 0 to 121 take the universal half, and 122 upward take the device-specific half.
  return command < 122 ? UniversalReplyData(command, h, model)
                       : DeviceSpecificReplyData(command, h, model);
}

}  // namespace tv
