/*
 * Tests for the main window's publishing menu entry, settings dialog and status indicator, with a
 * FakeLink taking the place of the broker connection and the fixture's scheduler moving time.
 * Published builds the window over an INI-backed QSettings in the fixture directory. Make creates
 * the GuiPublishing under test with a link factory that records the broker options and keeps a
 * pointer to the link it hands over. Fill returns a driver that sets the dialog's fields and
 * accepts it, and the tests install it as the fixture's driver before opening the dialog. Each
 * test then checks what reached the link, the settings file and the indicator.
 */
#include "app/gui_publishing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "app/publishing_dialog.h"
#include "publish/publish_test_support.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// A file that cannot be opened gives an empty string, so the find checks on it simply fail.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The main window with its publishing, the broker played by the test.
struct Published {
  // Members are built in declaration order, so ini already holds its path when settings opens it.
  explicit Published(UiFixture& f)
      : fixture(f),
        ini(f.dir / "user-settings.ini"),
        settings(QString::fromStdString(ini.string()), QSettings::IniFormat),
        main(f.Context()) {
    // Changing the process working directory also decides where every later relative path in the
    // test resolves, including the CSV folder below.
    std::filesystem::current_path(f.dir);  // the outbox lives in the working directory
  }
  std::unique_ptr<GuiPublishing> Make() {
    return std::make_unique<GuiPublishing>(
        main, fixture.scheduler, settings, fixture.Context().runModal,
        [this](Scheduler& s, const BrokerOptions& o) {
          // Each link the publishing asks for overwrites the recorded options and pointer, so they
          // always describe the latest connection.
          options = o;
          auto l = std::make_unique<FakeLink>(s);
          // Ownership of the link passes to the caller of the factory; only this raw pointer stays
          // with the test.
          link = l.get();
          return l;
        },
        SchedulerWallClock(fixture.scheduler, At()));
  }
  // The dialog filled in as the user would, then OK.
  std::function<int(QDialog&)> Fill(const PublishingSettings& p, const QString& password) {
    // The settings and password are captured by value, so the driver outlives the caller's
    // arguments; the reference dynamic_cast throws std::bad_cast if a different dialog is run.
    return [p, password](QDialog& d) {
      auto& dialog = dynamic_cast<PublishingDialog&>(d);
      dialog.cbEnabled->setChecked(p.enabled);
      dialog.edBroker->setText(p.brokerUrl);
      dialog.edUser->setText(p.user);
      dialog.edPassword->setText(password);
      dialog.edPrefix->setText(p.topicPrefix);
      dialog.cbCsv->setChecked(p.csvEnabled);
      dialog.edCsvFolder->setText(p.csvFolder);
      // accept runs the dialog's own checks, so the returned result tells whether the settings
      // were taken.
      dialog.accept();
      return dialog.result();
    };
  }

  UiFixture& fixture;
  std::filesystem::path ini;
  QSettings settings;
  TfrmMain main;
  BrokerOptions options;
  // Null until the publishing first asks the factory for a link.
  FakeLink* link = nullptr;
};

TEST(GuiPublishing, TheMenuEntryStandsAboveExitAndStartsOff) {
  UiFixture f({Radar()});
  Published w(f);
  auto publishing = w.Make();
  // The File menu is found as the parent of the Exit action rather than by its name.
  auto* file = qobject_cast<QMenu*>(w.main.mnuExit1->parent());
  ASSERT_NE(file, nullptr);
  const auto actions = file->actions();
  ASSERT_GE(actions.size(), 3);
  // The publishing entry comes first and Exit last, with at least one action between them.
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Publishing…"));
  EXPECT_EQ(actions.back(), w.main.mnuExit1);
  EXPECT_EQ(publishing->Current(), nullptr);
  EXPECT_EQ(publishing->lblPublishing->text(), QStringLiteral("Publishing off"));
}

// What the user chose is in the Qt settings for the next start; the password typed reaches
// the broker connection and is written nowhere.
TEST(GuiPublishing, SettingsAreKeptAndThePasswordIsNever) {
  UiFixture f({Radar()});
  // A distinctive password, so a search for it in the settings file cannot match anything else by
  // chance.
  const std::string password = "typed-s3cret";
  PublishingSettings chosen{true,
                            QStringLiteral("mqtt://127.0.0.1:18830"),
                            QStringLiteral("plant"),
                            QStringLiteral("plant/north"),
                            QString::fromStdString((f.dir / "history").string()),
                            true};
  {
    // This window lives only inside the block, so its settings are written before a second window
    // reads them back.
    Published w(f);
    auto publishing = w.Make();
    f.driver = w.Fill(chosen, QString::fromStdString(password));
    w.main.findChild<QAction*>(QStringLiteral("mnuPublishing"))->trigger();
    ASSERT_NE(publishing->Current(), nullptr);
    EXPECT_EQ(w.options.password, password);
    EXPECT_EQ(w.options.user, "plant");
    // The will topic is the topic prefix followed by /state.
    EXPECT_EQ(w.options.willTopic, "plant/north/state");
    EXPECT_EQ(w.options.url.port, 18830);
    EXPECT_TRUE(std::filesystem::is_directory(f.dir / "history"));
    // sync writes the settings out to the INI file before it is read as plain text.
    w.settings.sync();
    const std::string ini = FileText(w.ini);
    EXPECT_NE(ini.find("18830"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(password), std::string::npos) << ini;
  }
  // A fresh window over the same INI file restores everything chosen; since enabled was kept it
  // connects again, but with an empty password.
  Published again(f);
  auto publishing = again.Make();
  const PublishingSettings kept = publishing->Settings();
  EXPECT_TRUE(kept.enabled);
  EXPECT_EQ(kept.brokerUrl, chosen.brokerUrl);
  EXPECT_EQ(kept.user, chosen.user);
  EXPECT_EQ(kept.topicPrefix, chosen.topicPrefix);
  EXPECT_EQ(kept.csvFolder, chosen.csvFolder);
  EXPECT_TRUE(kept.csvEnabled);
  ASSERT_NE(publishing->Current(), nullptr);
  EXPECT_TRUE(again.options.password.empty());
}

// One set of dialog inputs and the start of the error it must show, or nullptr when the dialog
// must accept them.
struct DialogCase {
  PublishingSettings p;
  const char* error;  // nullptr: taken
};

TEST(GuiPublishing, TheDialogTakesOnlySettingsThatCanBeUsed) {
  UiFixture f({Radar()});
  Published w(f);
  auto publishing = w.Make();
  // Broker and topic checks apply only while publishing is enabled, so a nonsense URL passes when
  // it is off; the CSV folder is required whenever CSV history is on, even with publishing off.
  const DialogCase cases[] = {
      {{true, {}, {}, {}, {}}, "Give a broker URL to publish to."},
      {{true, QStringLiteral("tcp://broker"), {}, {}, {}}, "The broker URL must begin with"},
      {{true, QStringLiteral("mqtt://b"), {}, QStringLiteral("a/+/b"), {}},
       "The topic prefix must not hold the wildcards + or #."},
      {{true, QStringLiteral("mqtt://b"), {}, QStringLiteral("$SYS/x"), {}},
       "The topic prefix must not begin with $"},
      {{true, QStringLiteral("mqtt://b"), {}, QStringLiteral("a\tb"), {}},
       "The topic prefix must not hold control characters"},
      {{false, {}, {}, {}, {}, true}, "Give a folder for the CSV history."},
      {{false, QStringLiteral("nonsense"), {}, {}, {}}, nullptr},
      {{false, QStringLiteral("nonsense"), {}, {}, QStringLiteral("history"), true}, nullptr},
  };
  for (const DialogCase& c : cases) {
    PublishingDialog dialog;
    dialog.Set_Settings(c.p, false);
    dialog.accept();
    if (c.error == nullptr) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.lblError->text().toStdString();
    } else {
      EXPECT_NE(dialog.result(), QDialog::Accepted) << c.error;
      // Only the start of the message is compared, so any text after it, such as the schemes
      // allowed, may vary.
      EXPECT_TRUE(dialog.lblError->text().startsWith(QString::fromLatin1(c.error)))
          << dialog.lblError->text().toStdString();
    }
  }
}

// The tank's readings go the same way as the service's: to the broker through the outbox;
// the indicator shows the connection and the readings waiting.
TEST(GuiPublishing, ThePanelsReadingsArePublishedAndTheIndicatorFollows) {
  UiFixture f({Radar()});
  Published w(f);
  auto publishing = w.Make();
  // Publishing on, no user or password, topic prefix gui and no CSV folder.
  f.driver = w.Fill({true, QStringLiteral("mqtt://127.0.0.1"), {}, QStringLiteral("gui"), {}}, {});
  publishing->Open_Dialog();
  ASSERT_NE(w.link, nullptr);
  // Until the link accepts, the indicator shows connecting along with the number of readings
  // waiting.
  EXPECT_EQ(publishing->lblPublishing->text(), QStringLiteral("MQTT connecting, backlog 0"));
  w.link->accept();
  EXPECT_EQ(publishing->lblPublishing->text(), QStringLiteral("MQTT connected"));

  w.main.cmdStartDataLinkClick();
  // The scheduler keeps running polls until the first reading reaches the link.
  ASSERT_TRUE(f.RunUntil([&] { return !w.link->readings().empty(); }));
  w.link->ackAll();
  // The reading's JSON names tank 0, and its sequence starts at 1.
  EXPECT_NE(w.link->readings().back().find("\"tank\":0,\"stream\":\""), std::string::npos);
  EXPECT_NE(w.link->readings().back().find("\"seq\":1,"), std::string::npos);
  EXPECT_EQ(publishing->lblPublishing->text(), QStringLiteral("MQTT connected"));

  // The link is dropped and refused after 3 s, so readings wait in the outbox: the backlog in the
  // text is above zero and the refusal reason becomes the tooltip.
  w.link->drop();
  f.scheduler.advance(3'000);
  w.link->refuse("Connection refused");
  const QString text = publishing->lblPublishing->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("MQTT error, backlog "))) << text.toStdString();
  EXPECT_NE(text, QStringLiteral("MQTT error, backlog 0"));
  EXPECT_EQ(publishing->lblPublishing->toolTip(), QStringLiteral("Connection refused"));
}

// A relative folder is taken as the full path it names now, and shown as such.
TEST(GuiPublishing, ARelativeCsvFolderIsShownAsTheFullPathItBecomes) {
  UiFixture f({Radar()});
  Published w(f);
  PublishingDialog dialog;
  dialog.Set_Settings({false, {}, {}, {}, QStringLiteral("history"), true}, false);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Worked out after Published made the fixture directory the working directory, which is where
  // the relative name resolves.
  const QString full =
      QString::fromStdString((std::filesystem::current_path() / "history").string());
  EXPECT_EQ(dialog.edCsvFolder->text(), full);
  EXPECT_EQ(dialog.Get_Settings().csvFolder, full);
}

// Switched on while the tanks poll, publishing takes the next reading: no Stop and Start of the
// data link, and the tank's state is polling, not the loading of a start it never saw. Switched
// off, nothing more goes, and the indicator and its tooltip no longer speak of the broker.
TEST(GuiPublishing, SwitchedOnOrOffWhileTheTanksPollItTakesEffectAtTheNextReading) {
  UiFixture f({Radar()});
  Published w(f);
  auto publishing = w.Make();
  w.main.cmdStartDataLinkClick();
  // Thirty seconds of polling pass before publishing is switched on, so the tank is already past
  // its start.
  f.scheduler.advance(30'000);
  f.driver = w.Fill({true, QStringLiteral("mqtt://127.0.0.1"), {}, QStringLiteral("gui"), {}}, {});
  publishing->Open_Dialog();
  ASSERT_NE(w.link, nullptr);
  w.link->accept();
  f.scheduler.advance(1'500);
  w.link->ackAll();
  EXPECT_GE(w.link->readings().size(), 1u);
  std::string state;
  for (const auto& m : w.link->sent) {
    // Only the last message on the tank 0 state topic counts.
    if (m.topic == "gui/0/state") state = m.payload;
  }
  EXPECT_EQ(state, "polling");

  // Off: the publishing and its link are gone with the next reading still to come.
  f.driver = w.Fill({false, QStringLiteral("mqtt://127.0.0.1"), {}, QStringLiteral("gui"), {}}, {});
  publishing->Open_Dialog();
  EXPECT_EQ(publishing->Current(), nullptr);
  // Five more seconds give the next reading time to arrive; the indicator must still read off.
  f.scheduler.advance(5'000);
  EXPECT_EQ(publishing->lblPublishing->text(), QStringLiteral("Publishing off"));
  EXPECT_FALSE(publishing->lblPublishing->toolTip().contains(QStringLiteral("broker")))
      << publishing->lblPublishing->toolTip().toStdString();
}

TEST(GuiPublishing, IndicatorTexts) {
  PublisherStatus s;
  s.backlog = 12;
  s.link = PublisherStatus::Link::Connected;
  // Traced cases: off wins over any status; a connected link with backlog 12 shows the backlog; no
  // MQTT status with CSV on shows CSV history; a non-empty error text gives the plain error; an
  // error link keeps the backlog count.
  EXPECT_EQ(PublishingIndicatorText(false, &s, true, {}), QStringLiteral("Publishing off"));
  EXPECT_EQ(PublishingIndicatorText(true, &s, false, {}), QStringLiteral("MQTT backlog 12"));
  EXPECT_EQ(PublishingIndicatorText(true, nullptr, true, {}), QStringLiteral("CSV history"));
  EXPECT_EQ(PublishingIndicatorText(true, &s, false, QStringLiteral("in use")),
            QStringLiteral("Publishing error"));
  s.link = PublisherStatus::Link::Error;
  EXPECT_EQ(PublishingIndicatorText(true, &s, false, {}), QStringLiteral("MQTT error, backlog 12"));
}

}  // namespace
}  // namespace tv::test
