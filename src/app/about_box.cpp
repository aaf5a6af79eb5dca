/*
 * Builds the About dialog and supplies the default host-address lookup it uses. The constructor
 * lays out a painted banner, product labels, operating-system and memory facts and the TCP/IP
 * address. The address label starts as kLookingUp and is replaced when the AddressLookup calls
 * back; when no lookup is given, the label keeps that text. LookUp_Host_Address is the
 * asynchronous lookup built on QHostInfo.
 */
#include "app/about_box.h"

#include <QGridLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The picture across the top: a tank with its level, on the product's blue.
QPixmap Banner(int width, int height) {
  QPixmap pixmap(width, height);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, width, height);
  sky.setColorAt(0, QColor(22, 62, 112));
  sky.setColorAt(1, QColor(44, 120, 190));
  p.fillRect(pixmap.rect(), sky);
  // The tank sits 24 px from the left with 14 px above and below it.
  const QRectF tank(24, 14, 46, height - 28);
  p.setPen(QPen(QColor(225, 232, 240), 2));
  p.setBrush(QColor(240, 244, 248, 60));
  p.drawRoundedRect(tank, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 190, 250));
  // The level fills the lower 55% of the tank: its top edge moves down by 45% of the tank's
  // height, inset 4 px on the other sides.
  p.drawRoundedRect(tank.adjusted(4, tank.height() * 0.45, -4, -4), 5, 5);
  QFont f = p.font();
  f.setPointSize(20);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  // The name starts at x 90, right of the tank, centred vertically.
  p.drawText(QRectF(90, 0, width - 100, height), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Tankvista"));
  return pixmap;
}

}  // namespace

void LookUp_Host_Address(QObject& context, std::function<void(const QString&)> done) {
  // The context object ties the callback to the dialog's life: Qt drops the result if context is
  // destroyed first and runs the callback in context's thread.
  QHostInfo::lookupHost(QHostInfo::localHostName(), &context,
                        [done = std::move(done)](const QHostInfo& info) {
                          // Only the first IPv4 address is shown and IPv6 entries are skipped; a
                          // name with none, or a failed lookup, gives kNoIPv4Address.
                          for (const QHostAddress& a : info.addresses()) {
                            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                              return done(a.toString());
                          }
                          done(QString::fromLatin1(kNoIPv4Address));
                        });
}

TfrmAboutBox::TfrmAboutBox(const SystemFacts& facts, const AddressLookup& lookup, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Zorvek Tankvista"));
  auto* picture = new QLabel;
  picture->setPixmap(Banner(420, 90));

  // Labels are created without a parent and become the dialog's children when the layout below is
  // installed on it. SKUName and Version are left blank by this constructor.
  SKUName = new QLabel;
  QFont bold = SKUName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() + 2);
  SKUName->setFont(bold);
  Version = new QLabel;
  OS = new QLabel(QString::fromStdString(facts.os));
  OS->setWordWrap(true);
  PhysMem = new QLabel(QString::fromStdString(facts.memory));
  PhysMem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblipAddress = new QLabel(QString::fromLatin1(kLookingUp));
  lblipAddress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The callback captures this and relies on the lookup not calling back once its context, here
  // the dialog, is gone.
  if (lookup) lookup(*this, [this](const QString& address) { lblipAddress->setText(address); });

  OKButton = new QPushButton(QStringLiteral("OK"));
  OKButton->setDefault(true);
  // OK closes with result 1, the same result reject() gives for Escape.
  connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });

  auto* facts_grid = new QGridLayout;
  facts_grid->setColumnStretch(1, 1);
  facts_grid->addWidget(new QLabel(QStringLiteral("Physical Memory:")), 0, 0);
  facts_grid->addWidget(PhysMem, 0, 1);
  facts_grid->addWidget(new QLabel(QStringLiteral("TCP/IP Address")), 1, 0);
  facts_grid->addWidget(lblipAddress, 1, 1);

  auto* text = new QVBoxLayout;
  text->setContentsMargins(16, 10, 16, 6);
  text->setSpacing(6);
  text->addWidget(SKUName);
  text->addWidget(Version);
  text->addWidget(OS);
  text->addSpacing(6);
  text->addLayout(facts_grid);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 0, 16, 12);
  buttons->addStretch();
  buttons->addWidget(OKButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picture);
  layout->addLayout(text);
  layout->addLayout(buttons);
  // SetFixedSize sizes the dialog to its contents and stops the user resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace tv
