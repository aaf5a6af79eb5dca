#include "publish/tank_watch.h"

#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "publish/reading_format.h"
#include "tank/display_text.h"
#include "tank/tank_controller.h"

namespace tv {
struct TankWatch::Impl {
  Impl(TankController& t, Listener& l, WallClock c)
      : tank(t),
        listener(l),
        clock(std::move(c)),
        // Watched from the middle of polling: the session the tank has chosen already.
        chosen(tank.Get_SensorType() != 0 || tank.Get_Device_Queried()) {}

  TankController& tank;
  Listener& listener;
  WallClock clock;

  bool chosen = false;
  // When commands 1 and 2 were last answered since the watch began.
  std::optional<WallTime> distanceTime;
  std::optional<WallTime> currentTime;
  bool fresh = false;
  bool answered = true;
  int misses = 0;
  // The port is lost (or the line broken) until it says it is back ...
  bool portDown = false;
  // ... and it stays an error until the sensor answers through it again.
  bool reopened = false;
  std::string portText;
  TankState shown = TankState::Loading;
  bool stateSaid = false;
  std::string identity;
  std::string config;
  std::string alarms;

  // The model's start-up reads are done, or there is no model to load.
  bool Loaded() const {
    return chosen && (tank.Get_SensorType() == 0 || tank.Get_Allow_Direct_Edit());
  }

  TankState StateNow() const {
    if (portDown) return TankState::PortError;
    if (misses >= kMissesForNoResponse) return TankState::NoResponse;
    if (reopened) return TankState::PortError;
    return Loaded() ? TankState::Polling : TankState::Loading;
  }

  void Update() {
    const TankState now = StateNow();
    if (stateSaid && now == shown) return;
    shown = now;
    stateSaid = true;
    listener.tankState(tank.Get_TankID(), now);
  }

  void Start() {
    // A restart keeps the model in place; a generic session is chosen again.
    chosen = tank.Get_SensorType() != 0;
    distanceTime.reset();
    currentTime.reset();
    fresh = false;
    answered = true;
    misses = 0;
    Update();
  }

  Reading Take() const {
    Reading r = TakeReading(tank.Get_HART(), tank.Get_TankID(), clock(), distanceTime, currentTime);
    const auto& contents = tank.Get_Contents();
    const TankInventory* inventory = tank.Get_Inventory();
    // A tank without a height has no contents to speak of.
    if (distanceTime && contents && inventory->Setup().Height > 0)
      r.contents = TakeContents(*contents, *inventory);
    return r;
  }

  void Sent() {
    if (!answered) ++misses;
    answered = false;
    Update();
    // No answer: the last values go out again, marked stale, so a historian sees the gap.
    if (shown == TankState::NoResponse || shown == TankState::PortError) {
      Reading r = Take();
      r.quality = Quality::Stale;
      r.qualityReason = shown == TankState::NoResponse ? "no response from the sensor"
                                                       : "port error: " + portText;
      listener.tankReading(std::move(r));
    }
  }

  void ReplyShown() {
    answered = true;
    misses = 0;
    reopened = false;
    if (fresh && Loaded()) {
      fresh = false;
      listener.tankReading(Take());
    }
    if (Loaded()) Describe();
    Update();
  }

  void DistanceRead() {
    distanceTime = clock();
    fresh = true;
  }

  void CurrentRead() {
    currentTime = clock();
    fresh = true;
  }

  // The identity and settings, passed on when they differ from what was passed last.
  void Describe() {
    THART_Base& h = tank.Get_HART();
    std::string id = TankIdentityJson(h, tank.Get_TankID());
    if (id != identity) {
      identity = std::move(id);
      listener.tankIdentity(tank.Get_TankID(), identity);
    }
    std::string c = TankConfigJson(h, tank.Get_TankID());
    if (c != config) {
      config = std::move(c);
      listener.tankConfig(tank.Get_TankID(), config);
    }
    DescribeAlarms();
  }

  void DescribeAlarms() {
    const TankInventory* inventory = tank.Get_Inventory();
    if (inventory == nullptr) return;
    std::string a = TankAlarmsJson(tank.Get_TankID(), inventory->Alarms(), inventory->LevelUnit());
    if (a == alarms) return;
    alarms = std::move(a);
    listener.tankAlarms(tank.Get_TankID(), alarms);
  }

  void PortState(int panel, const std::string& text) {
    // 5: the port's state in red (lost, or a line break); 6: back to normal.
    if (panel == 5) {
      portDown = true;
      reopened = false;
      portText = SensorText(text);
    } else if (panel == 6 && portDown) {
      portDown = false;
      reopened = true;
      // What went unanswered while the port was gone was never heard by a sensor.
      misses = 0;
      answered = true;
    }
    if (panel == 5 || panel == 6) Update();
  }
};

TankWatch::TankWatch(TankController& tank, Listener& listener, WallClock clock)
    : impl_(std::make_shared<Impl>(tank, listener, std::move(clock))) {
  ChainHandler(tank.onInitializeDisplay, impl_, [](Impl& w) { w.Start(); });
  ChainHandler(tank.onSessionChosen, impl_, [](Impl& w) {
    w.chosen = true;
    w.Update();
  });
  ChainHandler(tank.onPVDistance, impl_, [](Impl& w) { w.DistanceRead(); });
  ChainHandler(tank.onPVCurrent, impl_, [](Impl& w) { w.CurrentRead(); });
  ChainHandler(tank.onPVPercentOfRange, impl_, [](Impl& w) { w.CurrentRead(); });
  ChainHandler(tank.onSendLamp, impl_, [](Impl& w) { w.Sent(); });
  ChainHandler(tank.onReplyShown, impl_, [](Impl& w) { w.ReplyShown(); });
  ChainHandler(tank.onStatusPanel, impl_,
               [](Impl& w, int panel, const std::string& text) { w.PortState(panel, text); });
}

TankWatch::~TankWatch() = default;

int TankWatch::tankId() const {
  return impl_->tank.Get_TankID();
}

TankState TankWatch::state() const {
  return impl_->shown;
}

}  // namespace tv
