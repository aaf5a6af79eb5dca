#pragma once

#include <QColor>
#include <QStringList>

class QPlainTextEdit;

namespace tv {

// A read-only note of fixed lines, sized to show every line whole, on `background` (the
// window's base colour when invalid).
QPlainTextEdit* NoteBox(const QStringList& lines, const QColor& background = QColor());

}  // namespace tv
