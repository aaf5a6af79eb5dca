#include "app/tool_table.h"

#include <algorithm>
#include <iterator>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/calibration_20ma_dialog.h"
#include "dialogs/calibration_data_view.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/echo_profile_dialog.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/flat_top_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/loe_alarm_dialog.h"
#include "dialogs/low_dielectric_dialog.h"
#include "dialogs/max_temperature_dialog.h"
#include "dialogs/option_switch_dialog.h"
#include "dialogs/pipe_dialog.h"
#include "dialogs/range_dialog.h"
#include "dialogs/self_cleaning_dialog.h"
#include "dialogs/units_dialog.h"
#include "tank/ui/tank_frame.h"

namespace tv {
namespace {

// ---- The factories ---------------------------------------------------------------------------

// The dialog for a panel's tank: its title names the tank.
template <class Dialog>
Dialog& For(Dialog& dialog, const TTankFrame& frame) {
  dialog.Name_Tank(frame.Caption());
  return dialog;
}

template <class Dialog>
Dialog& Settings_Dialog(ToolMaker& m) {
  return m.dialogs.Shared<Dialog>(m.context.scheduler, m.context.prompter, &m.frmMain);
}

// A settings dialog bound to the panel's tank.
template <class Dialog>
ToolAction Bound(ToolMaker& m) {
  auto& dialog = Settings_Dialog<Dialog>(m);
  return [&dialog, run = m.context.runModal](TTankFrame& f) {
    return For(dialog, f).ShowModal(f.Controller(), run);
  };
}

// Set 20mA and Set 4mA share one dialog.
template <bool kTwenty>
ToolAction Loop_Point(ToolMaker& m) {
  auto& point = Settings_Dialog<Tfrm20mA_Calibration>(m);
  return [&point, run = m.context.runModal](TTankFrame& f) {
    return For(point, f).ShowModal(f.Controller(), kTwenty, run);
  };
}

// A write that moved the sensor's polling address takes the tank there too.
ToolAction Hart_Tags(ToolMaker& m) {
  auto& tags = Settings_Dialog<TfrmHART_Tags>(m);
  return [&tags, run = m.context.runModal](TTankFrame& f) {
    const int result = For(tags, f).ShowModal(f.Controller(), run);
    if (const auto address = tags.Moved_To_Address()) f.Use_Polling_Address(*address);
    return result;
  };
}

// The units dialog takes the session alone; the panel's sensor line names the range in the
// sensor's unit, so it follows a units change.
ToolAction Units(ToolMaker& m) {
  auto& units = Settings_Dialog<TfrmUnits>(m);
  return [&units, run = m.context.runModal](TTankFrame& f) {
    const int result = For(units, f).ShowModal(f.HART(), run);
    f.Reload_Sensor_Type();
    return result;
  };
}

// The last profile charted is kept for the tank's commissioning report.
ToolAction Echo_Profile(ToolMaker& m) {
  auto& profile = Settings_Dialog<TfrmProfile>(m);
  return [&profile, &main = m.frmMain, run = m.context.runModal](TTankFrame& f) {
    const int result = For(profile, f).ShowModal(f.HART(), run);
    if (!profile.Profile_Picture().isNull())
      main.Keep_Echo_Profile(f.TankID(), profile.Profile_Picture());
    return result;
  };
}

// The calibration data view's rows open their dialogs through the main window's own commands
// (the tank paused around them); the polling address through the panel's status bar.
struct EditorCommand {
  CalibrationEditor editor;
  ToolCommand command;
};
constexpr EditorCommand kEditorCommands[] = {
    {CalibrationEditor::Range, ToolCommand::Range},
    {CalibrationEditor::Damping, ToolCommand::Damping},
    {CalibrationEditor::LOE_Alarm, ToolCommand::LOE_Alarm},
    {CalibrationEditor::Blanking, ToolCommand::Blanking},
    {CalibrationEditor::Button, ToolCommand::Button},
    {CalibrationEditor::HART_Tags, ToolCommand::HART_Tags},
    {CalibrationEditor::LowDielectric, ToolCommand::LowDielectric},
    {CalibrationEditor::Antenna, ToolCommand::Antenna},
    {CalibrationEditor::SolidLiquid, ToolCommand::SolidLiquid},
    {CalibrationEditor::Vaporized, ToolCommand::Vaporized},
    {CalibrationEditor::Pipe, ToolCommand::Pipe},
    {CalibrationEditor::FlatTop, ToolCommand::FlatTop},
};

void Open_Calibration_Editor(TfrmMain& frmMain, CalibrationEditor editor) {
  if (editor == CalibrationEditor::PollingAddress) {
    if (TTankFrame* frame = frmMain.Edit_Frame()) frame->pnlStatus3Click();
    return;
  }
  for (const EditorCommand& e : kEditorCommands) {
    if (e.editor == editor) return frmMain.Run_Command(e.command);
  }
}

// The calibration data view; it closes with 1 when a pipe change from it stopped the link.
ToolAction Calibration_Data(ToolMaker& m) {
  auto& view = m.dialogs.Shared<TfrmShowCalibration>(&m.frmMain);
  TfrmMain& frmMain = m.frmMain;
  view.Open_Editor = [&frmMain](CalibrationEditor e) { Open_Calibration_Editor(frmMain, e); };
  view.Must_Exit = [&frmMain] { return frmMain.Get_showCalibrationMustExit(); };
  return [&view, run = m.context.runModal](TTankFrame& f) {
    return view.ShowModal(f.Controller(), f.Caption(), run);
  };
}

// ---- The tool table --------------------------------------------------------------------------

using Factory = ToolAction (*)(ToolMaker&);

// A toolbar button: usable only once a panel is in edit mode, so closed whenever the link
// starts or stops.
constexpr ToolRow Button(ToolCommand command, const char* name, const char* caption,
                         const char* glyph, unsigned traits, Factory make) {
  return {command, name, caption, ToolPlace::Toolbar, glyph, 0, traits | kOffAtLinkChange, make};
}

constexpr ToolRow Entry(ToolCommand command, const char* name, const char* caption, int menuItem,
                        unsigned traits, Factory make) {
  return {command, name, caption, ToolPlace::ToolsMenu, nullptr, menuItem, traits, make};
}

constexpr ToolRow kTools[] = {
    Button(ToolCommand::Set20mA, "cmdSet20mA", "Set 20mA", "set-20ma", 0, Loop_Point<true>),
    Button(ToolCommand::Set4mA, "cmdSet4mA", "Set 4mA", "set-4ma", 0, Loop_Point<false>),
    Button(ToolCommand::Range, "cmdSet4_20mARange", "Calib 4/20 mA", "calib-4-20ma",
           kSeparatorAfter, Bound<TfrmRange>),
    Button(ToolCommand::LOE_Alarm, "cmdLOE_Alarm", "LOE Alarm", "loe-alarm", 0,
           Bound<TfrmLOE_Alarm>),
    Button(ToolCommand::Damping, "cmdDamping", "Damping", "damping", 0, Bound<TfrmDamping>),
    Button(ToolCommand::HART_Tags, "cmdHART_Tags", "HART Tags", "hart-tags", kSeparatorAfter,
           Hart_Tags),
    Button(ToolCommand::ShowCalibration, "cmdShowCalibration", "ShowCalibData", "show-calib-data",
           kPausedUnlessZero, Calibration_Data),
    Button(ToolCommand::EchoProfile, "cmdEchoProfile", "Echo Profile", "echo-profile", 0,
           Echo_Profile),
    // The Tools menu, after its edit hint and "Tank Settings…".
    Entry(ToolCommand::Units, "mnu_Unit_of_Measure", "Units of Measure", 0, kSeparatorAfter, Units),
    Entry(ToolCommand::Blanking, "mnu_FullTankBlanking", "20 mA Blanking", 1, kOffAtLinkChange,
          Bound<TfrmBlanking>),
    Entry(ToolCommand::Antenna, "mnu_AntennaExtension", "Antenna Extension", 2, kOffAtLinkChange,
          Bound<TfrmAntenna>),
    Entry(ToolCommand::Button, "mnu_EnableDisableButton", "Button (Enable/Disable)", 3,
          kOffAtLinkChange, Bound<TfrmButton>),
    Entry(ToolCommand::FixedCurrent, "mnu_FixCurrent", "Fixed Current Mode", 5, 0,
          Bound<TfrmFixed_Current>),
    Entry(ToolCommand::LowDielectric, "mnu_LowDielectric", "Low Dielectric", 6,
          kOffAtLinkChange | kReloadsSensorType, Bound<TfrmLowDielectric>),
    Entry(ToolCommand::ResetMaxTemperature, "mnu_ResetMaxTemperature", "Reset Max. Temperature", 7,
          0, Bound<TfrmReset_Temperature>),
    Entry(ToolCommand::SolidLiquid, "mnu_SolidLiquidMaterials", "Solid/Liquid Materials", 8, 0,
          Bound<TfrmSolid_Liquid_Material>),
    Entry(ToolCommand::Vaporized, "mnu_VaporizedLiquidHighPower", "Vaporized Liquid High Power", 11,
          0, Bound<TfrmVaporized_Liquids>),
    Entry(ToolCommand::Pipe, "mnu_PipeControl", "Pipe Control", 12,
          kOffAtLinkChange | kReloadsSensorType | kStopsLinkOnOne, Bound<TfrmPipe>),
    Entry(ToolCommand::FlatTop, "mnu_FlatTopTankEchoFilter", "Flat Top Tank Echo Filter", 13,
          kOffAtLinkChange | kReloadsSensorType, Bound<TfrmFlatTopEchoFilter>),
};

// Every command has exactly one row.
constexpr bool One_Row_Each() {
  for (int c = 0; c < kToolCommandCount; ++c) {
    const auto rows = std::count_if(std::begin(kTools), std::end(kTools), [c](const ToolRow& t) {
      return t.command == static_cast<ToolCommand>(c);
    });
    if (rows != 1) return false;
  }
  return std::size(kTools) == static_cast<std::size_t>(kToolCommandCount);
}
static_assert(One_Row_Each());

}  // namespace

std::span<const ToolRow> Tools() {
  return kTools;
}

const ToolRow& Tool(ToolCommand command) {
  return *std::find_if(std::begin(kTools), std::end(kTools),
                       [command](const ToolRow& t) { return t.command == command; });
}

}  // namespace tv
