#include "app/playback/controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/catalog/queries.h"
#include "app/event_log.h"
#include "app/library/resume_point.h"
#include "app/playlists/collections.h"
#include "app/settings/preferences.h"
#include "library/paths.h"
#include "library/search.h"
#include "library/track_records.h"

namespace melvo::playback {
namespace {

namespace engine = audio::backend;

PlayTime play_time(Duration d) { return {d.secs, d.nanos}; }

bool same_time(const PlayTime& a, const PlayTime& b) { return a.secs == b.secs && a.nanos == b.nanos; }

bool same_snapshot(const ResumeSnapshot& a, const ResumeSnapshot& b) {
  const bool same_duration =
      a.duration.has_value() == b.duration.has_value() && (!a.duration || same_time(*a.duration, *b.duration));
  return a.remember_track == b.remember_track && a.current_path == b.current_path &&
         same_time(a.position, b.position) && same_duration && a.title == b.title && a.artist == b.artist;
}

}  // namespace

std::string position_text(Duration position) { return time_text(position.secs); }

std::optional<float> volume_step(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
  // std::round takes halves away from zero.
  return static_cast<float>(std::round(clamped * 100.0) / 100.0);
}

std::optional<Duration> mix_fade(const PlaybackState& state, bool mix_tracks, int mix_seconds) {
  if (!mix_tracks || !state.playing || state.pending_toggle) return std::nullopt;
  const Duration mix{static_cast<std::uint64_t>(std::clamp(mix_seconds, 0, kMaxMixSeconds)), 0};
  if (state.duration) {
    const Duration left = audio::saturating_sub(*state.duration, state.position);
    const Duration fade = std::min(left, mix);
    if (fade.is_zero()) return std::nullopt;
    return fade;
  }
  if (mix_seconds > 0) return mix;
  return std::nullopt;
}

bool Controller::send(engine::EngineCommand command) {
  if (engine_.send(std::move(command))) return true;
  window_.show_notice(kEngineGoneNotice);
  return false;
}

void Controller::publish_transport_flags() {
  window_.set_can_go_next(next_available(state_));
  window_.set_can_go_previous(!state_.history.empty());
}

ResumeSnapshot Controller::resume_snapshot() const {
  ResumeSnapshot snapshot;
  snapshot.remember_track = window_.remember_track();
  snapshot.current_path = state_.current_path;
  snapshot.position = play_time(state_.position);
  if (state_.duration) snapshot.duration = play_time(*state_.duration);
  snapshot.title = state_.current_title;
  snapshot.artist = state_.current_artist;
  return snapshot;
}

bool Controller::save_resume_point(library::HeldFile held) {
  ResumeSnapshot snapshot = resume_snapshot();
  const bool saved = playback::save_resume_point(
      snapshot, [this](std::string_view text) { window_.show_notice(text); }, held);
  if (saved) {
    last_saved_ = std::move(snapshot);
  } else {
    last_saved_.reset();
  }
  return saved;
}

bool Controller::save_final_resume_point() {
  if (last_saved_ && same_snapshot(*last_saved_, resume_snapshot())) return true;
  return save_resume_point(library::HeldFile::keep_trying);
}

bool Controller::start_track(TrackRequest request) {
  // Asked at the click, not once the engine has started the song: the
  // collection may lose the song meanwhile.
  if (request.collection && queues_rest(request.collection->kind) && !request.in_collection) {
    const auto found = db_ != nullptr ? collections::membership(*db_, *request.collection, request.path)
                                      : Result<collections::Membership>::failure("no library");
    request.in_collection = found && found->member;
  }
  // A start asked for after a Next that waits for the queue wins over it.
  if (state_.queue_pending) state_.queue_pending->next.reset();
  if (state_.pending_request) {
    const TrackRequest& pending = *state_.pending_request;
    if (library::same_path(request.path, pending.path) && same_collection(request.collection, pending.collection)) {
      // The track being opened was asked for again: nothing else should follow it.
      state_.queued_request.reset();
    } else {
      state_.queued_request = std::move(request);
    }
    return true;
  }

  engine::EngineCommand command;
  if (const auto fade = mix_fade(state_, window_.mix_tracks(), window_.mix_seconds())) {
    command = engine::Crossfade{*fade, request.path};
  } else if (request.collection && state_.playing) {
    command = engine::Crossfade{Duration{}, request.path};
  } else {
    command = engine::Load{request.path};
  }
  if (!send(std::move(command))) return false;

  // Asked for after a Stop: the engine takes it after the Stop.
  state_.stop_pending = false;
  state_.pending_toggle.reset();
  state_.pending_request = std::move(request);
  window_.set_awaiting_engine(true);
  window_.set_track_loaded(true);
  return true;
}

void Controller::keep_place(const TrackRequest& request) {
  state_.failed_path = request.path;
  if (request.collection) {
    state_.queue_from_collection = false;
    state_.collection = clone_collection(*request.collection);
    state_.collection_anchor = request.path;
  } else if (!request.from_queue && !request.automatic && !request.from_history) {
    // A single song asked for by the user leaves the collection behind.
    state_.queue_from_collection = false;
    state_.collection = {};
    state_.collection_anchor.reset();
  }
  state_.has_next_in_collection = db_ != nullptr && next_in_collection().has_value();
  window_.set_can_go_next(next_available(state_));
}

void Controller::toggle_play_pause(bool announce) {
  if (state_.stop_pending || state_.pending_toggle) return;
  if (state_.pending_request) {
    // The track on its way starts paused; a second press takes that back.
    state_.pause_on_start = !state_.pause_on_start;
    return;
  }
  if (window_.awaiting_engine()) return;

  if (state_.playing || (state_.paused && !state_.resume_position)) {
    const bool was_playing = state_.playing;
    state_.pending_toggle = PendingToggle{state_.current_path, !was_playing, announce};
    const bool sent = was_playing ? send(engine::Pause{}) : send(engine::Resume{});
    if (!sent) state_.pending_toggle.reset();
    return;
  }

  if (!state_.current_path) {
    play_next(false);
    return;
  }
  if (!state_.resume_position) {
    start_track(TrackRequest{.path = *state_.current_path});
    return;
  }
  // The engine does not hold the track: start it where it was left.
  if (!send(engine::LoadAt{*state_.resume_position, *state_.current_path})) return;
  state_.pending_toggle.reset();
  state_.pending_request = TrackRequest{.path = *state_.current_path};
  window_.set_awaiting_engine(true);
}

void Controller::stop() {
  if (state_.queue_pending) state_.queue_pending->next.reset();
  if (state_.stop_pending || (window_.awaiting_engine() && !state_.pending_request)) return;
  // A start on its way is stopped too: the engine takes commands in order,
  // so this Stop follows the start, and nothing may start after it.
  if (state_.pending_request || state_.playing || (state_.paused && !state_.resume_position)) {
    if (!send(engine::Stop{})) return;
    state_.stop_pending = true;
    state_.pause_on_start = false;
    state_.queued_request.reset();
    window_.set_awaiting_engine(true);
    state_.resume_position = state_.position;
    save_resume_point();
    return;
  }
  state_.paused = false;
  window_.set_playback_status(PlaybackStatus::Stopped);
  save_resume_point();
}

void Controller::seek(float seconds) {
  if (!std::isfinite(seconds) || !state_.duration) return;
  const Duration target =
      std::min(Duration::from_seconds(std::max(0.0, static_cast<double>(seconds))), *state_.duration);
  if (state_.resume_position) {
    state_.position = target;
    state_.resume_position = target;
    window_.set_position(target.seconds(), target.seconds(), position_text(target));
    save_resume_point();
    return;
  }
  send(engine::Seek{target});
}

void Controller::set_volume(float value) {
  const auto stepped = volume_step(value);
  if (!stepped) return;
  const float previous = window_.volume();
  const float x = *stepped;
  if (x != 0.0f) {
    prefs_.volume = x;
  } else if (previous > 0.0f) {
    // Keep the last audible volume for the mute toggle to bring back.
    prefs_.volume = previous;
  }
  prefs_.muted = x == 0.0f;
  window_.set_volume(x, x * 100.0f, x == 0.0f);
  if (x != previous) send(engine::SetVolume{x});
}

void Controller::commit_volume() {
  if (settings::save_preferences(prefs_)) return;
  (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
  window_.show_notice(kVolumeSaveFailed);
}

void Controller::toggle_mute() {
  float target = 0.0f;
  if (window_.volume_zero()) target = prefs_.volume > 0.0f ? prefs_.volume : kDefaultVolume;
  window_.raise_set_volume(target);
  window_.raise_save_volume();
}

void Controller::toggle_repeat() {
  state_.repeat_mode = state_.repeat_mode == RepeatMode::Track ? RepeatMode::Off : RepeatMode::Track;
  window_.set_repeat_mode(state_.repeat_mode);
  publish_transport_flags();
}

void Controller::toggle_shuffle() {
  state_.shuffle = !state_.shuffle;
  state_.has_next_in_collection = db_ != nullptr && next_in_collection().has_value();
  prefs_.last_shuffle = state_.shuffle;
  if (prefs_.remember_shuffle && !settings::save_preferences(prefs_)) window_.show_notice(kShuffleSaveFailed);
  window_.set_shuffle(state_.shuffle);
  publish_transport_flags();
}

void Controller::previous() {
  if (state_.pending_request || state_.history.empty()) return;
  std::string path = std::move(state_.history.back());
  state_.history.pop_back();
  TrackRequest request{.path = path};
  request.from_history = true;
  if (!start_track(std::move(request))) state_.history.push_back(std::move(path));
}

void Controller::play_queue_position(std::int64_t position) {
  // The rows on show are those of the queue being replaced.
  if (!db_ || state_.queue_pending) return;
  auto path = lookups_.queue_path_at(*db_, std::max<std::int64_t>(position, 0));
  if (!path || !*path) return;
  TrackRequest request{.path = std::move(**path)};
  request.from_queue = true;
  // A greyed row is refused as the songs list refuses one: told, left
  // queued for the user to remove, and its place kept for Next. A file
  // found gone is marked so, so Next passes over it rather than try it.
  const auto unavailable = catalog::track_is_unavailable(*db_, request.path);
  if (!unavailable || *unavailable) {
    window_.show_notice(catalog::kUnavailableNotice);
    std::error_code error;
    if (!std::filesystem::is_regular_file(request.path, error) && library::valid_utf8(request.path) &&
        !library::record_track_issue(*db_, request.path, "missing")) {
      (void)app::log_error_code(app::ErrorCode::library_write_failed);
    }
    keep_place(request);
    return;
  }
  start_track(std::move(request));
}

void Controller::play() {
  if (state_.pending_request) {
    state_.pause_on_start = false;
  } else if (!state_.playing) {
    toggle_play_pause(false);
  }
}

void Controller::pause() {
  if (state_.pending_request) {
    if (!state_.stop_pending) state_.pause_on_start = true;
  } else if (state_.playing) {
    toggle_play_pause(false);
  }
}

void Controller::seek_by(double displayed_seconds, std::int64_t offset_us) {
  seek(static_cast<float>(std::max(0.0, displayed_seconds + static_cast<double>(offset_us) / 1'000'000.0)));
}

void Controller::set_position_us(std::int64_t position_us) { seek(static_cast<float>(position_us) / 1'000'000.0f); }

void Controller::set_repeat_mode(RepeatMode mode) {
  if (state_.repeat_mode != mode) toggle_repeat();
}

void Controller::set_shuffle(bool on) {
  if (state_.shuffle != on) toggle_shuffle();
}

}  // namespace melvo::playback
