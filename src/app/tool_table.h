#pragma once

#include <functional>
#include <span>

#include "app/tool_command.h"

namespace tv {

class DialogTable;
class TfrmMain;
class TTankFrame;
struct TankFrameContext;

enum class ToolPlace { Toolbar, ToolsMenu };

// What a command runs for the panel in edit mode; it answers the dialog's result.
using ToolAction = std::function<int(TTankFrame&)>;

// What a tool's factory makes its dialog with: the dialog lives in `dialogs` (which goes before
// the main window), parented to the main window.
struct ToolMaker {
  DialogTable& dialogs;
  TfrmMain& frmMain;
  const TankFrameContext& context;
};

// What else a tool's row says; combined with |.
enum ToolTrait : unsigned {
  kSeparatorAfter = 1u << 0,     // a separator follows its button or entry
  kOffAtLinkChange = 1u << 1,    // disabled again when the data link starts or stops
  kReloadsSensorType = 1u << 2,  // the panel reads the sensor's type again afterwards
  kPausedUnlessZero = 1u << 3,   // a result other than 0 leaves the panel paused (link stopped)
  kStopsLinkOnOne = 1u << 4,     // a result of 1 stops the data link (the sensor restarts)
};

// One tool: its command, where the operator finds it, when it is offered, what follows its
// dialog, and the factory of that dialog.
struct ToolRow {
  ToolCommand command;
  const char* objectName;
  const char* caption;
  ToolPlace place;
  // The toolbar button's own picture; none in the menu.
  const char* glyph;
  // The session's menu item (Get_Menu_Item) that offers the entry; 0: every maker's sensor.
  int menuItem;
  unsigned traits;
  // Makes the dialog (once, however many commands share it) and answers how to run it.
  ToolAction (*make)(ToolMaker&);

  constexpr bool Has(ToolTrait trait) const { return (traits & trait) != 0; }
};

// The tools in the order of the toolbar, then of the Tools menu.
std::span<const ToolRow> Tools();
const ToolRow& Tool(ToolCommand command);

}  // namespace tv
