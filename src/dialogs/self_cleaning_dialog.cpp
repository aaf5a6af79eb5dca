/*
 * Dialogs that switch a sensor's self-cleaning feature on or off. TSelfCleaningDialog runs the
 * steps. kQuery sends the read mode, and the reply moves to kShow, where the radios and parameters
 * are filled and the dialog waits. Save leads to kWrite, which sends enable or disable with the
 * parameters, or to kUnchanged when nothing differs; both paths end in Close. Subclasses give the
 * command through Feature and the parameter handling through the virtual hooks.
 * TfrmSolid_Liquid_Material keeps filter width and burst time in FFilter and FBurst;
 * TfrmVaporized_Liquids has no parameters.
 */
#include "dialogs/self_cleaning_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "hart/sensor_writes.h"
#include "widgets/leave_watch.h"
#include "widgets/note_box.h"
#include "widgets/number_field.h"

namespace tv {
namespace {

constexpr std::uint8_t kRead = kSelfCleaningRead;
constexpr std::uint8_t kDisable = kSelfCleaningOff;
constexpr std::uint8_t kEnable = kSelfCleaningOn;

QGroupBox* Switch_Box(const QString& heading, QRadioButton* on, QRadioButton* off) {
  // The button group belongs to the box and makes the two radios exclusive.
  auto* box = new QGroupBox(heading);
  auto* row = new QHBoxLayout(box);
  row->addWidget(on);
  row->addSpacing(16);
  row->addWidget(off);
  row->addStretch(1);
  auto* group = new QButtonGroup(box);
  group->addButton(on);
  group->addButton(off);
  return box;
}

// The ranges are inclusive; Take_Within brings a value outside them to the nearer end.
constexpr int kLowestFilter = 1;
constexpr int kHighestFilter = 10;
constexpr int kShortestBurst = 3;
constexpr int kLongestBurst = 120;

}  // namespace

TSelfCleaningDialog::TSelfCleaningDialog(const Feature& feature, Scheduler& scheduler,
                                         Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgEnabled(new QRadioButton(QStringLiteral("Enabled"))),
      rgDisabled(new QRadioButton(QStringLiteral("Disabled"))),
      FFeature(feature),
      FSwitch_Box(tv::Switch_Box(feature.heading, rgEnabled, rgDisabled)) {
  setWindowTitle(feature.caption);
}

std::vector<TTankDialog::ReplyHook> TSelfCleaningDialog::Reply_Hooks() {
  return {Hook(FFeature.reply, [this] { cmd_Response(); })};
}

void TSelfCleaningDialog::Clear_Inputs() {
  // Nothing can be chosen until the feature has been read.
  rgEnabled->setEnabled(false);
  rgDisabled->setEnabled(false);
  Enable_Parameters(false);
}

// Only a reply the dialog waits for moves it: a late one while the operator decides must not
// send the write.
void TSelfCleaningDialog::cmd_Response() {
  // Example: a reply in kQuery moves to kShow and one in kWrite to kUpdated; a reply in kShow is
  // ignored.
  if (state == kQuery || state == kWrite) Take_Reply(state, state + 1);
}

void TSelfCleaningDialog::Perform_Step() {
  switch (state) {
    case kQuery:
      // The read mode carries Parameters() like any other mode.
      Send_Mode(kRead);
      Show_Status(QStringLiteral("Querying Sensor"));
      return Keep_Stepping();
    case kShow:
      // Show_Feature does not call Keep_Stepping, so the dialog stays at kShow until Save.
      return Show_Feature();
    case kWrite:
      Send_Mode(rgEnabled->isChecked() ? kEnable : kDisable);
      Show_Status(QStringLiteral("Updating Sensor"));
      return Keep_Stepping();
    case kUpdated:
      Show_Status(QStringLiteral("Sensor Updated"));
      // kDone reaches default and closes on the next step.
      state = kDone;
      return Keep_Stepping();
    case kUnchanged:
      Show_Status(QStringLiteral("No change to sensor"));
      // kUnchangedDone also reaches default, so the status shows for one step interval before
      // closing.
      state = kUnchangedDone;
      return Keep_Stepping();
    default:  // done
      return Close();
  }
}

void TSelfCleaningDialog::Send_Mode(std::uint8_t mode) {
  // The feature's command, the mode byte and the subclass's parameter bytes go out together.
  SendSelfCleaning(*FHART, FFeature.command, mode, Parameters());
}

void TSelfCleaningDialog::Show_Feature() {
  const bool enabled = Enabled_In_Session();
  rgEnabled->setChecked(enabled);
  rgDisabled->setChecked(!enabled);
  rgEnabled->setEnabled(true);
  rgDisabled->setEnabled(true);
  // Show_Parameters runs after the radios are set, since it reads rgEnabled to open or close its
  // fields.
  Show_Parameters();
  cmdSave->setEnabled(true);
  Show_Status(QStringLiteral("Sensor Data Received"));
}

void TSelfCleaningDialog::cmdSaveClick() {
  if (!Is_Bound()) return;
  StatusError = false;
  // The fields are taken first, so the comparison below sees what they show.
  if (!Take_Parameters()) return;
  // Nothing is written only when both the parameters and the switch match the session.
  const bool same = !Parameters_Changed() && rgEnabled->isChecked() == Enabled_In_Session();
  Start_Step(same ? kUnchanged : kWrite);
}

TfrmSolid_Liquid_Material::TfrmSolid_Liquid_Material(Scheduler& scheduler, Prompter& prompter,
                                                     QWidget* parent)
    : TSelfCleaningDialog({161, &THART_Base::On_Command_161_Reply,
                           QStringLiteral("Self-Cleaning / Solid & Liquid Materials"),
                           QStringLiteral("Solid && Liquid Material On/Off")},
                          scheduler, prompter, parent),
      edFilterWidth(new NumberField(QStringLiteral("Filter Width"), 0, 2)),
      edBurst(new NumberField(QStringLiteral("Burst Time"), 0, 3)) {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Filter Width")), 0, 0);
  grid->addWidget(edFilterWidth, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Range 1 to 10 (1 = 4 inches)")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Burst Time")), 1, 0);
  grid->addWidget(edBurst, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Range 3 to 120 (1 = 15 microseconds)")), 1, 2);
  grid->setColumnStretch(3, 1);
  Body()->addWidget(Switch_Box());
  Body()->addLayout(grid);

  connect(rgEnabled, &QRadioButton::clicked, this, [this] { rgEnabledClick(); });
  connect(rgDisabled, &QRadioButton::clicked, this, [this] { rgDisabledClick(); });
  // Each field's value is checked and limited as soon as the field is left.
  On_Leaving(edFilterWidth, cmdCancel, cmdSave, [this] { edFilterWidthExit(); });
  On_Leaving(edBurst, cmdCancel, cmdSave, [this] { edBurstExit(); });
}

std::vector<std::uint8_t> TfrmSolid_Liquid_Material::Parameters() const {
  // Filter width, then burst time, one byte each after the mode byte.
  return {FFilter, FBurst};
}

bool TfrmSolid_Liquid_Material::Enabled_In_Session() const {
  return FHART->Get_Ultrasonic_Solid_Liquid_Material_Enabled();
}

void TfrmSolid_Liquid_Material::Show_Parameters() {
  // The fields are open only while the feature shows as enabled.
  Enable_Parameters(rgEnabled->isChecked());
  FFilter = FHART->Get_Ultrasonic_Filter();
  FBurst = FHART->Get_Ultrasonic_Burst_Power();
  edFilterWidth->setText(QString::number(FFilter));
  edBurst->setText(QString::number(FBurst));
}

bool TfrmSolid_Liquid_Material::Parameters_Changed() const {
  // Runs after Take_Parameters, so FFilter and FBurst hold what the fields showed.
  return FFilter != FHART->Get_Ultrasonic_Filter() || FBurst != FHART->Get_Ultrasonic_Burst_Power();
}

void TfrmSolid_Liquid_Material::Enable_Parameters(bool enabled) {
  edFilterWidth->setEnabled(enabled);
  edBurst->setEnabled(enabled);
}

// Save may come with the cursor still in a field, before it has been left: what the field shows
// is what goes out. A field that holds no number, or one brought into its range now, stops the
// Save: the operator sees the value first, and Save again writes it. Closed fields take nothing.
bool TfrmSolid_Liquid_Material::Take_Parameters() {
  // Both fields open and close together, so testing one is enough; closed fields leave FFilter and
  // FBurst as read from the session.
  if (!edFilterWidth->isEnabled()) return true;
  // Burst time is not taken when the filter width has already stopped the Save.
  return Limited(edFilterWidth, kLowestFilter, kHighestFilter, FFilter) &&
         Limited(edBurst, kShortestBurst, kLongestBurst, FBurst);
}

bool TfrmSolid_Liquid_Material::Limited(NumberField* field, int low, int high,
                                        std::uint8_t& value) {
  const auto limited = field->Take_Within(Get_Prompter(), low, high);
  if (!limited) return false;
  // Example: 15 in the filter field becomes 10, FFilter gets 10 and false comes back, so Save
  // stops while the field shows 10.
  value = static_cast<std::uint8_t>(limited->value);
  return !limited->changed;
}

void TfrmSolid_Liquid_Material::edFilterWidthExit() {
  // In kQuery the feature has not been read yet, so there is nothing to check.
  if (state == 0) return;
  Limited(edFilterWidth, kLowestFilter, kHighestFilter, FFilter);
}

void TfrmSolid_Liquid_Material::edBurstExit() {
  if (state == 0) return;
  Limited(edBurst, kShortestBurst, kLongestBurst, FBurst);
}

TfrmVaporized_Liquids::TfrmVaporized_Liquids(Scheduler& scheduler, Prompter& prompter,
                                             QWidget* parent)
    : TSelfCleaningDialog({160, &THART_Base::On_Command_160_Reply,
                           QStringLiteral("Self-Cleaning / Vaporized Liquids"),
                           QStringLiteral("Periodic Self-Cleaning")},
                          scheduler, prompter, parent),
      rgVL_Enabled(rgEnabled),
      rgVL_Disabled(rgDisabled),
      Memo1(
          NoteBox({QStringLiteral("Self-cleaning periodically cleans the face of the transducer "),
                   QStringLiteral("using high energy pulses. This feature is ideally suited for "),
                   QStringLiteral("environments with liquid vapors.")})) {
  Body()->addWidget(Memo1);
  Body()->addWidget(Switch_Box());
}

bool TfrmVaporized_Liquids::Enabled_In_Session() const {
  return FHART->Get_Vaporize_Liquid();
}

QString TfrmVaporized_Liquids::Device_Status_Text(const QString& status) const {
  // Only "Undefined" is replaced; any other status text passes through.
  return status == QLatin1String("Undefined") ? QStringLiteral("Feature not supported.") : status;
}

}  // namespace tv
