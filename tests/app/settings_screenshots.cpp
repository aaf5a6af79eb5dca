// Pictures for docs/settings.md and the README: the compare window with three settings changed
// in the file, and the commissioning report's first page, against a simulated radar:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/tests/app/tankvista-settings-screenshots docs/screenshots

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "app/report_pdf.h"
#include "app/settings_menu.h"
#include "app/settings_windows.h"
#include "store/tank.h"
#include "tank/tank_controller.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// The first `from` replaced by `to`.
void Change(std::string& text, const std::string& from, const std::string& to) {
  // An absent `from` leaves the text as it is, without notice; the picture then shows fewer
  // differences.
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

// Returns 0 when both pictures were saved and 1 otherwise; main passes this out as the exit
// status.
int Take(const QString& folder) {
  UiFixture f({Radar()});
  TfrmMain main(f.Context());
  const std::string saved = (f.dir / "LT-101.json").string();
  const std::string changed = (f.dir / "LT-101 before.json").string();
  // Each chooser keeps its own copy of the path: saves go to `saved`, and opened files come from
  // `changed`.
  const auto chooser = [](const std::string& path) {
    return [path](QWidget*, const QString&, const QString&, const QString&) {
      return QString::fromStdString(path);
    };
  };
  SettingsMenu menu(main, f.Context(), chooser(saved), chooser(changed));
  bool shot = false;
  // Progress windows run until they accept themselves. The compare window is shown and its events
  // processed so that grab captures it painted, then it is closed; every other modal window is
  // rejected.
  f.driver = [&](QDialog& d) {
    if (auto* p = qobject_cast<SettingsProgress*>(&d)) {
      f.RunUntil([&] { return p->result() == QDialog::Accepted; }, 60, 100);
      return p->result();
    }
    if (auto* c = qobject_cast<SettingsCompareWindow*>(&d)) {
      c->show();
      QApplication::processEvents();
      shot = c->grab().save(folder + "/settings-compare.png");
      c->close();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  TTankFrame& frame = *main.TankFrames().front();
  TTank_Record tank = frame.Tank().Get_TankData();
  tank.Name = "Diesel day tank";
  tank.Location = "North yard";
  tank.Material = "Diesel";
  tank.TankShape = 1;
  tank.Diameter = 12;
  tank.Height = 24;
  // The tank's record is set before the data link starts, so the report shows these values.
  frame.Tank_Settings_Changed(tank, {});
  main.cmdStartDataLinkClick();
  if (!f.RunUntil([&] { return frame.Controller().Get_Allow_Direct_Edit(); })) {
    std::fprintf(stderr, "the radar was not loaded\n");
    return 1;
  }
  // A file from before three changes on site.
  menu.Save();
  std::ifstream in(saved);
  std::stringstream text;
  text << in.rdbuf();
  std::string json = text.str();
  // Three changes, so the compare window shows three differing rows.
  Change(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 2");
  Change(json, "\"tag\": \"LT-101\"", "\"tag\": \"LT-100\"");
  Change(json, "\"loe_time\": {\"value\": 2", "\"loe_time\": {\"value\": 3");
  std::ofstream(changed) << json;
  // Compare opens the changed file and its window, which the driver captures.
  menu.Compare();
  const auto html = menu.ReportPage();
  const bool report = html && ReportFirstPage(*html, 96).save(folder + "/commissioning-report.png");
  // On failure the fixture's messages are printed too.
  if (!shot || !report) {
    for (const QString& m : f.Messages())
      std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    std::fprintf(stderr, "a picture was not saved\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Exactly one argument, the folder; wrong usage gives 2, unlike Take's 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tankvista-settings-screenshots FOLDER\n");
    return 2;
  }
  // A relative folder is made absolute before the picture paths are built from it.
  return tv::test::Take(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
}
