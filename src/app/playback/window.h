#pragma once

#include <string>
#include <string_view>

#include "vocab/playback_status.h"
#include "vocab/repeat_mode.h"

// What the transport operations read from and write to the main window. The
// shell implements it over the window's properties and callbacks.
namespace melvo::playback {

class PlayerWindow {
 public:
  virtual ~PlayerWindow() = default;

  // Properties read.
  virtual float volume() const = 0;
  virtual bool volume_zero() const = 0;
  virtual bool awaiting_engine() const = 0;
  virtual bool mix_tracks() const = 0;
  virtual int mix_seconds() const = 0;
  virtual std::string catalog_sort() const = 0;
  // Whether a resume point is saved.
  virtual bool remember_track() const = 0;

  // Properties written.
  virtual void set_awaiting_engine(bool value) = 0;
  virtual void set_track_loaded(bool value) = 0;
  virtual void set_can_go_next(bool value) = 0;
  virtual void set_can_go_previous(bool value) = 0;
  // Shown as the window's repeat label.
  virtual void set_repeat_mode(RepeatMode mode) = 0;
  virtual void set_shuffle(bool value) = 0;
  virtual void set_playback_status(PlaybackStatus::Status status) = 0;
  // volume 0..1, volume_percent = volume × 100, volume_zero.
  virtual void set_volume(float volume, float percent, bool zero) = 0;
  // position_seconds, seek_value and position_text.
  virtual void set_position(double seconds, double seek_value, const std::string& text) = 0;

  // The in-app notice; the window translates the Spanish text.
  virtual void show_notice(std::string_view spanish_text) = 0;

  // Raises the window's own `set_volume` and `save_volume` callbacks, so the
  // mute toggle runs the same operations as the volume control.
  virtual void raise_set_volume(float volume) = 0;
  virtual void raise_save_volume() = 0;
};

}  // namespace melvo::playback
