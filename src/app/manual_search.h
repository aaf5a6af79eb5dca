#pragma once

#include <QString>
#include <QTextCursor>
#include <vector>

class QTextDocument;

namespace tv {

// Every place `text` occurs in `doc`, in order, whatever its case.
std::vector<QTextCursor> Find_All(const QTextDocument& doc, const QString& text);

// The match to go to from `position`: the first that starts at or after it, or going backward
// the last that starts before it, round the end of the manual; -1 when there is none.
int Next_Match(const std::vector<QTextCursor>& matches, int position, bool backward);

}  // namespace tv
