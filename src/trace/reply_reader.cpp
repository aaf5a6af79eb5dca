#include "trace/reply_reader.h"

#include <optional>
#include <vector>

#include "comm/reply_scan.h"
#include "hart/field_device_status.h"
#include "hart/generic_device.h"
#include "hart/hart_base.h"
#include "hart/radar.h"
#include "hart/response_status.h"
#include "hart/ultrasonic.h"
#include "trace/command_names.h"
#include "trace/frame_bytes.h"
#include "trace/reply_text.h"

namespace tv {
namespace {

constexpr std::uint8_t kLongReply = 0x86;
constexpr int kCommandOffset = 6;
constexpr int kShortStatusOffset = 4;
constexpr int kProfileCommand = 134;
constexpr std::uint8_t kCommErrorBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;
// A burst frame's delimiter and that of the reply of the same layout.
constexpr std::uint8_t kBurstToReply = 0x01 ^ 0x06;

// The first burst frame in bytes that hold nothing else, turned into the reply it carries (the
// same layout under a reply's delimiter); nothing for anything else.
std::optional<std::vector<std::uint8_t>> BurstAsReply(std::span<const std::uint8_t> bytes) {
  if (!HoldsOnlyBursts(bytes, static_cast<int>(bytes.size()))) return std::nullopt;
  std::vector<std::uint8_t> reply(bytes.begin(), bytes.end());
  std::size_t k = 0;
  while (k < reply.size() && reply[k] == 0xFF)
    ++k;
  // Bursts only: k is the first one's delimiter, and its checksum is where its byte count puts
  // it.
  const bool isLong = (reply[k] & 0x80) != 0;
  const std::size_t end = k + (isLong ? 8 : 4) + reply[k + (isLong ? 7 : 3)];
  reply[k] ^= kBurstToReply;
  reply[end] ^= kBurstToReply;
  reply.resize(end + 1);
  return reply;
}

std::uint8_t At(std::span<const std::uint8_t> bytes, std::size_t i) {
  return i < bytes.size() ? bytes[i] : 0;
}

// The status of a short reply, which the session does not decode.
std::string ShortStatus(int summary) {
  if (summary & kCommErrorBit) return CommErrorText(summary);
  if (summary == 0) return "Success";
  return ResponseCodeText(0, summary).value_or("response code " + std::to_string(summary));
}

}  // namespace

// A session of the reader's own, of one sensor model: its record is filled by the model's
// readers from the replies it is given.
class ScratchSession {
 public:
  virtual ~ScratchSession() = default;
  virtual THART_Base& session() = 0;
  // Classifies the reply whose delimiter is at `delimiter` and runs its reader; false when the
  // reply is rejected.
  virtual bool Take(std::span<const std::uint8_t> bytes, int delimiter) = 0;
  // What the readers of some replies depend on: the identity, the range echo times, the pipe
  // and alarm settings.
  virtual void Seed(const THART_Base& live) = 0;
  virtual bool StatusError() const = 0;
};

namespace {

template <class Model>
class Scratch final : public Model, public ScratchSession {
 public:
  explicit Scratch(TCommandQueue& queue) : Model(nullptr, 0, queue) {}

  THART_Base& session() override { return *this; }

  bool Take(std::span<const std::uint8_t> bytes, int delimiter) override {
    this->iAddress = delimiter;
    // A reply names its sensor: take that address as ours, so every reply is read.
    const auto d = static_cast<std::size_t>(delimiter);
    if (At(bytes, d) == kLongReply) {
      this->Long_Address_str.clear();
      for (std::size_t i = 1; i <= 5; ++i)
        this->Long_Address_str +=
            static_cast<char>(i == 1 ? At(bytes, d + i) & ~kBurstBit : At(bytes, d + i));
    }
    if (!this->Check_Reply_Address(bytes)) return false;
    if (!StatusError()) this->Dispatch(bytes);
    return true;
  }

  void Seed(const THART_Base& live) override {
    this->FManufacture = live.Get_Manufacture();
    this->FDeviceType = live.Get_DeviceType();
    this->FURevision = live.Get_URevision();
    this->FDeviceRevision = live.Get_DeviceRevision();
    this->FSoftwareRevision = live.Get_SoftwareRevision();
    this->FHardwareRevision = live.Get_HardwareRevision();
    this->LRV_ET = live.Get_EmptyTank_ET();
    this->URV_ET = live.Get_FullTank_ET();
    this->FPipe_Status = live.Pipe_Status();
    this->LOE_mA = live.Get_LOE_mA();
  }

  bool StatusError() const override { return this->FStatusError || this->FCommError_Reply; }
};

std::unique_ptr<ScratchSession> MakeScratch(SensorModel model, TCommandQueue& queue) {
  switch (model) {
    case SensorModel::Radar:
      return std::make_unique<Scratch<THART_Radar_Alpha>>(queue);
    case SensorModel::Ultrasonic:
      return std::make_unique<Scratch<THART_Ultrasonic>>(queue);
    case SensorModel::OtherManufacturer:
      return std::make_unique<Scratch<THART_Generic>>(queue);
    default:
      return std::make_unique<Scratch<THART_Base>>(queue);
  }
}

// The models the tank gives a session; the maker's devices it has no model for stay on the
// plain session.
SensorModel SessionModel(SensorModel chosen) {
  return chosen == SensorModel::Radar || chosen == SensorModel::Ultrasonic ||
                 chosen == SensorModel::OtherManufacturer
             ? chosen
             : SensorModel::Unsupported;
}

}  // namespace

ReplyReader::ReplyReader() : scratch_(MakeScratch(model_, queue_)) {}

ReplyReader::~ReplyReader() = default;

void ReplyReader::Use(SensorModel model) {
  model = SessionModel(model);
  if (model == model_) return;
  model_ = model;
  scratch_ = MakeScratch(model_, queue_);
}

void ReplyReader::Follow(const THART_Base& session) {
  Use(ChooseModel(session).model);
  scratch_->Seed(session);
}

DecodedFrame ReplyReader::Read(std::span<const std::uint8_t> bytes) {
  if (const auto reply = BurstAsReply(bytes)) {
    DecodedFrame out = Read(*reply);
    out.burst = true;
    return out;
  }
  DecodedFrame out;
  const ReplyScan scan = ScanReply(bytes, static_cast<int>(bytes.size()));
  if (!scan.found) {
    out.status = "no reply frame";
    return out;
  }
  const auto d = static_cast<std::size_t>(scan.iAddress);
  const bool isLong = At(bytes, d) == kLongReply;
  out.command = isLong ? At(bytes, d + kCommandOffset) : 0;
  out.name = CommandName(out.command);
  out.address =
      isLong ? SpacedHex(bytes.subspan(d + 1, std::min<std::size_t>(5, bytes.size() - d - 1)))
             : "polling address " + std::to_string(At(bytes, d + 1) & 0x3F);
  if (!scan.checksumOk) {
    out.status = "checksum error";
    return out;
  }
  const std::uint8_t summary = At(bytes, d + (isLong ? 8 : kShortStatusOffset));
  if (!scratch_->Take(bytes, scan.iAddress)) {
    out.status = ShortStatus(summary);
    return out;
  }
  THART_Base& s = scratch_->session();
  if (!isLong) {
    out.status = ShortStatus(summary);
    // The identity picks the model that reads this sensor's replies from now on.
    const SensorModel before = model_;
    Use(ChooseModel(s).model);
    if (model_ != before) scratch_->Take(bytes, scan.iAddress);
  } else if (out.command != kProfileCommand) {
    out.status = scratch_->session().Get_StatusString();
    const std::uint8_t device = At(bytes, d + 9);
    if (device != 0 && !(summary & kCommErrorBit))
      out.status += "; " + FieldDeviceStatusText(device) + " (device status " +
                    SpacedHex(std::span(&device, 1)) + ")";
  }
  if (!scratch_->StatusError()) out.data = ReplyData(out.command, scratch_->session(), model_);
  return out;
}

}  // namespace tv
