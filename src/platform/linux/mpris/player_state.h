#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include <QString>

#include "vocab/repeat_mode.h"

namespace melvo::mpris {

// What the desktop is told about playback. The UI thread builds a whole new
// value and swaps it in; the service only reads it.
struct PlayerState {
  QString title;  // empty: nothing loaded
  QString artist;
  QString playback_status = QStringLiteral("Stopped");  // "Playing", "Paused", "Stopped"
  RepeatMode repeat = RepeatMode::Off;                  // LoopStatus "None" or "Track"
  std::optional<QString> art_url;
  std::int64_t position_us = 0;
  std::int64_t length_us = 0;  // 0: unknown
  double volume = 0.0;         // 0..1
  bool can_go_next = false;
  bool can_go_previous = false;
  bool can_seek = false;
  bool shuffle = false;

  bool track_loaded() const { return !title.isEmpty(); }
  bool operator==(const PlayerState&) const = default;
};

// The one PlayerState of the process behind a reader-writer lock. Only the
// UI thread writes. A writer that fails part-way marks the value damaged;
// from then on readers get the initial value and writes are refused.
class SharedPlayerState {
 public:
  // A copy of the whole value, or the initial value when damaged.
  PlayerState snapshot() const;
  // Runs `read` on the live value under the read lock; `fallback` when
  // damaged. Keep `read` to copying.
  template <typename F, typename T>
  T read(F&& read_fn, T fallback) const {
    std::shared_lock lock(mutex_);
    if (damaged_) return fallback;
    return read_fn(value_);
  }
  // Replaces the value as a whole; false (value untouched) when damaged.
  bool write(PlayerState value);
  bool damaged() const;
  // What a writer that failed part-way leaves behind.
  void mark_damaged();

 private:
  mutable std::shared_mutex mutex_;
  PlayerState value_;
  bool damaged_ = false;
};

// One instruction from the desktop, carried out by the UI thread.
struct MprisRequest {
  enum class Kind : std::uint8_t {
    PlayPause,
    Play,
    Pause,
    Stop,
    Next,
    Previous,
    Seek,           // micros: offset as received
    SetPosition,    // micros: never negative
    SetVolume,      // volume: 0..1
    SetShuffle,     // flag
    SetLoopStatus,  // repeat
    Raise,
    Quit,
  };
  Kind kind = Kind::PlayPause;
  std::int64_t micros = 0;
  double volume = 0.0;
  bool flag = false;
  RepeatMode repeat = RepeatMode::Off;

  static MprisRequest simple(Kind kind) { return MprisRequest{kind, 0, 0.0, false, {}}; }
  static MprisRequest seek(std::int64_t offset_us) { return {Kind::Seek, offset_us, 0.0, false, {}}; }
  static MprisRequest set_position(std::int64_t position_us) {
    return {Kind::SetPosition, position_us < 0 ? 0 : position_us, 0.0, false, {}};
  }
  static MprisRequest set_volume(double volume);
  static MprisRequest set_shuffle(bool on) { return {Kind::SetShuffle, 0, 0.0, on, {}}; }
  static MprisRequest set_loop_status(RepeatMode mode) { return {Kind::SetLoopStatus, 0, 0.0, false, mode}; }

  bool operator==(const MprisRequest&) const = default;
};

// LoopStatus as the desktop reads it: "Track" or "None".
inline QString loop_status_text(RepeatMode mode) {
  return mode == RepeatMode::Track ? QStringLiteral("Track") : QStringLiteral("None");
}

// A LoopStatus the desktop writes: "Track" repeats the track; "None" and
// "Playlist" (the player has no repeat-all) turn repeat off; any other text,
// other cases included, names no mode.
inline std::optional<RepeatMode> repeat_mode_of_loop_status(const QString& text) {
  if (text == QLatin1String("Track")) return RepeatMode::Track;
  if (text == QLatin1String("None") || text == QLatin1String("Playlist")) return RepeatMode::Off;
  return std::nullopt;
}

// The bounded queue from the D-Bus handlers to the UI thread. Offers never
// wait: a full queue, or one whose receiver is gone, drops the request.
class RequestQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  bool offer(MprisRequest request);
  std::optional<MprisRequest> take();
  void close_receiver();
  // Runs `wake` on the offering thread after each request taken in, so the
  // receiver can sleep until there is one. It must not block.
  void set_wake(std::function<void()> wake);

 private:
  std::mutex mutex_;
  std::deque<MprisRequest> items_;
  bool receiver_gone_ = false;
  std::function<void()> wake_;
};

}  // namespace melvo::mpris
