#pragma once

namespace tv {

// The commands of the toolbar and the Tools menu that open a dialog for the tank in edit mode.
// Each has its row in the tool table (app/tool_table.cpp), in this order.
enum class ToolCommand {
  // Toolbar.
  Set20mA,
  Set4mA,
  Range,
  LOE_Alarm,
  Damping,
  HART_Tags,
  ShowCalibration,
  EchoProfile,
  // Tools menu.
  Blanking,
  Antenna,
  Button,
  FixedCurrent,
  LowDielectric,
  ResetMaxTemperature,
  SolidLiquid,
  Vaporized,
  Pipe,
  FlatTop,
  Units,
};

inline constexpr int kToolCommandCount = static_cast<int>(ToolCommand::Units) + 1;

}  // namespace tv
