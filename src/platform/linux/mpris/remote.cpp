#include "platform/linux/mpris/remote.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/linux/mpris/service.h"

namespace melvo::mpris {
namespace {

// To a signed 64-bit integer, saturating at both ends; NaN gives 0.
std::int64_t saturating_int64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace

void carry_out(const MprisRequest& request, RemoteTarget& target) {
  using Kind = MprisRequest::Kind;
  switch (request.kind) {
    case Kind::PlayPause:
      target.play_pause();
      break;
    case Kind::Play:
      if (!target.is_playing()) target.play_pause();
      break;
    case Kind::Pause:
      if (target.is_playing()) target.play_pause();
      break;
    case Kind::Stop:
      target.stop();
      break;
    case Kind::Next:
      target.next();
      break;
    case Kind::Previous:
      target.previous();
      break;
    case Kind::Seek:
      // The controller clamps the upper end to the track's length.
      target.seek(static_cast<float>(
          std::max(0.0, target.position_seconds() + static_cast<double>(request.micros) / 1'000'000.0)));
      break;
    case Kind::SetPosition:
      target.seek(static_cast<float>(request.micros) / 1'000'000.0f);
      break;
    case Kind::SetVolume:
      target.set_volume(static_cast<float>(request.volume));
      break;
    case Kind::SetShuffle:
      if (request.flag != target.shuffle_enabled()) target.toggle_shuffle();
      break;
    case Kind::SetLoopStatus: {
      // Two presses at most, whatever the repeat cycle does.
      for (int round = 0; round < 2 && target.repeat_mode() != request.repeat; ++round) target.toggle_repeat();
      break;
    }
    case Kind::Raise:
      target.raise();
      break;
    case Kind::Quit:
      target.quit();
      break;
  }
}

void carry_out_waiting(MprisHandle& handle, RemoteTarget* target) {
  while (auto request = handle.take_request()) {
    if (target != nullptr) carry_out(*request, *target);
  }
}

PlayerState player_state_from(const PlaybackView& view) {
  PlayerState s;
  s.title = view.title;
  s.artist = view.artist;
  s.playback_status = view.playing  ? QStringLiteral("Playing")
                      : view.paused ? QStringLiteral("Paused")
                                    : QStringLiteral("Stopped");
  s.repeat = view.repeat;
  s.art_url = view.art_url;
  s.position_us = saturating_int64(view.position_seconds * 1'000'000.0);
  // The length is worked out in single precision, as the duration is held.
  const float duration = std::isnan(view.duration_seconds) ? 0.0f : std::max(view.duration_seconds, 0.0f);
  s.length_us = saturating_int64(static_cast<double>(duration * 1'000'000.0f));
  s.volume = std::isnan(view.volume) ? 0.0 : std::clamp(view.volume, 0.0, 1.0);
  s.can_go_next = view.can_go_next;
  s.can_go_previous = view.can_go_previous;
  s.can_seek = view.has_duration;
  s.shuffle = view.shuffle;
  return s;
}

}  // namespace melvo::mpris
