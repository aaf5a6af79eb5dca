/*
 * Checks how the About box's system facts are formatted and parsed, the box itself, and the Help
 * menu's document entries. The formatting and parsing functions are fed fixed inputs. The About
 * box and Help menu are built with a dialog runner, prompter and URL opener from the test, so no
 * real dialog opens and no URL leaves the process. The host lookup is the exception: it asks the
 * machine's resolver and the test is skipped when it does not answer.
 */
#include "app/system_facts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/about_box.h"
#include "app/help_menu.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// Bytes go in and kilobytes come out, grouped by threes with the given separator, ',' by default.
// 8 << 30 bytes is 8,388,608 KB, and 999 * 1024 + 1023 bytes is still 999 KB: the part below a
// kilobyte is dropped.
TEST(SystemFacts, PhysicalMemoryInKilobytesWithSeparators) {
  EXPECT_EQ(Format_Physical_Memory(8ull << 30), "8,388,608 KB");
  EXPECT_EQ(Format_Physical_Memory(1023ull * 1024), "1,023 KB");
  EXPECT_EQ(Format_Physical_Memory(999ull * 1024 + 1023), "999 KB");
  EXPECT_EQ(Format_Physical_Memory(1000ull * 1024), "1,000 KB");
  EXPECT_EQ(Format_Physical_Memory(0), "0 KB");
  EXPECT_EQ(Format_Physical_Memory(16ull << 30, '.'), "16.777.216 KB");
}

// The first three dotted numbers of the release are major, minor and build: "6.1.0-18-amd64" gives
// 6, 1, 0, and the WSL release gives build 133 with its fourth number ignored. An empty
// distribution name drops the colon part of the line.
TEST(SystemFacts, OperatingSystemLine) {
  const KernelVersion v = Parse_Kernel_Release("6.1.0-18-amd64");
  EXPECT_EQ(v.major, 6);
  EXPECT_EQ(v.minor, 1);
  EXPECT_EQ(v.build, 0);
  const KernelVersion w = Parse_Kernel_Release("5.15.133.1-microsoft-standard-WSL2");
  EXPECT_EQ(w.build, 133);
  EXPECT_EQ(Format_OS_Line("Linux", {6, 1, 0}, "Debian GNU/Linux 12 (bookworm)"),
            "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))");
  EXPECT_EQ(Format_OS_Line("Linux", {5, 15, 133}, ""), "Linux 5.15 (Build 133)");
}

// PRETTY_NAME wins over NAME when both are there, single quotes are taken off like double ones,
// and empty text gives an empty name.
TEST(SystemFacts, DistributionNameFromOsRelease) {
  EXPECT_EQ(Distribution_Name("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                              "(bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(Distribution_Name("ID=alpine\nNAME='Alpine Linux'\n"), "Alpine Linux");
  EXPECT_EQ(Distribution_Name(""), "");
}

// The About entry opens the box through the runner given here, which reads its labels and returns
// 1.
TEST(AboutBox, VersionAndProductTexts) {
  QMenu menu;
  RecordingPrompter prompter;
  int runs = 0;
  QString version, product, memory;
  HelpMenu help(
      menu,
      [&](QDialog& d) {
        auto& box = dynamic_cast<TfrmAboutBox&>(d);
        ++runs;
        version = box.Version->text();
        product = box.SKUName->text();
        memory = box.PhysMem->text();
        EXPECT_EQ(box.windowTitle(), "About Zorvek Tankvista");
        return 1;
      },
      prompter, nullptr);
  // No address lookup, so the resolver is not asked.
  help.addressLookup = nullptr;
  help.About1->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(version, "Version 2.9  HART 7 Compliant");
  EXPECT_EQ(product, "Zorvek Tankvista");
  EXPECT_TRUE(memory.endsWith(" KB"));
}

// The box names the computer's memory as what it is on Linux, not as Windows's.
TEST(AboutBox, TheMemoryIsCalledPhysicalMemory) {
  // Built directly from the operating system line and the memory text, with no lookup.
  TfrmAboutBox box({"Linux 6.1", "8,388,608 KB"}, nullptr);
  QStringList captions;
  for (const QLabel* l : box.findChildren<QLabel*>())
    captions << l->text();
  EXPECT_TRUE(captions.contains("Physical Memory:")) << captions.join('|').toStdString();
  EXPECT_FALSE(captions.join('|').contains("Windows")) << captions.join('|').toStdString();
}

// A resolver can take its whole timeout: the box opens at once and fills the address when the
// lookup returns.
TEST(AboutBox, TheAddressIsFilledWhenItsLookupReturns) {
  QObject* context = nullptr;
  std::function<void(const QString&)> pending;
  // The lookup is given the box as context and a function to deliver the answer; the test keeps
  // that function and calls it later, as a slow resolver would.
  TfrmAboutBox box({"Linux 6.1", "8 KB"}, [&](QObject& c, std::function<void(const QString&)> d) {
    context = &c;
    pending = std::move(d);
  });
  EXPECT_EQ(context, &box);
  EXPECT_EQ(box.lblipAddress->text(), TfrmAboutBox::kLookingUp);
  ASSERT_TRUE(pending);
  pending("192.168.7.21");
  EXPECT_EQ(box.lblipAddress->text(), "192.168.7.21");
}

// The real lookup answers on the GUI thread with an IPv4 address or "none", and never for a box
// that has closed meanwhile.
TEST(AboutBox, TheHostLookupAnswersLaterAndNotForAClosedBox) {
  // The object in the inner scope is destroyed before any answer can come; its callback must never
  // run.
  bool late = false;
  {
    QObject closed;
    LookUp_Host_Address(closed, [&](const QString&) { late = true; });
  }
  QObject open;
  QString address;
  LookUp_Host_Address(open, [&](const QString& a) { address = a; });
  // qWaitFor runs the event loop for up to 30 s while it waits.
  if (!QTest::qWaitFor([&] { return !address.isEmpty(); }, 30000))
    GTEST_SKIP() << "the resolver of this machine did not answer within 30 s";
  EXPECT_FALSE(late);
  EXPECT_TRUE(address == kNoIPv4Address ||
              QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol)
      << address.toStdString();
}

// The operating instructions are the program's own (help_window_test.cpp); the maker's documents
// are opened where a site put them.
TEST(HelpMenu, DocumentsNextToTheProgramAndTheWebSite) {
  // The catalogue is an empty file in a temporary folder that the menu is given as the program's
  // folder.
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  QFile catalogue(bin.filePath("Catalogue.pdf"));
  ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
  QMenu menu;
  RecordingPrompter prompter;
  HelpMenu help(
      menu, [](QDialog&) { return 0; }, prompter, nullptr);
  std::vector<QUrl> opened;
  // Each URL is recorded, not opened, and reported as opened; the empty prompter then shows that
  // neither entry complained.
  help.openUrl = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  help.programDir = bin.path();
  help.mnu_ZorvekCatalogue->trigger();
  help.mnu_ZorvekWebsite->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toLocalFile(), bin.filePath("Catalogue.pdf"));
  EXPECT_EQ(opened[1].scheme(), "https");
  EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace tv
