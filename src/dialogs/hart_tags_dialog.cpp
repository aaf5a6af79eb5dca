#include "dialogs/hart_tags_dialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dialogs/leave_watch.h"
#include "tank/display_text.h"
#include "widgets/latin1_text.h"

namespace tv {
namespace {

constexpr int kHighestAddress = 62;
constexpr int kFewestPreambles = 5;
constexpr int kMostPreambles = 20;
// Software revisions before this one take the address alone in a command 6 of its own.
constexpr int kBothBytesRevision = 2;
const QColor kChanged(Qt::yellow);
const QColor kUnchanged(Qt::white);

// The characters a text of the sensor can hold: packed ASCII (space to underscore, letters in
// upper case) or Latin-1 (printable ASCII and 160 to 255).
class CharSetValidator : public QValidator {
 public:
  CharSetValidator(bool packed, QObject* parent) : QValidator(parent), packed_(packed) {}

  State validate(QString& input, int&) const override {
    if (packed_) input = input.toUpper();
    for (const QChar c : input) {
      if (!Allowed(c.unicode())) return Invalid;
    }
    return Acceptable;
  }

 private:
  bool Allowed(char16_t code) const {
    if (packed_) return code >= 32 && code <= 95;
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
  }
  bool packed_;
};

QLineEdit* Text_Edit(int limit, bool packed) {
  auto* e = new QLineEdit;
  e->setMaxLength(limit);
  e->setValidator(new CharSetValidator(packed, e));
  QObject::connect(e, &QLineEdit::inputRejected, [] { QApplication::beep(); });
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(limit, QLatin1Char('N'))) + 16);
  return e;
}

QLineEdit* Number_Edit() {
  auto* e = new QLineEdit;
  e->setMaxLength(2);
  e->setAlignment(Qt::AlignRight);
  e->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
  QObject::connect(e, &QLineEdit::inputRejected, [] { QApplication::beep(); });
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
  return e;
}

// A text of the sensor without the blanks (and the zero bytes of a long tag) around it.
QString Stripped(const std::string& text) {
  return FromLatin1(SensorText(text));
}

QDate To_QDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return {y, m, d};
}

QLabel* Value_Label() {
  auto* l = new QLabel;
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
      edTag(Text_Edit(kTagLength, true)),
      edDescriptor(Text_Edit(kDescriptorLength, true)),
      DateTimePicker(new QDateEdit),
      edMessage(Text_Edit(kMessageLength, true)),
      edLongTag(Text_Edit(kLongTagLength, false)),
      rbLoopEnabled(new QRadioButton(QStringLiteral("Enabled"))),
      rbLoopDisabled(new QRadioButton(QStringLiteral("Disabled"))),
      edPollingAddress(Number_Edit()),
      edPreamble(Number_Edit()) {
  setWindowTitle(QStringLiteral(" HART Programmable Settings"));
  DateTimePicker->setDisplayFormat(locale().dateFormat(QLocale::LongFormat));
  // The sensor keeps the year as years since 1900 in one byte.
  DateTimePicker->setDateRange(QDate(1900, 1, 1), QDate(2155, 12, 31));
  DateTimePicker->setCalendarPopup(true);
  for (QRadioButton* b : {rbLoopEnabled, rbLoopDisabled})
    b->setAutoFillBackground(true);
  Build_Layout();

  const std::pair<QWidget*, void (TfrmHART_Tags::*)()> exits[] = {
      {edTag, &TfrmHART_Tags::edTagExit},
      {edDescriptor, &TfrmHART_Tags::edDescriptorExit},
      {DateTimePicker, &TfrmHART_Tags::DateTimePickerExit},
      {edMessage, &TfrmHART_Tags::edMessageExit},
      {edLongTag, &TfrmHART_Tags::edLongTagExit},
      {edPollingAddress, &TfrmHART_Tags::edPollingAddressExit},
      {edPreamble, &TfrmHART_Tags::edPreambleExit}};
  for (const auto& entry : exits) {
    const auto exit = entry.second;
    On_Leaving(entry.first, cmdCancel, [this, exit] { (this->*exit)(); });
  }
  connect(rbLoopEnabled, &QRadioButton::clicked, this, [this] { rbLoopEnabledClick(); });
  connect(rbLoopDisabled, &QRadioButton::clicked, this, [this] { rbLoopDisabledClick(); });
}

void TfrmHART_Tags::Build_Layout() {
  auto* identity = new QGroupBox(QStringLiteral("Device Information"));
  auto* ids = new QGridLayout(identity);
  const std::pair<const char*, QLabel*> rows[] = {{"Manufacture ID:", lblManufacture},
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
  ids->setRowStretch(row, 1);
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
  }
  auto* loop = new QHBoxLayout;
  loop->addWidget(rbLoopEnabled);
  loop->addWidget(rbLoopDisabled);
  loop->addStretch(1);
  grid->addWidget(new QLabel(QStringLiteral("Loop Current Signaling")), row, 0);
  grid->addLayout(loop, row++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Polling Address")), row, 0);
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
                 Confirmed({&bTag, &bDesc, &bDate});
               }),
          Hook(&THART_Base::On_Command_22_Reply, [this] { Confirmed({&bLongTag}); }),
          Hook(&THART_Base::On_Command_59_Reply, [this] { Confirmed({&bPreambles}); })};
}

void TfrmHART_Tags::Clear_Inputs() {
  for (QLabel* l : {lblManufacture, lblType, lblDeviceID, lblURevision, lblDeviceRevision,
                    lblSoftwareRevision, lblHarwareRevision, lblSerialNo})
    l->clear();
  for (QLineEdit* e : {edTag, edDescriptor, edMessage, edLongTag, edPollingAddress, edPreamble}) {
    e->clear();
    Mark(e, false);
  }
  Mark(DateTimePicker, false);
  Mark(rbLoopEnabled, false);
  Mark(rbLoopDisabled, false);
}

void TfrmHART_Tags::Reset_Fields() {
  bTag = bDesc = bDate = bMessage = bLongTag = BLoopCurrent = bPollAddress = bPreambles = false;
  cmd6_change = false;
  FWriting = false;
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
  if (h.Get_Loop_Current() == 0) rbLoopDisabled->setChecked(true);
  if (h.Get_Loop_Current() == 1) rbLoopEnabled->setChecked(true);
  Show_Status(QStringLiteral("Sensor Data Received"));
  cmdSave->setEnabled(true);
  state = kWrite;
}

// The first item still to write, in a fixed order; each goes out again every interval until its
// reply comes.
void TfrmHART_Tags::Write_Next() {
  if (bTag || bDesc || bDate) {
    Show_Status(QStringLiteral("Writing Tag, Descriptor, Date"));
    Send_Text(18, edTag->text(), edDescriptor->text(), Date_Shown());
  } else if (bMessage) {
    Show_Status(QStringLiteral("Writing Message"));
    Send_Text(17, edMessage->text());
  } else if (bLongTag) {
    Show_Status(QStringLiteral("Writing Long Tag"));
    Send_Text(22, edLongTag->text());
  } else if (bPreambles) {
    Show_Status(QStringLiteral("Writing Preamble"));
    Send(59, edPreamble->text().toInt());
  } else if (cmd6_change) {
    Write_Loop_And_Address();
  } else {
    Succeed(kDone, QStringLiteral("Sensor Updated"));
  }
  if (FHART->Get_Status_Error()) Show_Status(FromLatin1(FHART->Get_StatusString()));
  Keep_Stepping();
}

// The address and loop mode as Save took them; the session keeps the sensor's own until the
// sensor confirms. A sensor of software revision 1 is also sent the address alone, right after.
void TfrmHART_Tags::Write_Loop_And_Address() {
  const int revision = FromLatin1(FHART->Get_SoftwareRevision_Str()).toInt();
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
    Send_Loop_And_Address(FPolling_Address, FLoop_Mode, true);
  }
}

void TfrmHART_Tags::Send_Text(std::uint8_t command, const QString& text, const QString& descriptor,
                              std::optional<TDateTime> date) {
  const TDateTime when = date.value_or(FHART->Get_Queue().clock()());
  FHART->SendCommand_byValue(command, ToLatin1(text), ToLatin1(descriptor), when, 0, 0, 0);
}

void TfrmHART_Tags::Confirmed(std::initializer_list<bool*> flags) {
  for (bool* f : flags)
    *f = false;
  // Only the writes Save started go on; a reply while the operator edits starts nothing.
  if (FWriting) Take_Reply(kWrite, kWrite);
}

// Where the sensor now answers, so the tank can follow it there when the dialog has closed.
void TfrmHART_Tags::cmd_6_Response() {
  if (FWriting && bPollAddress) {
    const int address = FHART->Get_PollingAddress();
    if (address != FHART->Get_SensorPollingAddress()) FMoved_To = address;
  }
  Confirmed({&cmd6_change});
}

void TfrmHART_Tags::cmdSaveClick() {
  if (!Is_Bound()) return;
  StatusError = false;
  cmd6_change = false;
  if (bTag || bDesc || bDate) {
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
    FPolling_Address = edPollingAddress->text().toInt();
    cmd6_change = true;
  }
  cmdSave->setEnabled(false);
  if (!Any_Change()) return Close();
  FWriting = true;
  Keep_Stepping();
}

bool TfrmHART_Tags::Any_Change() const {
  return bTag || bDesc || bDate || bMessage || bLongTag || BLoopCurrent || bPollAddress ||
         bPreambles;
}

void TfrmHART_Tags::edTagExit() {
  Text_Exit(edTag, kTagLength, FHART->Get_Tag(), bTag);
}

void TfrmHART_Tags::edDescriptorExit() {
  Text_Exit(edDescriptor, kDescriptorLength, FHART->Get_Descriptor(), bDesc);
}

void TfrmHART_Tags::edMessageExit() {
  Text_Exit(edMessage, kMessageLength, FHART->Get_Message(), bMessage);
}

void TfrmHART_Tags::edLongTagExit() {
  Text_Exit(edLongTag, kLongTagLength, FHART->Get_LongTag(), bLongTag);
}

void TfrmHART_Tags::Text_Exit(QLineEdit* edit, int limit, const std::string& sensorText,
                              bool& flag) {
  if (!Is_Bound()) return;
  edit->setText(edit->text().left(limit));
  flag = edit->text() != Stripped(sensorText);
  Mark(edit, flag);
}

void TfrmHART_Tags::DateTimePickerExit() {
  if (!Is_Bound()) return;
  bDate = DateTimePicker->date() != To_QDate(FHART->Get_DateTime());
  Mark(DateTimePicker, bDate);
}

void TfrmHART_Tags::edPollingAddressExit() {
  if (!Is_Bound()) return;
  Number_Exit(edPollingAddress, 0, kHighestAddress, FHART->Get_PollingAddress(),
              QStringLiteral("Polling address must be in range 0 to 62"), bPollAddress);
}

void TfrmHART_Tags::edPreambleExit() {
  if (!Is_Bound()) return;
  Number_Exit(edPreamble, kFewestPreambles, kMostPreambles, FHART->Get_Preamble(),
              QStringLiteral("Preamble must be in range 5 to 20"), bPreambles);
}

void TfrmHART_Tags::Number_Exit(QLineEdit* edit, int low, int high, int sensorValue,
                                const QString& message, bool& flag) {
  // Emptied is no value: the sensor's comes back.
  if (edit->text().isEmpty()) edit->setText(QString::number(sensorValue));
  bool ok = false;
  const int value = edit->text().toInt(&ok);
  if (!ok || value < low || value > high) {
    Error_Box(message);
    edit->setText(QString::number(sensorValue));
    edit->setFocus();
    edit->selectAll();
    return;
  }
  flag = value != sensorValue;
  Mark(edit, flag);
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
  if (mode != 0 && mode != 1) return;
  QRadioButton* const same = mode == 0 ? rbLoopDisabled : rbLoopEnabled;
  QRadioButton* const other = mode == 0 ? rbLoopEnabled : rbLoopDisabled;
  BLoopCurrent = !same->isChecked();
  Mark(same, false);
  Mark(other, BLoopCurrent);
}

bool TfrmHART_Tags::Is_Marked(const QWidget* input) {
  const auto role = qobject_cast<const QRadioButton*>(input) ? QPalette::Window : QPalette::Base;
  return input->palette().color(role) == kChanged;
}

void TfrmHART_Tags::Mark(QWidget* input, bool changed) {
  QPalette p = input->palette();
  if (qobject_cast<QRadioButton*>(input) != nullptr) {
    p.setColor(QPalette::Window, changed ? kChanged : palette().color(QPalette::Button));
  } else {
    p.setColor(QPalette::Base, changed ? kChanged : kUnchanged);
  }
  input->setPalette(p);
}

TDateTime TfrmHART_Tags::Date_Shown() const {
  const QDate d = DateTimePicker->date();
  return EncodeDateTime(d.year(), d.month(), d.day());
}

}  // namespace tv
