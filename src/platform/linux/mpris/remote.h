#pragma once

#include <optional>

#include <QString>

#include "platform/linux/mpris/player_state.h"

namespace melvo::mpris {

class MprisHandle;

// The player as the UI thread's pump sees it when it carries out requests:
// what the main window shows, and the callbacks the player bar uses, so a
// remote request obeys every rule of the playback controller.
class RemoteTarget {
 public:
  virtual ~RemoteTarget() = default;

  virtual bool is_playing() const = 0;
  virtual double position_seconds() const = 0;  // the displayed position
  virtual bool shuffle_enabled() const = 0;
  virtual RepeatMode repeat_mode() const = 0;

  virtual void play_pause() = 0;
  virtual void stop() = 0;
  virtual void next() = 0;
  virtual void previous() = 0;
  virtual void seek(float seconds) = 0;
  virtual void set_volume(float volume) = 0;
  virtual void toggle_shuffle() = 0;
  virtual void toggle_repeat() = 0;
  virtual void raise() = 0;  // show the main window and bring it to the front
  virtual void quit() = 0;
};

// Carries out one request on the UI thread.
void carry_out(const MprisRequest& request, RemoteTarget& target);

// Takes every waiting request without blocking and carries each out;
// `target` null (the main window is gone) consumes and drops them.
void carry_out_waiting(MprisHandle& handle, RemoteTarget* target);

// What the main window and the playback state show, for the published
// PlayerState.
struct PlaybackView {
  QString title;
  QString artist;
  bool playing = false;
  bool paused = false;
  RepeatMode repeat = RepeatMode::Off;
  std::optional<QString> art_url;
  double position_seconds = 0.0;  // the playback state's position
  float duration_seconds = 0.0f;
  double volume = 0.0;
  bool can_go_next = false;
  bool can_go_previous = false;
  bool has_duration = false;
  bool shuffle = false;
};

// The complete PlayerState for a view. Out-of-range and NaN numbers are
// brought into range: positions saturate, NaN gives 0, the volume is clamped.
PlayerState player_state_from(const PlaybackView& view);

}  // namespace melvo::mpris
