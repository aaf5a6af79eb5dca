/*
 * Declares the per-tank HART device session. It builds request frames into a fixed send buffer and
 * sends them through a channel it never owns. On each reply it scans, checks and classifies the
 * frame, then dispatches on the command number to a reader that fills the device record and raises
 * an event. Commands come from a TCommandQueue that the session holds by reference and addresses
 * by tank ID, and that queue also supplies the clock behind Now(). Sensor models derive from the
 * class and override readers, block writes and capability hooks, while the long getter/setter
 * section exposes the record.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "event/clock.h"
#include "hart/command_table.h"
#include "hart/hart_events.h"
#include "queue/command_queue.h"

namespace tv {

// Only a pointer to the channel is held, so a forward declaration is enough here.
class TCommunication_Base;

// One of the dynamic variables (PV, SV, TV, QV) a command-3 reply carries.
struct DynamicVariable {
  bool present = false;  // the reply carried it
  // 250 is the unit before any reply sets one. The session's SV, TV and FV unit codes and the four
  // DV codes start at the same value.
  std::uint8_t unit = 250;
  // Read_Float writes x only for a real number, so value keeps its previous contents when NaN is
  // set.
  float value = 0;
  bool NaN = false;  // it came as the not-a-number marker
};

// The device session of one tank: the device record that replies fill, the frame codec, the
// status decoding, the request/reply transaction and the command catalogue. The sensor models
// derive from it. It never owns its channel.
//
// The class is split over several files by concern: hart_session.cpp (transaction),
// hart_framing.cpp (requests on the wire), hart_reply.cpp (reply classification and identity),
// hart_status.cpp (status decoding), hart_requests.cpp (the encoders of the catalogue),
// hart_readers_universal.cpp and hart_readers_specific.cpp (the readers),
// hart_properties.cpp (computed properties).
class THART_Base {
 public:
  // This is the capacity of Send_Buffer. The span returned by Get_Send_Buffer is Send_Buffer_Len +
  // 1 bytes long and must fit within it.
  static constexpr int kSendBufferSize = 72;
  // This is the length of FProfile_Data_Array, which Get_Profile_Byte and Store_Profile_Sample
  // index into.
  static constexpr int kProfileSize = 1950;
  // This is the length of FMenu_Array, which backs Get_Menu_Item.
  static constexpr int kMenuSize = 100;
  static constexpr int kManufacturer = 0x605A;

  // The session keeps a reference to queue, so the queue must outlive it. The channel pointer may
  // also be null.
  THART_Base(TCommunication_Base* AComm_Channel, int ATankID, TCommandQueue& queue);
  virtual ~THART_Base();
  // Copying is deleted because two sessions would otherwise share one queue reference and one
  // unowned channel.
  THART_Base(const THART_Base&) = delete;
  THART_Base& operator=(const THART_Base&) = delete;

  // --- Session ---------------------------------------------------------------------------------
  void ChangeCommunication(TCommunication_Base* AComm_Channel);
  // Only the pointer is forgotten and nothing is called on the channel; afterwards
  // Get_Comm_Channel returns null until ChangeCommunication is called.
  void Free_Comm_Channel() { FComm_Channel = nullptr; }
  virtual void Start_HART_Communication();
  // Models override this to reset the queue for their tank, set FStartUpCommandCount and add their
  // own commands, and then they call this base version; the generic model follows that order.
  virtual void Queue_Startup_Commands();
  void Send_Next_Queued_Command();
  virtual void SendCommand_byValue(std::uint8_t ACmd, const std::string& AStr,
                                   const std::string& DescriptorStr, TDateTime ADate,
                                   int AByteOrInt, float AFloatH, float AFloatL);
  virtual void SendCommand_ByRecord(const THART_Queued_Command_Record& AQueued_Command_Record);
  void Set_Calibration(bool AValue) { FCalibration_Mode = AValue; }
  bool Get_Calibration() const { return FCalibration_Mode; }
  // This defers to the queue; the session keeps no repeat state of its own.
  bool LastCommand_repeated() const { return FQueue.LastCommand_Repeated(); }
  // It returns a non-const reference from a const method, which the language allows because FQueue
  // is a reference member.
  TCommandQueue& Get_Queue() const { return FQueue; }
  int Get_TankID() const { return FTankID; }

  // --- Codec -----------------------------------------------------------------------------------
  void Start_Long_Frame();
  void Add_Byte(std::uint8_t b);
  void Add_Checksum();
  void Send_Frame();
  // ASendArray[1] is the command, [2] the byte count n, [3..n+2] the data; [0] is not used.
  void SendBytes(std::span<const std::uint8_t> ASendArray);
  // The channel's receive handler: scan, check, classify, then the transaction steps. True when
  // the checksum test passed.
  bool ProcessDeviceReply(Msg_t Msg, int byteCount);
  bool Check_Reply_Address(Msg_t Msg);
  void Read_Device_Identity(Msg_t Msg);
  bool Long_Address_Matches(Msg_t Msg) const;
  void Decode_Response_Status();

  // --- Value encodings on the request being built and the reply being read ---------------------
  void Add_Float(float x);
  void Add_Word_LSB_First(int i);
  void Add_Packed_ASCII(const std::string& text, int n);
  void Add_Date(TDateTime date);
  // Reply data byte k (d0 is the first byte after the status bytes); 0 outside the buffer.
  std::uint8_t D(Msg_t Msg, int k) const;
  // Float dk..dk+3 into x unless it is the not-a-number marker; false then.
  bool Read_Float(Msg_t Msg, int k, float& x);
  std::string Unpack_ASCII(Msg_t Msg, int k, int n) const;
  int Word_LSB_First(Msg_t Msg, int k) const;
  int Word_MSB_First(Msg_t Msg, int k) const;
  int Int24(Msg_t Msg, int k) const;
  std::uint32_t Int32(Msg_t Msg, int k) const;

  // --- Block writes and model operations (the models give them meaning) ------------------------
  virtual void Cmd_150(int step) { (void)step; }
  virtual void Cmd_151_Reload_HART() {}
  virtual void Cmd_152() {}
  virtual void Cmd_Reset_calibration();
  // The base version returns 0 for any distance; a model that derives echo times overrides it.
  virtual int CalculateEchoTimeFromInches(float inches) {
    (void)inches;
    return 0;
  }
  // The base version returns an empty string; the generic model builds it from manufacturer,
  // device type and trimmed tag.
  virtual std::string Sensor_Description() { return {}; }
  // These defaults read 0 and ignore writes, for models without these controls.
  virtual std::uint8_t Get_LowDielectric() { return 0; }
  virtual void Set_LowDielectric(std::uint8_t b) { (void)b; }
  virtual std::uint8_t Get_Antenna() { return 0; }
  virtual void Set_Antenna(std::uint8_t b) { (void)b; }
  virtual void Select_Device_Menu_Functionality();
  bool Get_Menu_Item(int index) const;
  void Calculate_URV_ET_LRV_ET(float upperDistance, float LowerDistance, int Units);
  // PV into its display parts by PV_UC (whole unit and sub-unit); another unit code leaves them.
  void Split_PV();
  std::uint8_t Get_Profile_Byte(int index) const;
  void Profile_Clear_Array();

  // --- Properties ------------------------------------------------------------------------------
  TCommunication_Base* Get_Comm_Channel() const { return FComm_Channel; }
  int Get_Cmd() const { return Cmd; }
  const std::string& Get_Error() const { return ErrorMsg; }
  const std::string& Get_StatusString() const { return Status; }
  bool Get_Status_Error() const { return FStatusError; }
  bool Get_Busy() const { return FBusy; }
  bool Get_DelayResponce() const { return FDelayResponce; }
  std::uint8_t Get_CommandStatus() const { return Response_Status1; }
  std::uint8_t Get_ResponseStatus() const { return Device_Status2; }
  int Get_StartUpCommandCount() const { return FStartUpCommandCount; }
  bool Get_Cmd_Completed() const { return Cmd_Completed; }
  int Get_SensorPollingAddress() const { return SensorPollingAddress; }
  void Set_SensorPollingAddress(int a) { SensorPollingAddress = a; }
  const std::string& Get_PreambleStr() const { return preambleStr; }
  bool Get_Long_Address_Set() const { return Long_Address_Set; }
  const std::array<std::uint8_t, 6>& Get_Long_Address_array() const { return Long_Address_array; }
  std::span<const std::uint8_t> Get_Send_Buffer() const {
    // Send_Buffer_Len is the index of the last byte written, so the span holds Send_Buffer_Len + 1
    // bytes. At the initial -1 the span is empty.
    return {Send_Buffer.data(), static_cast<std::size_t>(Send_Buffer_Len + 1)};
  }
  int Get_iAddress() const { return iAddress; }
  int Get_DataByteCount() const { return DataByteCount; }
  int Get_Send_Attempts() const { return FSend_Attempts; }
  const THART_Queued_Command_Record& Get_Queued_Command_Record() const {
    return FQueued_Command_Record;
  }
  int Get_csum_Good() const { return Fcsum_Good; }
  int Get_csum_Errors() const { return Fcsum_Errors; }

  // Identity.
  int Get_Manufacture() const { return FManufacture; }
  int Get_DeviceType() const { return FDeviceType; }
  int Get_URevision() const { return FURevision; }
  int Get_DeviceRevision() const { return FDeviceRevision; }
  int Get_SoftwareRevision() const { return FSoftwareRevision; }
  int Get_HardwareRevision() const { return FHardwareRevision; }
  const std::string& Get_Manufacture_Str() const { return FManufacture_Str; }
  const std::string& Get_DeviceType_Str() const { return FDeviceType_Str; }
  const std::string& Get_URevision_Str() const { return FURevision_Str; }
  const std::string& Get_DeviceRevision_Str() const { return FDeviceRevision_Str; }
  const std::string& Get_SoftwareRevision_Str() const { return FSoftwareRevision_Str; }
  const std::string& Get_HardwareRevision_Str() const { return FHardwareRevision_Str; }
  const std::string& Get_DeviceID() const { return DEVID; }

  // Process variable and configuration.
  float Get_PV() const { return PV; }
  float Get_PV_value() const { return PV_Value; }
  const std::string& Get_PV_value_Unit() const { return PV_Value_Unit; }
  float Get_PV_SubValue() const { return PV_SubValue; }
  const std::string& Get_PV_subValue_Unit() const { return PV_SubValue_Unit; }
  bool is_PV_NaN() const { return PV_NaN; }
  std::uint8_t Get_PV_units() const { return PV_UC; }
  float Get_PV_Current() const { return PV_Current; }
  bool is_PV_Current_NaN() const { return PV_Current_NaN; }
  float Get_PV_Percent() const { return PV_Percent; }
  bool is_PV_Percent_NaN() const { return PV_Percent_NaN; }
  const std::string& Get_Message() const { return eMESSAGE; }
  const std::string& Get_Tag() const { return TAG; }
  const std::string& Get_Descriptor() const { return DESCRIPTOR; }
  const std::string& Get_LongTag() const { return LTAG; }
  TDateTime Get_DateTime() const { return HART_Date; }
  int Get_HART_Day() const { return HART_Day; }
  int Get_HART_month() const { return HART_month; }
  int Get_HART_year() const { return HART_year; }
  int Get_SSN() const { return SSN; }
  int Get_FAN() const { return FAN; }
  std::uint8_t Get_WPC() const { return WPC; }
  std::uint8_t Get_PV_Alarm() const { return FPV_Alarm; }
  std::uint8_t Get_AnalogFlags() const { return FAnalogFlags; }
  std::uint8_t Get_RangeUnits() const { return RANGE_UC; }
  std::uint8_t Get_SensorLimitUnits() const { return SEN_LIM_UC; }
  float Get_LimitUpper() const { return USL; }
  float Get_LimitLower() const { return LSL; }
  int Get_SensorLimit_ET() const { return USL_ET; }
  float Get_MinimumSpan() const { return MIN_SPAN; }
  float Get_URV() const { return URV; }
  float Get_URV_Value() const { return URV_Value; }
  const std::string& Get_URV_Value_Unit() const { return URV_Value_Unit; }
  float Get_URV_SubValue() const { return URV_SubValue; }
  const std::string& Get_URV_SubValue_Unit() const { return URV_SubValue_Unit; }
  float Get_LRV() const { return LRV; }
  float Get_LRV_Value() const { return LRV_Value; }
  const std::string& Get_LRV_Value_Unit() const { return LRV_Value_Unit; }
  float Get_LRV_SubValue() const { return LRV_SubValue; }
  const std::string& Get_LRV_SubValue_Unit() const { return LRV_SubValue_Unit; }
  float Get_USL_Value() const { return USL_Value; }
  const std::string& Get_USL_Value_Unit() const { return USL_Value_Unit; }
  float Get_USL_SubValue() const { return USL_SubValue; }
  const std::string& Get_USL_SubValue_Unit() const { return USL_SubValue_Unit; }
  float Get_LSL_Value() const { return LSL_Value; }
  const std::string& Get_LSL_Value_Unit() const { return LSL_Value_Unit; }
  float Get_LSL_SubValue() const { return LSL_SubValue; }
  const std::string& Get_LSL_SubValue_Unit() const { return LSL_SubValue_Unit; }
  // i must be 0..8, because operator[] does no bounds check.
  std::uint8_t Get_cmd48_byte(int i) const { return cmd48_bytes[static_cast<std::size_t>(i)]; }
  // PV, SV, TV and QV as another maker's device last sent them with command 3.
  const std::array<DynamicVariable, 4>& Get_Dynamic_Variables() const { return FDynamic_Variables; }
  bool Get_Additional_Status() const { return FAdditional_Status; }
  bool Get_LOE_State() const { return FLOE_State; }
  bool Get_EchoTimeOut_State() const { return FEchoTimeOut; }
  bool Get_Noise_State() const { return FNoise; }
  bool Get_Temperature_Sensor_Failed_State() const { return FTemperature_Sensor_Failed; }
  std::uint8_t Get_Debug_Value() const { return FDEBUG_Value; }
  bool is_Current_Fixed_State() const { return FFixed_Current_ON; }
  bool Get_Current_Saturated() const { return FCurrent_Saturated; }
  std::uint8_t Get_DampingByte() const { return DampingByte; }
  std::uint8_t Get_SV_UC() const { return SV_UC; }
  std::uint8_t Get_TV_UC() const { return TV_UC; }
  std::uint8_t Get_FV_UC() const { return FV_UC; }
  std::uint8_t Get_PV_DV() const { return PV_DV; }
  std::uint8_t Get_SV_DV() const { return SV_DV; }
  std::uint8_t Get_TV_DV() const { return TV_DV; }
  std::uint8_t Get_FV_DV() const { return FV_DV; }
  std::uint8_t Get_CCC() const { return CCC; }
  std::uint8_t Get_ALARM_SEL_CODE() const { return ALARM_SEL_CODE; }
  std::uint8_t Get_CCF() const { return CCF; }
  const std::string& Get_PV_String() const { return PV_String; }
  const std::string& Get_Long_Address_str() const { return Long_Address_str; }
  int Get_LSL_ET() const { return LSL_ET; }
  int Get_SerialNo_day() const { return SerialNo_day; }
  int Get_SerialNo_Month() const { return SerialNo_Month; }
  int Get_SerialNo_Year() const { return SerialNo_Year; }
  int Get_serialNo() const { return serialNo; }

  // Model, firmware and device-specific blocks.
  int Get_SubCommand() const { return FSubCommand; }
  bool Get_Calibration_State() const { return FCalibrated; }
  std::uint8_t Get_Firmware_Revision() const { return FREVISION; }
  std::uint8_t Get_Firmware_LSB() const { return FIRMWARE_LSB; }
  std::uint8_t Get_Firmware_MSB() const { return FIRMWARE_MSB; }
  std::uint8_t Get_Firmware_Features() const { return FIRMWARE_FEATURES; }
  std::uint8_t Get_Firmware_Build() const { return FIRMWARE_BUILD; }
  const std::string& Get_Firmware_String() const { return Firmware_Str; }
  std::uint8_t Get_Frequency() const { return FFrequency; }
  bool UsesLowDieletricControls() const { return FUsesLowDieletricControls; }
  bool UsesAntennaControls() const { return FUsesAntennaControls; }
  bool UsesPipeControls() const { return FUsesPipeControls; }
  bool UsesSolidLiquidControls() const { return FUsesSolidLiquidControls; }
  bool UsesVaporizeControls() const { return FUsesVaporizeControls; }
  int Get_DAC_4ma_CAL() const { return DAC_4ma; }
  int Get_DAC_20ma_CAL() const { return DAC_20ma; }
  std::uint8_t get_FlatTopEchoFilter() const { return FFlatTopEchoFilter; }
  int Get_ET219() const { return ET219; }
  int Get_ET126() const { return ET126; }
  int Get_ET30() const { return ET30; }
  int Get_ET17() const { return ET17; }
  int Get_ET219_pipe() const { return ET219_pipe; }
  int Get_ET126_pipe() const { return ET126_pipe; }
  int Get_ET30_pipe() const { return ET30_pipe; }
  int Get_ET17_pipe() const { return ET17_pipe; }
  std::uint8_t Get_PreviousProfile() const { return FPreviousProfile; }
  std::uint8_t Get_ProfileFlags() const { return FProfileFlags; }
  int Get_Profile_Samples() const { return FProfile_Samples; }
  int Get_ProfileEcho() const { return FProfileEcho; }
  int Get_Profile_Bytes_to_Chart() const { return FProfile_Bytes_to_Chart; }
  int Get_last_command_sent() const { return last_command_sent; }
  int Get_BootCounter() const { return BootCounter; }
  int get_Battery_AD() const { return Battery_AD; }
  float get_Battery_voltage() const { return Battery_voltage; }
  std::uint8_t get_Moonwisp_flag() const { return Moonwisp_flag; }
  std::uint8_t get_Moonwisp_SN_Format() const { return Moonwisp_SerialNumber_Format; }
  std::uint32_t get_Moonwisp_SerialNumber() const { return Moonwisp_SerialNumber; }

  // Read/write properties.
  std::uint8_t set_Moonwisp_HH() const { return Moonwisp_HH; }
  void set_Moonwisp_HH(std::uint8_t v) { Moonwisp_HH = v; }
  std::uint8_t set_Moonwisp_MM() const { return Moonwisp_MM; }
  void set_Moonwisp_MM(std::uint8_t v) { Moonwisp_MM = v; }
  bool set_Moonwisp_data_logging() const { return Moonwisp_data_logging; }
  void set_Moonwisp_data_logging(bool v) { Moonwisp_data_logging = v; }
  std::uint16_t set_Moonwisp_max_logged_mearurements() const {
    return Moonwisp_Max_Logged_Measurements;
  }
  void set_Moonwisp_max_logged_mearurements(std::uint16_t v) {
    Moonwisp_Max_Logged_Measurements = v;
  }
  std::uint8_t set_Moonwisp_change_alarm_units() const { return Moonwisp_change_alarm_units; }
  void set_Moonwisp_change_alarm_units(std::uint8_t v) { Moonwisp_change_alarm_units = v; }
  float set_Moonwisp_change_alarm_distance() const { return Moonwisp_change_alarm_distance; }
  void set_Moonwisp_change_alarm_distance(float v) { Moonwisp_change_alarm_distance = v; }
  void set_Moonwisp_flag(std::uint8_t v) { Moonwisp_flag = v; }
  void set_Moonwisp_SerialNumber(std::uint32_t v) { Moonwisp_SerialNumber = v; }
  std::uint8_t Pipe_Status() const { return FPipe_Status; }
  void Set_Pipe_Status(std::uint8_t v) { FPipe_Status = v; }
  int Get_SensorTechnology() const { return FSensorTechnology; }
  void Set_SensorTechnology(int v) { FSensorTechnology = v; }
  std::uint8_t Get_Loop_Current() const { return LOOP_CUR_MODE; }
  void Set_Loop_Current(std::uint8_t v) { LOOP_CUR_MODE = v; }
  std::uint8_t Get_Preamble() const { return TX_PREAMBLES; }
  void Set_Preamble(std::uint8_t v) { TX_PREAMBLES = v; }
  int Get_PollingAddress() const { return POLLING_ADD; }
  void Set_PollingAddress(int v) { POLLING_ADD = v; }
  float Get_DampingValue() const { return DAMPING; }
  void Set_DampingValue(float v) { DAMPING = v; }
  int Get_EmptyTank_ET() const { return LRV_ET; }
  void Set_EmptyTank_ET(int v) { LRV_ET = v; }
  int Get_FullTank_ET() const { return URV_ET; }
  void Set_FullTank_ET(int v) { URV_ET = v; }
  std::uint8_t Get_20Ma_Blanking() const { return F20mA_Blanking; }
  void Set_20Ma_Blanking(std::uint8_t v) { F20mA_Blanking = v; }
  std::uint8_t Get_LOE_mA() const { return LOE_mA; }
  void Set_LOE_mA(std::uint8_t v) { LOE_mA = v; }
  std::uint8_t Get_LOE_Time() const { return LOE_Time; }
  void Set_LOE_Time(std::uint8_t v) { LOE_Time = v; }
  std::uint8_t Get_LOE_Time_Max() const { return LOE_Time_Max; }
  void Set_LOE_Time_Max(std::uint8_t v) { LOE_Time_Max = v; }
  const std::string& Get_FrequencyStr() const { return FFrequencyStr; }
  void Set_FrequencyStr(const std::string& v) { FFrequencyStr = v; }
  bool Get_Button_Enabled() const { return FButton_Enabled; }
  void Set_Button_Enabled(bool v) { FButton_Enabled = v; }
  bool Get_Vaporize_Liquid() const { return FVaporize_Liquid_Enabled; }
  void Set_Vaporize_Liquid(bool v) { FVaporize_Liquid_Enabled = v; }
  std::uint8_t Get_Ultrasonic_Burst_Power() const { return FBurstPowerPulses; }
  void Set_Ultrasonic_Burst_Power(std::uint8_t v) { FBurstPowerPulses = v; }
  std::uint8_t Get_Ultrasonic_Filter() const { return FFilterSize; }
  void Set_Ultrasonic_Filter(std::uint8_t v) { FFilterSize = v; }
  bool Get_Ultrasonic_Solid_Liquid_Material_Enabled() const {
    return FSolid_Liquid_Material_Enabled;
  }
  void Set_Ultrasonic_Solid_Liquid_Material_Enabled(bool v) { FSolid_Liquid_Material_Enabled = v; }
  float Get_Ultrasonic_Max_Temperature() const { return FMax_Temperature; }
  void Set_Ultrasonic_Max_Temperature(float v) { FMax_Temperature = v; }
  float Get_Fixed_Current() const { return FFixed_Current; }
  void Set_Fixed_Current(float v) { FFixed_Current = v; }
  std::uint8_t Get_Fixed_Current_State() const { return FFixed_Current_State; }
  void Set_Fixed_Current_State(std::uint8_t v) { FFixed_Current_State = v; }
  int Get_Dac2_Current_Value() const { return Dac2_Current_Value; }
  void Set_Dac2_Current_Value(int v) { Dac2_Current_Value = v; }
  int Get_Dac2_Set_Value() const { return Dac2_Set_Value; }
  void Set_Dac2_Set_Value(int v) { Dac2_Set_Value = v; }
  int Get_Dac2_Max() const { return Dac2_Max; }
  void Set_Dac2_Max(int v) { Dac2_Max = v; }
  int Get_Dac2_Min() const { return Dac2_Min; }
  void Set_Dac2_Min(int v) { Dac2_Min = v; }
  std::uint8_t Get_Dac2_Mode() const { return Dac2_Mode; }
  void Set_Dac2_Mode(std::uint8_t v) { Dac2_Mode = v; }
  bool Get_ProfileCollected() const { return FProfileCollected; }
  void Set_ProfileCollected(bool v) { FProfileCollected = v; }

  // Computed.
  std::string Get_CurrentModeString() const;
  std::string Get_Serial_No_str() const;

  // --- Events ----------------------------------------------------------------------------------
#define TV_DECLARE_REPLY_EVENT(n) TOn_Command_Reply On_Command_##n##_Reply;
  // The macro declares one On_Command_<n>_Reply member for each number that TV_HART_REPLY_EVENTS
  // lists, and it is undefined straight after so it does not leak.
  TV_HART_REPLY_EVENTS(TV_DECLARE_REPLY_EVENT)
#undef TV_DECLARE_REPLY_EVENT
  TOn_Development On_Command_124_Reply;
  TOn_Command_Reply On_Command_15_Update;
  TOn_Command_Reply On_PV_Update;
  TOn_Command_Reply On_PV_Range_Update;
  TOn_Command_Reply On_PV_Current_Update;
  TOn_Command_Reply On_StatusError_MainForm;
  TOn_Command_Reply On_StatusError_Calibration_Form;
  TOn_debug On_Debug;

 protected:
  // Finds and checks the reply frame: iAddress and csum; true when its checksum holds.
  bool Scan_Reply(Msg_t Msg, int byteCount);
  // Calls the reader of Cmd; commands without a reader do nothing.
  void Dispatch(Msg_t Msg);
  // The time comes from the queue's clock, so the session and its queue share one time source.
  TDateTime Now() const {
    return FQueue.clock()();
  }
  // Frames the data part of the session's own commands; false when the command has no layout.
  bool Encode_Universal(const THART_Queued_Command_Record& r);
  bool Encode_Device_Specific(const THART_Queued_Command_Record& r);
  // A block write into the sensor's memory: step byte (absent when step < 0), address, length,
  // payload. Sets last_command_sent and Bytes_Sent for the echo check.
  void Send_Block(std::uint8_t command, int step, std::uint8_t address,
                  std::span<const std::uint8_t> payload);
  void Split_Range_Values();
  void Split_Limits();
  void Read_Date(Msg_t Msg, int k);
  void Read_Tag_Descriptor_Date(Msg_t Msg);
  std::string Read_Long_Tag(Msg_t Msg) const;
  void Store_Profile_Sample(int n, std::uint8_t value);
  // The range of command 15 is a distance, and one below zero is taken as zero.
  virtual bool Range_Is_Distance() const {
    return true;
  }

  // Readers, one per command the dispatcher reaches. The catalogue's readers fill the record and
  // raise the events; the models override some of them.
  // The command table takes the readers' addresses.
  friend std::span<const CommandRow> CommandTable();
  // ReadCommand0 and ReadCommand141 are not virtual, so a model cannot replace them. The other
  // readers can be overridden.
  void ReadCommand0(Msg_t Msg);
  virtual void ReadCommand1(Msg_t Msg);
  virtual void ReadCommand2(Msg_t Msg);
  virtual void ReadCommand3(Msg_t Msg);
  virtual void ReadCommand6(Msg_t Msg);
  virtual void ReadCommand7(Msg_t Msg);
  virtual void ReadCommand12(Msg_t Msg);
  virtual void ReadCommand13(Msg_t Msg);
  virtual void ReadCommand14(Msg_t Msg);
  virtual void ReadCommand15(Msg_t Msg);
  virtual void ReadCommand16(Msg_t Msg);
  virtual void ReadCommand17(Msg_t Msg);
  virtual void ReadCommand18(Msg_t Msg);
  virtual void ReadCommand19(Msg_t Msg);
  virtual void ReadCommand20(Msg_t Msg);
  // This reader has an empty body, so it does nothing unless a model overrides it.
  virtual void ReadCommand21(Msg_t) {}
  virtual void ReadCommand22(Msg_t Msg);
  virtual void ReadCommand34(Msg_t Msg);
  virtual void ReadCommand35(Msg_t Msg);
  virtual void ReadCommand36(Msg_t Msg);
  virtual void ReadCommand37(Msg_t Msg);
  virtual void ReadCommand38(Msg_t) {}
  virtual void ReadCommand40(Msg_t) {}
  virtual void ReadCommand42(Msg_t Msg);
  virtual void ReadCommand44(Msg_t Msg);
  virtual void ReadCommand47(Msg_t) {}
  virtual void ReadCommand48(Msg_t Msg);
  virtual void ReadCommand59(Msg_t Msg);
  virtual void ReadCommand123(Msg_t Msg);
  virtual void ReadCommand124(Msg_t Msg);
  virtual void ReadCommand125(Msg_t Msg);
  virtual void ReadCommand127(Msg_t) {}
  virtual void ReadCommand128(Msg_t) {}
  virtual void ReadCommand129(Msg_t) {}
  virtual void ReadCommand130(Msg_t) {}
  virtual void ReadCommand131(Msg_t Msg);
  virtual void ReadCommand132(Msg_t) {}
  virtual void ReadCommand133(Msg_t Msg);
  virtual void ReadCommand134(Msg_t Msg);
  virtual void ReadCommand136(Msg_t Msg);
  virtual void ReadCommand137(Msg_t) {}
  virtual void ReadCommand140(Msg_t) {}
  void ReadCommand141(Msg_t Msg);
  virtual void ReadCommand147(Msg_t Msg);
  virtual void ReadCommand148(Msg_t Msg);
  virtual void ReadCommand149(Msg_t) {}
  virtual void ReadCommand150(Msg_t) {}
  virtual void ReadCommand151(Msg_t) {}
  virtual void ReadCommand152(Msg_t) {}
  virtual void ReadCommand160(Msg_t) {}
  virtual void ReadCommand161(Msg_t) {}
  virtual void ReadCommand199(Msg_t Msg);
  virtual void ReadCommand200(Msg_t Msg);
  virtual void ReadCommand201(Msg_t) {}
  virtual void ReadCommand202(Msg_t Msg);
  virtual void ReadCommand203(Msg_t Msg);
  virtual void ReadCommand204(Msg_t Msg);
  virtual void ReadCommand205(Msg_t) {}

  // --- Session and codec state -----------------------------------------------------------------
  TCommunication_Base* FComm_Channel = nullptr;
  // As a reference it is bound at construction and cannot be reseated, which is also why Get_Queue
  // can hand out a mutable reference.
  TCommandQueue& FQueue;
  // This is the key for this session's entries in the shared queue; the generic model resets and
  // fills the queue by it.
  int FTankID = 0;
  THART_Queued_Command_Record FQueued_Command_Record;
  int FSend_Attempts = 0;
  bool FCalibration_Mode = false;
  // A reply is being handled: the bytes the channel holds are that reply, not an answer still
  // arriving, so a handler's request goes out at once.
  bool FIn_Reply = false;
  // A model sets this when it queues its start-up commands (the generic model uses 3), and
  // Get_StartUpCommandCount exposes it.
  int FStartUpCommandCount = 0;

  std::array<std::uint8_t, kSendBufferSize> Send_Buffer{};
  // -1 means nothing has been written yet, which makes Get_Send_Buffer return an empty span.
  int Send_Buffer_Len = -1;
  bool Send_Buffer_Overflow = false;
  std::array<std::uint8_t, 6> Long_Address_array{};
  std::string Long_Address_str;
  bool Long_Address_Set = false;
  // Five 0xFF bytes by default, matching TX_PREAMBLES' default of 5.
  std::string preambleStr = std::string(5, '\xFF');
  int SensorPollingAddress = 0;
  int iAddress = 0;
  int Cmd = 0;
  // This count includes the two status bytes as well as the data: the generic command-3 reader
  // subtracts 2 before it counts the variables a reply offers.
  int DataByteCount = 0;
  // Get_CommandStatus reads Response_Status1, while Device_Status2 is read by Get_ResponseStatus;
  // the names of the pairs cross.
  std::uint8_t Response_Status1 = 0;
  std::uint8_t Device_Status2 = 0;
  std::uint8_t csum = 0;
  int Fcsum_Errors = 0;
  int Fcsum_Good = 0;
  std::string ErrorMsg;
  std::string Status;
  bool FBusy = false;
  bool FDelayResponce = false;
  bool FStatusError = false;
  // The reply just classified reports a communication error in our request (it carries no data).
  bool FCommError_Reply = false;
  bool Cmd_Completed = false;
  std::array<std::uint8_t, 4> IntegerBytes{};
  std::array<std::uint8_t, 4> Float{};

  // --- Identity --------------------------------------------------------------------------------
  int FManufacture = 0;
  int FDeviceType = 0;
  int FURevision = 0;
  int FDeviceRevision = 0;
  int FSoftwareRevision = 0;
  int FHardwareRevision = 0;
  std::string FManufacture_Str;
  std::string FDeviceType_Str;
  std::string FURevision_Str;
  std::string FDeviceRevision_Str;
  std::string FSoftwareRevision_Str;
  std::string FHardwareRevision_Str;
  std::string DEVID;

  // --- Model and capabilities ------------------------------------------------------------------
  int FSensorTechnology = 0;
  // These capability flags have getters only, so only the class and its models change them.
  bool FUsesLowDieletricControls = false;
  bool FUsesAntennaControls = false;
  bool FUsesPipeControls = false;
  bool FUsesSolidLiquidControls = false;
  bool FUsesVaporizeControls = false;
  std::uint8_t FFrequency = 0;
  std::string FFrequencyStr;
  std::uint8_t FREVISION = 0;
  std::uint8_t FIRMWARE_LSB = 0;
  std::uint8_t FIRMWARE_MSB = 0;
  std::uint8_t FIRMWARE_FEATURES = 0;
  std::uint8_t FIRMWARE_BUILD = 0;
  std::string Firmware_Str;
  bool FButton_Enabled = false;
  float FMax_Temperature = 0;
  float FFixed_Current = 0;
  std::uint8_t FFixed_Current_State = 0;
  bool FFixed_Current_ON = false;
  bool FCurrent_Saturated = false;
  bool FSolid_Liquid_Material_Enabled = false;
  bool FVaporize_Liquid_Enabled = false;
  std::uint8_t FBurstPowerPulses = 0;
  std::uint8_t FFilterSize = 0;

  // --- Moonwisp --------------------------------------------------------------------------------
  int Battery_AD = 0;
  float Battery_voltage = 0;
  std::uint8_t Moonwisp_flag = 0;
  std::uint8_t Moonwisp_SerialNumber_Format = 0;
  std::uint32_t Moonwisp_SerialNumber = 0;
  std::uint8_t Moonwisp_HH = 0;
  std::uint8_t Moonwisp_MM = 0;
  bool Moonwisp_data_logging = false;
  std::uint16_t Moonwisp_Max_Logged_Measurements = 0;
  std::uint8_t Moonwisp_change_alarm_units = 0;
  float Moonwisp_change_alarm_distance = 0;

  // --- Process variable and configuration ------------------------------------------------------
  std::uint8_t DampingByte = 0;
  float DAMPING = 0;
  std::uint8_t WPC = 0;
  int FAN = 0;
  // PV_UC starts at 44, kUnitFeet, so Split_PV works in feet before any reply sets a unit.
  std::uint8_t PV_UC = 44;
  std::uint8_t SV_UC = 250;
  std::uint8_t TV_UC = 250;
  std::uint8_t FV_UC = 250;
  std::uint8_t TX_PREAMBLES = 5;
  std::uint8_t PV_DV = 250;
  std::uint8_t SV_DV = 250;
  std::uint8_t TV_DV = 250;
  std::uint8_t FV_DV = 250;
  float MIN_SPAN = 1.0f;
  // The generic command-3 reader leaves PV at its last good value when PV arrives as the
  // not-a-number marker; PV_NaN tells the caller which case happened.
  float PV = 0;
  float PV_Value = 0;
  std::string PV_Value_Unit;
  float PV_SubValue = 0;
  std::string PV_SubValue_Unit;
  bool PV_NaN = false;
  std::string PV_String;
  float PV_Current = 0;
  bool PV_Current_NaN = false;
  float PV_Percent = 0;
  bool PV_Percent_NaN = false;
  int POLLING_ADD = 0;
  std::string eMESSAGE = "Zorvek HART ENABLED";
  // The generic model's Sensor_Description trims trailing spaces from TAG and omits the tag when
  // nothing remains.
  std::string TAG = "Zorvek";
  std::string DESCRIPTOR = "2 WIRE";
  TDateTime HART_Date = 0;
  int SSN = 0;
  // Sensor limits start in unit 47, kUnitInches, while RANGE_UC starts at 44, kUnitFeet.
  std::uint8_t SEN_LIM_UC = 47;
  // USL 4 and LSL 0 are the starting limits, in SEN_LIM_UC's unit.
  float USL = 4.0f;
  float USL_Value = 0;
  std::string USL_Value_Unit;
  float USL_SubValue = 0;
  std::string USL_SubValue_Unit;
  float LSL = 0.0f;
  float LSL_Value = 0;
  std::string LSL_Value_Unit;
  float LSL_SubValue = 0;
  std::string LSL_SubValue_Unit;
  int USL_ET = 1;
  int LSL_ET = 0;
  // The sensor limits came with command 14, in their own unit: a radar's block (command 125)
  // then no longer stands in for them with its whole feet.
  bool FLimits_Read = false;
  // URV pairs with URV_ET, which Get_FullTank_ET returns, and LRV with LRV_ET, which
  // Get_EmptyTank_ET returns. The defaults are URV 4 and LRV 3000 in RANGE_UC's unit.
  float URV = 4.0f;
  float LRV = 3000.0f;
  int URV_ET = 1;
  int LRV_ET = 1;
  std::uint8_t RANGE_UC = 44;
  float URV_Value = 0;
  std::string URV_Value_Unit;
  float URV_SubValue = 0;
  std::string URV_SubValue_Unit;
  float LRV_Value = 0;
  std::string LRV_Value_Unit;
  float LRV_SubValue = 0;
  std::string LRV_SubValue_Unit;
  std::string LTAG;
  std::uint8_t CCC = 2;
  std::uint8_t LOOP_CUR_MODE = 1;
  std::uint8_t ALARM_SEL_CODE = 0;
  std::uint8_t CCF = 0;
  std::uint8_t SerialNo_day = 0;
  std::uint8_t SerialNo_Month = 0;
  std::uint8_t SerialNo_Year = 0;
  std::uint8_t serialNo = 1;
  int DAC_20ma = 0;
  int DAC_4ma = 0;
  int HART_Day = 1;
  int HART_month = 1;
  int HART_year = 1;
  std::uint8_t LOE_mA = 0;
  std::uint8_t LOE_Time = 0;
  std::uint8_t LOE_Time_Max = 0;
  // Nine bytes, indexed 0..8 through Get_cmd48_byte.
  std::array<std::uint8_t, 9> cmd48_bytes{};
  // The generic command-3 reader rewrites all four entries on each reply, clearing present on
  // those the reply does not carry.
  std::array<DynamicVariable, 4> FDynamic_Variables{};
  bool FAdditional_Status = false;
  // "More status available" as the last decoded reply had it.
  bool FMore_Status_Raised = false;
  bool FLOE_State = false;
  bool FEchoTimeOut = false;
  bool FNoise = false;
  bool FTemperature_Sensor_Failed = false;
  std::uint8_t FDEBUG_Value = 0;
  std::uint8_t FFlatTopEchoFilter = 0;
  std::uint8_t F20mA_Blanking = 0;
  std::uint8_t FPV_Alarm = 0;
  std::uint8_t FAnalogFlags = 0;

  // --- Device-specific blocks ------------------------------------------------------------------
  int FSubCommand = 0;
  bool FCalibrated = false;
  int Dac2_Current_Value = 0;
  int Dac2_Set_Value = 0;
  int Dac2_Max = 0;
  int Dac2_Min = 0;
  std::uint8_t Dac2_Mode = 0;
  int ET219 = 0;
  int ET126 = 0;
  int ET30 = 0;
  int ET17 = 0;
  int ET219_pipe = 0;
  int ET126_pipe = 0;
  int ET30_pipe = 0;
  int ET17_pipe = 0;
  std::uint8_t FPipe_Status = 0;
  std::uint8_t FPreviousProfile = 0;
  std::uint8_t FProfileFlags = 0;
  bool FProfileCollected = false;
  int FProfile_Samples = 0;
  int FProfileEcho = 0;
  int FProfile_Bytes_to_Chart = 0;
  std::array<std::uint8_t, kProfileSize> FProfile_Data_Array{};  // samples 1..1950 at [0..1949]
  int last_command_sent = 0;
  // Bytes_Sent has no getter. Send_Block sets it together with last_command_sent for the echo
  // check.
  int Bytes_Sent = 0;
  int BootCounter = 0;
  std::array<bool, kMenuSize> FMenu_Array{};  // entries 1..100 at [0..99]
};

}  // namespace tv
