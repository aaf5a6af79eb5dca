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

QString EnvironmentPassword() {
  const char* p = std::getenv(kPasswordVariable);
  return p == nullptr ? QString() : QString::fromLocal8Bit(p);
}

}  // namespace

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
  if (!links_) {
    links_ = [](Scheduler& s, const BrokerOptions& o) {
      return std::make_unique<MosquittoLink>(s, o);
    };
  }
  // File → "Publishing…", just above Exit.
  mnuPublishing = new QAction(QStringLiteral("Publishing…"), this);
  mnuPublishing->setObjectName(QStringLiteral("mnuPublishing"));
  connect(mnuPublishing, &QAction::triggered, this, [this] { Open_Dialog(); });
  if (auto* file = qobject_cast<QMenu*>(main_.mnuExit1->parent())) {
    file->insertAction(main_.mnuExit1, mnuPublishing);
    file->insertSeparator(main_.mnuExit1);
  }
  lblPublishing = new QLabel;
  lblPublishing->setObjectName(QStringLiteral("lblPublishing"));
  main_.statusBar()->addPermanentWidget(lblPublishing);
  Apply(LoadPublishingSettings(store_));
}

GuiPublishing::~GuiPublishing() {
  publishing_.reset();
}

void GuiPublishing::Open_Dialog() {
  PublishingDialog dialog(&main_);
  dialog.Set_Settings(settings_, !password_.isEmpty() || !EnvironmentPassword().isEmpty());
  if (runModal_(dialog) != QDialog::Accepted) return;
  if (!dialog.Get_Password().isEmpty()) password_ = dialog.Get_Password();
  const PublishingSettings chosen = dialog.Get_Settings();
  SavePublishingSettings(store_, chosen);
  Apply(chosen);
}

void GuiPublishing::Apply(const PublishingSettings& p) {
  settings_ = p;
  publishing_.reset();
  problem_.clear();
  if (p.enabled && CheckPublishingSettings(p).isEmpty()) {
    PublishingOptions o;
    o.topicPrefix = p.topicPrefix.isEmpty() ? DefaultTopicPrefix() : p.topicPrefix.toStdString();
    if (!p.csvFolder.isEmpty()) o.csvFolder = p.csvFolder.toStdString();
    std::unique_ptr<BrokerLink> link;
    if (!p.brokerUrl.isEmpty()) {
      std::string error;
      BrokerOptions b;
      b.url = *ParseBrokerUrl(p.brokerUrl.toStdString(), error);
      b.user = p.user.toStdString();
      b.password = (password_.isEmpty() ? EnvironmentPassword() : password_).toStdString();
      b.clientId = DefaultClientId();
      b.willTopic = o.topicPrefix + "/state";
      link = links_(scheduler_, b);
      o.broker = std::move(b);
    }
    try {
      publishing_ = std::make_unique<Publishing>(
          scheduler_, o, clock_, [this](const std::string& l) { Log(l); }, std::move(link));
    } catch (const std::exception& e) {
      problem_ = QString::fromStdString(e.what());
      Log(e.what());
    }
  } else if (p.enabled) {
    problem_ = CheckPublishingSettings(p);
  }
  if (publishing_) {
    publishing_->onStatus = [this] { Show_Status(); };
    for (TTankFrame* frame : main_.TankFrames())
      frame->DataLogging_on(*publishing_);
    publishing_->start();
  }
  Show_Status();
  emit applied();
}

void GuiPublishing::Show_Status() {
  const PublisherStatus* broker = publishing_ ? publishing_->brokerStatus() : nullptr;
  lblPublishing->setText(
      PublishingIndicatorText(settings_.enabled, broker, !settings_.csvFolder.isEmpty(), problem_));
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
