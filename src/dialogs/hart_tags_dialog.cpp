/*
 * Shows the sensor's identity and lets the operator change its tag, descriptor, date, message,
 * long tag, loop signalling, polling address and preambles. Each input is checked as it is left:
 * its exit handler fits the text to what the sensor can hold, compares it with the session's
 * value, and sets a change flag and a yellow mark. Save runs every exit handler again, pads the
 * texts and takes the command 6 values. Write_Next then sends one command a step in a fixed order,
 * each reply clears its flags through Confirmed, and when nothing is left the dialog reports
 * success and closes.
 */
#include "dialogs/hart_tags_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>

#include "dialogs/sensor_text_fit.h"
#include "tank/display_text.h"
#include "widgets/latin1_text.h"
#include "widgets/leave_watch.h"
#include "widgets/number_field.h"

namespace tv {
namespace {

// Inclusive limits for the polling-address and preamble inputs, checked by Number_Exit.
constexpr int kHighestAddress = 62;
constexpr int kFewestPreambles = 5;
constexpr int kMostPreambles = 20;
// Software revisions before this one take the address alone in a command 6 of its own.
constexpr int kBothBytesRevision = 2;
// The background of a changed input; kUnchanged restores an edit, and a radio button goes back to
// the dialog's Button colour.
const QColor kChanged(Qt::yellow);
const QColor kUnchanged(Qt::white);

// Letters typed into a packed-ASCII text show in upper case at once, as the sensor keeps them;
// nothing is refused while typing (leaving the input says what the sensor cannot hold).
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // Only a to z are raised; other characters pass as typed, and input is never refused here, so
  // the length and character set are checked when the input is left.
  State validate(QString& input, int&) const override {
    for (QChar& c : input) {
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
    }
    return Acceptable;
  }
};

QLineEdit* Text_Edit(int limit, SensorCharSet set) {
  auto* e = new QLineEdit;
  if (set == SensorCharSet::PackedAscii) e->setValidator(new UpperCase(e));
  // Wide enough for limit capital Ns plus a 16-pixel margin, so a full-length text shows whole.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(limit, QLatin1Char('N'))) + 16);
  // The same hint becomes the small print under the input through Hint_Label.
  e->setToolTip(Sensor_Text_Hint(limit, set));
  return e;
}

// The limit and character set under an input, in the small print.
QLabel* Hint_Label(const QLineEdit* edit) {
  auto* l = new QLabel(edit->toolTip());
  QFont small = l->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  l->setFont(small);
  // Grey but legible: a disabled label's text is too faint to read the character set.
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(90, 96, 104));
  l->setPalette(p);
  return l;
}

// A text of the sensor without the blanks (and the zero bytes of a long tag) around it.
QString Stripped(const std::string& text) {
  return FromLatin1(SensorText(text));
}

// Calendar parts only; any time of day is dropped.
QDate To_QDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return {y, m, d};
}

QLabel* Value_Label() {
  auto* l = new QLabel;
  // Selectable so the identity values can be copied.
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

TfrmHART_Tags::TfrmHART_Tags(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      lblManufacture(Value_Label()),
      lblType(Value_Label()),
      lblDeviceID(Value_Label()),
      lblURevision(Value_Label()),
      lblDeviceRevision(Value_Label()),
      lblSoftwareRevision(Value_Label()),
      lblHarwareRevision(Value_Label()),
      lblSerialNo(Value_Label()),
      edTag(Text_Edit(kTagLength, SensorCharSet::PackedAscii)),
      edDescriptor(Text_Edit(kDescriptorLength, SensorCharSet::PackedAscii)),
      DateTimePicker(new QDateEdit),
      edMessage(Text_Edit(kMessageLength, SensorCharSet::PackedAscii)),
      edLongTag(Text_Edit(kLongTagLength, SensorCharSet::Latin1)),
      rbLoopEnabled(new QRadioButton(QStringLiteral("Enabled"))),
      rbLoopDisabled(new QRadioButton(QStringLiteral("Disabled"))),
      edPollingAddress(new NumberField(QStringLiteral("Polling Address"), 0, 2)),
      edPreamble(new NumberField(QStringLiteral("Preambles"), 0, 2)) {
  setWindowTitle(QStringLiteral(" HART Programmable Settings"));
  DateTimePicker->setDisplayFormat(locale().dateFormat(QLocale::LongFormat));
  // The sensor keeps the year as years since 1900 in one byte.
  DateTimePicker->setDateRange(QDate(1900, 1, 1), QDate(2155, 12, 31));
  DateTimePicker->setCalendarPopup(true);
  // Fills the background so the Window colour Mark sets shows behind the button.
  for (QRadioButton* b : {rbLoopEnabled, rbLoopDisabled})
    b->setAutoFillBackground(true);
  Build_Layout();

  // Exits() pairs each input with its handler once; Take_Inputs walks the same list at Save, so
  // leaving an input and saving check alike.
  for (const InputExit& entry : Exits()) {
    const auto exit = entry.handler;
    On_Leaving(entry.input, cmdCancel, cmdSave, [this, exit] { (this->*exit)(); });
  }
  connect(rbLoopEnabled, &QRadioButton::clicked, this, [this] { rbLoopEnabledClick(); });
  connect(rbLoopDisabled, &QRadioButton::clicked, this, [this] { rbLoopDisabledClick(); });
}

void TfrmHART_Tags::Build_Layout() {
  auto* identity = new QGroupBox(QStringLiteral("Device Information"));
  auto* ids = new QGridLayout(identity);
  const std::pair<const char*, QLabel*> rows[] = {{"Manufacturer ID:", lblManufacture},
                                                  {"Device Type:", lblType},
                                                  {"Device ID:", lblDeviceID},
                                                  {"Universal Revision:", lblURevision},
                                                  {"Device Revision:", lblDeviceRevision},
                                                  {"Software Revision:", lblSoftwareRevision},
                                                  {"Hardware Revision:", lblHarwareRevision},
                                                  {"Serial Number:", lblSerialNo}};
  int row = 0;
  for (const auto& [caption, value] : rows) {
    ids->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    ids->addWidget(value, row++, 1);
  }
  // The empty row under the last one takes the spare height, keeping the rows at the top.
  ids->setRowStretch(row, 1);
  // Room for nine digits in the value column.
  ids->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("000000000")));

  auto* settings = new QGroupBox(QStringLiteral("Programmable Settings"));
  auto* grid = new QGridLayout(settings);
  row = 0;
  for (const auto& [caption, input] :
       std::initializer_list<std::pair<const char*, QWidget*>>{{"Tag", edTag},
                                                               {"Descriptor", edDescriptor},
                                                               {"Date", DateTimePicker},
                                                               {"Message", edMessage},
                                                               {"Long Tag", edLongTag}}) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    grid->addWidget(input, row++, 1, 1, 3);
    // Only text edits get a hint row under them, so each of those takes two grid rows and the date
    // one.
    if (const auto* text = qobject_cast<const QLineEdit*>(input))
      grid->addWidget(Hint_Label(text), row++, 1, 1, 3);
  }
  auto* loop = new QHBoxLayout;
  loop->addWidget(rbLoopEnabled);
  loop->addWidget(rbLoopDisabled);
  loop->addStretch(1);
  grid->addWidget(new QLabel(QStringLiteral("Loop Current Signaling")), row, 0);
  grid->addLayout(loop, row++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Polling Address")), row, 0);
  // Polling address and preambles share one row, the preambles in columns 2 and 3.
  grid->addWidget(edPollingAddress, row, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("Preambles")), row, 2, Qt::AlignRight);
  grid->addWidget(edPreamble, row, 3, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  auto* columns = new QHBoxLayout;
  columns->addWidget(identity);
  columns->addWidget(settings, 1);
  Body()->addLayout(columns);
}

std::vector<TTankDialog::ReplyHook> TfrmHART_Tags::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_6_Reply, [this] { cmd_6_Response(); }),
          Hook(&THART_Base::On_Command_17_Reply, [this] { Confirmed({&bMessage}); }),
          Hook(&THART_Base::On_Command_18_Reply,
               [this] {
                 // Command 18 carries the tag, descriptor and date together, so one reply confirms
                 // all three.
                 Confirmed({&bTag, &bDesc, &bDate});
               }),
          Hook(&THART_Base::On_Command_22_Reply, [this] { Confirmed({&bLongTag}); }),
          Hook(&THART_Base::On_Command_59_Reply, [this] { Confirmed({&bPreambles}); })};
}

void TfrmHART_Tags::Clear_Inputs() {
  for (QLabel* l : {lblManufacture, lblType, lblDeviceID, lblURevision, lblDeviceRevision,
                    lblSoftwareRevision, lblHarwareRevision, lblSerialNo})
    l->clear();
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edTag, edDescriptor, edMessage, edLongTag,
                                                        edPollingAddress, edPreamble}) {
    e->clear();
    Mark(e, false);
  }
  Mark(DateTimePicker, false);
  Mark(rbLoopEnabled, false);
  Mark(rbLoopDisabled, false);
}

void TfrmHART_Tags::Reset_Fields() {
  // Every change flag is cleared, so nothing is written until the inputs are left or saved again.
  bTag = bDesc = bDate = bMessage = bLongTag = BLoopCurrent = bPollAddress = bPreambles = false;
  cmd6_change = false;
  FWriting = false;
  // No move is recorded until a command 6 reply shows a new address.
  FMoved_To.reset();
}

void TfrmHART_Tags::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Settings();
    case kWrite:
      return Write_Next();
    case kDone:
      return Close();
    default:
      return;
  }
}

void TfrmHART_Tags::Show_Settings() {
  const THART_Base& h = *FHART;
  lblManufacture->setText(FromLatin1(h.Get_Manufacture_Str()));
  lblType->setText(FromLatin1(h.Get_DeviceType_Str()));
  lblDeviceID->setText(FromLatin1(h.Get_DeviceID()));
  lblURevision->setText(FromLatin1(h.Get_URevision_Str()));
  lblDeviceRevision->setText(FromLatin1(h.Get_DeviceRevision_Str()));
  lblSoftwareRevision->setText(FromLatin1(h.Get_SoftwareRevision_Str()));
  lblHarwareRevision->setText(FromLatin1(h.Get_HardwareRevision_Str()));
  lblSerialNo->setText(FromLatin1(h.Get_Serial_No_str()));
  edPreamble->setText(QString::number(h.Get_Preamble()));
  edPollingAddress->setText(QString::number(h.Get_PollingAddress()));
  edMessage->setText(Stripped(h.Get_Message()));
  edTag->setText(Stripped(h.Get_Tag()));
  edLongTag->setText(Stripped(h.Get_LongTag()));
  edDescriptor->setText(Stripped(h.Get_Descriptor()));
  DateTimePicker->setDate(To_QDate(h.Get_DateTime()));
  // A loop value other than 0 or 1 checks neither button.
  if (h.Get_Loop_Current() == 0) rbLoopDisabled->setChecked(true);
  if (h.Get_Loop_Current() == 1) rbLoopEnabled->setChecked(true);
  Show_Status(QStringLiteral("Sensor Data Received"));
  cmdSave->setEnabled(true);
  // The writes run from kWrite once Save sets FWriting and calls Keep_Stepping.
  state = kWrite;
}

// The first item still to write, in a fixed order; each goes out again every interval until its
// reply comes.
void TfrmHART_Tags::Write_Next() {
  // The order is 18, 17, 22, 59, then 6. Each reply clears its flags, so the next step sends the
  // next item: with only the message and preambles changed, 17 goes first, then 59, then success.
  if (bTag || bDesc || bDate) {
    Show_Status(QStringLiteral("Writing Tag, Descriptor, Date"));
    // All three go even when only one changed, as the command carries all three; the date is the
    // one the picker shows.
    Send_Text(18, edTag->text(), edDescriptor->text(), Date_Shown());
  } else if (bMessage) {
    Show_Status(QStringLiteral("Writing Message"));
    Send_Text(17, edMessage->text());
  } else if (bLongTag) {
    Show_Status(QStringLiteral("Writing Long Tag"));
    Send_Text(22, edLongTag->text());
  } else if (bPreambles) {
    Show_Status(QStringLiteral("Writing Preamble"));
    Send(59, FPreambles);
  } else if (cmd6_change) {
    Write_Loop_And_Address();
  } else {
    Succeed(kDone, QStringLiteral("Sensor Updated"));
  }
  // A status error the session reports replaces the status line just set.
  if (FHART->Get_Status_Error()) Show_Status(FromLatin1(FHART->Get_StatusString()));
  Keep_Stepping();
}

// The address and loop mode as Save took them; the session keeps the sensor's own until the
// sensor confirms. A sensor of software revision 1 is also sent the address alone, right after.
void TfrmHART_Tags::Write_Loop_And_Address() {
  // The revision text as a number; text that is not a number gives 0 and takes the older path.
  const int revision = FromLatin1(FHART->Get_SoftwareRevision_Str()).toInt();
  // Revision 2 and later take loop mode and address in one command 6.
  if (revision >= kBothBytesRevision) {
    Show_Status(QStringLiteral("Writing Loop Current, Polling Address"));
    Send_Loop_And_Address(FPolling_Address, FLoop_Mode);
    return;
  }
  if (BLoopCurrent) {
    Show_Status(QStringLiteral("Writing Loop Current, Polling Address"));
    Send_Loop_And_Address(FPolling_Address, FLoop_Mode);
  }
  if (bPollAddress) {
    Show_Status(QStringLiteral("Polling Address"));
    // Sent with the flag set, for the address alone.
    Send_Loop_And_Address(FPolling_Address, FLoop_Mode, true);
  }
}

void TfrmHART_Tags::Send_Text(std::uint8_t command, const QString& text, const QString& descriptor,
                              std::optional<TDateTime> date) {
  // Without a date, the present time from the queue's clock fills the date slot.
  const TDateTime when = date.value_or(FHART->Get_Queue().clock()());
  // Texts go out as Latin-1 bytes.
  FHART->SendCommand_byValue(command, ToLatin1(text), ToLatin1(descriptor), when, 0, 0, 0);
}

void TfrmHART_Tags::Confirmed(std::initializer_list<bool*> flags) {
  // Each flag the confirmed command carried is cleared, so Write_Next moves past it.
  for (bool* f : flags)
    *f = false;
  // Only the writes Save started go on; a reply while the operator edits starts nothing.
  if (FWriting) Take_Reply(kWrite, kWrite);
}

// Where the sensor now answers, so the tank can follow it there when the dialog has closed.
void TfrmHART_Tags::cmd_6_Response() {
  // Only a write that changed the address records a move, and only when the session's address
  // differs from the one the sensor is polled at.
  if (FWriting && bPollAddress) {
    const int address = FHART->Get_PollingAddress();
    if (address != FHART->Get_SensorPollingAddress()) FMoved_To = address;
  }
  Confirmed({&cmd6_change});
}

void TfrmHART_Tags::cmdSaveClick() {
  if (!Is_Bound()) return;
  StatusError = false;
  // Recomputed below from the loop and address flags.
  cmd6_change = false;
  // A refused input, or one fitted to what the sensor holds, stops the Save so the operator sees
  // it.
  if (!Take_Inputs()) return;
  if (bTag || bDesc || bDate) {
    // Tag and descriptor are both padded with blanks to full length, as command 18 sends both.
    edTag->setText(edTag->text().leftJustified(kTagLength, QLatin1Char(' ')));
    edDescriptor->setText(edDescriptor->text().leftJustified(kDescriptorLength, QLatin1Char(' ')));
  }
  if (bMessage) edMessage->setText(edMessage->text().leftJustified(kMessageLength, ' '));
  if (bLongTag) edLongTag->setText(edLongTag->text().leftJustified(kLongTagLength, ' '));
  // What command 6 writes; the session is left as the sensor has it.
  FLoop_Mode = FHART->Get_Loop_Current();
  FPolling_Address = FHART->Get_PollingAddress();
  if (BLoopCurrent) {
    FLoop_Mode = rbLoopEnabled->isChecked() ? 1 : 0;
    cmd6_change = true;
  }
  if (bPollAddress) {
    // An empty field keeps the sensor's address.
    FPolling_Address = static_cast<int>(edPollingAddress->Value().value_or(FPolling_Address));
    cmd6_change = true;
  }
  // Taken on every Save but sent only when bPreambles is set.
  FPreambles = static_cast<int>(edPreamble->Value().value_or(FHART->Get_Preamble()));
  cmdSave->setEnabled(false);
  // Nothing to write: the dialog closes, Save already off.
  if (!Any_Change()) return Close();
  // Lets the replies that come from now on advance the writes.
  FWriting = true;
  Keep_Stepping();
}

bool TfrmHART_Tags::Any_Change() const {
  return bTag || bDesc || bDate || bMessage || bLongTag || BLoopCurrent || bPollAddress ||
         bPreambles;
}

bool TfrmHART_Tags::edTagExit() {
  return Text_Exit(edTag, QStringLiteral("Tag"), kTagLength, SensorCharSet::PackedAscii,
                   FHART->Get_Tag(), bTag);
}

bool TfrmHART_Tags::edDescriptorExit() {
  return Text_Exit(edDescriptor, QStringLiteral("Descriptor"), kDescriptorLength,
                   SensorCharSet::PackedAscii, FHART->Get_Descriptor(), bDesc);
}

bool TfrmHART_Tags::edMessageExit() {
  return Text_Exit(edMessage, QStringLiteral("Message"), kMessageLength, SensorCharSet::PackedAscii,
                   FHART->Get_Message(), bMessage);
}

bool TfrmHART_Tags::edLongTagExit() {
  return Text_Exit(edLongTag, QStringLiteral("Long Tag"), kLongTagLength, SensorCharSet::Latin1,
                   FHART->Get_LongTag(), bLongTag);
}

// What the sensor cannot hold is changed in the input, and the operator is told what.
bool TfrmHART_Tags::Text_Exit(QLineEdit* edit, const QString& name, int limit, SensorCharSet set,
                              const std::string& sensorText, bool& flag) {
  if (!Is_Bound()) return true;
  const SensorTextFit fit = Fit_Sensor_Text(edit->text(), limit, set);
  // Any change made while fitting returns false, which stops a Save in Take_Inputs.
  const bool asTyped = fit.changes.isEmpty();
  if (!asTyped) {
    edit->setText(fit.text);
    // The box lists what was changed and then shows the text as it now reads.
    Information_Box(name + QStringLiteral(": ") + fit.changes.join(QStringLiteral("; ")) +
                    QStringLiteral(".\rIt now reads \"%1\".").arg(fit.text));
  }
  // Compared with the sensor's text without blanks around it, so the padding the sensor keeps does
  // not count as a change.
  flag = edit->text() != Stripped(sensorText);
  Mark(edit, flag);
  return asTyped;
}

bool TfrmHART_Tags::DateTimePickerExit() {
  if (!Is_Bound()) return true;
  // Dates compare by day; the time of day plays no part.
  bDate = DateTimePicker->date() != To_QDate(FHART->Get_DateTime());
  Mark(DateTimePicker, bDate);
  return true;
}

bool TfrmHART_Tags::edPollingAddressExit() {
  if (!Is_Bound()) return true;
  return Number_Exit(edPollingAddress, 0, kHighestAddress, FHART->Get_PollingAddress(),
                     QStringLiteral("Polling address must be in range 0 to 62"), bPollAddress);
}

bool TfrmHART_Tags::edPreambleExit() {
  if (!Is_Bound()) return true;
  return Number_Exit(edPreamble, kFewestPreambles, kMostPreambles, FHART->Get_Preamble(),
                     QStringLiteral("Preamble must be in range 5 to 20"), bPreambles);
}

bool TfrmHART_Tags::Number_Exit(NumberField* edit, int low, int high, int sensorValue,
                                const QString& message, bool& flag) {
  // Emptied is no value: the sensor's comes back.
  if (edit->text().trimmed().isEmpty()) edit->Show(sensorValue);
  const auto value = edit->Value();
  if (!value || *value < low || *value > high) {
    // Out of range gives the message passed in; text that is not a number gives the field's own
    // Problem text.
    Error_Box(value ? message : edit->Problem());
    // The field goes back to the sensor's value, not to the last value typed.
    edit->Show(sensorValue);
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  // The value is shown again in the field's own form.
  edit->Show(*value);
  // Typing the sensor's value back clears both the flag and the mark.
  flag = *value != sensorValue;
  Mark(edit, flag);
  return true;
}

// Enter saves without leaving the input: each is taken as leaving it would take it, and one the
// operator has to look at again (changed or refused) stops the Save.
bool TfrmHART_Tags::Take_Inputs() {
  for (const InputExit& entry : Exits()) {
    // Stops at the first input that is not taken, so the inputs after it are neither checked nor
    // marked.
    if (!(this->*entry.handler)()) return false;
  }
  return true;
}

std::array<TfrmHART_Tags::InputExit, 7> TfrmHART_Tags::Exits() const {
  return {{{edTag, &TfrmHART_Tags::edTagExit},
           {edDescriptor, &TfrmHART_Tags::edDescriptorExit},
           {DateTimePicker, &TfrmHART_Tags::DateTimePickerExit},
           {edMessage, &TfrmHART_Tags::edMessageExit},
           {edLongTag, &TfrmHART_Tags::edLongTagExit},
           {edPollingAddress, &TfrmHART_Tags::edPollingAddressExit},
           {edPreamble, &TfrmHART_Tags::edPreambleExit}}};
}

void TfrmHART_Tags::rbLoopEnabledClick() {
  Loop_Clicked();
}

void TfrmHART_Tags::rbLoopDisabledClick() {
  Loop_Clicked();
}

// The button that differs from the sensor's loop mode turns yellow.
void TfrmHART_Tags::Loop_Clicked() {
  if (!Is_Bound()) return;
  const int mode = FHART->Get_Loop_Current();
  // With a loop mode other than 0 or 1 there is no reference, so no change is recorded.
  if (mode != 0 && mode != 1) return;
  // same is the button matching the sensor's mode; checking the other one sets BLoopCurrent.
  QRadioButton* const same = mode == 0 ? rbLoopDisabled : rbLoopEnabled;
  QRadioButton* const other = mode == 0 ? rbLoopEnabled : rbLoopDisabled;
  BLoopCurrent = !same->isChecked();
  Mark(same, false);
  Mark(other, BLoopCurrent);
}

bool TfrmHART_Tags::Is_Marked(const QWidget* input) {
  // Radio buttons carry the mark in the Window colour and edits in the Base colour, the same roles
  // Mark sets.
  const auto role = qobject_cast<const QRadioButton*>(input) ? QPalette::Window : QPalette::Base;
  return input->palette().color(role) == kChanged;
}

void TfrmHART_Tags::Mark(QWidget* input, bool changed) {
  QPalette p = input->palette();
  if (qobject_cast<QRadioButton*>(input) != nullptr) {
    // An unmarked button takes the dialog's Button colour.
    p.setColor(QPalette::Window, changed ? kChanged : palette().color(QPalette::Button));
  } else {
    p.setColor(QPalette::Base, changed ? kChanged : kUnchanged);
  }
  input->setPalette(p);
}

TDateTime TfrmHART_Tags::Date_Shown() const {
  const QDate d = DateTimePicker->date();
  // Midnight of the day shown, for command 18.
  return EncodeDateTime(d.year(), d.month(), d.day());
}

}  // namespace tv
