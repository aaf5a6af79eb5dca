#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/option_firmware.h"
#include "sim/wire.h"

namespace tv::sim {

// The maker's radar and ultrasonic sensors, and another maker's device that answers the
// universal commands only (a flow meter, say).
enum class Model { Radar, Ultrasonic, Generic };

inline constexpr std::uint16_t kManufacturer = 0x605A;
inline constexpr std::uint16_t kRadarDeviceType = 0xE1B6;
inline constexpr std::uint16_t kUltrasonicDeviceType = 0xE281;
// The other maker's device as it comes unless told otherwise.
inline constexpr std::uint16_t kGenericManufacturer = 0x0026;
inline constexpr std::uint16_t kGenericDeviceType = 0x26D0;
inline constexpr std::uint8_t kCubicMetresPerHour = 19;

// HART unit codes the sensors accept for distances.
inline constexpr std::uint8_t kFeet = 44;
inline constexpr std::uint8_t kMetres = 45;
inline constexpr std::uint8_t kInches = 47;
inline constexpr std::uint8_t kCentimetres = 48;
inline constexpr std::uint8_t kDegreesCelsius = 32;

// Loss-of-echo current codes.
inline constexpr std::uint8_t kLoeHigh = 0;    // 22 mA
inline constexpr std::uint8_t kLoeLow = 1;     // 3.5 mA (3.8 mA on newer radars)
inline constexpr std::uint8_t kLoeNone = 240;  // no alarm

inline constexpr std::size_t kMemorySize = 256;
// Address of the calibration flag in the block-write memory.
inline constexpr std::size_t kCalibrationFlagAddress = 173;

// The radar's factory calibration: echo times at 17.5, 30, 126.75 and 219.51 inches.
struct EchoCalibration {
  int et17 = 1175;
  int et30 = 1290;
  int et126 = 2180;
  int et219 = 3030;
};

// Everything one simulated sensor keeps, as its firmware would: what survives a reboot and
// what does not (marked "until reboot").
struct DeviceRecord {
  Model model = Model::Radar;

  // Identity.
  std::uint16_t manufacturer = kManufacturer;
  std::uint16_t deviceType = kRadarDeviceType;
  std::uint8_t deviceRevision = 0;
  std::uint8_t softwareRevision = 2;
  std::uint8_t hardwareRevision = 2;
  std::uint32_t deviceId = 0x000001;

  // Link and loop.
  std::uint8_t pollingAddress = 0;
  // Burst mode: every reply carries the burst bit; with a period, a burst message (the reply to
  // burstCommand, unasked) goes out that often while the line is quiet.
  bool burstMode = false;
  int burstPeriodMs = 0;
  std::uint8_t burstCommand = 3;
  std::uint8_t loopCurrentMode = 1;
  std::uint8_t preambles = 5;
  std::uint16_t configChangeCounter = 0;
  bool configChanged = false;
  bool coldStart = true;  // until the first reply after power-up

  // Tags.
  std::string tag = "LT-101";
  std::string descriptor = "TANK 1 LEVEL";
  std::string message = "TANKVISTA SIMULATED SENSOR";
  wire::Date date{15, 3, 124};
  std::array<std::uint8_t, 32> longTag{};
  std::uint32_t finalAssembly = 0x000001;

  // Manufacturing serial number.
  std::uint8_t serialDay = 12;
  std::uint8_t serialMonth = 6;
  std::uint8_t serialYear = 23;
  std::uint8_t serialSequence = 41;

  // Measurement set-up. Distances are kept in inches and shown in the unit asked for.
  std::uint8_t pvUnit = kFeet;
  std::uint8_t rangeUnit = kFeet;
  double urvInches = 24.0;   // 20 mA: full tank
  double lrvInches = 240.0;  // 4 mA: empty tank
  double uslInches = 360.0;
  double lslInches = 0.0;
  double minSpanInches = 12.0;
  float damping = 5.0f;
  std::uint8_t transferFunction = 0;  // radar low-dielectric filter: 0 off, 240 on
  std::uint8_t writeProtect = 0;
  std::uint8_t analogFlags = 0;

  // Loss of echo.
  std::uint8_t loeCurrent = kLoeHigh;
  std::uint8_t loeMinutes = 2;

  // Options.
  bool blanking20mA = false;
  bool buttonEnabled = true;
  std::uint8_t antenna = 0;
  bool pipe = false;
  std::uint8_t flatTopFilter = 0;

  // Radar calibration and range echo times.
  EchoCalibration calibration;
  int lrvEchoTime = 0;
  int urvEchoTime = 0;
  std::uint16_t dac20mA = 52000;
  std::uint16_t dac4mA = 10400;

  // Firmware version bytes.
  std::uint8_t firmwareRevision = 14;
  std::uint8_t firmwareLsb = 1;
  std::uint8_t firmwareMsb = 0;
  std::uint8_t firmwareFeatures = 0;
  std::uint8_t firmwareBuild = 3;

  // Another maker's device: its primary variable spans this range in pvUnit (4 to 20 mA).
  float genericLrv = 0.0f;
  float genericUrv = 100.0f;

  // Ultrasonic.
  std::uint8_t frequencyKHz = 69;
  std::uint8_t burstPower = 40;
  std::uint8_t filterSize = 3;
  bool vaporizedLiquid = false;
  bool solidLiquid = false;
  float maxTemperatureC = 28.4f;

  // Loop current: fixed until reboot (command 40) or for good (command 140).
  std::optional<float> fixedUntilReboot;
  std::optional<float> fixedPermanent;

  // Non-volatile memory written by the block writes (123 and 150; 152 has its own page).
  std::array<std::uint8_t, kMemorySize> memory{};
  std::array<std::uint8_t, kMemorySize> pipeMemory{};
  // The calibration flag as the firmware read it from memory at power-up (until reboot): a
  // calibration image written now takes effect at the next power cycle.
  bool calibrated = true;

  std::uint8_t bootCount = 1;

  // How this firmware handles the option commands.
  OptionFirmware options;
};

struct SensorIdentityOptions {
  std::optional<std::uint8_t> softwareRevision;
  std::optional<std::uint8_t> hardwareRevision;
  std::optional<std::uint8_t> deviceRevision;
  std::optional<std::uint32_t> deviceId;
  std::uint8_t pollingAddress = 0;
  bool uncalibrated = false;
  std::optional<std::uint8_t> frequencyKHz;
  // Another maker's device.
  std::optional<std::uint16_t> manufacturer;
  std::optional<std::uint16_t> deviceType;
  std::optional<std::uint8_t> pvUnit;
  // Burst mode (see DeviceRecord).
  bool burst = false;
  int burstPeriodMs = 0;
};

// A sensor fresh from the factory, of the given model.
DeviceRecord makeRecord(Model model, const SensorIdentityOptions& options = {});

// Whether the sensor runs calibrated (what its command-125 block reports).
bool isCalibrated(const DeviceRecord& record);
// Power-up: the calibration flag is read from the block memory.
void loadCalibrationFlag(DeviceRecord& record);
bool isDistanceUnit(std::uint8_t unit);
// Inches per one of the unit.
double inchesPer(std::uint8_t unit);
// Largest loss-of-echo delay in minutes.
int maxLoeMinutes(const DeviceRecord& record);
// Samples in one echo profile of this sensor.
int profileSamples(const DeviceRecord& record);

}  // namespace tv::sim
