// The number field every dialog uses: "." and "," both mark the decimals, nothing typed is
// dropped, an empty field is no value, and what it will write is what it shows.

#include "widgets/number_field.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "dialog_scenario.h"
#include "support/comma_locale.h"

namespace tv::test {
namespace {

using Kind = NumberEntry::Kind;

// One row of the reading table; `value` is checked only when `kind` is Number, so the 0 given for
// the other kinds is never compared.
struct ReadCase {
  QString text;
  int decimals;
  Kind kind;
  double value;
};

// Reads the text directly, with no widget, and prints the input on any mismatch so that a failing
// row names itself.
void Expect_Reads(const ReadCase& c) {
  const NumberEntry e = Read_Number(c.text, c.decimals);
  EXPECT_EQ(e.kind, c.kind) << c.text.toStdString();
  if (c.kind == Kind::Number) {
    EXPECT_DOUBLE_EQ(e.value, c.value) << c.text.toStdString();
  }
}

// Shared by both reading tests, so the comma-locale run checks exactly the same rows. Rounding
// follows the decimals: "3,14159" at 3 decimals gives 3.142. At 0 decimals, "2,5" is NotWhole
// while "2.0" still reads as 2.
const ReadCase kReads[] = {
    {"3.5", 3, Kind::Number, 3.5},
    {"3,5", 3, Kind::Number, 3.5},
    {" 12,5 ", 3, Kind::Number, 12.5},
    // A comma is a decimal mark, never a thousands separator.
    {"1,000", 3, Kind::Number, 1.0},
    {",5", 3, Kind::Number, 0.5},
    {"5.", 3, Kind::Number, 5.0},
    {"007", 0, Kind::Number, 7.0},
    // What is written is what the field shows: rounded to its decimals.
    {"3,14159", 3, Kind::Number, 3.142},
    {"0.60955", 4, Kind::Number, 0.6096},
    {"", 3, Kind::Empty, 0},
    {"   ", 0, Kind::Empty, 0},
    {"1.000,5", 3, Kind::NotANumber, 0},
    {"1,2,3", 3, Kind::NotANumber, 0},
    {".", 3, Kind::NotANumber, 0},
    {"1a5", 3, Kind::NotANumber, 0},
    {"-3", 3, Kind::NotANumber, 0},
    {"+3", 3, Kind::NotANumber, 0},
    {"1e3", 3, Kind::NotANumber, 0},
    {"inf", 3, Kind::NotANumber, 0},
    {"1 5", 3, Kind::NotANumber, 0},
    {"99999999999999999999999999999999999999999", 0, Kind::NotANumber, 0},
    {"2,5", 0, Kind::NotWhole, 0},
    {"2.0", 0, Kind::Number, 2.0},
};

TEST(NumberField, ReadsEitherDecimalMarkAndNothingElse) {
  for (const ReadCase& c : kReads)
    Expect_Reads(c);
}

// QApplication gives the C library the user's locale; the field reads the same there.
TEST(NumberField, ReadsTheSameUnderACommaLocale) {
  // Held for the whole loop so that every row is read under the comma locale. If that locale
  // cannot be set, the test is skipped with the reason instead of running under the usual locale.
  const CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << CommaLocale::kMissing;
  for (const ReadCase& c : kReads)
    Expect_Reads(c);
}

// A field in a window, with a button to leave it for.
struct Window {
  // The field and button are added to the layout, which makes the dialog their parent, so the
  // dialog owns them. The test waits for the window to become active, because focus, typed keys
  // and Tab only reach widgets in an active window.
  Window() : field(new NumberField(QStringLiteral("Damping"), 3)), other(new QPushButton("Other")) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(other);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus(Qt::OtherFocusReason);
  }
  // Tab moves focus to the button, which is what makes the field rewrite its text.
  void Leave() { QTest::keyClick(field, Qt::Key_Tab); }

  QDialog dialog;
  NumberField* field;
  QPushButton* other;
  // Collects the messages that Take and Take_Within produce, so a test can check their text and
  // kind.
  RecordingPrompter prompter;
};

TEST(NumberField, KeepsEverythingTypedAndShowsTheValueWhenLeft) {
  const struct {
    QString typed;
    QString shown;
  } cases[] = {{"3,5", "3.5"},     {"12,50", "12.5"}, {"1a2,5", "1a2,5"},
               {"1.2.3", "1.2.3"}, {"7", "7"},        {"", ""}};
  // While typing, the text is kept exactly as entered. On leaving, a readable number is rewritten
  // with a dot and without trailing zeros: "12,50" becomes "12.5". Unreadable text such as "1a2,5"
  // stays as it was typed.
  for (const auto& c : cases) {
    Window w;
    Type(w.field, c.typed);
    EXPECT_EQ(w.field->text(), c.typed);
    w.Leave();
    EXPECT_EQ(w.field->text(), c.shown) << c.typed.toStdString();
  }
}

TEST(NumberField, TakeRefusesWhatIsNoNumberNamingTheField) {
  const struct {
    QString typed;
    int decimals;
    QString message;
  } cases[] = {
      {"", 3, "Damping is empty: enter a number."},
      {"1,5x", 3,
       "Damping: \"1,5x\" is not a number. Use digits and one decimal mark, \".\" or \",\"."},
      {"2,5", 0, "Damping: \"2,5\" is not a whole number."},
      {"abc", 0, "Damping: \"abc\" is not a whole number."},
  };
  for (const auto& c : cases) {
    Window w;
    w.field->Set_Decimals(c.decimals);
    Type(w.field, c.typed);
    // Focus is moved away first, so the checks below show that Take brings it back to the field.
    w.other->setFocus();
    EXPECT_EQ(w.field->Take(w.prompter), std::nullopt);
    ASSERT_EQ(w.prompter.shown.size(), 1u) << c.typed.toStdString();
    EXPECT_EQ(w.prompter.shown[0].kind, RecordingPrompter::Message::ErrorBox);
    EXPECT_EQ(w.prompter.shown[0].text, c.message);
    // Back in the field with its text selected, to be typed over.
    EXPECT_TRUE(w.field->hasFocus());
    EXPECT_EQ(w.field->selectedText(), c.typed);
  }
  // A valid entry: "4,25" is returned as 4.25, the field is rewritten to "4.25", and no message is
  // shown.
  Window w;
  Type(w.field, "4,25");
  EXPECT_EQ(w.field->Take(w.prompter), 4.25);
  EXPECT_EQ(w.field->text(), "4.25");
  EXPECT_TRUE(w.prompter.shown.empty());
}

TEST(NumberField, ANumberOutsideItsRangeIsBroughtInShownAndSaid) {
  const struct {
    QString typed;
    double value;
    bool changed;
    QString shown;
    std::vector<QString> messages;
  } cases[] = {
      {"0", 1, true, "1", {"Damping 0 is outside 1 to 10: the field now holds 1."}},
      {"500", 10, true, "10", {"Damping 500 is outside 1 to 10: the field now holds 10."}},
      {"7", 7, false, "7", {}},
  };
  for (const auto& c : cases) {
    Window w;
    w.field->Set_Decimals(0);
    Type(w.field, c.typed);
    // With limits 1 to 10, "0" becomes 1 with `changed` set, the field then shows "1", and one
    // message says so. "7" is inside the range, so nothing changes and no message is shown.
    const auto limited = w.field->Take_Within(w.prompter, 1, 10);
    ASSERT_TRUE(limited.has_value()) << c.typed.toStdString();
    EXPECT_EQ(limited->value, c.value);
    EXPECT_EQ(limited->changed, c.changed);
    EXPECT_EQ(w.field->text(), c.shown);
    std::vector<QString> messages;
    for (const auto& m : w.prompter.shown)
      messages.push_back(m.text);
    EXPECT_EQ(messages, c.messages);
  }
}

}  // namespace
}  // namespace tv::test
