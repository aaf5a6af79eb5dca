// The build-time tool's page: chapters become one page whose links and pictures resolve, and a
// manual with a broken link, a missing picture or a chapter without its heading is refused.

#include "manual/manual_page.h"

#include <gtest/gtest.h>

#include <regex>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace tv {
namespace {

class ManualPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("manual"));
    QDir(dir.path()).mkpath(QStringLiteral("pictures"));
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    Picture(QStringLiteral("pictures/small.png"), 200);
    Picture(QStringLiteral("pictures/wide.png"), 1280);
    Picture(QStringLiteral("other/small.png"), 100);
  }
  void Picture(const QString& name, int width) {
    QImage image(width, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(dir.filePath(name)));
  }
  ManualChapter Chapter(const char* file, const char* markdown) {
    return {dir.filePath(QStringLiteral("manual/") + QString::fromLatin1(file)),
            QString::fromUtf8(markdown)};
  }

  QTemporaryDir dir;
};

TEST_F(ManualPage, ChaptersBecomeOnePageWhoseLinksAndPicturesResolve) {
  const tv::ManualPage page = Build_Manual_Page(
      {Chapter("01-a.md",
               "# First chapter\n\nSee [the details](02-b.md#the-details), [B](02-b.md),\n"
               "[here](#a-section) and [the web](https://example.com/x).\n\n"
               "## A section\n\n![small](../pictures/small.png)\n"),
       Chapter("02-b.md",
               "# Second chapter\n\n## The details\n\nBack to [the first](01-a.md).\n\n"
               "![wide](../pictures/wide.png) and again ![small](../pictures/small.png)\n")});
  ASSERT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
  const std::string html = page.html.toStdString();
  for (const char* expected :
       {"<title>Tankvista Operating Instructions</title>", "<a name=\"first-chapter\">",
        "<a name=\"a-section\">", "<a name=\"second-chapter\">", "<a name=\"the-details\">",
        "href=\"#the-details\"", "href=\"#second-chapter\"", "href=\"#a-section\"",
        "href=\"#first-chapter\"", "href=\"https://example.com/x\"", "src=\"images/small.png\"",
        "<body>"})
    EXPECT_NE(html.find(expected), std::string::npos) << expected << "\n" << html;
  // The wide picture is scaled down to the help window's width, the small one left as it is
  // (whatever order the attributes are written in).
  EXPECT_TRUE(
      std::regex_search(html, std::regex("<img src=\"images/wide.png\"[^>]* width=\"640\"")))
      << html;
  EXPECT_FALSE(std::regex_search(html, std::regex("<img src=\"images/small.png\"[^>]* width=")))
      << html;
  EXPECT_EQ(html.find(".md"), std::string::npos) << html;
  ASSERT_EQ(page.pictures.size(), 2u);
  EXPECT_EQ(page.pictures[0].source, dir.filePath(QStringLiteral("pictures/small.png")));
  EXPECT_EQ(page.pictures[0].target, QStringLiteral("images/small.png"));
  EXPECT_EQ(page.pictures[1].target, QStringLiteral("images/wide.png"));
}

TEST_F(ManualPage, ABrokenManualIsRefusedWithWhatIsWrong) {
  const struct {
    const char* name;
    const char* first;
    const char* second;
    const char* problem;
  } cases[] = {
      {"a heading of its own chapter", "# A\n\n[x](#nowhere)\n", "# B\n",
       "01-a.md: the link \"#nowhere\" names no heading of 01-a.md"},
      {"a heading of another chapter", "# A\n\n[x](02-b.md#nowhere)\n", "# B\n",
       "01-a.md: the link \"02-b.md#nowhere\" names no heading of 02-b.md"},
      {"a file that is no chapter", "# A\n\n[x](../mqtt.md)\n", "# B\n",
       "01-a.md: the link \"../mqtt.md\" leads out of the manual"},
      {"a picture that is not there", "# A\n\n![x](../pictures/gone.png)\n", "# B\n",
       "01-a.md: the picture \"../pictures/gone.png\" does not exist"},
      {"two pictures of one name", "# A\n\n![x](../pictures/small.png)\n",
       "# B\n\n![y](../other/small.png)\n", "have the same name"},
      {"a chapter without its heading", "# A\n", "## Only a section\n",
       "02-b.md: a chapter opens with its one level-1 heading"},
      {"a chapter with two", "# A\n\n# Another\n", "# B\n",
       "01-a.md: a chapter opens with its one level-1 heading"},
      {"one anchor for two headings", "# A\n\n## Save\n", "# B\n\n## Save\n",
       "02-b.md: the heading anchor #save is also one of 01-a.md"},
      {"two headings alike in a chapter", "# A\n\n## Save\n\n## Save\n", "# B\n",
       "01-a.md: two headings \"Save\""},
  };
  for (const auto& c : cases) {
    const tv::ManualPage page =
        Build_Manual_Page({Chapter("01-a.md", c.first), Chapter("02-b.md", c.second)});
    const QString problems = page.problems.join('\n');
    EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem)))
        << c.name << ": " << problems.toStdString();
  }
}

}  // namespace
}  // namespace tv
