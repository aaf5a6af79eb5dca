/*
 * Turns the hrefs and picture paths found in chapters into targets within the one built page, or a
 * problem text when they cannot be resolved. Links are matched against the chapters' file names
 * and heading anchors; pictures get a flat images/ path and are collected so each source appears
 * once.
 */
#include "manual/manual_links.h"

#include <QFileInfo>
#include <QUrl>

namespace tv {
namespace {

constexpr char kPictureFolder[] = "images/";

bool Leaves_For_The_Web(const QString& href) {
  const QString scheme = QUrl(href).scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

}  // namespace

Resolved Resolve_Link(const QString& href, std::size_t chapter,
                      const std::vector<ChapterAnchors>& chapters) {
  // Only http, https and mailto pass unchanged; any other scheme or relative path is treated as a
  // chapter link.
  if (Leaves_For_The_Web(href)) return {href, {}};
  const qsizetype hash = href.indexOf(QLatin1Char('#'));
  const QString file = hash < 0 ? href : href.left(hash);
  const QString anchor = hash < 0 ? QString() : href.mid(hash + 1);
  // An empty file part ("#a") means the link's own chapter; at() throws if `chapter` is out of
  // range.
  const ChapterAnchors* target = file.isEmpty() ? &chapters.at(chapter) : nullptr;
  for (const ChapterAnchors& c : chapters) {
    // Matching is on the bare file name, so "../x/other.md" does not find other.md.
    if (!file.isEmpty() && c.fileName == file) target = &c;
  }
  if (target == nullptr)
    return {
        {},
        QStringLiteral("the link \"%1\" leads out of the manual (link chapters only)").arg(href)};
  // A link to a whole chapter goes to the anchor of its level-1 heading.
  if (anchor.isEmpty()) return {QLatin1Char('#') + target->first, {}};
  if (!target->anchors.contains(anchor))
    return {{},
            QStringLiteral("the link \"%1\" names no heading of %2").arg(href, target->fileName)};
  return {QLatin1Char('#') + anchor, {}};
}

Resolved Resolve_Picture(const QString& source, const ChapterAnchors& chapter,
                         std::vector<ManualPicture>& pictures) {
  const QString path = QDir::cleanPath(chapter.folder.absoluteFilePath(source));
  if (!QFileInfo(path).isFile())
    return {{}, QStringLiteral("the picture \"%1\" does not exist").arg(source)};
  // Only the file name is kept: the loop below reuses the entry when the same file is seen again,
  // and reports two different files that share a name.
  const QString target = QLatin1String(kPictureFolder) + QFileInfo(path).fileName();
  for (const ManualPicture& p : pictures) {
    if (p.target != target) continue;
    if (p.source == path) return {target, {}};
    return {{}, QStringLiteral("the pictures %1 and %2 have the same name").arg(p.source, path)};
  }
  pictures.push_back({path, target});
  return {target, {}};
}

}  // namespace tv
