// The HART tags dialog's own rules: the texts' limits and character sets, the yellow marking, the
// padding and order of the writes, the range checks of address and preambles, and the two command-6
// forms.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_scenario.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "sim/reply_pacer.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

using Kind = RecordingPrompter::Message::Kind;
using Sensor_Setup = std::function<void(sim::DeviceRecord&)>;

struct Tags {
  explicit Tags(sim::Model model = sim::Model::Radar, const Sensor_Setup& setup = {})
      : s(model, setup), d(s.scheduler, s.prompter) {
    s.Open(d);
    s.Advance_Until([this] { return d.cmdSave->isEnabled(); });
  }
  // Saves and waits for the dialog to close; false when it did not.
  bool Save_Until_Closed() {
    d.cmdSaveClick();
    return s.Shows_Then_Closes(d, "Sensor Updated");
  }
  // For Tab to move the focus as the operator's key does.
  void Activate() {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
  }
  DialogScenario s;
  TfrmHART_Tags d;
};

// Repeats in a row counted once.
template <typename T>
std::vector<T> Once(std::vector<T> v) {
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(HartTagsDialog, OpensWithTheIdentityAndTheSettingsTrimmed) {
  Tags t;
  EXPECT_EQ(t.d.lblManufacture->text(), "605A");
  EXPECT_EQ(t.d.lblType->text(), "E1B6");
  EXPECT_EQ(t.d.lblDeviceID->text(), "000001");
  EXPECT_EQ(t.d.lblURevision->text(), "7");
  EXPECT_EQ(t.d.lblSoftwareRevision->text(), "2");
  EXPECT_EQ(t.d.lblSerialNo->text(), "120623041");
  EXPECT_EQ(t.d.edTag->text(), "LT-101");
  EXPECT_EQ(t.d.edDescriptor->text(), "TANK 1 LEVEL");
  EXPECT_EQ(t.d.edMessage->text(), "TANKVISTA SIMULATED SENSOR");
  EXPECT_EQ(t.d.edLongTag->text(), "Tankvista simulated radar");
  EXPECT_EQ(t.d.DateTimePicker->date(), QDate(2024, 3, 15));
  EXPECT_EQ(t.d.edPollingAddress->text(), "0");
  EXPECT_EQ(t.d.edPreamble->text(), "5");
  EXPECT_TRUE(t.d.rbLoopEnabled->isChecked());
  EXPECT_EQ(t.d.Status_Text(), "Sensor Data Received");
}

// Each text shows its limit and character set beside it.
TEST(HartTagsDialog, EachTextShowsItsLimitAndCharacterSet) {
  Tags t;
  QStringList hints;
  for (const QLabel* l : t.d.findChildren<QLabel*>()) {
    if (l->isVisibleTo(&t.d) && l->text().startsWith("Up to ")) hints << l->text();
  }
  const QString packed =
      "characters: A-Z (letters in upper case), 0-9, space and "
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_";
  EXPECT_EQ(hints, (QStringList{"Up to 8 " + packed, "Up to 16 " + packed, "Up to 32 " + packed,
                                QString::fromUtf8("Up to 32 characters: letters (also accented, "
                                                  "such as \u00E9 and \u00FC), digits, space and "
                                                  "punctuation")}));
}

// Letters show in upper case as they are typed; nothing typed is dropped without a word. Leaving
// the input takes out what the sensor cannot hold and cuts it at its limit, saying what changed.
TEST(HartTagsDialog, WhatTheSensorCannotHoldIsChangedOnLeavingAndSaid) {
  const struct {
    QLineEdit* const TfrmHART_Tags::*edit;
    QString typed;
    QString whileTyping;
    QString left;
    QString message;
    bool pasted = false;  // control characters come in by pasting, never from the keys
  } cases[] = {
      {&TfrmHART_Tags::edTag, "tk-9a", "TK-9A", "TK-9A", ""},
      {&TfrmHART_Tags::edTag, QString::fromUtf8("Tank\u00FC~{1"),
       QString::fromUtf8("TANK\u00FC~{1"), "TANK1",
       QString::fromUtf8("Tag: \"\u00FC\", \"~\" and \"{\" cannot be written to the sensor and "
                         "were left out.\nIt now reads \"TANK1\".")},
      {&TfrmHART_Tags::edTag, "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGH",
       "Tag: the text was cut to 8 characters (\"IJ\" left off).\nIt now reads \"ABCDEFGH\"."},
      {&TfrmHART_Tags::edDescriptor, "diesel {day}", "DIESEL {DAY}", "DIESEL DAY",
       "Descriptor: \"{\" and \"}\" cannot be written to the sensor and were left out.\nIt now "
       "reads \"DIESEL DAY\"."},
      {&TfrmHART_Tags::edMessage, QString(33, 'm'), QString(33, 'M'), QString(32, 'M'),
       "Message: the text was cut to 32 characters (\"M\" left off).\nIt now reads \"" +
           QString(32, 'M') + "\"."},
      {&TfrmHART_Tags::edLongTag, QString::fromLatin1("Tank \xE9tage ~7"),
       QString::fromLatin1("Tank \xE9tage ~7"), QString::fromLatin1("Tank \xE9tage ~7"), ""},
      {&TfrmHART_Tags::edLongTag, QStringLiteral("a\u20ACb\u007Fc\u0099d"),
       QStringLiteral("a\u20ACb\u007Fc\u0099d"), "abcd",
       QStringLiteral("Long Tag: \"\u20AC\", U+007F and U+0099 cannot be written to the sensor "
                      "and were left out.\nIt now reads \"abcd\"."),
       true},
  };
  for (const auto& c : cases) {
    Tags t;
    t.Activate();
    QLineEdit* edit = t.d.*c.edit;
    edit->setFocus(Qt::OtherFocusReason);
    if (c.pasted) {
      edit->clear();
      edit->insert(c.typed);
    } else {
      Type(edit, c.typed);
    }
    EXPECT_EQ(edit->text(), c.whileTyping) << c.typed.toStdString();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), c.left) << c.typed.toStdString();
    EXPECT_EQ(t.s.Messages(),
              c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message})
        << c.typed.toStdString();
  }
}

// Save with the cursor still in the tag takes it as leaving would: the operator is told what the
// sensor gets, and Save again writes that.
// The click on Save takes the focus from the tag first; that does not write the changed text
// either.
TEST(HartTagsDialog, SaveSaysWhatChangedInATextBeforeWritingIt) {
  Tags t;
  t.Activate();
  t.d.edTag->setFocus(Qt::OtherFocusReason);
  Type(t.d.edTag, QString::fromUtf8("Tank\u00FC~{1"));
  QTest::mouseClick(t.d.cmdSave, Qt::LeftButton);
  t.s.Advance(3000);
  EXPECT_EQ(t.s.Messages().size(), 1u);
  EXPECT_TRUE(t.s.Sent().empty());
  EXPECT_EQ(t.d.edTag->text(), "TANK1");
  ASSERT_TRUE(t.Save_Until_Closed());
  EXPECT_EQ(t.s.sensor.record().tag, "TANK1   ");
}

TEST(HartTagsDialog, AChangedItemTurnsYellowAndBackWhenItIsTheSensorsAgain) {
  Tags t;
  Type(t.d.edTag, "TANK12");
  t.d.edTagExit();
  EXPECT_TRUE(TfrmHART_Tags::Is_Marked(t.d.edTag));
  Type(t.d.edTag, "LT-101");
  t.d.edTagExit();
  EXPECT_FALSE(TfrmHART_Tags::Is_Marked(t.d.edTag));

  t.d.DateTimePicker->setDate(QDate(2025, 1, 2));
  t.d.DateTimePickerExit();
  EXPECT_TRUE(TfrmHART_Tags::Is_Marked(t.d.DateTimePicker));

  t.d.rbLoopDisabled->click();
  EXPECT_TRUE(TfrmHART_Tags::Is_Marked(t.d.rbLoopDisabled));
  EXPECT_FALSE(TfrmHART_Tags::Is_Marked(t.d.rbLoopEnabled));
  t.d.rbLoopEnabled->click();
  EXPECT_FALSE(TfrmHART_Tags::Is_Marked(t.d.rbLoopDisabled));
  EXPECT_FALSE(TfrmHART_Tags::Is_Marked(t.d.rbLoopEnabled));
}

// A 6-character tag goes out padded to 8, with the descriptor as shown padded to 16 and the
// date shown.
TEST(HartTagsDialog, TheTagIsPaddedAndSentWithTheDescriptorAndDate) {
  Tags t;
  Type(t.d.edTag, "tank12");
  t.d.edTagExit();
  t.d.DateTimePicker->setDate(QDate(2021, 3, 5));
  t.d.DateTimePickerExit();
  ASSERT_TRUE(t.Save_Until_Closed());
  EXPECT_EQ(t.s.Sent(), std::vector<int>{18});
  EXPECT_EQ(t.d.edTag->text(), "TANK12  ");
  EXPECT_EQ(t.d.edDescriptor->text(), "TANK 1 LEVEL    ");
  const auto& r = t.s.sensor.record();
  EXPECT_EQ(r.tag, "TANK12  ");
  EXPECT_EQ(r.descriptor, "TANK 1 LEVEL    ");
  EXPECT_EQ(r.date.day, 5);
  EXPECT_EQ(r.date.month, 3);
  EXPECT_EQ(r.date.yearSince1900, 121);
}

// Save arms the step timer; each reply sends the next item at once.
TEST(HartTagsDialog, ChangedItemsAreWrittenOneAStepInTheirOrder) {
  const struct {
    const char* name;
    std::function<void(TfrmHART_Tags&)> change;
    std::vector<int> writes;
    std::vector<QString> lines;
    std::function<bool(const sim::DeviceRecord&)> holds;
  } cases[] = {
      {"message and preambles",
       [](TfrmHART_Tags& d) {
         Type(d.edMessage, "new message");
         d.edMessageExit();
         Type(d.edPreamble, "8");
         d.edPreambleExit();
       },
       {17, 59},
       {"Writing Message", "Writing Preamble"},
       [](const sim::DeviceRecord& r) {
         return r.message == "NEW MESSAGE" + std::string(21, ' ') && r.preambles == 8;
       }},
      // The replies before command 6 carry the loop's fixed-current bit, not the mode chosen.
      {"tag and loop mode",
       [](TfrmHART_Tags& d) {
         Type(d.edTag, "TK-9");
         d.edTagExit();
         d.rbLoopDisabled->click();
       },
       {18, 6},
       {"Writing Tag, Descriptor, Date", "Writing Loop Current, Polling Address"},
       [](const sim::DeviceRecord& r) { return r.tag == "TK-9    " && r.loopCurrentMode == 0; }},
      {"everything",
       [](TfrmHART_Tags& d) {
         Type(d.edPollingAddress, "4");
         d.edPollingAddressExit();
         d.rbLoopDisabled->click();
         Type(d.edPreamble, "7");
         d.edPreambleExit();
         Type(d.edLongTag, QString::fromLatin1("Cuve \xE0 fioul"));
         d.edLongTagExit();
         Type(d.edMessage, "HELLO");
         d.edMessageExit();
         Type(d.edDescriptor, "DAY TANK");
         d.edDescriptorExit();
       },
       {18, 17, 22, 59, 6},
       {"Writing Tag, Descriptor, Date", "Writing Message", "Writing Long Tag", "Writing Preamble",
        "Writing Loop Current, Polling Address"},
       [](const sim::DeviceRecord& r) {
         return r.descriptor == "DAY TANK        " && r.message == "HELLO" + std::string(27, ' ') &&
                std::string(r.longTag.begin(), r.longTag.end()) ==
                    "Cuve \xE0 fioul" + std::string(20, ' ') &&
                r.preambles == 7 && r.pollingAddress == 4 && r.loopCurrentMode == 0;
       }},
  };
  for (const auto& c : cases) {
    Tags t;
    std::vector<QString> lines;
    t.s.sensor.onTrace = [&](const sim::Request& r, const sim::wire::Bytes*) {
      t.s.requests.push_back({t.s.scheduler.nowMs(), r.command, r.data});
      lines.push_back(t.d.Status_Text());
    };
    c.change(t.d);
    t.d.cmdSaveClick();
    EXPECT_FALSE(t.d.cmdSave->isEnabled()) << c.name;
    t.s.Advance(TTankDialog::kStepIntervalMs - 1);
    EXPECT_EQ(t.d.Status_Text(), "Sensor Data Received") << c.name;
    t.s.Advance(1);
    EXPECT_EQ(t.d.Status_Text(), c.lines.front()) << c.name;
    ASSERT_TRUE(t.s.Advance_Until([&] { return t.d.Status_Text() == "Sensor Updated"; }, 30000))
        << c.name;
    t.s.Advance(TTankDialog::kStepIntervalMs);
    EXPECT_FALSE(t.d.isVisible()) << c.name;
    // A long tag takes longer than a step at 1200 baud and may go out twice.
    EXPECT_EQ(Once(t.s.Sent()), c.writes) << c.name;
    EXPECT_EQ(Once(lines), c.lines) << c.name;
    EXPECT_TRUE(c.holds(t.s.sensor.record())) << c.name;
  }
}

TEST(HartTagsDialog, AddressAndPreamblesOutOfRangeGetTheSensorsValueBack) {
  const struct {
    NumberField* const TfrmHART_Tags::*edit;
    bool (TfrmHART_Tags::*exit)();
    QString entered;
    QString message;
    QString restored;
  } cases[] = {
      {&TfrmHART_Tags::edPollingAddress, &TfrmHART_Tags::edPollingAddressExit, "63",
       "Polling address must be in range 0 to 62", "0"},
      {&TfrmHART_Tags::edPollingAddress, &TfrmHART_Tags::edPollingAddressExit, "1,5",
       "Polling Address: \"1,5\" is not a whole number.", "0"},
      {&TfrmHART_Tags::edPreamble, &TfrmHART_Tags::edPreambleExit, "x7",
       "Preambles: \"x7\" is not a whole number.", "5"},
      {&TfrmHART_Tags::edPreamble, &TfrmHART_Tags::edPreambleExit, "4",
       "Preamble must be in range 5 to 20", "5"},
      {&TfrmHART_Tags::edPreamble, &TfrmHART_Tags::edPreambleExit, "21",
       "Preamble must be in range 5 to 20", "5"},
  };
  for (const auto& c : cases) {
    Tags t;
    NumberField* edit = t.d.*c.edit;
    Type(edit, c.entered);
    EXPECT_FALSE((t.d.*c.exit)());
    ASSERT_EQ(t.s.prompter.shown.size(), 1u) << c.entered.toStdString();
    EXPECT_EQ(t.s.prompter.shown[0].kind, Kind::ErrorBox);
    EXPECT_EQ(t.s.prompter.shown[0].text, c.message);
    EXPECT_EQ(edit->text(), c.restored);
    EXPECT_EQ(edit->selectedText(), c.restored);
    EXPECT_FALSE(TfrmHART_Tags::Is_Marked(edit));
    // Nothing to write: Save closes.
    t.d.cmdSaveClick();
    EXPECT_FALSE(t.d.isVisible());
    t.s.Advance(3000);
    EXPECT_TRUE(t.s.Sent().empty());
  }
}

// A sensor of software revision 1 takes the loop mode and address, then the address alone, in
// the same step.
TEST(HartTagsDialog, ARevisionOneSensorGetsBothFormsOfCommand6) {
  const struct {
    const char* name;
    int revision;
    bool loop;
    bool address;
    std::vector<std::vector<std::uint8_t>> requests;
    QString line;
  } cases[] = {
      {"revision 1, both", 1, true, true, {{5, 0}, {5}}, "Polling Address"},
      {"revision 1, address", 1, false, true, {{5}}, "Polling Address"},
      {"revision 1, loop", 1, true, false, {{0, 0}}, "Writing Loop Current, Polling Address"},
      {"revision 2, both", 2, true, true, {{5, 0}}, "Writing Loop Current, Polling Address"},
  };
  for (const auto& c : cases) {
    Tags t(sim::Model::Ultrasonic, [&c](sim::DeviceRecord& r) {
      r.softwareRevision = static_cast<std::uint8_t>(c.revision);
    });
    if (c.address) {
      Type(t.d.edPollingAddress, "5");
      t.d.edPollingAddressExit();
    }
    if (c.loop) t.d.rbLoopDisabled->click();
    t.d.cmdSaveClick();
    t.s.Advance(TTankDialog::kStepIntervalMs);
    EXPECT_EQ(t.d.Status_Text(), c.line) << c.name;
    ASSERT_TRUE(t.s.Advance_Until([&] { return t.d.Status_Text() == "Sensor Updated"; })) << c.name;
    std::vector<std::vector<std::uint8_t>> got;
    for (const auto& r : t.s.requests)
      got.push_back(r.data);
    EXPECT_EQ(got, c.requests) << c.name;
    // Sent in one step, back to back: the second arrives one frame time (five preambles and ten
    // bytes at 1200 baud) after the first.
    if (got.size() == 2) {
      EXPECT_EQ(t.s.requests[1].ms - t.s.requests[0].ms, sim::byteTimeMs(15, 1200)) << c.name;
    }
    EXPECT_EQ(t.s.sensor.record().pollingAddress, c.address ? 5 : 0) << c.name;
    EXPECT_EQ(t.s.sensor.record().loopCurrentMode, 0) << c.name;
  }
}

// The sensor answers at its new address after the dialog: the dialog says where.
TEST(HartTagsDialog, AConfirmedNewAddressIsReportedForTheTank) {
  const struct {
    QString address;
    std::optional<int> moved;
  } cases[] = {{"9", 9}, {"0", std::nullopt}};
  for (const auto& c : cases) {
    Tags t;
    Type(t.d.edPollingAddress, c.address);
    t.d.edPollingAddressExit();
    t.d.rbLoopDisabled->click();
    ASSERT_TRUE(t.Save_Until_Closed());
    EXPECT_EQ(t.d.Moved_To_Address(), c.moved) << c.address.toStdString();
  }
}

// An emptied field is no value, not a wrong one: the sensor's value comes back without a word.
TEST(HartTagsDialog, AnEmptiedAddressOrPreambleFieldGetsTheSensorsValueBackQuietly) {
  const struct {
    NumberField* const TfrmHART_Tags::*edit;
    bool (TfrmHART_Tags::*exit)();
    QString restored;
  } cases[] = {
      {&TfrmHART_Tags::edPollingAddress, &TfrmHART_Tags::edPollingAddressExit, "0"},
      {&TfrmHART_Tags::edPreamble, &TfrmHART_Tags::edPreambleExit, "5"},
  };
  for (const auto& c : cases) {
    Tags t;
    NumberField* edit = t.d.*c.edit;
    Type(edit, "");
    (t.d.*c.exit)();
    EXPECT_TRUE(t.s.prompter.shown.empty()) << c.restored.toStdString();
    EXPECT_EQ(edit->text(), c.restored);
    EXPECT_FALSE(TfrmHART_Tags::Is_Marked(edit));
  }
}

// The date goes out as day, month and years since 1900 in one byte: the control offers no date
// the sensor cannot hold.
TEST(HartTagsDialog, TheDateControlOffersOnlyWhatTheSensorCanHold) {
  Tags t;
  EXPECT_EQ(t.d.DateTimePicker->minimumDate(), QDate(1900, 1, 1));
  EXPECT_EQ(t.d.DateTimePicker->maximumDate(), QDate(2155, 12, 31));
  for (const QDate& asked : {QDate(1899, 12, 31), QDate(2156, 1, 1), QDate(9999, 12, 31)}) {
    t.d.DateTimePicker->setDate(asked);
    const QDate shown = t.d.DateTimePicker->date();
    EXPECT_GE(shown, QDate(1900, 1, 1)) << asked.toString().toStdString();
    EXPECT_LE(shown, QDate(2155, 12, 31)) << asked.toString().toStdString();
  }
  t.d.DateTimePicker->setDate(QDate(2155, 12, 31));
  t.d.DateTimePickerExit();
  ASSERT_TRUE(t.Save_Until_Closed());
  const auto& date = t.s.sensor.record().date;
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.yearSince1900, 255);
}

// A Save the sensor never confirmed leaves the session as the sensor has it, so the next command
// 6 of any dialog (here the fixed-current dialog's "Signaling Enabled") does not carry the
// address or loop mode typed here to the sensor.
TEST(HartTagsDialog, AnUnconfirmedSaveLeavesTheSessionAsTheSensorHasIt) {
  const struct {
    const char* name;
    std::function<void(sim::Faults&)> fault;
  } cases[] = {
      {"no reply, then Cancel", [](sim::Faults& f) { f.noReply = sim::FaultCount::always(); }},
      {"refused, then Cancel",
       [](sim::Faults& f) {
         for (std::uint8_t command : {59, 6})
           f.codes.push_back({command, 7, sim::FaultCount::always()});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tags t(sim::Model::Ultrasonic);
    c.fault(t.s.sensor.faults());
    Type(t.d.edPollingAddress, "9");
    t.d.edPollingAddressExit();
    Type(t.d.edPreamble, "8");
    t.d.edPreambleExit();
    t.d.rbLoopDisabled->click();
    t.d.cmdSaveClick();
    t.s.Advance(3000);
    t.d.cmdCancelClick();
    const THART_Base& h = t.s.HART();
    EXPECT_EQ(h.Get_PollingAddress(), 0);
    EXPECT_EQ(h.Get_Preamble(), 5);
    EXPECT_EQ(h.Get_Loop_Current(), 1);
    EXPECT_EQ(t.d.Moved_To_Address(), std::nullopt);

    t.s.sensor.faults() = {};
    TfrmFixed_Current fixed(t.s.scheduler, t.s.prompter);
    t.s.Open(fixed);
    ASSERT_TRUE(t.s.Advance_Until([&] { return fixed.cmdSave->isEnabled(); }));
    fixed.Select_Mode(TfrmFixed_Current::kSignaling);
    fixed.rgFixedCurrentModeClick();
    fixed.cmdSaveClick();
    ASSERT_TRUE(t.s.Shows_Then_Closes(fixed, "Sensor Updated"));
    EXPECT_EQ(t.s.Last_Data(6), (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(t.s.sensor.record().pollingAddress, 0);
  }
}

TEST(HartTagsDialog, AnUnansweredAddressWriteMovesNothing) {
  Tags t;
  t.s.sensor.faults().noReply = sim::FaultCount::always();
  Type(t.d.edPollingAddress, "9");
  t.d.edPollingAddressExit();
  t.d.cmdSaveClick();
  t.s.Advance(3000);
  t.d.cmdCancelClick();
  EXPECT_EQ(t.d.Moved_To_Address(), std::nullopt);
}

}  // namespace
}  // namespace tv::test
