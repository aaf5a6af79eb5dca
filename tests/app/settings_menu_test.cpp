/*
 * Drives the File menu's settings entries of the main window against one simulated sensor: saving
 * a settings file, comparing a file with the sensor, restoring a file to it, and the commissioning
 * report. SettingsWindow builds the fixture, the main window and the menu, starts the data link,
 * and makes Drive the fixture's driver. Every modal window an entry opens is answered in Drive,
 * and what it showed is kept in the struct's fields for the test to check. A test calls Load
 * before anything else, then sets savePath or openPath before it triggers an entry, because the
 * choosers read those paths only when the menu asks.
 */
#include "app/settings_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/settings_windows.h"
#include "dialogs/echo_profile_dialog.h"
#include "settings/settings_catalogue.h"
#include "settings/settings_file.h"
#include "store/tank.h"
#include "tank/tank_controller.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// A file that cannot be opened gives an empty string; the save tests check for that.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line triggers a menu entry.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The first `from` in the text replaced by `to`; the test fails when it is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` marks the test failed but does not stop it; the text then comes back
  // unchanged.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One tank on a simulated sensor, the settings entries on its main window, and what the modal
// windows showed: progress windows run until done (or are cancelled), the others are read.
struct SettingsWindow {
  // Loading starts here, when the data link is started, so Load only waits for it.
  explicit SettingsWindow(const sim::SensorConfig& sensor)
      : f({sensor}),
        main(f.Context()),
        menu(main, f.Context(), Chooser(savePath), Chooser(openPath)) {
    // The driver is installed in the body because Drive uses members that must exist first.
    f.driver = [this](QDialog& d) { return Drive(d); };
    main.cmdStartDataLinkClick();
  }

  // The callback holds a reference to savePath or openPath, not a copy, so it answers with
  // whatever the member holds when the menu asks; its other arguments are ignored.
  static SaveFileChooser Chooser(const std::string& path) {
    return [&path](QWidget*, const QString&, const QString&, const QString&) {
      return QString::fromStdString(path);
    };
  }

  // The sensor loaded, and the File menu opened (which gates its entries).
  bool Load() {
    // Direct edit being allowed marks the end of loading; RunUntil runs the loop until then or
    // until it gives up.
    const bool loaded = f.RunUntil([&] { return Frame().Controller().Get_Allow_Direct_Edit(); });
    OpenFileMenu();
    return loaded;
  }
  // The File menu is found as the parent of its Exit entry; emitting aboutToShow without showing
  // the menu brings its entries' enabled state up to date, as opening it would.
  void OpenFileMenu() { emit qobject_cast<QMenu*>(main.mnuExit1->parent())->aboutToShow(); }
  TTankFrame& Frame() const { return *main.TankFrames().front(); }
  // Tests check this after each entry: whatever an entry paused, polling must run again
  // afterwards.
  bool Polling() const { return Frame().Controller().Get_Event_Timer().Enabled(); }
  std::string Path(const char* name) const { return (f.dir / name).string(); }

  // Returns the result the modal window would have closed with. Progress windows are counted, and
  // either cancelled at once or left to finish. The echo profile window is waited on until it has
  // a picture and then closed with its exit button. Compare windows are read and rejected. Restore
  // windows are read; only the one with a Write button is answered from confirmRestore, and any
  // other falls through to Rejected.
  int Drive(QDialog& d) {
    if (auto* p = qobject_cast<SettingsProgress*>(&d)) {
      ++progressShown;
      // Stays true only while polling was off at every progress window shown; one window with
      // polling on turns it false for good.
      pausedInProgress = pausedInProgress && !Polling();
      if (cancelProgress) {
        p->btnCancel->click();
        return p->result();
      }
      // The window accepts itself when its work is done; if RunUntil gives up first, whatever
      // result the window holds then is returned.
      f.RunUntil([&] { return p->result() == QDialog::Accepted; }, 60, 100);
      return p->result();
    }
    if (auto* p = qobject_cast<TfrmProfile*>(&d)) {
      profileCharted = f.RunUntil([&] { return !p->Profile_Picture().isNull(); }, 60, 100);
      p->cmdExit->click();
      return p->result();
    }
    if (auto* c = qobject_cast<SettingsCompareWindow*>(&d)) {
      summary = c->lblSummary->text();
      Read(*c->tblSettings);
      return QDialog::Rejected;
    }
    if (auto* r = qobject_cast<SettingsRestoreWindow*>(&d)) {
      headings.push_back(r->lblHeading->text());
      Read(*r->tblLines);
      if (r->btnWrite != nullptr) return confirmRestore ? QDialog::Accepted : QDialog::Rejected;
    }
    return QDialog::Rejected;
  }

  // Each row's cells joined with " | ", and the rows highlighted.
  void Read(const QTableWidget& t) {
    // Both lists are cleared, so they hold only the last table read.
    rows.clear();
    highlighted.clear();
    for (int r = 0; r < t.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < t.columnCount(); ++c)
        cells << t.item(r, c)->text();
      rows.push_back(cells.join(QStringLiteral(" | ")));
      // A row counts as highlighted when its first cell has the compare window's highlight colour;
      // restore tables are read the same way.
      if (t.item(r, 0)->background().color() == SettingsCompareWindow::Highlight())
        highlighted.push_back(rows.back());
    }
  }

  // A settings file saved through the menu.
  std::string SaveFile() {
    // The path is set before the trigger because the chooser reads it then; a save that was
    // cancelled or failed leaves the result empty.
    savePath = Path("saved.json");
    menu.mnuSaveSettings->trigger();
    return ReadAll(savePath);
  }

  // The report's PDF, written through the menu.
  std::string ReportPdfBytes(const char* name) {
    savePath = Path(name);
    menu.mnuCommissioningReport->trigger();
    return ReadAll(savePath);
  }

  UiFixture f;
  std::string savePath;
  std::string openPath;
  TfrmMain main;
  SettingsMenu menu;
  // When set, every progress window is cancelled as soon as it is shown.
  bool cancelProgress = false;
  // The answer given to the restore window that asks whether to write.
  bool confirmRestore = true;
  int progressShown = 0;
  // Starts true and can only become false; see Drive.
  bool pausedInProgress = true;
  bool profileCharted = false;
  QString summary;
  // Every restore window's heading in the order shown, unlike rows and highlighted, which hold
  // only the last table.
  std::vector<QString> headings;
  std::vector<QString> rows;
  std::vector<QString> highlighted;
};

// The key must be in the catalogue; the label is the one the compare table shows in its first
// column.
QString Label(const char* key) {
  return QString::fromUtf8(std::string(FindSetting(key)->label).c_str());
}

TEST(SettingsMenu, EntriesOpenOnceTheSensorIsLoaded) {
  SettingsWindow w(Radar());
  const QAction* entries[] = {w.menu.mnuSaveSettings, w.menu.mnuCompareSettings,
                              w.menu.mnuRestoreSettings, w.menu.mnuCommissioningReport};
  // Before loading, all four entries are disabled.
  w.OpenFileMenu();
  for (const QAction* a : entries)
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  ASSERT_TRUE(w.Load());
  for (const QAction* a : entries)
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  // Stopping the data link disables Save again once the menu is reopened.
  w.main.cmdStopDataLinkClick();
  w.OpenFileMenu();
  EXPECT_FALSE(w.menu.mnuSaveSettings->isEnabled());
}

TEST(SettingsMenu, SaveWritesAFileTheReaderTakesWithTheSensorsSettings) {
  SettingsWindow w(Ultrasonic());
  ASSERT_TRUE(w.Load());
  const std::string json = w.SaveFile();
  ASSERT_FALSE(json.empty());
  const SettingsSnapshot s = ParseSettingsJson(json);
  // The simulated sensor's own record, so the file is checked against the device and not against
  // what the panel shows; damping is written as whole seconds with " s", the tag in quotes.
  const sim::DeviceRecord& sensor = w.f.sensors[1]->state().record;
  EXPECT_EQ(ValueText(*FindValue(s.settings, "damping")),
            std::to_string(static_cast<int>(sensor.damping)) + " s");
  EXPECT_EQ(ValueText(*FindValue(s.settings, "tag")), "\"" + sensor.tag + "\"");
  EXPECT_EQ(s.tank, w.Frame().Tank().Get_TankData().Name);
  // The ultrasonic sensor's solid/liquid parameters are read at the time: under the progress
  // window, with polling paused, and resumed afterwards.
  EXPECT_GE(w.progressShown, 1);
  EXPECT_TRUE(w.pausedInProgress);
  EXPECT_TRUE(w.Polling());
}

TEST(SettingsMenu, CompareHighlightsExactlyTheSettingTheFileChanged) {
  SettingsWindow w(Radar());
  ASSERT_TRUE(w.Load());
  const std::string json = w.SaveFile();
  w.openPath = w.Path("changed.json");
  // Relies on the simulated radar's damping being 5; Replaced fails the test otherwise.
  WriteAll(w.openPath, Replaced(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 9"));
  w.menu.mnuCompareSettings->trigger();
  ASSERT_EQ(w.highlighted.size(), 1u) << w.summary.toStdString();
  // The row reads label, the file's value, the sensor's value, then the verdict: the file says 9,
  // the sensor 5.
  EXPECT_EQ(w.highlighted[0], Label("damping") + " | 9 s | 5 s | differs");
  EXPECT_EQ(w.rows.size(), ParseSettingsJson(json).settings.size());
  EXPECT_TRUE(w.summary.contains(": 1 of")) << w.summary.toStdString();
  EXPECT_TRUE(w.Polling());

  // The same file again: nothing stands out.
  w.openPath = w.savePath;
  // openPath now names the unchanged saved file, so the file and the sensor agree everywhere.
  w.menu.mnuCompareSettings->trigger();
  EXPECT_TRUE(w.highlighted.empty());
  EXPECT_TRUE(w.summary.startsWith("Every setting")) << w.summary.toStdString();
}

TEST(SettingsMenu, RestoreWritesTheFilesChangedSettingAndTheSensorHoldsIt) {
  SettingsWindow w(Radar());
  ASSERT_TRUE(w.Load());
  const std::string json = w.SaveFile();
  w.openPath = w.Path("changed.json");
  WriteAll(w.openPath, Replaced(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 9"));
  w.menu.mnuRestoreSettings->trigger();
  // Two restore windows: the confirmation, then the outcome.
  ASSERT_EQ(w.headings.size(), 2u);
  EXPECT_TRUE(w.headings[0].contains("Write them?")) << w.headings[0].toStdString();
  EXPECT_EQ(w.headings[1], "Every setting written was confirmed by the sensor.");
  EXPECT_FLOAT_EQ(w.f.sensors[1]->state().record.damping, 9.0f);
  bool confirmed = false;
  for (const QString& r : w.rows)
    confirmed = confirmed || r.contains("written and confirmed");
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(w.Polling());
}

TEST(SettingsMenu, RestoreNotConfirmedWritesNothing) {
  SettingsWindow w(Radar());
  ASSERT_TRUE(w.Load());
  const std::string json = w.SaveFile();
  w.openPath = w.Path("changed.json");
  WriteAll(w.openPath, Replaced(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 9"));
  w.confirmRestore = false;
  w.menu.mnuRestoreSettings->trigger();
  // Declined at the confirmation: no outcome window follows and the sensor keeps 5.
  EXPECT_EQ(w.headings.size(), 1u);
  EXPECT_FLOAT_EQ(w.f.sensors[1]->state().record.damping, 5.0f);
  EXPECT_TRUE(w.Polling());
}

TEST(SettingsMenu, CancelResumesPolling) {
  // Reading (the ultrasonic sensor's solid/liquid parameters), and writing.
  SettingsWindow reading(Ultrasonic());
  ASSERT_TRUE(reading.Load());
  reading.savePath = reading.Path("never.json");
  // Cancelled while the ultrasonic sensor's parameters are read, before anything is saved, so the
  // file never appears.
  reading.cancelProgress = true;
  reading.menu.mnuSaveSettings->trigger();
  EXPECT_EQ(reading.progressShown, 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(reading.savePath)));
  EXPECT_TRUE(reading.Polling());

  SettingsWindow writing(Radar());
  ASSERT_TRUE(writing.Load());
  const std::string json = writing.SaveFile();
  writing.openPath = writing.Path("changed.json");
  WriteAll(writing.openPath,
           Replaced(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 9"));
  writing.cancelProgress = true;
  writing.menu.mnuRestoreSettings->trigger();
  // The outcome window still comes after a cancelled write, with a heading that begins
  // "Cancelled".
  ASSERT_EQ(writing.headings.size(), 2u);
  EXPECT_TRUE(writing.headings[1].startsWith("Cancelled")) << writing.headings[1].toStdString();
  // The damping's write was under way: in doubt; nothing is listed as confirmed.
  const auto count = [&](const char* text) {
    return std::count_if(writing.rows.begin(), writing.rows.end(),
                         [&](const QString& r) { return r.contains(text); });
  };
  EXPECT_EQ(count("may or may not"), 1);
  EXPECT_EQ(count("written and confirmed"), 0);
  EXPECT_TRUE(writing.Polling());
}

TEST(SettingsMenu, ReportWritesAPdfOfOneOrTwoPages) {
  SettingsWindow w(Radar());
  ASSERT_TRUE(w.Load());
  w.savePath = w.Path("report.pdf");
  w.menu.mnuCommissioningReport->trigger();
  const std::string pdf = ReadAll(w.savePath);
  ASSERT_GE(pdf.size(), 5u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  int pages = 0;
  // Each "/Type /Page" is counted unless it is the "/Type /Pages" of the page tree, which is 12
  // characters long; a tree node and one page give one.
  for (auto at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
  EXPECT_GE(pages, 1);
  EXPECT_LE(pages, 2);
  EXPECT_TRUE(w.Polling());
}

TEST(SettingsMenu, ReportPageHoldsTheTankAndTheLastCompareOfThatTank) {
  SettingsWindow w(Radar());
  TTank_Record tank = w.Frame().Tank().Get_TankData();
  tank.Location = "North yard";
  tank.Material = "Diesel";
  tank.TankShape = 1;
  tank.Diameter = 12;
  // Set before loading; the report reads these from the frame's tank record.
  w.Frame().Tank_Settings_Changed(tank, {});
  ASSERT_TRUE(w.Load());
  // The report page as HTML; the test only searches its text.
  auto page = w.menu.ReportPage();
  ASSERT_TRUE(page);
  for (const char* text :
       {"<th>Location</th><td>North yard</td>", "<th>Material</th><td>Diesel</td>",
        "<th>Diameter</th><td>12 ft</td>", "Commissioned by"})
    EXPECT_NE(page->find(text), std::string::npos) << text;
  EXPECT_EQ(page->find("Compared with"), std::string::npos);

  const std::string json = w.SaveFile();
  w.openPath = w.Path("changed.json");
  WriteAll(w.openPath, Replaced(json, "\"damping\": {\"value\": 5", "\"damping\": {\"value\": 9"));
  w.menu.mnuCompareSettings->trigger();
  page = w.menu.ReportPage();
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("Compared with changed.json"), std::string::npos);
  // After a restore that compare no longer tells how the sensor stands.
  w.menu.mnuRestoreSettings->trigger();
  page = w.menu.ReportPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->find("Compared with"), std::string::npos);
  EXPECT_TRUE(w.Polling());
}

// An echo profile taken for the tank in this session is pictured in its report; without one,
// the report has no picture.
TEST(SettingsMenu, ReportHoldsTheEchoProfileTakenForThatTank) {
  SettingsWindow w(Radar());
  // The dialog table is created and held for the whole test, while the echo profile tool is run
  // from the main window.
  const std::unique_ptr<DialogTable> dialogs = Create_Dialogs(w.main, w.f.Context());
  ASSERT_TRUE(w.Load());
  auto page = w.menu.ReportPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->find("Echo profile"), std::string::npos);
  const std::string plain = w.ReportPdfBytes("plain.pdf");
  EXPECT_EQ(plain.find("/Subtype /Image"), std::string::npos);

  // The tank is put into edit mode first, then the echo profile tool runs; Drive waits for its
  // chart and closes it.
  w.main.OnTankEdit(true, w.Frame().TankID());
  w.main.Run_Command(ToolCommand::EchoProfile);
  ASSERT_TRUE(w.profileCharted);
  EXPECT_TRUE(w.Polling());
  page = w.menu.ReportPage();
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("Echo profile</h2>\n<p><img src=\"echo-profile.png\""), std::string::npos);
  const std::string pictured = w.ReportPdfBytes("pictured.pdf");
  EXPECT_NE(pictured.find("/Subtype /Image"), std::string::npos);
  // The picture is embedded as an image object, so the pictured PDF is larger and has one where
  // the plain one has none.
  EXPECT_GT(pictured.size(), plain.size());
  int pages = 0;
  for (auto at = pictured.find("/Type /Page"); at != std::string::npos;
       at = pictured.find("/Type /Page", at + 1))
    pages += pictured.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
  EXPECT_LE(pages, 2);
}

}  // namespace
}  // namespace tv::test
