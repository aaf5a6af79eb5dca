// tankvista-manual-html OUTDIR CHAPTER.md...: the operating instructions as one HTML page,
// OUTDIR/index.html, with its pictures in OUTDIR/images/ and OUTDIR/manual.qrc listing both
// for the program's resources. Run by the build; a broken link or a missing picture fails it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "manual/manual_page.h"

namespace {

bool Read(const QString& path, QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  text = QString::fromUtf8(f.readAll());
  return true;
}

bool Write(const QString& path, const QString& text) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return f.commit();
}

QString Resources(const std::vector<tv::ManualPicture>& pictures) {
  QString qrc = QStringLiteral(
      "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n"
      "<qresource prefix=\"/manual\">\n<file>index.html</file>\n");
  for (const tv::ManualPicture& p : pictures)
    qrc += QStringLiteral("<file>%1</file>\n").arg(p.target);
  return qrc + QStringLiteral("</qresource>\n</RCC>\n");
}

// Pictures no longer shown must not stay behind to be installed.
bool Copy_Pictures(const QDir& out, const std::vector<tv::ManualPicture>& pictures) {
  QDir images(out.filePath(QStringLiteral("images")));
  if (images.exists() && !images.removeRecursively()) return false;
  if (!out.mkpath(QStringLiteral("images"))) return false;
  for (const tv::ManualPicture& p : pictures) {
    if (!QFile::copy(p.source, out.filePath(p.target))) return false;
  }
  return true;
}

int Fail(const QString& message) {
  std::fprintf(stderr, "tankvista-manual-html: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's text document needs fonts, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 2)
    return Fail(QStringLiteral("usage: tankvista-manual-html OUTDIR CHAPTER.md..."));

  std::vector<tv::ManualChapter> chapters;
  for (const QString& path : args.mid(1)) {
    tv::ManualChapter c{path, {}};
    if (!Read(path, c.markdown)) return Fail(QStringLiteral("cannot read ") + path);
    chapters.push_back(c);
  }
  const tv::ManualPage page = tv::Build_Manual_Page(chapters);
  for (const QString& problem : page.problems)
    std::fprintf(stderr, "tankvista-manual-html: %s\n", qPrintable(problem));
  if (!page.problems.isEmpty()) return 1;

  const QDir out(args.first());
  if (!out.mkpath(QStringLiteral(".")) || !Copy_Pictures(out, page.pictures) ||
      !Write(out.filePath(QStringLiteral("index.html")), page.html) ||
      !Write(out.filePath(QStringLiteral("manual.qrc")), Resources(page.pictures)))
    return Fail(QStringLiteral("cannot write the manual into ") + out.absolutePath());
  return 0;
}
