#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace tv {

class Prompter;

// Asks where to save: (parent, caption, suggested name, filter) → the chosen path, empty when the
// operator cancels. Tests answer it themselves.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                              const QString& suggested, const QString& filter)>;
SaveFileChooser FileDialogChooser();

// Asks for a path and writes the bytes there whole (or leaves an earlier file as it was); a
// failure is told with an error box. True when a file was written.
bool SaveWithChooser(QWidget* parent, Prompter& prompter, const SaveFileChooser& choose,
                     const QString& caption, const QString& suggested, const QString& filter,
                     const QByteArray& bytes);

}  // namespace tv
