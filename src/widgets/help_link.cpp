/*
 * Builds links in the help scheme and labels that carry one. A clicked link goes to
 * QDesktopServices::openUrl, which passes it to whatever handler is set for the scheme.
 */
#include "widgets/help_link.h"

#include <QDesktopServices>
#include <QLabel>

namespace tv {

QUrl Help_Url(const QString& section) {
  QUrl url;
  url.setScheme(QString::fromLatin1(kHelpScheme));
  url.setPath(section);
  return url;
}

QLabel* HelpLinkLabel(const QString& section, const QString& text) {
  // The caption is HTML-escaped, so a "<" or "&" in it stays literal inside the rich-text anchor.
  auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(Help_Url(section).toString(), text.toHtmlEscaped()));
  label->setObjectName(QStringLiteral("lblHelpLink"));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  QObject::connect(label, &QLabel::linkActivated, label,
                   [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  return label;
}

}  // namespace tv
