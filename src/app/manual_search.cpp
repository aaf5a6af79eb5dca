/*
 * Finds every place a text occurs in the manual, then picks from a cursor position which of those
 * places to go to next.
 */
#include "app/manual_search.h"

#include <QTextDocument>

namespace tv {

std::vector<QTextCursor> Find_All(const QTextDocument& doc, const QString& text) {
  std::vector<QTextCursor> matches;
  if (text.isEmpty()) return matches;
  // Each search starts from the previous match, so the places come in document order.
  for (QTextCursor c = doc.find(text, 0); !c.isNull(); c = doc.find(text, c))
    matches.push_back(c);
  return matches;
}

int Next_Match(const std::vector<QTextCursor>& matches, int position, bool backward) {
  const int count = static_cast<int>(matches.size());
  if (count == 0) return -1;
  if (backward) {
    for (int i = count - 1; i >= 0; --i) {
      if (matches[i].selectionStart() < position) return i;
    }
    // Wraps round the end: forward from 60, with matches at 10 and 50, gives index 0.
    return count - 1;
  }
  for (int i = 0; i < count; ++i) {
    if (matches[i].selectionStart() >= position) return i;
  }
  return 0;
}

}  // namespace tv
