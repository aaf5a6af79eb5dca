/*
 * Flattens a THART_Base device record into an ordered list of named values, and renders those
 * values as JSON or as plain text. DeviceFields runs the group readers in a fixed order: identity,
 * model, Moonwisp, process variable, session, device-specific, then radar. Each reader calls the
 * Fields collector once per field, so the vector's order is the order of those calls. Fields turns
 * each getter's result into one of the four FieldValue alternatives according to its C++ type.
 * FieldJson and FieldText render a single value, and FieldsJson adds every field, already
 * rendered, to one JsonObject.
 */
#include "cli/device_fields.h"

#include "hart/encodings.h"
#include "hart/radar.h"
#include "publish/iso_time.h"
#include "publish/json.h"

namespace tv::cli {
namespace {

// Collects fields in call order; DeviceFields moves out once every group has run.
class Fields {
 public:
  // The name is copied into the DeviceField's std::string before push_back returns, so a name
  // built from a temporary std::string's c_str() lives long enough.
  template <typename T>
  void operator()(const char* name, T value) {
    // bool is tested first because it is also an integral type; without this branch, true would be
    // stored as the integer 1.
    if constexpr (std::is_same_v<T, bool>) {
      out.push_back({name, value});
    } else if constexpr (std::is_floating_point_v<T>) {
      // double results are narrowed to float, the only floating alternative of FieldValue.
      out.push_back({name, static_cast<float>(value)});
    } else if constexpr (std::is_integral_v<T>) {
      // Every integer width and signedness is stored as std::int64_t.
      out.push_back({name, static_cast<std::int64_t>(value)});
    } else {
      // Any other result must be convertible to std::string by a functional cast, as a const
      // char*, std::string or std::string_view is.
      out.push_back({name, std::string(value)});
    }
  }
  std::vector<DeviceField> out;
};

void Identity(Fields& f, const THART_Base& h) {
  f("FManufacture", h.Get_Manufacture());
  f("FDeviceType", h.Get_DeviceType());
  f("FURevision", h.Get_URevision());
  f("FDeviceRevision", h.Get_DeviceRevision());
  f("FSoftwareRevision", h.Get_SoftwareRevision());
  f("FHardwareRevision", h.Get_HardwareRevision());
  f("FManufacture_Str", h.Get_Manufacture_Str());
  f("FDeviceType_Str", h.Get_DeviceType_Str());
  f("FURevision_Str", h.Get_URevision_Str());
  f("FDeviceRevision_Str", h.Get_DeviceRevision_Str());
  f("FSoftwareRevision_Str", h.Get_SoftwareRevision_Str());
  f("FHardwareRevision_Str", h.Get_HardwareRevision_Str());
  f("DEVID", h.Get_DeviceID());
  const std::string& address = h.Get_Long_Address_str();
  // The long address string's bytes are handed to HexText as an unsigned byte span, and the field
  // holds HexText's result rather than the string itself.
  f("Long_Address_str",
    HexText({reinterpret_cast<const std::uint8_t*>(address.data()), address.size()}));
}

void Model(Fields& f, const THART_Base& h) {
  f("FSensorTechnology", h.Get_SensorTechnology());
  f("FUsesLowDieletricControls", h.UsesLowDieletricControls());
  f("FUsesAntennaControls", h.UsesAntennaControls());
  f("FUsesPipeControls", h.UsesPipeControls());
  f("FUsesSolidLiquidControls", h.UsesSolidLiquidControls());
  f("FUsesVaporizeControls", h.UsesVaporizeControls());
  f("FFrequency", h.Get_Frequency());
  f("FFrequencyStr", h.Get_FrequencyStr());
  f("FREVISION", h.Get_Firmware_Revision());
  f("FIRMWARE_LSB", h.Get_Firmware_LSB());
  f("FIRMWARE_MSB", h.Get_Firmware_MSB());
  f("FIRMWARE_FEATURES", h.Get_Firmware_Features());
  f("FIRMWARE_BUILD", h.Get_Firmware_Build());
  f("Firmware_Str", h.Get_Firmware_String());
  f("FButton_Enabled", h.Get_Button_Enabled());
  f("FMax_Temperature", h.Get_Ultrasonic_Max_Temperature());
  f("FFixed_Current", h.Get_Fixed_Current());
  f("FFixed_Current_State", h.Get_Fixed_Current_State());
  f("FFixed_Current_ON", h.is_Current_Fixed_State());
  f("FCurrent_Saturated", h.Get_Current_Saturated());
  f("FSolid_Liquid_Material_Enabled", h.Get_Ultrasonic_Solid_Liquid_Material_Enabled());
  f("FVaporize_Liquid_Enabled", h.Get_Vaporize_Liquid());
  f("FBurstPowerPulses", h.Get_Ultrasonic_Burst_Power());
  f("FFilterSize", h.Get_Ultrasonic_Filter());
}

// Every getter here, the set_-named ones included, is called on a const record, and only its
// returned value is stored.
void Moonwisp(Fields& f, const THART_Base& h) {
  f("Battery_AD", h.get_Battery_AD());
  f("Battery_voltage", h.get_Battery_voltage());
  f("Moonwisp_flag", h.get_Moonwisp_flag());
  f("Moonwisp_SerialNumber_Format", h.get_Moonwisp_SN_Format());
  f("Moonwisp_SerialNumber", h.get_Moonwisp_SerialNumber());
  f("Moonwisp_HH", h.set_Moonwisp_HH());
  f("Moonwisp_MM", h.set_Moonwisp_MM());
  f("Moonwisp_data_logging", h.set_Moonwisp_data_logging());
  f("Moonwisp_Max_Logged_Measurements", h.set_Moonwisp_max_logged_mearurements());
  f("Moonwisp_change_alarm_units", h.set_Moonwisp_change_alarm_units());
  f("Moonwisp_change_alarm_distance", h.set_Moonwisp_change_alarm_distance());
}

void Limits(Fields& f, const THART_Base& h) {
  f("USL", h.Get_LimitUpper());
  f("USL_Value", h.Get_USL_Value());
  f("USL_Value_Unit", h.Get_USL_Value_Unit());
  f("USL_SubValue", h.Get_USL_SubValue());
  f("USL_SubValue_Unit", h.Get_USL_SubValue_Unit());
  f("LSL", h.Get_LimitLower());
  f("LSL_Value", h.Get_LSL_Value());
  f("LSL_Value_Unit", h.Get_LSL_Value_Unit());
  f("LSL_SubValue", h.Get_LSL_SubValue());
  f("LSL_SubValue_Unit", h.Get_LSL_SubValue_Unit());
  f("USL_ET", h.Get_SensorLimit_ET());
  f("LSL_ET", h.Get_LSL_ET());
  f("URV", h.Get_URV());
  f("LRV", h.Get_LRV());
  f("URV_ET", h.Get_FullTank_ET());
  f("LRV_ET", h.Get_EmptyTank_ET());
  f("RANGE_UC", h.Get_RangeUnits());
  f("URV_Value", h.Get_URV_Value());
  f("URV_Value_Unit", h.Get_URV_Value_Unit());
  f("URV_SubValue", h.Get_URV_SubValue());
  f("URV_SubValue_Unit", h.Get_URV_SubValue_Unit());
  f("LRV_Value", h.Get_LRV_Value());
  f("LRV_Value_Unit", h.Get_LRV_Value_Unit());
  f("LRV_SubValue", h.Get_LRV_SubValue());
  f("LRV_SubValue_Unit", h.Get_LRV_SubValue_Unit());
}

void ProcessVariable(Fields& f, const THART_Base& h) {
  f("DampingByte", h.Get_DampingByte());
  f("DAMPING", h.Get_DampingValue());
  f("WPC", h.Get_WPC());
  f("FAN", h.Get_FAN());
  f("PV_UC", h.Get_PV_units());
  f("SV_UC", h.Get_SV_UC());
  f("TV_UC", h.Get_TV_UC());
  f("FV_UC", h.Get_FV_UC());
  f("TX_PREAMBLES", h.Get_Preamble());
  f("PV_DV", h.Get_PV_DV());
  f("SV_DV", h.Get_SV_DV());
  f("TV_DV", h.Get_TV_DV());
  f("FV_DV", h.Get_FV_DV());
  f("MIN_SPAN", h.Get_MinimumSpan());
  f("PV", h.Get_PV());
  f("PV_Value", h.Get_PV_value());
  f("PV_Value_Unit", h.Get_PV_value_Unit());
  f("PV_SubValue", h.Get_PV_SubValue());
  f("PV_SubValue_Unit", h.Get_PV_subValue_Unit());
  f("PV_NaN", h.is_PV_NaN());
  f("PV_String", h.Get_PV_String());
  f("PV_Current", h.Get_PV_Current());
  f("PV_Current_NaN", h.is_PV_Current_NaN());
  f("PV_Percent", h.Get_PV_Percent());
  f("PV_Percent_NaN", h.is_PV_Percent_NaN());
  f("POLLING_ADD", h.Get_PollingAddress());
  f("eMESSAGE", h.Get_Message());
  f("TAG", h.Get_Tag());
  f("DESCRIPTOR", h.Get_Descriptor());
  // The device date is stored as IsoDateTime's string, so it reaches JSON as a string rather than
  // as a number.
  f("HART_Date", IsoDateTime(h.Get_DateTime()));
  f("SSN", h.Get_SSN());
  f("SEN_LIM_UC", h.Get_SensorLimitUnits());
  // The limit and range fields are inserted here, after SEN_LIM_UC and before LTAG, which fixes
  // their place in the output order.
  Limits(f, h);
  f("LTAG", h.Get_LongTag());
  f("CCC", h.Get_CCC());
  f("LOOP_CUR_MODE", h.Get_Loop_Current());
  f("ALARM_SEL_CODE", h.Get_ALARM_SEL_CODE());
  f("CCF", h.Get_CCF());
  f("SerialNo_day", h.Get_SerialNo_day());
  f("SerialNo_Month", h.Get_SerialNo_Month());
  f("SerialNo_Year", h.Get_SerialNo_Year());
  f("serialNo", h.Get_serialNo());
  f("DAC_20ma", h.Get_DAC_20ma_CAL());
  f("DAC_4ma", h.Get_DAC_4ma_CAL());
  f("HART_Day", h.Get_HART_Day());
  f("HART_month", h.Get_HART_month());
  f("HART_year", h.Get_HART_year());
  f("LOE_mA", h.Get_LOE_mA());
  f("LOE_Time", h.Get_LOE_Time());
  f("LOE_Time_Max", h.Get_LOE_Time_Max());
  // Nine entries, cmd48_byte0 to cmd48_byte8, taken from Get_cmd48_byte(0) through
  // Get_cmd48_byte(8).
  for (int i = 0; i < 9; ++i)
    f(("cmd48_byte" + std::to_string(i)).c_str(), h.Get_cmd48_byte(i));
  f("FAdditional_Status", h.Get_Additional_Status());
  f("FLOE_State", h.Get_LOE_State());
  f("FEchoTimeOut", h.Get_EchoTimeOut_State());
  f("FNoise", h.Get_Noise_State());
  f("FTemperature_Sensor_Failed", h.Get_Temperature_Sensor_Failed_State());
  f("FDEBUG_Value", h.Get_Debug_Value());
  f("FFlatTopEchoFilter", h.get_FlatTopEchoFilter());
  f("F20mA_Blanking", h.Get_20Ma_Blanking());
  f("FPV_Alarm", h.Get_PV_Alarm());
  f("FAnalogFlags", h.Get_AnalogFlags());
}

void Session(Fields& f, const THART_Base& h) {
  f("Cmd", h.Get_Cmd());
  f("Response_Status1", h.Get_CommandStatus());
  f("Device_Status2", h.Get_ResponseStatus());
  f("ErrorMsg", h.Get_Error());
  f("Status", h.Get_StatusString());
  f("FBusy", h.Get_Busy());
  f("FDelayResponce", h.Get_DelayResponce());
  f("FStatusError", h.Get_Status_Error());
  f("Cmd_Completed", h.Get_Cmd_Completed());
  f("Fcsum_Errors", h.Get_csum_Errors());
  f("Fcsum_Good", h.Get_csum_Good());
  f("SensorPollingAddress", h.Get_SensorPollingAddress());
  f("FStartUpCommandCount", h.Get_StartUpCommandCount());
}

// Lists the menu items that are on as 1-based numbers from 1 through kMenuSize inclusive,
// comma-separated with no spaces. With items 2, 5 and 7 on, the result is "2,5,7"; with none on,
// it is an empty string.
std::string MenuEntries(const THART_Base& h) {
  std::string on;
  for (int i = 1; i <= THART_Base::kMenuSize; ++i) {
    if (!h.Get_Menu_Item(i)) continue;
    // A comma goes before every number but the first.
    if (!on.empty()) on += ",";
    on += std::to_string(i);
  }
  return on;
}

void DeviceSpecific(Fields& f, const THART_Base& h) {
  f("FSubCommand", h.Get_SubCommand());
  f("FCalibrated", h.Get_Calibration_State());
  f("Dac2_Current_Value", h.Get_Dac2_Current_Value());
  f("Dac2_Set_Value", h.Get_Dac2_Set_Value());
  f("Dac2_Max", h.Get_Dac2_Max());
  f("Dac2_Min", h.Get_Dac2_Min());
  f("Dac2_Mode", h.Get_Dac2_Mode());
  f("ET219", h.Get_ET219());
  f("ET126", h.Get_ET126());
  f("ET30", h.Get_ET30());
  f("ET17", h.Get_ET17());
  f("ET219_pipe", h.Get_ET219_pipe());
  f("ET126_pipe", h.Get_ET126_pipe());
  f("ET30_pipe", h.Get_ET30_pipe());
  f("ET17_pipe", h.Get_ET17_pipe());
  f("FPipe_Status", h.Pipe_Status());
  f("FPreviousProfile", h.Get_PreviousProfile());
  f("FProfileFlags", h.Get_ProfileFlags());
  f("FProfileCollected", h.Get_ProfileCollected());
  f("FProfile_Samples", h.Get_Profile_Samples());
  f("FProfileEcho", h.Get_ProfileEcho());
  f("FProfile_Bytes_to_Chart", h.Get_Profile_Bytes_to_Chart());
  f("last_command_sent", h.Get_last_command_sent());
  f("BootCounter", h.Get_BootCounter());
  f("FMenu_Array", MenuEntries(h));
}

// Adds the nine segment values under their names with the suffix appended: with "_pipe", ra
// becomes ra_pipe and _r0a becomes _r0a_pipe.
void Segments(Fields& f, const RadarSegments& s, const std::string& suffix) {
  f(("ra" + suffix).c_str(), s.ra);
  f(("rb" + suffix).c_str(), s.rb);
  f(("r0a" + suffix).c_str(), s.r0a);
  f(("r0b" + suffix).c_str(), s.r0b);
  f(("r1a" + suffix).c_str(), s.r1a);
  f(("r1b" + suffix).c_str(), s.r1b);
  f(("_ra" + suffix).c_str(), s._ra);
  f(("_r0a" + suffix).c_str(), s._r0a);
  f(("_r1a" + suffix).c_str(), s._r1a);
}

// Needs a non-const record because the radar's antenna and low-dielectric getters are not const.
// This is also why DeviceFields takes a non-const record.
void Radar(Fields& f, THART_Base& h) {
  auto* radar = dynamic_cast<THART_Radar_Base*>(&h);
  // A session that is not a radar adds no fields here.
  if (radar == nullptr) return;
  // Main segments carry no suffix and pipe segments carry _pipe, so both sets can sit in one list
  // without clashing names.
  Segments(f, radar->Get_Segments(), "");
  Segments(f, radar->Get_Pipe_Segments(), "_pipe");
  f("Antenna", radar->Get_Antenna());
  f("LOW_DIELECTRIC", radar->Get_LowDielectric());
  f("Del4", radar->Get_Del4());
  f("Bitflag", radar->Get_Bitflag());
  // Only a THART_Radar_Alpha adds these four fields, and they come after the radar fields.
  if (auto* alpha = dynamic_cast<const THART_Radar_Alpha*>(&h)) {
    f("I_FACTOR", alpha->Get_I_FACTOR());
    f("I_PERCENT", alpha->Get_I_PERCENT());
    f("Bytes_Sent", alpha->Get_Bytes_Sent());
    f("CurrentEchoTime", alpha->Get_CurrentEchoTime());
  }
}

}  // namespace

// The group order below is the order of the returned fields; moving a call moves its fields in
// every output built from this list.
std::vector<DeviceField> DeviceFields(THART_Base& h) {
  Fields f;
  Identity(f, h);
  Model(f, h);
  Moonwisp(f, h);
  ProcessVariable(f, h);
  Session(f, h);
  DeviceSpecific(f, h);
  Radar(f, h);
  // f is a local, so its vector is moved out rather than copied.
  return std::move(f.out);
}

// Each of the four alternatives has its own branch, so the lambda returns on every path: bool as
// true or false, float through JsonNumber, integers as decimal digits, and strings through
// JsonString.
std::string FieldJson(const FieldValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        if constexpr (std::is_same_v<T, float>) return JsonNumber(x);
        if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(x);
        if constexpr (std::is_same_v<T, std::string>) return JsonString(x);
      },
      v);
}

// Strings come back exactly as stored, without JsonString; every other alternative reads as it
// does in FieldJson, so true prints as true and 42 as 42.
std::string FieldText(const FieldValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return FieldJson(v);
}

std::string FieldsJson(const std::vector<DeviceField>& fields) {
  JsonObject o;
  for (const auto& field : fields)
    o.addRaw(field.name, FieldJson(field.value));
  return o.str();
}

}  // namespace tv::cli
