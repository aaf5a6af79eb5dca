/*
 * Reads the sensor's flat-tank-top echo filter with command 147, lets the operator pick off,
 * narrow or wide, writes the pick back with 147, and checks the sensor's reply against it, writing
 * again until they match. Command 15 then goes out before the dialog closes. Perform_Step follows
 * state from kQuery through kShow, kWrite, kCompare and kRefresh, and each accepted reply moves it
 * on. FilterSetting holds what the sensor reported, clipped to 2, and DesiredFilterSetting the
 * operator's choice, with 255 meaning none yet.
 */
#include "dialogs/flat_top_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/help_link.h"
#include "widgets/note_box.h"
#include "widgets/radio_group.h"

namespace tv {
namespace {

// The highest item index; a reported 3 is clipped to it.
constexpr int kWide = 2;
// Set by Reset_Fields, so Save does nothing until the sensor's setting has been read.
constexpr int kNotChosen = 255;

const QStringList kNote{
    QStringLiteral("When mounted on a metal tank with a flat top the sensor may pick up "),
    QStringLiteral("multiple echoes.  When multiple echoes are present the sensor may "),
    QStringLiteral("lock onto a false echo causing the reported level to jump and wander.  "),
    QStringLiteral(
        "The flat tank top filter actively tracks the target and filters out the false "),
    QStringLiteral("echoes.  See \"Operating Instructions\" in the Help menu for more "),
    QStringLiteral("details."),
};
const QColor kLightYellow(255, 255, 225);

}  // namespace

TfrmFlatTopEchoFilter::TfrmFlatTopEchoFilter(Scheduler& scheduler, Prompter& prompter,
                                             QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgFilterSelection(new TRadioGroup(QStringLiteral(" Flat Tank Filter "),
                                        {Setting_Text(0), Setting_Text(1), Setting_Text(kWide)})),
      Memo1(NoteBox(kNote, kLightYellow)) {
  setWindowTitle(QStringLiteral(" Flat Tank Top Secondary Echo Filter "));
  rgFilterSelection->Set_ItemIndex(0);
  rgFilterSelection->onClick = [this] { rgFilterSelectionClick(); };
  Body()->addWidget(Memo1);
  // Where the note sends the reader, one click away.
  Body()->addWidget(
      HelpLinkLabel(QStringLiteral("flat-top-tank-echo-filter"),
                    QStringLiteral("Operating Instructions: Flat Top Tank Echo Filter")));
  Body()->addWidget(rgFilterSelection);
  cmdSave->setDefault(true);
}

QString TfrmFlatTopEchoFilter::Setting_Text(int setting) {
  // Only the low two bits count: 7 gives 3 and reads as wide, 4 gives 0 and reads as off.
  switch (setting & 3) {
    case 0:
      return QStringLiteral("Off");
    case 1:
      return QStringLiteral("On - Narrow Filter");
    default:
      return QStringLiteral("On - Wide Filter");
  }
}

std::vector<TTankDialog::ReplyHook> TfrmFlatTopEchoFilter::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_147_Reply, [this] { cmd_147_Response(); }),
          Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); })};
}

void TfrmFlatTopEchoFilter::Clear_Inputs() {
  rgFilterSelection->setEnabled(false);
}

void TfrmFlatTopEchoFilter::Reset_Fields() {
  FilterSetting = 0;
  DesiredFilterSetting = kNotChosen;
}

void TfrmFlatTopEchoFilter::cmd_147_Response() {
  // One command answers both the read and the write, so the reply moves whichever of the two is
  // running on by one, to kShow or kCompare; in any other step it is ignored.
  if (state == kQuery || state == kWrite) Take_Reply(state, state + 1);
}

void TfrmFlatTopEchoFilter::Perform_Step() {
  switch (state) {
    case kQuery:
      rgFilterSelection->setEnabled(false);
      // The query runs at kStepIntervalMs rather than the kOpeningMs the dialog opens with.
      QueryTimer->setInterval(kStepIntervalMs);
      Send(147, 0);
      Update_Status(0);
      return Keep_Stepping();
    case kShow:
      return Show_Filter();
    case kWrite:
      // The data byte is the item index plus one: narrow, index 1, goes out as 2.
      Send(147, DesiredFilterSetting + 1);
      // The step counts itself as well as in the dots: the line alternates between the waiting
      // text and the caption.
      ++RequestCount;
      Update_Status(2);
      return Keep_Stepping();
    case kCompare:
      return Compare_Filter();
    case kRefresh:
      Send(15);
      return Keep_Stepping();
    // kDone and anything past it close the dialog.
    default:  // done
      return Close();
  }
}

void TfrmFlatTopEchoFilter::Show_Filter() {
  rgFilterSelection->setEnabled(true);
  Show_Status(QStringLiteral("Sensor Data Received"));
  RequestCount = 0;
  FilterSetting = FHART->get_FlatTopEchoFilter();
  DesiredFilterSetting = FilterSetting;
  // A sensor reporting 3 shows as item 2, wide.
  rgFilterSelection->Set_ItemIndex(std::min(FilterSetting, kWide));
}

// Some sensors keep the wide filter as 3.
void TfrmFlatTopEchoFilter::Compare_Filter() {
  RequestCount = 0;
  FilterSetting = std::min(static_cast<int>(FHART->get_FlatTopEchoFilter()), kWide);
  // A match goes on to kRefresh; otherwise the step goes back to kWrite to send the choice again.
  // Desired 2 with a reported 3 matches, since min(3, 2) is 2.
  Compare_Result(FilterSetting == DesiredFilterSetting, kRefresh, kWrite);
}

void TfrmFlatTopEchoFilter::rgFilterSelectionClick() {
  DesiredFilterSetting = rgFilterSelection->ItemIndex();
  // Picking the setting read turns Save off again.
  cmdSave->setEnabled(DesiredFilterSetting != FilterSetting);
}

void TfrmFlatTopEchoFilter::cmdSaveClick() {
  // Save is on only for a choice other than the setting read.
  if (DesiredFilterSetting > kWide) return;
  Save_Choice(false, kWrite);
}

}  // namespace tv
