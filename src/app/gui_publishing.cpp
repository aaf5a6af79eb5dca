/*
 * Connects the core publishing to the main window. A File menu entry opens the settings dialog,
 * and the chosen settings are saved to QSettings and passed to Apply. Apply either stops
 * publishing, switches only the CSV folder of the running instance, or destroys it and builds a
 * new one with a broker link from the factory. Each new instance watches every tank panel's
 * controller and calls back through onStatus, which refreshes the status-bar label. Log keeps the
 * last line for the label's tool tip and also writes it to standard error.
 */
#include "app/gui_publishing.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <cstdlib>
#include <iostream>

#include "app/main_window.h"
#include "app/publishing_dialog.h"
#include "publish/broker_url.h"
#include "publish/mosquitto_link.h"
#include "tank/ui/tank_frame.h"

namespace tv {
namespace {

constexpr const char* kPasswordVariable = "TANKVISTA_MQTT_PASSWORD";

// An unset variable gives an empty string, which the rest of the file reads as no password from
// the environment.
QString EnvironmentPassword() {
  const char* p = std::getenv(kPasswordVariable);
  return p == nullptr ? QString() : QString::fromLocal8Bit(p);
}

// The panel's tank's readings go out through the program's publishing from now on: the CSV
// history (File → "Log readings…") and the broker.
void DataLogging_on(TTankFrame& frame, Publishing& publishing) {
  publishing.watch(frame.Controller());
}

}  // namespace

// The checks run in a fixed order: off wins over a problem, a problem over the broker's state, and
// without a broker the text only tells whether the CSV history runs. For example, enabled, no
// problem and a broker connecting with backlog 3 gives "MQTT connecting, backlog 3".
QString PublishingIndicatorText(bool enabled, const PublisherStatus* broker, bool csv,
                                const QString& problem) {
  if (!enabled) return QStringLiteral("Publishing off");
  if (!problem.isEmpty()) return QStringLiteral("Publishing error");
  if (broker == nullptr) return csv ? QStringLiteral("CSV history") : QStringLiteral("Publishing");
  const QString backlog = QString::number(broker->backlog);
  switch (broker->link) {
    case PublisherStatus::Link::Connected:
      return broker->backlog == 0 ? QStringLiteral("MQTT connected")
                                  : QStringLiteral("MQTT backlog ") + backlog;
    case PublisherStatus::Link::Connecting:
      return QStringLiteral("MQTT connecting, backlog ") + backlog;
    case PublisherStatus::Link::Error:
      return QStringLiteral("MQTT error, backlog ") + backlog;
  }
  // Reached only for a link value outside the three cases, which leaves the label empty.
  return {};
}

GuiPublishing::GuiPublishing(TfrmMain& main, Scheduler& scheduler, QSettings& settings,
                             ModalRunner runModal, LinkFactory links, WallClock clock)
    : QObject(&main),
      main_(main),
      scheduler_(scheduler),
      store_(settings),
      runModal_(std::move(runModal)),
      links_(std::move(links)),
      clock_(std::move(clock)) {
  // An empty factory is replaced here, so Start can always call links_.
  if (!links_) {
    links_ = [](Scheduler& s, const BrokerOptions& o) {
      return std::make_unique<MosquittoLink>(s, o);
    };
  }
  // File → "Publishing…", just above Exit.
  mnuPublishing = new QAction(QStringLiteral("Publishing…"), this);
  mnuPublishing->setObjectName(QStringLiteral("mnuPublishing"));
  connect(mnuPublishing, &QAction::triggered, this, [this] { Open_Dialog(); });
  // The entry lands just above Exit only when Exit's parent is a QMenu; otherwise the action
  // exists but sits in no menu.
  if (auto* file = qobject_cast<QMenu*>(main_.mnuExit1->parent())) {
    file->insertAction(main_.mnuExit1, mnuPublishing);
    file->insertSeparator(main_.mnuExit1);
  }
  lblPublishing = new QLabel;
  lblPublishing->setObjectName(QStringLiteral("lblPublishing"));
  main_.statusBar()->addPermanentWidget(lblPublishing);
  // The label must exist before this call, since Apply ends in Show_Status; stored settings that
  // enable publishing start it at once.
  Apply(LoadPublishingSettings(store_));
}

GuiPublishing::~GuiPublishing() {
  // The publishing goes first, while the label and the members that its Log and onStatus callbacks
  // reach through this are still alive.
  publishing_.reset();
}

void GuiPublishing::Open_Dialog() {
  PublishingDialog dialog(&main_);
  // The dialog is only told whether a password is known, from this session or the environment, not
  // what it is.
  dialog.Set_Settings(settings_, !password_.isEmpty() || !EnvironmentPassword().isEmpty());
  if (runModal_(dialog) != QDialog::Accepted) return;
  // An empty password field keeps the one typed earlier this session, so OK without retyping does
  // not drop it.
  if (!dialog.Get_Password().isEmpty()) password_ = dialog.Get_Password();
  const PublishingSettings chosen = dialog.Get_Settings();
  SavePublishingSettings(store_, chosen);
  Apply(chosen);
}

void GuiPublishing::Apply(const PublishingSettings& p) {
  const PublishingSettings before = settings_;
  // A password typed this session wins over the environment variable.
  const QString password = password_.isEmpty() ? EnvironmentPassword() : password_;
  settings_ = p;
  problem_ = CheckPublishingSettings(p);
  // Cleared so that the tool tip shows no line left over from the previous run.
  lastLog_.clear();
  // Example: with the broker on, changing only the CSV folder keeps URL, user, prefix and password
  // equal, so sameBroker holds and only Switch_Csv runs.
  const bool sameBroker =
      p.Broker() == before.Broker() &&
      (!p.Broker() || (p.brokerUrl == before.brokerUrl && p.user == before.user &&
                       p.topicPrefix == before.topicPrefix && password == brokerPassword_));
  // A problem in the settings, or neither broker nor CSV wanted, stops publishing altogether.
  if (!problem_.isEmpty() || !(p.Broker() || p.Csv())) {
    publishing_.reset();
  } else if (publishing_ && sameBroker) {
    // The CSV history alone: the broker's connection stays as it is.
    Switch_Csv(p);
  } else {
    // The old instance is destroyed before the new one is built, so two never run side by side.
    publishing_.reset();
    Start(p, password);
  }
  Show_Status();
  emit applied();
}

void GuiPublishing::Switch_Csv(const PublishingSettings& p) {
  try {
    // An empty optional turns the CSV history off in the running instance. A failure leaves the
    // broker running and shows the exception text as the problem.
    publishing_->setCsvFolder(
        p.Csv() ? std::optional<std::filesystem::path>(p.csvFolder.toStdString()) : std::nullopt);
  } catch (const std::exception& e) {
    problem_ = QString::fromStdString(e.what());
    Log(e.what());
  }
}

void GuiPublishing::Start(const PublishingSettings& p, const QString& password) {
  PublishingOptions o;
  o.topicPrefix = p.topicPrefix.isEmpty() ? DefaultTopicPrefix() : p.topicPrefix.toStdString();
  if (p.Csv()) o.csvFolder = p.csvFolder.toStdString();
  std::unique_ptr<BrokerLink> link;
  // This is recorded before the instance is built, so the next Apply compares against it even when
  // construction throws.
  brokerPassword_ = password;
  if (p.Broker()) {
    std::string error;
    BrokerOptions b;
    b.url = *ParseBrokerUrl(p.brokerUrl.toStdString(), error);
    b.user = p.user.toStdString();
    b.password = password.toStdString();
    b.clientId = DefaultClientId();
    // For example, topic prefix "plant" gives the last-will topic "plant/state".
    b.willTopic = o.topicPrefix + "/state";
    link = links_(scheduler_, b);
    o.broker = std::move(b);
  }
  try {
    // On a throw, publishing_ stays empty and the text becomes the problem shown by the indicator,
    // so the next Apply builds afresh.
    publishing_ = std::make_unique<Publishing>(
        scheduler_, o, clock_, [this](const std::string& l) { Log(l); }, std::move(link));
  } catch (const std::exception& e) {
    problem_ = QString::fromStdString(e.what());
    Log(e.what());
    return;
  }
  // This is set before start(), so the first status change already reaches the label.
  publishing_->onStatus = [this] { Show_Status(); };
  // Tanks that poll already are followed from their next reading on.
  for (TTankFrame* frame : main_.TankFrames())
    DataLogging_on(*frame, *publishing_);
  publishing_->start();
}

void GuiPublishing::Show_Status() {
  // Without a running instance there is no broker status, and the text falls back to off, the
  // problem, or the CSV history.
  const PublisherStatus* broker = publishing_ ? publishing_->brokerStatus() : nullptr;
  lblPublishing->setText(PublishingIndicatorText(settings_.Broker() || settings_.Csv(), broker,
                                                 settings_.Csv(), problem_));
  // The tool tip prefers the start problem, then the broker's error, then the last logged line.
  QString tip = problem_;
  if (tip.isEmpty() && broker != nullptr) tip = QString::fromStdString(broker->error);
  if (tip.isEmpty()) tip = lastLog_;
  lblPublishing->setToolTip(tip);
}

void GuiPublishing::Log(const std::string& line) {
  lastLog_ = QString::fromStdString(line);
  std::cerr << "tankvista: " << line << std::endl;
}

}  // namespace tv
