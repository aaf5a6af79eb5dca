// An input is checked when the operator leaves it for another control, not for Cancel, nor by a
// click on a Save that takes the inputs itself.

#include "widgets/leave_watch.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tv::test {
namespace {

struct Form {
  explicit Form(bool saveTakesInputs = false) {
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : std::initializer_list<QWidget*>{before, edit, other, save, cancel})
      layout->addWidget(w);
    if (saveTakesInputs) {
      On_Leaving(edit, cancel, save, [this] { ++left; });
    } else {
      On_Leaving(edit, cancel, [this] { ++left; });
    }
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::OtherFocusReason);
  }
  QDialog dialog;
  QLineEdit* before = new QLineEdit;
  QLineEdit* edit = new QLineEdit;
  QLineEdit* other = new QLineEdit;
  QPushButton* save = new QPushButton(QStringLiteral("Save"));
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

// With a Save that takes every input itself, a click on it leaves the check to Save (the operator
// is told once); Tab onto it still counts.
TEST(LeaveWatch, AClickOnASaveThatTakesTheInputsDoesNotCountTabOntoItDoes) {
  const struct {
    const char* name;
    bool saveTakesInputs;
    std::function<void(Form&)> leave;
    int counted;
  } cases[] = {
      {"click, Save takes the inputs", true,
       [](Form& f) { QTest::mouseClick(f.save, Qt::LeftButton); }, 0},
      {"Tab onto Save, Save takes the inputs", true,
       [](Form& f) { f.save->setFocus(Qt::TabFocusReason); }, 1},
      {"click, a plain Save", false, [](Form& f) { QTest::mouseClick(f.save, Qt::LeftButton); }, 1},
      {"click on another input", true, [](Form& f) { QTest::mouseClick(f.other, Qt::LeftButton); },
       1},
  };
  for (const auto& c : cases) {
    Form f(c.saveTakesInputs);
    ASSERT_TRUE(f.edit->hasFocus()) << c.name;
    c.leave(f);
    EXPECT_FALSE(f.edit->hasFocus()) << c.name;
    EXPECT_EQ(f.left, c.counted) << c.name;
  }
}

}  // namespace
}  // namespace tv::test
