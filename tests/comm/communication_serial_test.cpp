/*
 * Tests for the serial channel, run on a fake port under a manual scheduler, so virtual time moves
 * only when a test calls advance. Each test builds a Rig, which owns the channel and records every
 * delivered answer with its virtual time, every status panel update and every lamp event. Tests
 * feed bytes into the port, sometimes with an error or break mark, then advance the scheduler to
 * see when and what the channel hands on. Parameterised suites cover the 380 ms quiet gap, send
 * framing, open reporting, frame-complete delivery and ports that hold bytes back. Rig::open must
 * run before feeding, since the channel only collects on an open port.
 */
#include "comm/communication_serial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "event/manual_scheduler.h"
#include "support/fake_serial_port.h"
#include "support/frames.h"

namespace tv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = std::pair<int, std::string>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Device row for tank 7 with the given comm type and port number; the default of 1200 baud on port
// 3 is what the status checks expect as "COM3" and "8O1 1200".
TDevice_Record Modem(int commType = ctSerial_1200Baud, int com = 3) {
  TDevice_Record d;
  d.TankID = 7;
  d.CommType = commType;
  d.CommNumber = com;
  return d;
}

// A serial channel on a fake port under virtual time; answers are recorded and cleared the way
// the device session does.
struct Rig {
  // The channel takes ownership of the fake port while the rig keeps a raw pointer to it, so the
  // pointer is usable only while the channel lives. The receive handler copies just the first
  // count bytes of the span and stamps the virtual time of the delivery, which the timing cases
  // compare against.
  explicit Rig(TDevice_Record device = Modem()) {
    auto owned = std::make_unique<test::FakeSerialPort>();
    port = owned.get();
    channel = std::make_unique<TCommunication_Serial>(device, scheduler, std::move(owned));
    channel->OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
      answers.emplace_back(msg.begin(), msg.begin() + count);
      answerTimes.push_back(scheduler.nowMs());
      channel->Clear_Buffer();
      return true;
    };
    channel->OnStatusUpdate = [this](int panel, const std::string& text) {
      statuses.emplace_back(panel, text);
    };
    channel->OnSend_MainForm = [this] { events.push_back("send"); };
    channel->OnReceive_MainForm = [this] { events.push_back("receive"); };
    channel->OnLED_Off_MainForm = [this] { events.push_back("off"); };
  }

  // Clearing statuses here drops the three opening messages, so tests see only what happens after
  // the port is open.
  void open() {
    channel->Open();
    statuses.clear();
  }

  ManualScheduler scheduler;
  test::FakeSerialPort* port = nullptr;
  std::unique_ptr<TCommunication_Serial> channel;
  std::vector<Bytes> answers;
  std::vector<std::int64_t> answerTimes;
  std::vector<Status> statuses;
  std::vector<std::string> events;
};

// Times are relative: in "gap379" the byte 3 arrives at 0+379 = 379 ms, and the answer goes on 380
// ms after it, at 759.
struct Batch {
  std::int64_t after;  // ms since the previous batch
  Bytes bytes;
};

// answers and times pair up by index, one delivery time per answer.
struct CollectCase {
  const char* name;
  std::vector<Batch> batches;
  std::vector<Bytes> answers;
  std::vector<std::int64_t> times;
};

class Collect : public ::testing::TestWithParam<CollectCase> {};

// The final 2000 ms lets any pending quiet gap run out. The gap counts from the last byte: in
// "twoAnswers" bytes at 0 and 100 end at 480, the byte at 1100 ends at 1480. In "gap380" the timer
// fires at 380 before the byte fed at that moment, so the answer splits in two.
TEST_P(Collect, QuietGapOf380MsEndsAnAnswer) {
  Rig rig;
  rig.open();
  for (const auto& b : GetParam().batches) {
    rig.scheduler.advance(b.after);
    rig.port->feed(b.bytes);
  }
  rig.scheduler.advance(2000);
  EXPECT_EQ(rig.answers, GetParam().answers);
  EXPECT_EQ(rig.answerTimes, GetParam().times);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, Collect,
    ::testing::Values(
        CollectCase{"one", {{0, {1, 2, 3}}}, {{1, 2, 3}}, {380}},
        CollectCase{"gap379", {{0, {1, 2}}, {379, {3}}}, {{1, 2, 3}}, {759}},
        CollectCase{"gap380", {{0, {1, 2}}, {380, {3}}}, {{1, 2}, {3}}, {380, 760}},
        CollectCase{
            "trickle", {{0, {1}}, {200, {2}}, {200, {3}}, {379, {4}}}, {{1, 2, 3, 4}}, {1159}},
        CollectCase{"twoAnswers", {{0, {1}}, {100, {2}}, {1000, {3}}}, {{1, 2}, {3}}, {480, 1480}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// 2600 bytes in, but the count stops at 2500: each byte past the limit lands in index 2499, so it
// ends up holding byte 2599 while index 2498 is untouched.
TEST(SerialChannel, MoreThan2500BytesKeepOverwritingTheLastSlot) {
  Rig rig;
  rig.open();
  Bytes bytes(2600);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  rig.port->feed(Bytes(bytes.begin(), bytes.begin() + 2000));
  rig.port->feed(Bytes(bytes.begin() + 2000, bytes.end()));
  EXPECT_EQ(rig.channel->Get_Byte_Count(), 2500);
  EXPECT_EQ(rig.channel->Data_Being_Received(), 2500);
  rig.scheduler.advance(380);
  ASSERT_EQ(rig.answers.size(), 1u);
  const Bytes& got = rig.answers[0];
  ASSERT_EQ(got.size(), 2500u);
  EXPECT_EQ(got[2498], bytes[2498]);
  EXPECT_EQ(got[2499], bytes[2599]);
}

// byteCount is passed to Send; frameBytes is how many message bytes are expected after the
// preamble. The cases show byteCount+1 bytes go out, capped at the message size, so 10 gives 11
// and -1 gives none.
struct SendCase {
  const char* name;
  int byteCount;
  std::size_t msgSize;
  std::size_t frameBytes;
};

class Send : public ::testing::TestWithParam<SendCase> {};

// Preamble and frame must arrive as a single write; the send lamp lights at once and goes off
// exactly 500 ms later, not at 499.
TEST_P(Send, WritesPreambleAndFrameInOneWrite) {
  Rig rig;
  rig.open();
  Bytes msg(GetParam().msgSize);
  std::iota(msg.begin(), msg.end(), std::uint8_t{1});
  const std::string preamble(5, '\xFF');
  rig.channel->Send(GetParam().byteCount, preamble, msg);
  ASSERT_EQ(rig.port->writes.size(), 1u);
  Bytes expected(5, 0xFF);
  expected.insert(expected.end(), msg.begin(), msg.begin() + GetParam().frameBytes);
  EXPECT_EQ(rig.port->writes[0], expected);
  EXPECT_THAT(rig.events, ElementsAre("send"));
  rig.scheduler.advance(499);
  EXPECT_THAT(rig.events, ElementsAre("send"));
  rig.scheduler.advance(1);
  EXPECT_THAT(rig.events, ElementsAre("send", "off"));
}

INSTANTIATE_TEST_SUITE_P(Frames, Send,
                         ::testing::Values(SendCase{"byteCount10", 10, 20, 11},
                                           SendCase{"wholeMessage", 10, 11, 11},
                                           // Never read past the message given.
                                           SendCase{"beyondMessage", 10, 4, 4},
                                           SendCase{"negative", -1, 4, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// On a channel never opened, Send still drives the lamp (send now, off at 500 ms) but nothing
// reaches the port.
TEST(SerialChannel, SendWhileClosedLightsTheLampAndWritesNothing) {
  Rig rig;
  rig.channel->Send(2, "\xFF\xFF", Bytes{2, 0, 0});
  EXPECT_THAT(rig.port->writes, IsEmpty());
  EXPECT_THAT(rig.events, ElementsAre("send"));
  rig.scheduler.advance(500);
  EXPECT_THAT(rig.events, ElementsAre("send", "off"));
}

// Debug turns logging on. The request is logged as its byteCount+1 frame bytes in decimal, each
// followed by a comma, without the preamble; the answer is logged the same way when the quiet gap
// ends, and delivery raises the receive event.
TEST(SerialChannel, LogsTheRequestAndTheAnswerInDecimal) {
  Rig rig;
  rig.open();
  rig.channel->Debug();
  rig.channel->Send(4, "\xFF\xFF\xFF", Bytes{2, 128, 0, 0, 130});
  rig.port->feed({255, 255, 6});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.channel->Get_Log(), ElementsAre("Sending Comm Driver Send()", "2,128,0,0,130,",
                                                  "Comm Driver Timer Recieving", "255,255,6,"));
  EXPECT_THAT(rig.answers, ElementsAre(Bytes{255, 255, 6}));
  EXPECT_THAT(rig.events, ElementsAre("send", "receive"));
}

// The error mark sits on the middle batch, yet the bytes before and after it are thrown out as
// well; the buffer count drops to 0, no lamp event fires, and the log still shows every byte
// received before the error line.
TEST(SerialChannel, LineErrorDiscardsTheWholeAnswer) {
  Rig rig;
  rig.open();
  rig.channel->Debug();
  rig.port->feed({6, 0});
  rig.port->feed({7}, /*withError=*/true);
  rig.port->feed({8});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.answers, IsEmpty());
  EXPECT_EQ(rig.channel->Get_Byte_Count(), 0);
  EXPECT_THAT(rig.events, IsEmpty());
  // The empty statuses prove the discard leaves no state behind that would spoil a later answer,
  // checked by the clean {9} that follows.
  EXPECT_THAT(rig.statuses, IsEmpty());  // no break: no modem error
  EXPECT_THAT(rig.channel->Get_Log(), ElementsAre("Comm Driver Timer Recieving", "6,0,7,8,",
                                                  "Line Error -- Clearing serial Buffer"));
  // The next answer is clean again.
  rig.port->feed({9});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.answers, ElementsAre(Bytes{9}));
}

// An error mark carrying no byte is enough to discard {1,2} collected before it.
TEST(SerialChannel, ErrorMarkWithoutADataByteStillDiscards) {
  Rig rig;
  rig.open();
  rig.port->feed({1, 2});
  rig.port->feed({}, /*withError=*/true);
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.answers, IsEmpty());
}

// Generate_Error has the same effect as a line error: the next collected answer is discarded
// instead of delivered.
TEST(SerialChannel, GenerateErrorDiscardsTheNextAnswer) {
  Rig rig;
  rig.open();
  rig.channel->Generate_Error();
  rig.port->feed({1, 2});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.answers, IsEmpty());
}

// The break goes with an error mark, so byte 0 itself is discarded. Panel 5 shows the modem error
// once and the counter starts at 5; it is counted down at each later quiet-gap expiry, and at the
// fifth panel 6 is blanked with " ". The five answers counted are the five later feeds.
TEST(SerialChannel, LineBreakShowsModemErrorForFiveExpiries) {
  Rig rig;
  rig.open();
  rig.port->feed({0}, /*withError=*/true, /*withBreak=*/true);
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.statuses, ElementsAre(Status{5, "Modem Connection Error"}));
  EXPECT_EQ(rig.channel->Get_LineBreakDetected(), 5);
  for (int i = 0; i < 4; ++i) {
    rig.port->feed({1});
    rig.scheduler.advance(380);
  }
  EXPECT_EQ(rig.statuses.size(), 1u);
  rig.port->feed({1});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.statuses, ElementsAre(Status{5, "Modem Connection Error"}, Status{6, " "}));
  EXPECT_EQ(rig.answers.size(), 5u);  // answers after the break are delivered as usual
}

// While the calibration-form handlers are set, they take the place of the main-form ones for all
// three events; setting them back to null brings the main-form events back.
TEST(SerialChannel, DialogEventsSuppressThePanels) {
  Rig rig;
  rig.open();
  rig.channel->OnSend_CalibrationForm = [&] { rig.events.push_back("dialog send"); };
  rig.channel->OnReceive_CalibrationForm = [&] { rig.events.push_back("dialog receive"); };
  rig.channel->OnLED_Off_CalibrationForm = [&] { rig.events.push_back("dialog off"); };
  rig.channel->Send(0, "\xFF", Bytes{2});
  rig.port->feed({6});
  rig.scheduler.advance(1000);
  EXPECT_THAT(rig.events, ElementsAre("dialog send", "dialog receive", "dialog off"));

  rig.events.clear();
  rig.channel->OnSend_CalibrationForm = nullptr;
  rig.channel->OnReceive_CalibrationForm = nullptr;
  rig.channel->OnLED_Off_CalibrationForm = nullptr;
  rig.channel->Send(0, "\xFF", Bytes{2});
  rig.port->feed({6});
  rig.scheduler.advance(1000);
  EXPECT_THAT(rig.events, ElementsAre("send", "receive", "off"));
}

// name is the expected port name, settings the panel 2 text, baud the rate the fake port must be
// opened at.
struct OpenCase {
  int commType;
  int com;
  const char* name;
  const char* settings;
  int baud;
};

class Open : public ::testing::TestWithParam<OpenCase> {};

TEST_P(Open, ReportsPortAndSettings) {
  const auto& c = GetParam();
  Rig rig(Modem(c.commType, c.com));
  rig.channel->Open();
  EXPECT_THAT(rig.statuses, ElementsAre(Status{4, std::string("Opening ") + c.name},
                                        Status{1, c.name}, Status{2, c.settings}));
  EXPECT_TRUE(rig.port->isOpen());
  EXPECT_EQ(rig.port->baud, c.baud);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Open,
                         ::testing::Values(OpenCase{ctSerial_1200Baud, 3, "COM3", "8O1 1200", 1200},
                                           OpenCase{ctSerial_19200Baud, 12, "COM12", "8O1 19200",
                                                    19200}));

// A failed open still shows the three opening messages, then panel 4 reports the error. The log
// holds the port name plus the port's own message even though Debug was never called, and Open
// rethrows as SerialPortError.
TEST(SerialChannel, OpenFailureIsShownLoggedAndThrown) {
  Rig rig;
  rig.port->failOpen = "/dev/ttyS2: Permission denied";
  EXPECT_THROW(rig.channel->Open(), SerialPortError);
  EXPECT_THAT(rig.statuses, ElementsAre(Status{4, "Opening COM3"}, Status{1, "COM3"},
                                        Status{2, "8O1 1200"}, Status{4, "Error opening COM3"}));
  EXPECT_THAT(rig.channel->Get_Log(),
              ElementsAre("Error opening COM3: /dev/ttyS2: Permission denied"));
}

// Closing with bytes pending does not lose them: when the quiet gap runs out the channel opens the
// port again (the second open), turns logging on, and still delivers {1,2}.
TEST(SerialChannel, PortClosedUnderAnAnswerIsReopenedWithTheLogOn) {
  Rig rig;
  rig.open();
  rig.port->feed({1, 2});
  rig.channel->Close();
  rig.scheduler.advance(380);
  EXPECT_TRUE(rig.port->isOpen());
  EXPECT_EQ(rig.port->opens, 2);
  EXPECT_TRUE(rig.channel->Get_Logging());
  EXPECT_THAT(rig.answers, ElementsAre(Bytes{1, 2}));
}

// A failed reopen inside the timer is caught there, so advance does not throw; the failure goes to
// panel 4 and the log instead.
TEST(SerialChannel, FailedReopenStaysInsideTheTimer) {
  Rig rig;
  rig.open();
  rig.port->feed({1, 2});
  rig.channel->Close();
  rig.port->failOpen = "gone";
  EXPECT_NO_THROW(rig.scheduler.advance(380));
  EXPECT_EQ(rig.statuses.back(), (Status{4, "Error opening COM3"}));
  EXPECT_THAT(rig.channel->Get_Log(), ::testing::Contains("Error opening COM3: gone"));
}

// A USB modem unplugged and plugged back: the loss is shown and logged, every request tries
// the port again (sending nothing while it stays shut), and the first that opens it goes out.
TEST(SerialChannel, AHungUpPortIsShownLoggedAndReopenedByTheNextRequests) {
  // Bytes held when the port hangs up are dropped at once (count 0); panels 4 and 5 report the
  // loss and logging is switched on.
  Rig rig;
  rig.open();
  rig.port->feed({0xFF, 0xFF});  // an answer cut off by the unplugging
  rig.port->hangUp("Input/output error");
  EXPECT_EQ(rig.channel->Get_Byte_Count(), 0);
  EXPECT_THAT(rig.statuses, ElementsAre(Status{4, "COM3 lost: Input/output error"},
                                        Status{5, "Modem Connection Error"}));
  EXPECT_TRUE(rig.channel->Get_Logging());
  EXPECT_THAT(rig.channel->Get_Log(),
              ElementsAre("COM3 lost: Input/output error; opening it again at every request"));
  rig.scheduler.advance(1000);
  EXPECT_TRUE(rig.answers.empty());

  // Each of the three failing requests tries an open, 1 + 3 = 4 in all, and writes nothing; the
  // log keeps the same failure reason only once.
  rig.port->failOpen = "/dev/ttyUSB0: No such file or directory";
  const Bytes frame{0x82, 1, 2, 3, 4, 5, 1, 0, 0x86};
  for (int tick = 0; tick < 3; ++tick)
    rig.channel->Send(8, std::string(5, '\xFF'), frame);
  EXPECT_EQ(rig.port->opens, 4);
  EXPECT_TRUE(rig.port->writes.empty());
  // The same reason once in the log, however long the modem stays away.
  EXPECT_EQ(std::count(rig.channel->Get_Log().begin(), rig.channel->Get_Log().end(),
                       "COM3 does not open yet: /dev/ttyUSB0: No such file or directory"),
            1);

  // The request that succeeds in opening is written in the same call: 5 preamble bytes plus the
  // 9-byte frame, with panel 6 and the log announcing the port is back.
  rig.port->failOpen.clear();
  rig.channel->Send(8, std::string(5, '\xFF'), frame);
  EXPECT_TRUE(rig.port->isOpen());
  ASSERT_EQ(rig.port->writes.size(), 1u);
  EXPECT_EQ(rig.port->writes[0].size(), 5u + frame.size());
  EXPECT_EQ(rig.statuses.back(), (Status{6, "COM3 open"}));
  EXPECT_THAT(rig.channel->Get_Log(), ::testing::Contains("COM3 open again"));
  rig.port->feed({1, 2, 3});
  rig.scheduler.advance(380);
  EXPECT_THAT(rig.answers, ElementsAre(Bytes{1, 2, 3}));
  // An open port is not opened again.
  rig.channel->Send(8, std::string(5, '\xFF'), frame);
  EXPECT_EQ(rig.port->opens, 5);
}

// A port opened again after a loss that then hears nothing (it may have opened a device that is
// no longer the modem) is opened once more every few requests, quietly, until a byte comes; a
// port that was never lost is left alone however silent its sensor.
TEST(SerialChannel, APortOpenedAgainThatHearsNothingIsOpenedAgainUntilItDoes) {
  // Ten requests on a port never lost cause no reopening, however silent it is.
  Rig rig;
  rig.open();
  const Bytes frame{0x82, 1, 2, 3, 4, 5, 1, 0, 0x86};
  const auto send = [&] { rig.channel->Send(8, std::string(5, '\xFF'), frame); };
  for (int i = 0; i < 10; ++i)
    send();
  EXPECT_EQ(rig.port->opens, 1);

  // After the loss the first request reopens (open 2) and the next two leave it; the fourth with
  // no byte back opens again (open 3). The reopening requests are still written: 10 + 4 = 14
  // writes.
  rig.port->hangUp("Input/output error");
  send();
  EXPECT_EQ(rig.port->opens, 2);
  for (int i = 0; i < 2; ++i)
    send();
  EXPECT_EQ(rig.port->opens, 2);
  send();  // the fourth without a byte back
  EXPECT_EQ(rig.port->opens, 3);
  EXPECT_EQ(rig.port->writes.size(), 14u);
  // Three more silent requests bring the next quiet reopen (open 4); "nothing heard" is logged
  // only the first time, and panel 6 still reads the port as open.
  for (int i = 0; i < 3; ++i)
    send();
  EXPECT_EQ(rig.port->opens, 4);
  EXPECT_EQ(std::count_if(rig.channel->Get_Log().begin(), rig.channel->Get_Log().end(),
                          [](const std::string& l) { return l.find("nothing heard") != l.npos; }),
            1);
  const Status open{6, "COM3 open"};
  EXPECT_EQ(rig.statuses.back(), open);

  // One byte heard is enough: six more requests open nothing further.
  rig.port->feed({0xFF});
  for (int i = 0; i < 6; ++i)
    send();
  EXPECT_EQ(rig.port->opens, 4);
}

// Runs the body in a fresh temporary working directory.
class InTempDir : public ::testing::Test {
 protected:
  // The process id keeps the directory apart from other test processes; TearDown restores the old
  // working directory before deleting this one.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("tv_comm_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

// With the clock fixed, the log name takes year, month, day, hour and minute but not the seconds,
// and is placed in the working directory. The file does not exist until the channel is destroyed,
// so the reset is what writes it.
TEST_F(InTempDir, LogIsWrittenWhenTheChannelIsDestroyed) {
  Rig rig;
  rig.channel->setClock([] { return EncodeDateTime(2024, 3, 5, 7, 9, 41); });
  rig.open();
  rig.channel->Debug();
  const std::filesystem::path file = dir_ / "LogFile_2024_3_5_7_9.txt";
  EXPECT_EQ(rig.channel->Get_Log_Filename(), file.string());
  rig.port->feed({255, 255, 6});
  rig.scheduler.advance(380);
  EXPECT_FALSE(std::filesystem::exists(file));
  rig.channel.reset();
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  EXPECT_THAT(lines, ElementsAre("Comm Driver Timer Recieving", "255,255,6,"));
}

// Without Debug no log file is created, even though an answer was received and the channel
// destroyed at the end of the block.
TEST_F(InTempDir, NoLogFileWithoutLogging) {
  {
    Rig rig;
    rig.open();
    rig.port->feed({1});
    rig.scheduler.advance(380);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// Frame-complete delivery: a whole reply with a good checksum goes on two character times after
// its last byte (19 ms at 1200 baud, 2 ms at 19200); everything else still waits for 380 ms of
// quiet, so what is delivered never differs from what the quiet gap would have delivered.
namespace frame_complete {

using test::Cat;
using test::ExtendedReply;
using test::IdentityReply;
using test::LongReply;

// kReply is a long-address reply to command 1 with a byte and a float; kProfile is an extended
// reply with 300 data bytes, long enough to outlast the quiet gap when fed a byte every 9 ms.
const Bytes kReply = LongReply(test::Address{}, 1, Cat({{45}, test::F32(3.25f)}));
const Bytes kProfile = ExtendedReply(test::Address{}, Bytes(300, 0x11));

// Flipping the low bit of the last byte, the checksum, gives a reply whose checksum fails.
Bytes Spoilt(Bytes b) {
  b.back() ^= 0x01;
  return b;
}
Bytes Head(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}
Bytes Tail(const Bytes& b, std::size_t from) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.end());
}

// lineError is passed to the port's error flag for that piece.
struct Piece {
  std::int64_t after;  // ms since the previous piece
  Bytes bytes;
  bool lineError = false;
};

struct Case {
  const char* name;
  bool on;
  int commType;
  std::vector<Piece> pieces;
  std::vector<Bytes> answers;
  std::vector<std::int64_t> times;
  std::vector<bool> whole;  // what the channel says of each answer it delivers
};

class FrameComplete : public ::testing::TestWithParam<Case> {};

// The receive handler is replaced so that lastAnswerWhole is read at the moment of each delivery,
// not afterwards.
TEST_P(FrameComplete, WholeRepliesGoOnAtOnceAndAllElseAfterTheQuietGap) {
  const Case& c = GetParam();
  Rig rig(Modem(c.commType));
  rig.open();
  rig.channel->setFrameCompleteDelivery(c.on);
  std::vector<bool> whole;
  rig.channel->OnReceive_MainForm = [&] { whole.push_back(rig.channel->lastAnswerWhole()); };
  for (const Piece& p : c.pieces) {
    rig.scheduler.advance(p.after);
    rig.port->feed(p.bytes, p.lineError);
  }
  rig.scheduler.advance(2000);
  EXPECT_EQ(rig.answers, c.answers);
  EXPECT_EQ(rig.answerTimes, c.times);
  EXPECT_EQ(whole, c.whole);
}

const int k1200 = ctSerial_1200Baud;
const int k19200 = ctSerial_19200Baud;

// Timings at 1200 baud: a whole reply goes on 19 ms after its last byte, so "splitAcrossReads"
// with its tail at 9 ms gives 9 + 19 = 28. A stray byte at 18 ms, inside the 19, turns it back to
// the quiet gap, 18 + 380 = 398; strays at 30 ms come after the reply went at 19 and end at 30 +
// 380 = 410.
INSTANTIATE_TEST_SUITE_P(
    Answers, FrameComplete,
    ::testing::Values(
        Case{"offByDefaultAWholeReplyWaitsForTheGap",
             false,
             k1200,
             {{0, kReply}},
             {kReply},
             {380},
             {false}},
        Case{"wholeReply", true, k1200, {{0, kReply}}, {kReply}, {19}, {true}},
        Case{"wholeReplyAt19200Baud", true, k19200, {{0, kReply}}, {kReply}, {2}, {true}},
        Case{"splitAcrossReads",
             true,
             k1200,
             {{0, Head(kReply, 9)}, {9, Tail(kReply, 9)}},
             {kReply},
             {28},
             {true}},
        Case{"checksumByteAlone",
             true,
             k1200,
             {{0, Head(kReply, kReply.size() - 1)}, {9, Tail(kReply, kReply.size() - 1)}},
             {kReply},
             {28},
             {true}},
        Case{"shortIdentityReply",
             true,
             k1200,
             {{0, IdentityReply({})}},
             {IdentityReply({})},
             {19},
             {true}},
        Case{"extendedProfileReply", true, k1200, {{0, kProfile}}, {kProfile}, {19}, {true}},
        Case{"garbageBeforeThePreambles",
             true,
             k1200,
             {{0, Cat({{0x00, 0x12}, kReply})}},
             {Cat({{0x00, 0x12}, kReply})},
             {19},
             {true}},
        // A byte within two character times: the answer goes on only after the quiet gap, with
        // the stray bytes in it, as without frame-complete delivery.
        Case{"strayBytesWithinTwoCharacters",
             true,
             k1200,
             {{0, kReply}, {18, {0x12, 0x34}}},
             {Cat({kReply, {0x12, 0x34}})},
             {398},
             {false}},
        // Stray bytes after that are an answer of their own, handed on after the quiet gap.
        Case{"strayBytesAfterTwoCharacters",
             true,
             k1200,
             {{0, kReply}, {30, {0x12, 0x34}}},
             {kReply, {0x12, 0x34}},
             {19, 410},
             {true, false}},
        Case{"partOfAReply",
             true,
             k1200,
             {{0, Head(kReply, 12)}},
             {Head(kReply, 12)},
             {380},
             {false}},
        Case{"badChecksum", true, k1200, {{0, Spoilt(kReply)}}, {Spoilt(kReply)}, {380}, {false}},
        Case{"twoPreamblesAreNoReply",
             true,
             k1200,
             {{0, Tail(kReply, 3)}},
             {Tail(kReply, 3)},
             {380},
             {false}},
        Case{"garbageOnly",
             true,
             k1200,
             {{0, {0x01, 0x86, 0x00}}},
             {{0x01, 0x86, 0x00}},
             {380},
             {false}},
        // A line error throws the answer away after the quiet gap, whole or not.
        Case{"lineErrorInAWholeReply", true, k1200, {{0, kReply, true}}, {}, {}, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Switched off while a whole reply waits for its short quiet: a full quiet gap from then on.
TEST(FrameCompleteSwitch, TurnedOffWhileCollectingTheAnswerWaitsForTheQuietGapAgain) {
  // Turned off 10 ms after the reply arrived, the channel restarts the quiet gap from the switch,
  // not from the last byte at 0, so the answer goes on at 390 rather than 380.
  Rig rig;
  rig.open();
  rig.channel->setFrameCompleteDelivery(true);
  EXPECT_TRUE(rig.channel->frameCompleteDelivery());
  rig.port->feed(kReply);
  rig.scheduler.advance(10);
  rig.channel->setFrameCompleteDelivery(false);
  EXPECT_FALSE(rig.channel->frameCompleteDelivery());
  rig.scheduler.advance(379);
  EXPECT_TRUE(rig.answers.empty());
  rig.scheduler.advance(1);
  EXPECT_EQ(rig.answerTimes, std::vector<std::int64_t>{390});
}

// A channel of kind ctNone, built on the base class, ignores the switch and keeps reporting it
// off.
TEST(FrameCompleteSwitch, AChannelThatNeverReceivesIgnoresIt) {
  ManualScheduler scheduler;
  TCommunication_Base none(Modem(ctNone), scheduler);
  none.setFrameCompleteDelivery(true);
  EXPECT_FALSE(none.frameCompleteDelivery());
}

// A port that holds bytes back until the rest of a reply can be in (a tty's minimum read)
// changes no answer. Fed a character at a time, a whole reply goes on at the same moment as from
// a port that announces every byte, after a few wake-ups instead of one per byte; what is no
// whole reply still goes on, at most one quiet gap later.
struct HeldCase {
  // frameComplete sets the channel's delivery mode; whole says whether the bytes make a whole
  // reply, which decides whether times must match exactly or may lag by a quiet gap.
  const char* name;
  bool frameComplete;
  Bytes bytes;
  bool whole;
  // Wake-ups at most for a whole reply: a few for the frame, one for each stray byte after it,
  // and one each time the quiet gap runs out while a reply longer than it is still coming.
  int wakes = 5;
};

class HeldBack : public ::testing::TestWithParam<HeldCase> {};

struct Delivered {
  std::vector<Bytes> answers;
  std::vector<std::int64_t> times;
  int announcements = 0;
};

// Runs the same bytes through a fresh rig, one byte every 9 ms, with the port either announcing
// each byte or holding them back, and returns what was delivered, when, and how many times the
// port woke the channel.
Delivered CharacterByCharacter(const HeldCase& c, bool holdsBack) {
  Rig rig;
  rig.open();
  rig.port->holdsBack = holdsBack;
  rig.channel->setFrameCompleteDelivery(c.frameComplete);
  for (const std::uint8_t b : c.bytes) {
    rig.port->feed({b});
    rig.scheduler.advance(9);
  }
  rig.scheduler.advance(2000);
  return {rig.answers, rig.answerTimes, rig.port->announcements};
}

// A port that announces every byte wakes the channel once per byte; one that holds back must
// deliver the same answers, at the same times for whole replies and no more than kQuietMs later
// for anything else.
TEST_P(HeldBack, ChangesNoAnswer) {
  const HeldCase& c = GetParam();
  const Delivered every = CharacterByCharacter(c, false);
  const Delivered held = CharacterByCharacter(c, true);
  EXPECT_EQ(held.answers, every.answers);
  ASSERT_EQ(held.times.size(), every.times.size());
  for (std::size_t i = 0; i < held.times.size(); ++i) {
    if (c.whole) {
      EXPECT_EQ(held.times[i], every.times[i]);
    } else {
      EXPECT_GE(held.times[i], every.times[i]);
      EXPECT_LE(held.times[i], every.times[i] + TCommunication_Serial::kQuietMs);
    }
  }
  EXPECT_EQ(every.announcements, static_cast<int>(c.bytes.size()));
  if (c.whole) {
    EXPECT_LE(held.announcements, c.wakes);
  }
}

// The default cap of 5 wake-ups covers a plain reply; the profile reply allows 7 more for the
// quiet gaps it outlasts, and two stray bytes add one wake-up each.
INSTANTIATE_TEST_SUITE_P(
    Answers, HeldBack,
    ::testing::Values(
        HeldCase{"wholeReply", false, kReply, true},
        HeldCase{"wholeReplyFrameComplete", true, kReply, true},
        HeldCase{"shortIdentityReply", true, IdentityReply({}), true},
        HeldCase{"extendedProfileReply", true, kProfile, true, 5 + 7},
        HeldCase{"garbageBeforeThePreambles", true, Cat({{0x00, 0x12}, kReply}), true},
        HeldCase{"strayBytesAfterTheReply", true, Cat({kReply, {0x12, 0x34}}), true, 5 + 2},
        HeldCase{"partOfAReply", false, Head(kReply, 12), false},
        HeldCase{"partOfAReplyFrameComplete", true, Head(kReply, 12), false},
        HeldCase{"badChecksum", true, Spoilt(kReply), false},
        HeldCase{"twoPreamblesAreNoReply", true, Tail(kReply, 3), false},
        HeldCase{"garbageOnly", false, {0x01, 0x86, 0x00}, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace frame_complete

}  // namespace
}  // namespace tv
