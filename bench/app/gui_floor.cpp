// A bare window that makes only the repaints one tank polled at normal pace needs each second,
// at the same moments, with the panel's kind of widgets, and does nothing else: no port, no
// sensor, no decoding. What it costs is what the toolkit and the display server ask for those
// repaints; bench/gui_load.sh BUILD_DIR 1 floor measures it as it measures the program.
//   t = 0        the send lamp lights (a request goes out)
//   t = 500 ms   both lamps go out (500 ms after the request)
//   t = 625 ms   the reply is shown: a reading or two, the tank's level, the operation and the
//                receive lamp (the 380 ms quiet gap after the last byte)
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

#include "tank/ui/tank_gauge.h"
#include "widgets/status_lamp.h"

namespace {

constexpr int kTickMs = 1000;
constexpr int kLampsOffMs = 500;
constexpr int kReplyShownMs = 625;

// A reading as the panel has it: bold, word-wrapped, its place and background its own.
QLabel* Reading(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() + 2);
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  label->setAutoFillBackground(true);
  return label;
}

struct Panel {
  QWidget window;
  QLabel* distance = Reading(QStringLiteral("Distance to target: 1.234 m"));
  QLabel* current = Reading(QStringLiteral("Current: 12.345 mA"));
  QLabel* level = Reading(QStringLiteral("Level: 45.67 %"));
  QLabel* operation = new QLabel(QStringLiteral("."));
  tv::TankGauge* gauge = new tv::TankGauge;
  tv::StatusLamp* send = new tv::StatusLamp(tv::StatusLamp::Green(), tv::StatusLamp::Grey());
  tv::StatusLamp* receive = new tv::StatusLamp(tv::StatusLamp::Green(), tv::StatusLamp::Grey());
  int replies = 0;

  Panel() {
    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    card->setBackgroundRole(QPalette::Base);
    card->setAutoFillBackground(true);
    auto* readings = new QVBoxLayout(card);
    for (QLabel* l : {distance, current, level})
      readings->addWidget(l);
    operation->setAutoFillBackground(true);
    auto* lamps = new QHBoxLayout;
    lamps->addWidget(send);
    lamps->addWidget(new QLabel(QStringLiteral("Send")));
    lamps->addWidget(receive);
    lamps->addWidget(new QLabel(QStringLiteral("Receive")));
    lamps->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(card);
    right->addWidget(operation);
    right->addStretch();
    right->addLayout(lamps);
    auto* whole = new QHBoxLayout(&window);
    whole->addWidget(gauge);
    whole->addLayout(right, 1);
    window.resize(600, 420);
  }

  // As the panel does once it has its places: a new reading lays nothing out again.
  void Hold_Places() {
    for (QWidget* w : std::initializer_list<QWidget*>{distance, current, level, operation})
      w->setFixedSize(w->size());
  }

  // Distance and level, then the loop current, in turn, as commands 1 and 2 alternate.
  void Show_Reply() {
    ++replies;
    const double x = 0.001 * (replies % 100);
    if (replies % 2 != 0) {
      distance->setText(QStringLiteral("Distance to target: %1 m").arg(1.234 + x, 0, 'f', 3));
      level->setText(QStringLiteral("Level: %1 %").arg(45.67 + 10 * x, 0, 'f', 2));
      gauge->setValue(45 + replies % 3);
      operation->setText(QStringLiteral("Reading distance"));
    } else {
      current->setText(QStringLiteral("Current: %1 mA").arg(12.345 + x, 0, 'f', 3));
      operation->setText(QStringLiteral("Reading loop current"));
    }
    receive->setLit(true);
  }

  void Tick() {
    send->setLit(true);
    QTimer::singleShot(kLampsOffMs, &window, [this] {
      send->setLit(false);
      receive->setLit(false);
    });
    QTimer::singleShot(kReplyShownMs, &window, [this] { Show_Reply(); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Panel panel;
  panel.window.show();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, &panel.window, [&panel] { panel.Tick(); });
  QTimer::singleShot(kTickMs, &panel.window, [&panel, &tick] {
    panel.Hold_Places();
    tick.start(kTickMs);
  });
  return QApplication::exec();
}
