#pragma once

#include <QString>
#include <QUrl>

class QLabel;

namespace tv {

// Links into the operating instructions: "tankvista-help:<anchor of a heading>". The Help menu
// opens them in its help window, so a dialog sends the reader there without knowing that window.
inline constexpr char kHelpScheme[] = "tankvista-help";

QUrl Help_Url(const QString& section);

// A label with one link into the operating instructions, opened when it is clicked.
QLabel* HelpLinkLabel(const QString& section, const QString& text);

}  // namespace tv
