// An input is checked when the operator leaves it for another control, not for Cancel.

#include "dialogs/leave_watch.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tv::test {
namespace {

struct Form {
  Form() {
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : std::initializer_list<QWidget*>{before, edit, other, cancel})
      layout->addWidget(w);
    On_Leaving(edit, cancel, [this] { ++left; });
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::OtherFocusReason);
  }
  QDialog dialog;
  QLineEdit* before = new QLineEdit;
  QLineEdit* edit = new QLineEdit;
  QLineEdit* other = new QLineEdit;
  QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
  int left = 0;
};

TEST(LeaveWatch, TabAndClicksElsewhereCountCancelAndProgramFocusDoNot) {
  const struct {
    const char* name;
    std::function<void(Form&)> leave;
    int counted;
  } cases[] = {
      {"Tab", [](Form& f) { QTest::keyClick(f.edit, Qt::Key_Tab); }, 1},
      {"Shift+Tab", [](Form& f) { QTest::keyClick(f.edit, Qt::Key_Backtab, Qt::ShiftModifier); },
       1},
      {"a click on another input", [](Form& f) { QTest::mouseClick(f.other, Qt::LeftButton); }, 1},
      {"a click on Cancel", [](Form& f) { QTest::mouseClick(f.cancel, Qt::LeftButton); }, 0},
      {"the program moving the focus", [](Form& f) { f.other->setFocus(Qt::OtherFocusReason); }, 0},
  };
  for (const auto& c : cases) {
    Form f;
    ASSERT_TRUE(f.edit->hasFocus()) << c.name;
    c.leave(f);
    EXPECT_FALSE(f.edit->hasFocus()) << c.name;
    EXPECT_EQ(f.left, c.counted) << c.name;
  }
}

}  // namespace
}  // namespace tv::test
