// Pictures of the dialogs for docs/dialogs.md, each open against a simulated sensor with
// its data shown (a change picked where that shows more):
//
//   xvfb-run -a -s "-screen 0 1280x900x24"
//       build/tests/dialogs/tankvista-dialog-screenshots docs/screenshots

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <functional>

#include "dialog_scenario.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/damping_dialog.h"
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
#include "widgets/radio_group.h"

namespace tv::test {
namespace {

// One picture to take: the file it is saved as inside the output folder, which simulated sensor
// model the scenario runs, a factory for the dialog, and an optional pick.
struct Shot {
  const char* file;
  sim::Model model;
  std::function<std::unique_ptr<TTankDialog>(DialogScenario&)> make;
  // What the operator has done when the picture is taken.
  std::function<void(TTankDialog&)> pick;
};

// Instantiated once per dialog type so the shot table can hold a plain function for each. Every
// dialog gets the scenario's scheduler and prompter, so it runs under that scenario's virtual
// time.
template <typename D>
std::unique_ptr<TTankDialog> Make(DialogScenario& s) {
  return std::make_unique<D>(s.scheduler, s.prompter);
}

// Clicks button `item` of the first TRadioGroup that findChild finds among the dialog's children,
// as an operator changing the choice would.
void Pick(TTankDialog& d, int item) {
  d.findChild<TRadioGroup*>()->Button(item)->click();
}

// Builds a fresh scenario per shot and opens the dialog on it. Waits up to 10000 ms of virtual
// time for the status to report the sensor's data. Applies the pick, grabs the widget into the
// folder, then cancels the dialog. Returns false when the data never came or the picture could not
// be written.
bool Take(const Shot& shot, const QString& folder) {
  DialogScenario s(shot.model);
  auto d = shot.make(s);
  s.Open(*d);
  if (!s.Advance_Until([&] { return d->Status_Text().contains("Sensor Data Received"); })) {
    std::fprintf(stderr, "%s: the sensor's data did not come\n", shot.file);
    return false;
  }
  if (shot.pick) shot.pick(*d);
  // The pick can change what the dialog shows, so its size is fitted after the pick. Pending
  // events are processed before the grab, so the picture shows the laid-out widget.
  d->adjustSize();
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(QString::fromLatin1(shot.file));
  const bool saved = d->grab().save(path);
  d->cmdCancelClick();
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
  using namespace tv;
  using namespace tv::test;
  QApplication app(argc, argv);
  // Exit codes: 2 for a wrong argument count, 1 when any shot failed, 0 when all were saved.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tankvista-dialog-screenshots FOLDER\n");
    return 2;
  }
  const Shot shots[] = {
      {"blanking.png", sim::Model::Radar, Make<TfrmBlanking>, {}},
      {"antenna.png", sim::Model::Radar, Make<TfrmAntenna>, [](TTankDialog& d) { Pick(d, 1); }},
      {"low-dielectric.png", sim::Model::Radar, Make<TfrmLowDielectric>,
       [](TTankDialog& d) { Pick(d, 1); }},
      {"pipe.png", sim::Model::Radar, Make<TfrmPipe>, {}},
      {"flat-top-filter.png", sim::Model::Radar, Make<TfrmFlatTopEchoFilter>, {}},
      {"solid-liquid.png", sim::Model::Ultrasonic, Make<TfrmSolid_Liquid_Material>,
       [](TTankDialog& d) { static_cast<TfrmSolid_Liquid_Material&>(d).rgEnabled->click(); }},
      {"vaporized-liquids.png", sim::Model::Ultrasonic, Make<TfrmVaporized_Liquids>, {}},
      {"button.png", sim::Model::Ultrasonic, Make<TfrmButton>, {}},
      {"max-temperature.png", sim::Model::Ultrasonic, Make<TfrmReset_Temperature>, {}},
      {"range.png", sim::Model::Radar, Make<TfrmRange>, {}},
      {"damping.png", sim::Model::Radar, Make<TfrmDamping>, {}},
      {"fixed-current.png", sim::Model::Radar, Make<TfrmFixed_Current>, {}},
      {"loe-alarm.png", sim::Model::Radar, Make<TfrmLOE_Alarm>, {}},
      {"hart-tags.png", sim::Model::Radar, Make<TfrmHART_Tags>, {}},
  };
  bool all = true;
  // Take is called before `&& all`, so one failed shot does not short-circuit the remaining ones.
  for (const Shot& shot : shots)
    all = Take(shot, QString::fromLocal8Bit(argv[1])) && all;
  return all ? 0 : 1;
}
