// The tank panel's controls and their places.

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "tank/ui/click_label.h"
#include "tank/ui/tank_frame.h"
#include "tank/ui/tank_gauge.h"
#include "widgets/status_lamp.h"

namespace tv {
namespace {

// Returns a copy of base with its point size moved by extraPoints, where a negative value shrinks
// it, and bold set to the given state. Example: a 9 pt base with -0.5 gives an 8.5 pt font.
QFont Scaled(const QFont& base, double extraPoints, bool bold) {
  QFont f = base;
  f.setPointSizeF(base.pointSizeF() + extraPoints);
  f.setBold(bold);
  return f;
}

// The label is made without a parent; it belongs to whichever layout or widget it is later added
// to.
QLabel* Label(const QString& text, const QFont& font) {
  auto* label = new QLabel(text);
  label->setFont(font);
  return label;
}

// A template so QLabel and ClickLabel both come back as their own type. A tooltip also brings the
// hand cursor, so fields given none, such as pnlStatus2 and pnlStatus4, look like plain text.
template <typename L>
L* StatusField(L* field, const QString& tip = {}) {
  field->setFrameShape(QFrame::StyledPanel);
  field->setFrameShadow(QFrame::Sunken);
  field->setMargin(2);
  field->setIndent(3);
  if (!tip.isEmpty()) {
    field->setToolTip(tip);
    field->setCursor(Qt::PointingHandCursor);
  }
  return field;
}

// The tooltip sits on the box, so hovering either the lamp or its caption shows it. The closing
// stretch keeps both at the left of their grid cell.
QWidget* LampWithText(StatusLamp* lamp, const QString& text, const QString& tip) {
  auto* box = new QWidget;
  box->setToolTip(tip);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(lamp);
  row->addWidget(new QLabel(text));
  row->addStretch();
  return box;
}

}  // namespace

// Builds the panel top to bottom: a header row, the sensor type, the fixed-current warning, the
// tank and readings columns side by side, then the status bar, and finally the context menu.
// Widgets made hidden here take no room until shown.
void TTankFrame::Build_Controls() {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  // The smallest size that keeps everything legible; panels grow with the window.
  setMinimumSize(kWidth, kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  lblTankName = Label({}, Scaled(font(), 2, true));
  lblSensor_Type = Label({}, Scaled(font(), 0, false));
  // The fast-polling tag starts hidden and takes no room in the header until shown.
  lblFastPolling = Label(QStringLiteral("Fast polling"), Scaled(font(), -0.5, true));
  lblFastPolling->setToolTip(
      QStringLiteral("Each request goes out as soon as the line is free (the panel's context menu "
                     "switches it)"));
  lblFastPolling->setVisible(false);
  cbEditTankSettings = new QCheckBox(QStringLiteral("Edit Tank Settings"));
  // The checkbox starts disabled; once enabled, its clicks go to cbEditTankSettingsClick.
  cbEditTankSettings->setEnabled(false);
  connect(cbEditTankSettings, &QCheckBox::clicked, this, [this] { cbEditTankSettingsClick(); });
  auto* header = new QHBoxLayout;
  header->addWidget(lblTankName);
  header->addSpacing(8);
  header->addWidget(lblFastPolling);
  header->addStretch(1);
  header->addWidget(cbEditTankSettings);

  lblFixedCurrent = new QLabel(
      QStringLiteral("Loop current fixed: the 4-20 mA output does not follow the level"));
  lblFixedCurrent->setWordWrap(true);
  lblFixedCurrent->setAutoFillBackground(true);
  QPalette warning = lblFixedCurrent->palette();
  // The pale yellow only shows because automatic background filling is turned on for this label.
  warning.setColor(QPalette::Window, QColor(255, 236, 150));
  lblFixedCurrent->setPalette(warning);
  lblFixedCurrent->setMargin(4);
  lblFixedCurrent->setVisible(false);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(12);
  // Spare width is shared roughly 2 to 5 between the columns. Example: 140 extra pixels give the
  // tank column about 40 and the readings about 100.
  middle->addWidget(Build_Tank_Column(), 2);
  middle->addWidget(Build_Readings_Column(), 5);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 6);
  layout->setSpacing(6);
  layout->addLayout(header);
  layout->addWidget(lblSensor_Type);
  layout->addWidget(lblFixedCurrent);
  // Only the middle row has a stretch, so it takes all extra height while the rows around it keep
  // their natural height.
  layout->addLayout(middle, 1);
  layout->addWidget(Build_Status_Bar());
  Build_Context_Menu();
}

void TTankFrame::Build_Context_Menu() {
  actFastPolling = new QAction(QStringLiteral("Fast polling"), this);
  actFastPolling->setCheckable(true);
  actFastPolling->setToolTip(
      QStringLiteral("Send each request as soon as the line is free instead of once a second"));
  connect(actFastPolling, &QAction::toggled, this, [this](bool on) { actFastPollingToggled(on); });
  addAction(actFastPolling);
  actTankSettings = new QAction(QStringLiteral("Tank Settings\u2026"), this);
  actTankSettings->setToolTip(
      QStringLiteral("The tank's shape, units, alarms and what its panel shows"));
  connect(actTankSettings, &QAction::triggered, this, [this] {
    // Nothing happens when openTankSettings is unset.
    if (openTankSettings) openTankSettings(*this);
  });
  addAction(actTankSettings);
  // A right-click lists the panel's actions in the order added: Fast polling, then Tank Settings.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

QWidget* TTankFrame::Build_Tank_Column() {
  auto* column = new QWidget;
  column->setMinimumWidth(184);
  const QFont small = Scaled(font(), -0.5, false);
  lblTankTop = new ClickLabel(QStringLiteral("20mA Distance"));
  lblTankBottom = new ClickLabel(QStringLiteral("4 mA Distance"));
  for (ClickLabel* l : {lblTankTop, lblTankBottom}) {
    l->setFont(small);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setToolTip(QStringLiteral("Double-click to change the range"));
    // Both range labels connect to lblTankTopDblClick, so a double-click on the top or the bottom
    // one runs the same handler.
    connect(l, &ClickLabel::doubleClicked, this, [this] { lblTankTopDblClick(); });
  }
  FTank_ProgressBar = new TankGauge;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(lblTankTop);
  // The gauge takes all the column's extra height; the two range labels keep theirs.
  layout->addWidget(FTank_ProgressBar, 1);
  layout->addWidget(lblTankBottom);
  return column;
}

QWidget* TTankFrame::Build_Readings_Column() {
  auto* column = new QWidget;
  const QFont reading = Scaled(font(), 2, true);
  edPV = new ClickLabel(QStringLiteral("Distance to target:"));
  edPV->setFont(reading);
  edPV->setToolTip(QStringLiteral("Double-click to change the units"));
  connect(edPV, &ClickLabel::doubleClicked, this, [this] { edPVDblClick(); });
  edCurrent = Label(QStringLiteral("Current:"), reading);
  edRange = Label(QStringLiteral("Level:"), reading);
  // Scale_To_Size later replaces this font, and Fit_Reading always shrinks from it.
  FReading_Font = reading;
  // The readings on a white card; a long unit name wraps instead of being cut off.
  auto* card = new QFrame;
  card->setFrameShape(QFrame::StyledPanel);
  card->setBackgroundRole(QPalette::Base);
  card->setAutoFillBackground(true);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(10, 8, 10, 8);
  cardLayout->setSpacing(8);
  cardLayout->addWidget(edPV);
  lblInventory = Label({}, Scaled(font(), 0, true));
  lblTankAlarm = Label({}, Scaled(font(), 1, true));
  // A narrow panel takes the contents on two lines rather than cutting them off.
  lblInventory->setWordWrap(true);
  for (QLabel* l : {lblInventory, lblTankAlarm}) {
    // Each keeps at least one line of its own font plus 2 px once shown, even with empty text.
    l->setMinimumHeight(l->fontMetrics().height() + 2);
    l->setVisible(false);
    cardLayout->addWidget(l);
  }
  for (QLabel* l : {edCurrent, edRange})
    cardLayout->addWidget(l);
  // Keeps its line while empty, so a reading going stale moves nothing.
  lblReadingAge = new QLabel;
  lblReadingAge->setMinimumHeight(lblReadingAge->fontMetrics().height());
  cardLayout->addWidget(lblReadingAge);
  // Shown when no sensor answers the identity request, with the search at hand.
  lblNoSensor = Label({}, Scaled(font(), 0, true));
  lblNoSensor->setWordWrap(true);
  cmdFindSensors = new QPushButton(QStringLiteral("Find sensors\u2026"));
  connect(cmdFindSensors, &QPushButton::clicked, this, [this] { cmdFindSensorsClick(); });
  auto* noSensor = new QHBoxLayout;
  noSensor->addWidget(lblNoSensor, 1);
  noSensor->addWidget(cmdFindSensors);
  cardLayout->addLayout(noSensor);
  lblNoSensor->setVisible(false);
  cmdFindSensors->setVisible(false);

  LED_LOE = new StatusLamp(StatusLamp::Green(), StatusLamp::Red());
  LED_Noise = new StatusLamp(StatusLamp::Green(), StatusLamp::Red());
  LED_TimeOut = new StatusLamp(StatusLamp::Green(), StatusLamp::Red());
  LED_Temperature = new StatusLamp(StatusLamp::Green(), StatusLamp::Red());
  auto* lampBox = new QGroupBox(QStringLiteral("Sensor State"));
  // The group box is also kept as a member, while the local name is used to lay it out.
  boxSensorState = lampBox;
  auto* lamps = new QGridLayout(lampBox);
  lamps->setHorizontalSpacing(16);
  lamps->setVerticalSpacing(6);
  lamps->addWidget(LampWithText(LED_LOE, QStringLiteral("Loss of Echo"),
                                QStringLiteral("Green: echo present. Red: echo lost.")),
                   0, 0);
  lamps->addWidget(LampWithText(LED_Noise, QStringLiteral("Noise"),
                                QStringLiteral("Green: no noise. Red: noise on the echo.")),
                   0, 1);
  lamps->addWidget(LampWithText(LED_TimeOut, QStringLiteral("Time Out"),
                                QStringLiteral("Green: echo in time. Red: echo time-out.")),
                   1, 0);
  lamps->addWidget(
      LampWithText(LED_Temperature, QStringLiteral("Temperature"),
                   QStringLiteral("Green: temperature sensor good. Red: it has failed.")),
      1, 1);
  // Nothing known before the first reading.
  for (StatusLamp* lamp : {LED_LOE, LED_Noise, LED_TimeOut, LED_Temperature}) {
    // Every lamp starts lit and in its unknown state.
    lamp->setLit(true);
    lamp->setUnknown(true);
  }

  lblDeviceStatus = new QLabel;
  lblVariables = new QLabel;
  auto* deviceBox = new QGroupBox(QStringLiteral("Device Status"));
  auto* device = new QVBoxLayout(deviceBox);
  for (QLabel* l : {lblDeviceStatus, lblVariables}) {
    l->setWordWrap(true);
    device->addWidget(l);
  }
  boxDeviceStatus = deviceBox;
  boxDeviceStatus->setVisible(false);

  lblFlatTopFilter = Label(QStringLiteral("Flat Top Filter - ON"), Scaled(font(), 0, true));
  lblFlatTopFilter->setVisible(false);

  const QFont bold = Scaled(font(), 0, true);
  lblStatusshow = new QLabel(QStringLiteral("Last Command Status:"));
  lblStatus_Success = Label({}, bold);
  lblStatus_Long = new QLabel;
  lblStatus_Long->setWordWrap(true);
  lblStatus_Long->setVisible(false);
  lblOperation_ = new QLabel(QStringLiteral("Operation:"));
  lblOperation = new QLabel;
  auto* statusBox = new QGroupBox(QStringLiteral("Communication"));
  auto* status = new QGridLayout(statusBox);
  status->setHorizontalSpacing(8);
  status->setVerticalSpacing(4);
  // Column 1 takes the spare width, so values get the room. The long status spans both columns on
  // its own row.
  status->setColumnStretch(1, 1);
  status->addWidget(lblStatusshow, 0, 0);
  status->addWidget(lblStatus_Success, 0, 1);
  status->addWidget(lblStatus_Long, 1, 0, 1, 2);
  status->addWidget(lblOperation_, 2, 0);
  status->addWidget(lblOperation, 2, 1);

  lblProgress = new QLabel(QStringLiteral("Loading Probe Data "));
  FLoading_ProgressBar = new QProgressBar;
  // The loading bar counts 0 to 100, and starts at 0 and hidden together with its caption.
  FLoading_ProgressBar->setRange(0, 100);
  FLoading_ProgressBar->setValue(0);
  FLoading_ProgressBar->setTextVisible(true);
  lblProgress->setVisible(false);
  FLoading_ProgressBar->setVisible(false);
  auto* loading = new QHBoxLayout;
  loading->addWidget(lblProgress);
  loading->addWidget(FLoading_ProgressBar, 1);

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(card);
  layout->addSpacing(4);
  layout->addWidget(lampBox);
  layout->addWidget(deviceBox);
  layout->addWidget(lblFlatTopFilter);
  layout->addWidget(statusBox);
  // The stretch pushes the loading row to the bottom of the column, whatever height the boxes
  // above need.
  layout->addStretch(1);
  layout->addLayout(loading);
  return column;
}

// The controls that change with every reply paint their own background, in the colour their
// surroundings show at their corner (a group box's inside has a shade of its own in some
// styles), so that nothing behind them (group boxes, frames, the card) is drawn again when they
// change.
void TTankFrame::Paint_Changing_Controls_Alone() {
  // The whole panel is rendered once, then each control's bottom-right corner is sampled from it.
  // The image is in device pixels, so logical points are multiplied by the ratio: with ratio 2,
  // corner (120, 40) samples pixel (240, 80). The samples follow current geometry, so they only
  // mean something once the layout has placed the controls.
  const QImage look = grab().toImage();
  const qreal ratio = look.devicePixelRatio();
  for (QWidget* w : std::initializer_list<QWidget*>{
           edPV, edCurrent, edRange, lblOperation, lblStatus_Success, LED_Send_Indicator,
           LED_Receive_Indicator, LED_LOE, LED_Noise, LED_TimeOut, LED_Temperature}) {
    const QPoint corner = w->mapTo(this, w->rect().bottomRight()) * ratio;
    QPalette palette = w->palette();
    palette.setColor(w->backgroundRole(), look.pixelColor(corner));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
  }
}

// ... and keep the place the layout gave them: a new reading lays nothing out again.
void TTankFrame::Hold_Reading_Places() {
  // Fixing each reading to its current size means a text change cannot alter its size or start a
  // new layout pass.
  for (QWidget* w :
       std::initializer_list<QWidget*>{edPV, edCurrent, edRange, lblOperation, lblStatus_Success})
    w->setFixedSize(w->size());
}

void TTankFrame::Release_Reading_Places() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{edPV, edCurrent, edRange, lblOperation, lblStatus_Success}) {
    w->setMinimumSize(0, 0);
    // Resetting both bounds undoes setFixedSize, so the layout may size these controls freely
    // again.
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

// The readings, the tank's name and the gauge's figures grow with the panel (never below their
// size at the smallest panel); the readings take their new places, then hold them again.
void TTankFrame::Scale_To_Size() {
  // Takes the smaller of the width and height ratios, kept between 1 and kLargestScale. Example: a
  // panel 1.5 times kWidth wide and 1.2 times kHeight tall gives 1.2, if kLargestScale allows it.
  // A panel below its minimum size still gets 1.
  const double scale = std::clamp(std::min(double(width()) / kWidth, double(height()) / kHeight),
                                  1.0, kLargestScale);
  // Changes under 0.02 are ignored, so small resize steps restyle nothing, and FScale moves only
  // when a change passes that.
  if (std::abs(scale - FScale) < 0.02) return;
  FScale = scale;
  const QFont base = font();
  // The point size works out to (base + 2) × scale. Example: base 9 at scale 1.5 gives 9 + 11 ×
  // 0.5 + 2 = 16.5 pt. At scale 1 it equals the reading font made in Build_Readings_Column.
  FReading_Font = Scaled(base, (base.pointSizeF() + 2) * (scale - 1) + 2, true);
  for (QLabel* l : {static_cast<QLabel*>(edPV), edCurrent, edRange})
    l->setFont(FReading_Font);
  lblTankName->setFont(FReading_Font);
  // The gauge's font grows by base × (scale - 1) points, for example 9 pt at scale 1.5 becomes
  // 13.5 pt; its scale and percent fonts derive from it.
  FTank_ProgressBar->setFont(Scaled(base, base.pointSizeF() * (scale - 1), false));
  // Without held places, nothing is pinned and there is nothing to release or refit.
  if (!FPlaces_Held) return;
  Release_Reading_Places();
  Settle_Layouts();
  Hold_Reading_Places();
  // Fitting follows holding, since Fit_Reading measures against the width just held.
  for (QLabel* l : {static_cast<QLabel*>(edPV), edCurrent, edRange})
    Fit_Reading(*l);
}

// Lays the panel out now, each layout from the panel's down (the readings' card has its own):
// the places held afterwards are the ones the letters as they are now need.
void TTankFrame::Settle_Layouts() {
  // findChildren searches all descendants, so every nested layout, such as the card's, is
  // invalidated, not only direct children.
  for (QLayout* l : findChildren<QLayout*>())
    l->invalidate();
  layout()->activate();
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w->layout() != nullptr) w->layout()->activate();
  }
}

// A reading that takes another number of lines (a unit with a long name wraps) gets the height
// it needs; only then is the panel laid out again.
// A reading keeps to one line: a text longer than its place (a unit with a long name) is drawn
// smaller rather than wrapped or cut, and the next shorter one at the panel's size again.
void TTankFrame::Fit_Reading(QLabel& reading) {
  // Runs only while places are held, since it measures against the held width.
  if (!FPlaces_Held) return;
  const int room = reading.contentsRect().width();
  QFont f = FReading_Font;
  // Starts from the full reading font each time and steps down 0.5 pt until the text fits or the
  // floor is reached. Example: 230 px of text in 200 px of room at 16 pt tries 15.5, then 15, and
  // so on. At the floor, the text may still be wider than its room.
  while (f.pointSizeF() > kSmallestReadingPoints &&
         QFontMetrics(f).horizontalAdvance(reading.text()) > room)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  // The font is set only when it differs, so an unchanged reading triggers no font change.
  if (f != reading.font()) reading.setFont(f);
}

QWidget* TTankFrame::Build_Status_Bar() {
  auto* bar = new QWidget;
  const QString channelTip = QStringLiteral("Click to choose the communication channel");
  // Both channel fields share a tooltip but call separate handlers.
  pnlStatus1 = StatusField(new ClickLabel, channelTip);
  pnlStatus1->setMinimumWidth(64);
  connect(pnlStatus1, &ClickLabel::clicked, this, [this] { pnlStatus1Click(); });

  pnlStatusTx = StatusField(new ClickLabel, channelTip);
  LED_Send_Indicator = new StatusLamp(StatusLamp::Green(), StatusLamp::Grey());
  LED_Receive_Indicator = new StatusLamp(StatusLamp::Green(), StatusLamp::Grey());
  // The lamps and their captions are laid out inside the frame of pnlStatusTx; its minimum size is
  // the row's natural size plus 10 px of width.
  auto* lamps = new QHBoxLayout(pnlStatusTx);
  lamps->setContentsMargins(6, 2, 6, 2);
  lamps->setSpacing(4);
  lamps->addWidget(LED_Send_Indicator);
  lamps->addWidget(new QLabel(QStringLiteral("Send")));
  lamps->addSpacing(6);
  lamps->addWidget(LED_Receive_Indicator);
  lamps->addWidget(new QLabel(QStringLiteral("Receive")));
  pnlStatusTx->setMinimumSize(lamps->sizeHint() + QSize(10, 0));
  connect(pnlStatusTx, &ClickLabel::clicked, this, [this] { pnlStatusTxClick(); });

  pnlStatus2 = StatusField(new QLabel);
  pnlStatus2->setMinimumWidth(70);
  pnlStatus3 = StatusField(new ClickLabel, QStringLiteral("Click to set the polling address"));
  pnlStatus3->setMinimumWidth(128);
  connect(pnlStatus3, &ClickLabel::clicked, this, [this] { pnlStatus3Click(); });
  pnlStatus4 = StatusField(new QLabel);

  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  row->addWidget(pnlStatus1);
  row->addWidget(pnlStatusTx);
  row->addWidget(pnlStatus2);
  row->addWidget(pnlStatus3);
  // The last field takes whatever width the bar has left.
  row->addWidget(pnlStatus4, 1);
  return bar;
}

}  // namespace tv
