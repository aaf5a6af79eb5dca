/*
 * Builds a read-only text box of the given lines that takes no focus and does not scroll. Its size
 * is fixed from the font so every line shows whole.
 */
#include "widgets/note_box.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <algorithm>

namespace tv {

QPlainTextEdit* NoteBox(const QStringList& lines, const QColor& background) {
  auto* memo = new QPlainTextEdit;
  memo->setReadOnly(true);
  memo->setFocusPolicy(Qt::NoFocus);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (background.isValid()) {
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, background);
    memo->setPalette(p);
  }
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  const QFontMetrics m(memo->font());
  int widest = 0;
  for (const QString& line : lines)
    widest = std::max(widest, m.horizontalAdvance(line));
  // Frame and document margin count on both sides. The width is the widest line's advance plus
  // those margins and 8 pixels. The height is one line spacing per line plus the margins and 4
  // pixels.
  const int margins =
      2 * (memo->frameWidth() + static_cast<int>(memo->document()->documentMargin()));
  memo->setFixedSize(widest + margins + 8,
                     m.lineSpacing() * static_cast<int>(lines.size()) + margins + 4);
  return memo;
}

}  // namespace tv
