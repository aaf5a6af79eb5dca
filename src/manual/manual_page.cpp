/*
 * Builds the HTML manual from Markdown chapters in two passes. First each chapter is parsed alone
 * to collect its heading anchors and to check that it has one level-1 heading and no anchor shared
 * within it or with another chapter; any problem ends the build there. Then the chapters are
 * joined, parsed as one document and walked block by block, counting level-1 headings to know
 * which chapter a block belongs to, so that its links and pictures resolve against that chapter.
 * Format changes are gathered as edits and applied after the walk; then tables are styled and Qt's
 * body font is removed.
 */
#include "manual/manual_page.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "manual/heading_slug.h"
#include "manual/manual_links.h"

namespace tv {
namespace {

// Wider screenshots are scaled down to fit a help window beside its contents.
constexpr int kMaxPictureWidth = 640;

// A change of format to make once the document has been walked (formats change fragments).
struct Edit {
  int position;
  int length;
  QTextCharFormat format;
};

QString Problem(const QString& path, const QString& what) {
  return QFileInfo(path).fileName() + QStringLiteral(": ") + what;
}

// A chapter's anchors, and whether it opens with its one level-1 heading.
ChapterAnchors Read_Anchors(const ManualChapter& chapter, QStringList& problems) {
  // The first anchor and the anchor set are filled in by the loop over headings below.
  ChapterAnchors a{QFileInfo(chapter.path).fileName(), QFileInfo(chapter.path).dir(), {}, {}};
  QTextDocument doc;
  doc.setMarkdown(chapter.markdown);
  int levelOnes = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level == 0) continue;
    const QString slug = Heading_Slug(b.text());
    // first takes the slug only when the chapter's very first heading is level 1; a chapter
    // opening with a level-2 heading leaves it empty and is reported.
    if (a.anchors.isEmpty() && level == 1) a.first = slug;
    levelOnes += level == 1 ? 1 : 0;
    if (a.anchors.contains(slug))
      problems << Problem(chapter.path, QStringLiteral("two headings \"%1\"").arg(b.text()));
    a.anchors.insert(slug);
  }
  // An opening heading below level 1, no level-1 heading at all, and a second level-1 heading all
  // fail here.
  if (a.first.isEmpty() || levelOnes != 1)
    problems << Problem(chapter.path, QStringLiteral("a chapter opens with its one level-1 "
                                                     "heading (\"# Title\")"));
  return a;
}

// Anchors are the page's: a heading may not share its anchor with one of another chapter.
void Check_Unique(const std::vector<ChapterAnchors>& chapters, QStringList& problems) {
  // Compares each pair of chapters once (j < i), naming the later chapter first.
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      for (const QString& anchor : chapters[i].anchors) {
        if (chapters[j].anchors.contains(anchor))
          problems << QStringLiteral("%1: the heading anchor #%2 is also one of %3")
                          .arg(chapters[i].fileName, anchor, chapters[j].fileName);
      }
    }
  }
}

void Style_Heading(QTextBlock block) {
  QTextBlockFormat f = block.blockFormat();
  // Level-1 headings, where chapters begin, get more space above them: 24 against 14.
  f.setTopMargin(block.blockFormat().headingLevel() == 1 ? 24 : 14);
  f.setBottomMargin(6);
  QTextCursor(block).setBlockFormat(f);
}

void Style_Code(QTextBlock block) {
  QTextBlockFormat f = block.blockFormat();
  f.setBackground(QColor(0xf2, 0xf2, 0xf2));
  QTextCursor(block).setBlockFormat(f);
}

void Style_Tables(QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    QTextTableFormat f = table->format();
    f.setBorderCollapse(true);
    f.setBorder(1);
    f.setCellSpacing(0);
    f.setCellPadding(4);
    table->setFormat(f);
  }
}

Edit Anchor_Edit(const QTextBlock& block) {
  QTextCharFormat f;
  f.setAnchor(true);
  f.setAnchorNames({Heading_Slug(block.text())});
  // length - 1 leaves out the block's closing separator, which QTextBlock::length counts but which
  // holds no text.
  return {block.position(), block.length() - 1, f};
}

QTextImageFormat Picture_Format(QTextImageFormat f, const QString& source, const QString& target) {
  f.setName(target);
  // A source whose size cannot be read reports a width of -1 and is left unscaled.
  if (QImageReader(source).size().width() > kMaxPictureWidth) f.setWidth(kMaxPictureWidth);
  return f;
}

// The links, pictures and heading anchors of one block of chapter `chapter`.
void Walk_Block(const QTextBlock& block, std::size_t chapter,
                const std::vector<ChapterAnchors>& chapters, ManualPage& page,
                std::vector<Edit>& edits) {
  const QString& file = chapters[chapter].fileName;
  // The heading's anchor name comes from the same slug Read_Anchors used, so links checked there
  // land here.
  if (block.blockFormat().headingLevel() > 0) edits.push_back(Anchor_Edit(block));
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
      const QString source = format.toImageFormat().name();
      const Resolved r = Resolve_Picture(source, chapters[chapter], page.pictures);
      if (!r.problem.isEmpty()) page.problems << file + QStringLiteral(": ") + r.problem;
      // Looks the resolved target up among the collected pictures, so a picture that failed to
      // resolve (empty target) gets no edit.
      for (const ManualPicture& p : page.pictures) {
        if (p.target == r.target)
          edits.push_back({fragment.position(), fragment.length(),
                           Picture_Format(format.toImageFormat(), p.source, p.target)});
      }
    } else if (!format.anchorHref().isEmpty()) {
      const Resolved r = Resolve_Link(format.anchorHref(), chapter, chapters);
      if (!r.problem.isEmpty()) page.problems << file + QStringLiteral(": ") + r.problem;
      QTextCharFormat f;
      // Even an unresolved link is rewritten, to an empty target; the recorded problem marks the
      // page as not to be used.
      f.setAnchorHref(r.target);
      edits.push_back({fragment.position(), fragment.length(), f});
    }
  }
}

// Runs only after the walk, because changing character formats splits and merges the fragments
// being iterated.
void Apply(QTextDocument& doc, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    QTextCursor c(&doc);
    c.setPosition(e.position);
    c.setPosition(e.position + e.length, QTextCursor::KeepAnchor);
    // Merging keeps the fragment's other properties, such as bold or font, and sets only those the
    // edit's format carries.
    c.mergeCharFormat(e.format);
  }
}

// Qt writes its own default font into the body; the help window and a browser bring their own.
QString Without_Body_Font(QString html) {
  // Static, so the pattern is compiled once.
  static const QRegularExpression bodyStyle(QStringLiteral("<body style=\"[^\"]*\">"));
  return html.replace(bodyStyle, QStringLiteral("<body>"));
}

}  // namespace

ManualPage Build_Manual_Page(const std::vector<ManualChapter>& chapters) {
  ManualPage page;
  std::vector<ChapterAnchors> anchors;
  QString markdown;
  for (const ManualChapter& c : chapters) {
    anchors.push_back(Read_Anchors(c, page.problems));
    // Blank lines between chapters keep one chapter's last block from running into the next
    // chapter's heading.
    markdown += c.markdown + QStringLiteral("\n\n");
  }
  Check_Unique(anchors, page.problems);
  // Stops before the second pass, whose chapter counting relies on each chapter having exactly one
  // level-1 heading.
  if (!page.problems.isEmpty()) return page;

  QTextDocument doc;
  doc.setMarkdown(markdown);
  doc.setMetaInformation(QTextDocument::DocumentTitle, QString::fromLatin1(kManualTitle));
  std::vector<Edit> edits;
  std::size_t chapter = 0;
  int levelOnes = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    // The first level-1 heading stays in chapter 0 and each later one moves on: at the third "# "
    // heading levelOnes was 2, so chapter becomes 2, matching anchors[2].
    if (level == 1 && levelOnes++ > 0) ++chapter;
    Walk_Block(b, chapter, anchors, page, edits);
    // Block formats are set at once; only character formats wait in edits.
    if (level > 0) Style_Heading(b);
    if (b.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) Style_Code(b);
  }
  Apply(doc, edits);
  Style_Tables(doc);
  page.html = Without_Body_Font(doc.toHtml());
  return page;
}

}  // namespace tv
