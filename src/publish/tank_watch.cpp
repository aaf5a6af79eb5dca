#include "publish/tank_watch.h"

#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "publish/reading_format.h"
#include "tank/tank_controller.h"

namespace tv {
struct TankWatch::Impl {
  Impl(TankController& t, Listener& l, WallClock c) : tank(t), listener(l), clock(std::move(c)) {}

  TankController& tank;
  Listener& listener;
  WallClock clock;

  bool chosen = false;
  bool distanceRead = false;
  bool currentRead = false;
  bool fresh = false;
  bool answered = true;
  int misses = 0;
  bool portError = false;
  TankState shown = TankState::Loading;
  bool stateSaid = false;
  std::string identity;
  std::string config;

  // The model's start-up reads are done, or there is no model to load.
  bool Loaded() const {
    return chosen && (tank.Get_SensorType() == 0 || tank.Get_Allow_Direct_Edit());
  }

  TankState Current() const {
    if (portError) return TankState::PortError;
    if (misses >= kMissesForNoResponse) return TankState::NoResponse;
    return Loaded() ? TankState::Polling : TankState::Loading;
  }

  void Update() {
    const TankState now = Current();
    if (stateSaid && now == shown) return;
    shown = now;
    stateSaid = true;
    listener.tankState(tank.Get_TankID(), now);
  }

  void Start() {
    // A restart keeps the model in place; a generic session is chosen again.
    chosen = tank.Get_SensorType() != 0;
    distanceRead = currentRead = fresh = false;
    answered = true;
    misses = 0;
    Update();
  }

  void Sent() {
    if (!answered) ++misses;
    answered = false;
    Update();
  }

  void ReplyShown() {
    answered = true;
    misses = 0;
    if (fresh && Loaded()) {
      fresh = false;
      listener.tankReading(
          TakeReading(tank.Get_HART(), tank.Get_TankID(), clock(), distanceRead, currentRead));
    }
    if (Loaded()) Describe();
    Update();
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
  }

  void PortState(int panel) {
    // 5: the port's state in red (lost, or a line break); 6: back to normal.
    if (panel == 5) portError = true;
    if (panel == 6) portError = false;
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
  ChainHandler(tank.onPVDistance, impl_, [](Impl& w) { w.distanceRead = w.fresh = true; });
  ChainHandler(tank.onPVCurrent, impl_, [](Impl& w) { w.currentRead = w.fresh = true; });
  ChainHandler(tank.onPVPercentOfRange, impl_, [](Impl& w) { w.currentRead = w.fresh = true; });
  ChainHandler(tank.onSendLamp, impl_, [](Impl& w) { w.Sent(); });
  ChainHandler(tank.onReplyShown, impl_, [](Impl& w) { w.ReplyShown(); });
  ChainHandler(tank.onStatusPanel, impl_,
               [](Impl& w, int panel, const std::string&) { w.PortState(panel); });
}

TankWatch::~TankWatch() = default;

int TankWatch::tankId() const {
  return impl_->tank.Get_TankID();
}

TankState TankWatch::state() const {
  return impl_->shown;
}

}  // namespace tv
