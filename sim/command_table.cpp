/*
 * Maps each sensor model to the handlers of the commands it answers, and builds the warning test
 * and the additional-status bytes that the replies use. The tables are fixed arrays of
 * command-and-handler pairs. findHandler picks which tables to search for a model, and lookUp
 * scans one of them. isWarning and additionalStatus are standalone helpers. additionalStatus reads
 * the process state at a given elapsed time.
 */
#include <array>

#include "sim/commands.h"

namespace tv::sim {

namespace {

// One row of a command table: the command byte and the function that answers it.
struct Entry {
  std::uint8_t command;
  CommandHandler handler;
};

// Both families answer these.
constexpr Entry kCommon[] = {
    {0, cmd0ReadIdentity},
    {1, cmd1ReadPrimaryVariable},
    {2, cmd2ReadCurrentAndPercent},
    {3, cmd3ReadDynamicVariables},
    {6, cmd6WritePollingAddress},
    {7, cmd7ReadLoopConfiguration},
    {8, cmd8ReadClassifications},
    {9, cmd9ReadDeviceVariables},
    {11, cmd11ReadIdentityByTag},
    {12, cmd12ReadMessage},
    {13, cmd13ReadTagDescriptorDate},
    {14, cmd14ReadSensorInformation},
    {15, cmd15ReadOutputInformation},
    {16, cmd16ReadFinalAssembly},
    {17, cmd17WriteMessage},
    {18, cmd18WriteTagDescriptorDate},
    {19, cmd19WriteFinalAssembly},
    {20, cmd20ReadLongTag},
    {22, cmd22WriteLongTag},
    {34, cmd34WriteDamping},
    {35, cmd35WriteRange},
    {36, cmd36SetUpperRange},
    {37, cmd37SetLowerRange},
    {38, cmd38ResetConfigurationChanged},
    {40, cmd40FixCurrent},
    {42, cmd42Reset},
    {44, cmd44WriteUnits},
    {48, cmd48ReadAdditionalStatus},
    {59, cmd59WritePreambles},
    {123, cmd123WriteMemory},
    {127, cmd127WriteLoeCurrent},
    {129, cmd129WriteLoeTime},
    {131, cmd131Blanking},
    {133, cmd133RequestProfile},
    {134, cmd134ReadProfile},
    {136, cmd136Button},
    {148, cmd148ReadBootCount},
};

// Radar-only commands, searched only after kCommon has no match. Command 125 appears here and in
// kUltrasonic with different handlers, so the model decides which one runs.
constexpr Entry kRadar[] = {
    {47, cmd47WriteTransferFunction}, {125, cmd125ReadRadarBlock}, {126, cmd126WriteRangeEchoTimes},
    {128, cmd128ReadLoeTime},         {130, cmd130WriteAntenna},   {132, cmd132WritePipe},
    {147, cmd147FlatTopFilter},       {150, cmd150WriteBlock},     {151, cmd151ReloadHart},
    {152, cmd152WritePipeBlock},
};

// Another maker's device: the universal commands and a few common-practice ones, nothing of the
// maker's.
constexpr Entry kGeneric[] = {
    {0, cmd0ReadIdentity},
    {1, cmd1GenericPrimaryVariable},
    {2, cmd2ReadCurrentAndPercent},
    {3, cmd3GenericDynamicVariables},
    {6, cmd6WritePollingAddress},
    {7, cmd7ReadLoopConfiguration},
    {11, cmd11ReadIdentityByTag},
    {12, cmd12ReadMessage},
    {13, cmd13ReadTagDescriptorDate},
    {14, cmd14GenericSensorInformation},
    {15, cmd15GenericOutputInformation},
    {16, cmd16ReadFinalAssembly},
    {17, cmd17WriteMessage},
    {18, cmd18WriteTagDescriptorDate},
    {19, cmd19WriteFinalAssembly},
    {20, cmd20ReadLongTag},
    {22, cmd22WriteLongTag},
    {38, cmd38ResetConfigurationChanged},
    {48, cmd48ReadAdditionalStatus},
    {59, cmd59WritePreambles},
};

// Ultrasonic-only commands. findHandler also falls back to this table for any model that is
// neither Generic nor Radar.
constexpr Entry kUltrasonic[] = {
    {125, cmd125ReadUltrasonicBlock},   {137, cmd137MaxTemperature},
    {140, cmd140FixCurrentPermanently}, {160, cmd160VaporizedLiquid},
    {161, cmd161SolidLiquid},
};

// Linear scan in table order, so a duplicated command resolves to its first row. Returns nullptr
// when no row has the command.
template <std::size_t N>
CommandHandler lookUp(const Entry (&table)[N], std::uint8_t command) {
  for (const Entry& e : table)
    if (e.command == command) return e.handler;
  return nullptr;
}

}  // namespace

CommandHandler findHandler(Model model, std::uint8_t command) {
  // A Generic device searches only its own table and never reaches kCommon.
  if (model == Model::Generic) return lookUp(kGeneric, command);
  // kCommon is searched first, so a command listed there always wins over the family table. For
  // example, Radar with command 47 misses kCommon and is found in kRadar, while Ultrasonic with
  // command 47 misses both and gets nullptr.
  if (auto h = lookUp(kCommon, command)) return h;
  return model == Model::Radar ? lookUp(kRadar, command) : lookUp(kUltrasonic, command);
}

bool isWarning(std::uint8_t code) {
  // Warnings are 8, 14, 24 to 27, 30, 31 and 96 to 111 inclusive. Every other code, including 0,
  // returns false.
  return code == 8 || code == 14 || (code >= 24 && code <= 27) || code == 30 || code == 31 ||
         (code >= 96 && code <= 111);
}

// Starts with every byte zero. Only an echo loss at elapsedMs sets any bit, and all other
// conditions leave the bytes clear.
AdditionalStatus additionalStatus(const SensorState& state, std::int64_t elapsedMs) {
  AdditionalStatus s{};
  const auto p = state.processAt(elapsedMs);
  if (p.echoLost) {
    s[0] |= 0x01;  // loss of echo
    s[6] |= 0x02;  // extended status: device variable alert
  }
  return s;
}

}  // namespace tv::sim
