#pragma once

#include <QDir>
#include <QSet>
#include <QString>
#include <map>
#include <vector>

#include "manual/manual_page.h"

namespace tv {

// What a chapter offers to links: its file name, its folder and its headings' anchors.
struct ChapterAnchors {
  QString fileName;
  QDir folder;
  QString first;  // the anchor of its level-1 heading
  QSet<QString> anchors;
};

// Where a link or picture of the Markdown goes in the page, or why it cannot.
struct Resolved {
  QString target;
  QString problem;
};

// A link in chapter `chapter`: web and mail addresses stay; "#a", "other.md" and "other.md#a"
// become anchors of the page.
Resolved Resolve_Link(const QString& href, std::size_t chapter,
                      const std::vector<ChapterAnchors>& chapters);

// A picture of `chapter`, moved to images/ under its own file name; `pictures` collects each
// once.
Resolved Resolve_Picture(const QString& source, const ChapterAnchors& chapter,
                         std::vector<ManualPicture>& pictures);

}  // namespace tv
