/*
 * Tests the frame monitor window over two tank frames. The Monitor fixture builds one TTankFrame
 * per device in a UiFixture store. It gives the monitor each frame's id, label and controller,
 * plus a wall clock tied to the fixture's scheduler, and it replaces the save dialog with a member
 * the test sets. The tests advance virtual time, then check that a closed monitor hooks and
 * records nothing, that rows pair each request with its reply in words, that the status column is
 * wide enough, that switching tanks starts a fresh list, and that filtering, pausing and saving
 * work.
 */
#include "tools/frame_monitor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "comm/communication_base.h"
#include "hart/hart_base.h"
#include "support/wall_time.h"
#include "tank/ui/tank_frame.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// Virtual time 0 maps to kT0 unix ms, so a request sent at the tank's first tick (1000 ms) is
// stamped kT0 + 1000.
constexpr std::int64_t kT0 = 1'797'000'000'000;

// Two panels polling a radar and an ultrasonic sensor, and the frame monitor over both.
struct Monitor {
  Monitor() : f({Radar(), Ultrasonic()}) {
    // Get_Tank and Get_Device read the store's current device, so the cursor is reset first and
    // moved on after each frame; frame k is built from the k-th device.
    f.store->Get_First_Device();
    for (int k = 0; k < 2; ++k) {
      frames.push_back(
          std::make_unique<TTankFrame>(f.store->Get_Tank(), f.store->Get_Device(), k, f.Context()));
      f.store->Get_Next_Device();
    }
    std::vector<FrameMonitor::Tank> tanks;
    for (const auto& frame : frames)
      tanks.push_back(
          {frame->TankID(), QStringLiteral("Tank %1").arg(frame->TankID()), &frame->Controller()});
    monitor = std::make_unique<FrameMonitor>(
        tanks, SchedulerWallClock(f.scheduler, FromUnixMs(kT0)), f.prompter);
    // The save dialog returns whatever the test put in `saveAs`.
    monitor->chooseSaveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      return saveAs;
    };
    // Polling starts only once the monitor exists, so showing it later can hook every frame from
    // then on.
    for (const auto& frame : frames)
      frame->Start_Communication();
  }
  int Rows() const { return monitor->model->rowCount(); }
  const MonitorRow& Row(int i) const { return monitor->model->Row(i); }

  UiFixture f;
  std::vector<std::unique_ptr<TTankFrame>> frames;
  std::unique_ptr<FrameMonitor> monitor;
  QString saveAs;
};

TEST(FrameMonitor, ClosedItRecordsNothingAndHooksNothing) {
  Monitor m;
  m.f.scheduler.advance(10'000);
  EXPECT_FALSE(m.monitor->Recording());
  EXPECT_EQ(m.Rows(), 0);
  // The frame hook stays unset until the monitor is shown; it is removed again when the monitor
  // closes.
  EXPECT_FALSE(m.frames[0]->Comm_Channel().onFrameSent);

  m.monitor->show();
  ASSERT_TRUE(m.monitor->Recording());
  m.f.scheduler.advance(5'000);
  ASSERT_GT(m.Rows(), 0);
  m.monitor->close();
  EXPECT_FALSE(m.monitor->Recording());
  EXPECT_FALSE(m.frames[0]->Comm_Channel().onFrameSent);
  // After closing, the row count must stay frozen while polling goes on.
  const int rows = m.Rows();
  m.f.scheduler.advance(5'000);
  EXPECT_EQ(m.Rows(), rows);
}

TEST(FrameMonitor, ListsEachRequestAndReplyOfTheChosenTankInWords) {
  Monitor m;
  m.monitor->show();
  m.f.scheduler.advance(30'000);
  ASSERT_GT(m.Rows(), 40);
  // The radar's start-up in order: identity, then its model's identity read and its block.
  EXPECT_EQ(m.Row(0).frame.direction, Transaction::Direction::Request);
  EXPECT_EQ(m.Row(0).words.name, "Read Unique Identifier");
  EXPECT_EQ(m.Row(0).frame.unixMs, kT0 + 1000);
  EXPECT_EQ(m.Row(1).frame.direction, Transaction::Direction::Reply);
  EXPECT_EQ(m.Row(1).words.status, "Success");
  // Rows alternate, with a request at each even index and its reply next, for the same command and
  // at a strictly later time.
  for (int i = 0; i + 1 < m.Rows(); i += 2) {
    const MonitorRow& request = m.Row(i);
    const MonitorRow& reply = m.Row(i + 1);
    ASSERT_EQ(request.frame.direction, Transaction::Direction::Request) << i;
    ASSERT_EQ(reply.frame.direction, Transaction::Direction::Reply) << i;
    EXPECT_EQ(reply.words.command, request.words.command) << i;
    EXPECT_LT(request.frame.unixMs, reply.frame.unixMs) << i;
  }
  bool distanceShown = false;
  for (int i = 0; i < m.Rows(); ++i) {
    const MonitorRow& r = m.Row(i);
    // Command 1 replies must render data starting with "PV " and carry the radar's address.
    if (r.frame.direction == Transaction::Direction::Reply && r.words.command == 1) {
      EXPECT_EQ(r.words.data.rfind("PV ", 0), 0u) << r.words.data;
      EXPECT_EQ(r.words.address, "A1 B6 00 00 01");
      distanceShown = true;
    }
  }
  EXPECT_TRUE(distanceShown);
  // The table's own columns.
  const QModelIndex name = m.monitor->model->index(0, TransactionModel::Name);
  EXPECT_EQ(name.data().toString(), "Read Unique Identifier");
  EXPECT_EQ(m.monitor->model->index(0, TransactionModel::Bytes).data().toString(),
            "FF FF FF FF FF 02 80 00 00 82");
  EXPECT_EQ(m.monitor->model->index(1, TransactionModel::Direction).data().toString(), "RX");
}

// A sensor whose configuration changed says so in every reply: in words, and the column wide
// enough for the whole text.
TEST(FrameMonitor, TheDeviceStatusIsInWordsAndItsColumnShowsItWhole) {
  Monitor m;
  // The sensor is flagged before the monitor opens, so every reply it sends carries the status.
  m.f.sensors.at(1)->state().record.configChanged = true;
  m.monitor->show();
  m.f.scheduler.advance(20'000);
  const QString expected = QStringLiteral("Success; Configuration changed (device status 40)");
  int row = -1;
  // Takes the first command 1 reply, whose status text is checked in both the display role and the
  // tooltip role.
  for (int i = 0; i < m.Rows() && row < 0; ++i) {
    if (m.Row(i).frame.direction == Transaction::Direction::Reply && m.Row(i).words.command == 1)
      row = i;
  }
  ASSERT_GE(row, 0);
  const QModelIndex status = m.monitor->model->index(row, TransactionModel::Status);
  EXPECT_EQ(status.data().toString(), expected);
  EXPECT_EQ(status.data(Qt::ToolTipRole).toString(), expected);
  QTableView& table = *m.monitor->table;
  // The column must be wider than the text's rendered advance in the table's font, so the whole
  // status shows without being cut off.
  EXPECT_GT(table.columnWidth(TransactionModel::Status),
            table.fontMetrics().horizontalAdvance(expected));
}

TEST(FrameMonitor, AnotherTankStartsAFreshListOfItsOwnFrames) {
  Monitor m;
  m.monitor->show();
  m.f.scheduler.advance(20'000);
  // Selecting the second tank empties the list, and the first frame's hook is removed.
  m.monitor->Select_Tank(1);
  EXPECT_EQ(m.Rows(), 0);
  m.f.scheduler.advance(20'000);
  ASSERT_GT(m.Rows(), 10);
  // The ultrasonic sensor's address and its own readers.
  for (int i = 0; i < m.Rows(); ++i) {
    // Command 0 rows are left out of the address check.
    if (m.Row(i).words.command != 0) {
      EXPECT_EQ(m.Row(i).words.address, "A2 81 00 00 02") << i;
    }
  }
  EXPECT_FALSE(m.frames[0]->Comm_Channel().onFrameSent);
}

TEST(FrameMonitor, FilterPauseAndSaveWorkOnTheListShown) {
  Monitor m;
  m.monitor->show();
  m.f.scheduler.advance(25'000);
  // Looks up the entry whose data is command 2; an index above 0 means it is not the first entry.
  const int index = m.monitor->commandBox->findData(2);
  ASSERT_GT(index, 0);
  EXPECT_EQ(m.monitor->commandBox->itemText(index), "2 Read Loop Current And Percent Of Range");
  // The choice narrows only the filter proxy, while the model keeps every row, so the model's
  // command 2 count must equal the proxy's row count.
  m.monitor->commandBox->setCurrentIndex(index);
  int twos = 0;
  for (int i = 0; i < m.Rows(); ++i)
    twos += m.Row(i).words.command == 2;
  ASSERT_GT(twos, 2);
  EXPECT_EQ(m.monitor->filter->rowCount(), twos);

  // While paused, the model's row count stays fixed, but frames are still kept and added on
  // resume: 4 s of one-a-second polling gives four requests and four replies.
  m.monitor->pauseButton->click();
  ASSERT_TRUE(m.monitor->Paused());
  const int rows = m.Rows();
  m.f.scheduler.advance(4'000);
  EXPECT_EQ(m.Rows(), rows);
  m.monitor->pauseButton->click();
  EXPECT_EQ(m.Rows(), rows + 8);  // four requests and their replies, kept meanwhile

  // The save writes Shown_Text, the filtered list, so each line is a command 2 frame. Its fields
  // are separated by " | ", and the last line is a reply.
  m.saveAs = QString::fromStdString((m.f.dir / "frames.txt").string());
  m.monitor->saveButton->click();
  QFile saved(m.saveAs);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_EQ(text, m.monitor->Shown_Text());
  const QList<QByteArray> lines = text.trimmed().split('\n');
  ASSERT_EQ(lines.size(), m.monitor->filter->rowCount());
  for (const QByteArray& line : lines)
    EXPECT_TRUE(line.contains(" 2 Read Loop Current And Percent Of Range | "))
        << line.toStdString();
  EXPECT_TRUE(
      lines.last().contains("RX 2 Read Loop Current And Percent Of Range | A1 B6 00 00 01 | "
                            "Success | current "))
      << lines.last().toStdString();
}

}  // namespace
}  // namespace tv::test
