/*
 * Turns a save into two steps: a chooser callback picks the path, then Write_Snapshot_File writes
 * the bytes; the default chooser wraps Qt's standard save dialog.
 */
#include "tools/save_file.h"

#include <QFileDialog>

#include "dialogs/echo_profile_snapshot.h"
#include "widgets/prompter.h"

namespace tv {

SaveFileChooser FileDialogChooser() {
  return
      [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
      };
}

bool SaveWithChooser(QWidget* parent, Prompter& prompter, const SaveFileChooser& choose,
                     const QString& caption, const QString& suggested, const QString& filter,
                     const QByteArray& bytes) {
  // An empty chooser counts as a cancel, so nothing is written and false comes back.
  const QString path = choose ? choose(parent, caption, suggested, filter) : QString();
  if (path.isEmpty()) return false;
  if (const auto error = Write_Snapshot_File(path, bytes)) {
    prompter.Error(parent, QStringLiteral("Could not save %1: %2").arg(path, *error));
    return false;
  }
  return true;
}

}  // namespace tv
