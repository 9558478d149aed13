#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/linux/mpris/player_state.h"
#include "util/status.h"

namespace melvo::mpris {

inline constexpr char kBusName[] = "org.mpris.MediaPlayer2.melvo";
inline constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
inline constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
inline constexpr char kThreadName[] = "melvo-mpris";

struct ServiceControl;

// What start_service hands to the shell. Releasing it stops the service
// thread and gives up the bus name.
class MprisHandle {
 public:
  MprisHandle(std::shared_ptr<RequestQueue> queue, std::shared_ptr<SharedPlayerState> state,
              std::shared_ptr<ServiceControl> control);
  ~MprisHandle();
  MprisHandle(const MprisHandle&) = delete;
  MprisHandle& operator=(const MprisHandle&) = delete;

  // UI thread: the next waiting request, without blocking.
  std::optional<MprisRequest> take_request() { return queue_->take(); }
  // Runs `wake` on the service thread after each request it queues.
  void on_request(std::function<void()> wake) { queue_->set_wake(std::move(wake)); }
  // UI thread: replaces the published state as a whole and wakes the
  // service when the desktop is to hear of it; false when the shared value
  // is damaged (the stored value then stays as it is).
  bool publish(PlayerState state);
  // UI thread, after the engine reported a finished seek: the desktop is
  // told at once through the Seeked signal.
  void announce_seeked(std::int64_t position_us);

  SharedPlayerState& state() { return *state_; }

 private:
  friend Result<std::shared_ptr<MprisHandle>> start_service(const QString&);
  std::shared_ptr<RequestQueue> queue_;
  std::shared_ptr<SharedPlayerState> state_;
  std::shared_ptr<ServiceControl> control_;
  PlayerState last_written_;  // UI thread
  std::thread thread_;
};

// Starts the thread "melvo-mpris", which connects to the session bus at
// `bus_address` (empty: the one DBUS_SESSION_BUS_ADDRESS names now), owns
// the MPRIS name and serves both interfaces. Does not wait for the bus.
// Without a bus or the name the thread ends quietly: nothing is shown or
// logged. Fails only when the thread cannot be created.
Result<std::shared_ptr<MprisHandle>> start_service(const QString& bus_address = {});

// The Player properties that differ between what was last announced and
// `now`, in announcement order. Position counts whole seconds only and the
// volume ignores differences within a double's epsilon.
QStringList changed_properties(const PlayerState& last, const PlayerState& now);

// A Player property's value, typed for D-Bus; invalid for unknown names.
QVariant player_property(const QString& name, const PlayerState& state);

}  // namespace melvo::mpris
