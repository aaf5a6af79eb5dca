/*
 * Runs the echo profile viewer as a loop that never stops by itself. Command 133 is sent until the
 * sensor's profile flags report ready. Command 134 then pulls the profile until the HART object
 * marks it collected, and the profile is charted. The distance is then read with command 1 and
 * shown, and the loop starts over at the request. Reply handlers set `state` and usually run the
 * next step at once through QueryTimerTimer; otherwise the step timer drives it. Save writes a
 * bitmap and a CSV of the chart named after the tank and time.
 */
#include "dialogs/echo_profile_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "comm/communication_base.h"
#include "dialogs/echo_profile_chart.h"
#include "dialogs/echo_profile_snapshot.h"
#include "tank/display_text.h"

namespace tv {
namespace {

// The same operation code goes with every 133 and 134 sent here.
constexpr int kProfileOperation = 0xAA;
// A 133 reply whose profile flags equal this moves the viewer to kReady.
constexpr int kProfileReady = 64;
constexpr int kOpeningWidth = 798;
constexpr int kOpeningHeight = 598;
// The dots after a repeating step's text cycle through zero to four before starting again.
constexpr int kLongestProgressCycle = 5;
constexpr int kProgressBarWidth = 240;
const QString kNoDistance = QStringLiteral("Distance to target: not read yet");
const QString kTitle = QStringLiteral("Echo Profile - ");
const QString kNoEcho = QStringLiteral("Echo Timer");

// The progress text of each step; the repeating steps are followed by their dots.
struct ProgressText {
  const char* text;
  bool dots;
};
// Indexed by the current state in Show_Progress, so the entries follow the order of the steps.
constexpr std::array<ProgressText, 7> kProgressTexts{{{"Profile Request Sent", true},
                                                      {"Sensor Busy", true},
                                                      {"Profile Ready", false},
                                                      {"Profile Transfer Initiated", true},
                                                      {"Profile Received", false},
                                                      {"Reading Distance", false},
                                                      {"Distance Received", false}}};

}  // namespace

TfrmProfile::TfrmProfile(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      Chart1(new ProfileChart),
      lblDistance(new QLabel(kNoDistance)),
      lblEchoCount(new QLabel(kNoEcho)),
      ProgressBar1(new QProgressBar),
      cmdExit(cmdCancel) {
  setWindowTitle(QStringLiteral("Echo Profile"));
  setMinimumWidth(kMinimumWidth);
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  lblStatus->setText(QStringLiteral("Busy"));
  cmdSave->setText(QStringLiteral("Save profile to file"));
  cmdExit->setText(QStringLiteral("Exit"));

  Body()->addWidget(Chart1, 1);
  auto* readings = new QHBoxLayout;
  readings->addWidget(lblDistance);
  readings->addSpacing(24);
  readings->addWidget(lblEchoCount);
  readings->addStretch(1);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMaximumWidth(kProgressBarWidth);
  readings->addWidget(ProgressBar1, 1);
  Body()->addLayout(readings);
}

std::vector<TTankDialog::ReplyHook> TfrmProfile::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_1_Reply, [this] { cmd_1_Response(); }),
          Hook(&THART_Base::On_Command_133_Reply, [this] { cmd_133_Response(); }),
          Hook(&THART_Base::On_Command_134_Reply, [this] { cmd_134_Response(); })};
}

void TfrmProfile::Reset_Fields() {
  ProgressBar1->setValue(0);
  cmdSave->setEnabled(true);
  requestCount = 0;
  Attempt_Count = 0;
  State_change = false;
  Command_134_Count = 0;
  Last_Count = 0;
  // Profile bytes left from an earlier session are dropped before the first request.
  FHART->Profile_Clear_Array();
  picture_ = QImage();
  resize(kOpeningWidth, kOpeningHeight);
  setWindowState(windowState() | Qt::WindowMaximized);
  MaxDataPoints = FHART->Get_Profile_Samples();
  // A range of 0..0 would make the bar a busy indicator, animating for ever.
  ProgressBar1->setRange(0, std::max(MaxDataPoints, 1));
  // What the viewer showed when it was open last, perhaps for another tank, must not pass for
  // this one's.
  Chart1->Clear();
  lblDistance->setText(kNoDistance);
  lblEchoCount->setText(kNoEcho);
  // The anchors make the bottom axis span every sample before the first profile arrives.
  Chart1->Set_Anchors(MaxDataPoints);
}

// The viewer never halts on its own: every step, whatever it did, ends with the step timer on.
// Only an error status (the base's handler) leaves it off.
void TfrmProfile::Perform_Step() {
  // Replies to 133 and 134 reset Attempt_Count; more than kMaxQuietSteps steps without them clears
  // the channel's input buffer.
  if (++Attempt_Count > kMaxQuietSteps) {
    if (FComm != nullptr) FComm->Clear_Buffer();
    Attempt_Count = 0;
  }
  switch (state) {
    case kRequest:
      Request_Profile();
      break;
    case kBusy:
      Wait_For_Profile();
      break;
    case kReady:
    case kTransfer:
      // Both steps share one reader; the step decides whether the bar restarts or the interval is
      // reset.
      Read_Profile(static_cast<Step>(state));
      break;
    case kReceived:
      Take_Profile();
      break;
    case kDistance:
      Read_Distance();
      break;
    case kShowDistance:
      Show_Distance();
      break;
    default:
      break;
  }
  Keep_Stepping();
}

void TfrmProfile::Request_Profile() {
  QueryTimer->setInterval(kStepIntervalMs);
  // A request goes out only when no bytes are waiting, but the step moves to kBusy either way.
  if (Unread() == 0) Send(133, kProfileOperation);
  // Matching the shown state keeps Show_Progress from clearing the dots on this call.
  StatusMessage = kRequest;
  Show_Progress();
  state = kBusy;
}

void TfrmProfile::Wait_For_Profile() {
  if (Unread() != 0) {
    Show_Status(QStringLiteral("Receiving Data"));
    return;
  }
  // While the sensor is busy, 133 is sent again on each quiet step until a reply reports ready.
  Send(133, kProfileOperation);
  Show_Progress();
}

// Steps 2 and 3: a reply to 133 or 134 has just come in, or bytes are still arriving, or 134
// goes out (again).
void TfrmProfile::Read_Profile(Step step) {
  // The first step after a 133 reply only resets the bar; 134 is sent on the next quiet step.
  if (State_change) {
    Set_Progress(0);
    State_change = false;
  } else if (Unread() != 0) {
    Show_Receiving(true);
  } else {
    Send(134, kProfileOperation);
    if (step == kReady) Set_Progress(0);
    if (step == kTransfer) QueryTimer->setInterval(kStepIntervalMs);
    Show_Progress();
  }
}

void TfrmProfile::Take_Profile() {
  Set_Progress(ProgressBar1->maximum());
  // Clearing the flag stops the next 134 reply from being taken as a finished profile.
  FHART->Set_ProfileCollected(false);
  Show_Progress();
  Chart_Profile();
  FHART->Profile_Clear_Array();
  // The chart stays on screen for kChartedWaitMs before the distance is read.
  QueryTimer->setInterval(kChartedWaitMs);
  state = kDistance;
}

void TfrmProfile::Read_Distance() {
  QueryTimer->setInterval(kStepIntervalMs);
  // While bytes are arriving, command 1 is held back and the bar is left as it is.
  if (Unread() != 0) return Show_Receiving(false);
  Send(1);
  Show_Progress();
}

// The distance read after a profile goes on the label and into the chart's title, one text for
// both.
void TfrmProfile::Show_Distance() {
  // When no distance text comes back, the label and the title keep their earlier text.
  if (const auto text = DistanceText(*FHART)) {
    lblDistance->setText(QString::fromLatin1(*text));
    Chart1->Set_Title(kTitle + lblDistance->text());
  }
  lblEchoCount->setText(QStringLiteral("Echo Timer = ") +
                        QString::number(FHART->Get_ProfileEcho()));
  Show_Progress();
  // Back to the request, so a new profile follows each distance.
  state = kRequest;
}

void TfrmProfile::cmd_133_Response() {
  Attempt_Count = 0;
  // Any other flag value leaves the state at kBusy, and the next step sends 133 again.
  if (FHART->Get_ProfileFlags() == kProfileReady) state = kReady;
  State_change = true;
  QueryTimerTimer();
  // Restarts tracking of arriving bytes for the 134 replies that follow.
  Last_Count = 0;
}

void TfrmProfile::cmd_134_Response() {
  Attempt_Count = 0;
  if (FHART->Get_ProfileCollected()) {
    state = kReceived;
    Command_134_Count = 0;
    QueryTimerTimer();
    return;
  }
  state = kTransfer;
  ++Command_134_Count;
  const int unread = Unread();
  // For example, 40 then 90 unread bytes means data is still flowing; the step timer, not this
  // reply, runs the next step.
  if (unread > Last_Count) {
    Last_Count = unread;  // the profile is still coming in
    return;
  }
  // Command_134_Count grows on every uncollected reply; once it passes kMaxStalledReplies with no
  // byte growth this time, the transfer is given up.
  if (Command_134_Count > kMaxStalledReplies) {
    // The transfer has stalled: this profile is dropped, and the distance read a while later.
    state = kDistance;
    // Turning the timer off and on restarts it with the longer interval.
    QueryTimer->setEnabled(false);
    QueryTimer->setInterval(kStalledWaitMs);
    QueryTimer->setEnabled(true);
    Command_134_Count = 0;
    return;
  }
  QueryTimerTimer();
}

void TfrmProfile::cmd_1_Response() {
  state = kShowDistance;
  QueryTimerTimer();
}

int TfrmProfile::Unread() const {
  return FComm != nullptr ? FComm->Get_Byte_Count() : 0;
}

void TfrmProfile::Show_Receiving(bool withProgress) {
  RX_LED_ON();
  Show_Status(QStringLiteral("Receiving Data"));
  if (withProgress) Set_Progress(Unread());
}

void TfrmProfile::Set_Progress(int value) {
  ProgressBar1->setValue(std::clamp(value, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void TfrmProfile::Show_Progress() {
  if (StatusMessage != state) {
    DotDotStatus_String.clear();
    StatusMessage = state;
  }
  // Trace: calls 1 to 5 show zero to four dots; the sixth resets to none.
  if (++requestCount > kLongestProgressCycle) {
    requestCount = 1;
    DotDotStatus_String.clear();
  }
  const ProgressText& p = kProgressTexts.at(static_cast<std::size_t>(state));
  QString text = QString::fromLatin1(p.text);
  if (p.dots) text += DotDotStatus_String;
  Show_Status(text);
  // The dot is added after showing, so a new step first appears without dots.
  DotDotStatus_String += QLatin1Char('.');
}

void TfrmProfile::Chart_Profile() {
  Chart1->Set_Anchors(MaxDataPoints);
  const int n = FHART->Get_Profile_Bytes_to_Chart();
  QList<QPointF> curve;
  curve.reserve(n);
  // Samples are numbered from 1, so the first byte is at x = 1.
  for (int i = 1; i <= n; ++i)
    curve.append(QPointF(i, FHART->Get_Profile_Byte(i)));
  // The echo's sample comes in the reply's two status bytes.
  const int e = FHART->Get_CommandStatus() + 256 * FHART->Get_ResponseStatus();
  Chart1->Plot(curve, QPointF(e, FHART->Get_Profile_Byte(e)));
  // Keeps an image of the chart as just drawn.
  picture_ = Chart1->grab().toImage();
}

void TfrmProfile::cmdSaveClick() {
  // With no session bound there is no tank or clock to name the files by.
  if (!Is_Bound()) return;
  ProfileSnapshot facts;
  // The session queue's clock supplies the time used in the snapshot and in the file name.
  facts.time = FHART->Get_Queue().clock()();
  facts.tank = FHART->Get_TankID();
  facts.distance = lblDistance->text();
  // The echo comes from the marker's x; with no profile plotted, facts.echo stays unset.
  if (Chart1->Series2->count() > 0) facts.echo = static_cast<int>(Chart1->Series2->at(0).x());
  facts.samples = Chart1->Series1->points();
  // The files go into the current working directory, under one base name with two extensions.
  const QString path = QDir::toNativeSeparators(
      QDir::current().absoluteFilePath(Snapshot_Name(facts.tank, facts.time)));

  // Each file is named: where it went, or why it could not.
  QStringList failures;
  QStringList saved;
  auto note = [&](const QString& name, const std::optional<QString>& reason) {
    if (reason)
      failures.append(QStringLiteral("Could not save ") + name + QStringLiteral(": ") + *reason);
    else
      saved.append(name);
  };
  const QString bitmap = path + QStringLiteral(".bmp");
  note(bitmap, Write_Snapshot_Bitmap(bitmap, *Chart1));
  const QString csv = path + QStringLiteral(".csv");
  note(csv, Write_Snapshot_File(csv, Snapshot_Csv(facts)));
  // Without a tank caption, the tank ID names the tank in the message.
  const QString tank =
      Tank_Caption().isEmpty() ? QStringLiteral("Tank %1").arg(facts.tank) : Tank_Caption();
  QString text = failures.join(QLatin1Char('\n'));
  if (!saved.isEmpty()) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QStringLiteral("The echo profile of %1 was saved to:\n").arg(tank) +
            saved.join(QLatin1Char('\n'));
  }
  // Any failure shows an error box, which still lists the files that were saved.
  if (failures.isEmpty())
    Information_Box(text);
  else
    Error_Box(text);
}

}  // namespace tv
