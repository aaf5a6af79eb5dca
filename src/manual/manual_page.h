#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tv {

// One Markdown file of the operating instructions.
struct ManualChapter {
  QString path;  // links and pictures in it are relative to its folder
  QString markdown;
};

// A picture the page shows: `source` is copied to `target`, a path relative to the page.
struct ManualPicture {
  QString source;
  QString target;
};

// The operating instructions as one HTML page. A page with problems is not to be used.
struct ManualPage {
  QString html;
  std::vector<ManualPicture> pictures;
  QStringList problems;  // "file: what is wrong"
};

inline constexpr char kManualTitle[] = "Tankvista Operating Instructions";

// Chapters in reading order, each opening with its one level-1 heading. Every heading becomes an
// anchor (named as on GitHub); links between chapters ("panel.md#lamps") become links within the
// page, pictures move to images/. A link that leaves the manual, names no heading, or a picture
// that does not exist is a problem.
ManualPage Build_Manual_Page(const std::vector<ManualChapter>& chapters);

}  // namespace tv
