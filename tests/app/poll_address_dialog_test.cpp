/*
 * Tests for the polling-address dialog, run with a RecordingPrompter that collects each message
 * instead of showing it. Each test binds a starting address, puts text in the edit and then calls
 * the Save, Cancel or edit-exit handler directly. It then checks the dialog result, the address
 * the dialog keeps and the messages recorded.
 */
#include "dialogs/poll_address_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "widgets/number_field.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// The message for a whole number outside 0 to 62; 63 is the first value above the range.
const QString kRange = QStringLiteral("Polling address must be in range 0 to 62");

TEST(PollAddressDialog, SavesTheAddressEntered) {
  RecordingPrompter prompter;
  TfrmPollAddress d(prompter);
  d.Bind(4);
  EXPECT_EQ(d.edPollingAddress->text(), "4");
  d.edPollingAddress->setText("7");
  d.cmdSaveClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Get_PollAddress(), 7);
  EXPECT_TRUE(prompter.shown.empty());
}

// Enter saves without leaving the edit: Save checks the range as well.
TEST(PollAddressDialog, SaveRefusesWhatNoSensorCanHave) {
  // Each case pairs the text typed with the exact message expected: out of range, empty, and a
  // comma decimal that is not a whole number.
  const std::pair<const char*, QString> cases[] = {
      {"63", kRange},
      {"", "Polling Address is empty: enter a number."},
      {"1,5", "Polling Address: \"1,5\" is not a whole number."},
  };
  for (const auto& [text, message] : cases) {
    RecordingPrompter prompter;
    TfrmPollAddress d(prompter);
    d.Bind(4);
    d.edPollingAddress->setText(text);
    d.cmdSaveClick();
    EXPECT_NE(d.result(), QDialog::Accepted) << text;
    // A refused save keeps the address given to Bind, here 4, not the rejected text.
    EXPECT_EQ(d.Get_PollAddress(), 4) << text;
    ASSERT_EQ(prompter.shown.size(), 1u) << text;
    EXPECT_EQ(prompter.shown[0].text, message);
    d.cmdCancelClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.Get_PollAddress(), 4);
  }
}

TEST(PollAddressDialog, LeavingTheEditChecksTheRange) {
  RecordingPrompter prompter;
  TfrmPollAddress d(prompter);
  d.Bind(0);
  d.edPollingAddress->setText("62");
  EXPECT_TRUE(d.edPollingAddressExit());
  d.edPollingAddress->setText("63");
  EXPECT_FALSE(d.edPollingAddressExit());
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].kind, RecordingPrompter::Message::ErrorBox);
}

}  // namespace
}  // namespace tv
