#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/library/resume_point.h"
#include "app/playback/lookups.h"
#include "app/playback/state.h"
#include "app/playback/window.h"
#include "audio/backend.h"
#include "library/sqlite.h"

namespace melvo::settings {
struct Preferences;
}

// The UI-thread half of playback: turns transport actions into engine
// commands and keeps the window's transport properties in step with what
// was asked. Commands are sent and never waited for; the engine's events,
// applied by the event pump, finish each transition.
//
// Every operation runs on the UI thread; the shell's callback handlers check
// that the window still exists before calling in.
namespace melvo::playback {

using EngineSender = audio::Sender<audio::backend::EngineCommand>;

inline constexpr std::string_view kEngineGoneNotice = audio::backend::kEngineEndedMessage;
inline constexpr std::string_view kNoSongsInCollection = "No quedan canciones en la colección";
inline constexpr std::string_view kNoSongsInLibrary = "No hay canciones en la biblioteca";
inline constexpr std::string_view kVolumeSaveFailed = "No se pudo guardar el volumen";
inline constexpr std::string_view kShuffleSaveFailed = "No se pudo guardar el estado de aleatorio";
// The volume a mute toggle restores when none above 0 is remembered.
inline constexpr float kDefaultVolume = 0.8f;
// Longest fade that mixing asks for, in whole seconds.
inline constexpr int kMaxMixSeconds = 15;

class Controller {
 public:
  // `db` is the UI thread's library connection, null when the library is
  // not open.
  Controller(PlaybackState& state, EngineSender engine, PlayerWindow& window, settings::Preferences& prefs,
             library::Database* db, CollectionLookups& lookups)
      : state_(state), engine_(std::move(engine)), window_(window), prefs_(prefs), db_(db), lookups_(lookups) {}

  PlaybackState& state() { return state_; }

  // Sends Load (or Crossfade when mixing applies, or with a zero fade for a
  // collection track over a playing one), or, while another start waits for
  // the engine, keeps only the newest request waiting. False only when the
  // engine is gone (the notice has been shown).
  bool start_track(TrackRequest request);
  // A song that did not start, failed by the engine or refused before it
  // (its file known missing or damaged), keeps its place as one that
  // played would: Next and the next song's end go on after it in the list,
  // collection or queue `request` names, and never start it right away.
  void keep_place(const TrackRequest& request);

  // Next-track selection: repeat (automatic advance only), the queue head,
  // the current collection, then the whole library. `override_path`
  // replaces the current path as the starting point. Queued songs the
  // library marks as damaged or missing are passed over and leave the
  // queue, as songs that failed there do; those that left it already
  // (PlaybackState::leaving_queue) are passed over while their rows wait
  // to go.
  bool play_next(bool automatic, const std::optional<std::string>& override_path = std::nullopt);
  // How a queued song that was passed over leaves the queue, its views
  // following; without it such songs stay queued (but are still passed
  // over).
  void set_queue_drop(std::function<void(const std::string& path)> drop) { drop_queued_ = std::move(drop); }
  // The track after the current one in the current collection, or none
  // (also on a database error).
  std::optional<std::string> next_in_collection(const std::optional<std::string>& override_path = std::nullopt);

  void toggle_play_pause(bool announce);
  void stop();
  void seek(float seconds);
  void set_volume(float value);
  void commit_volume();
  void toggle_mute();
  void toggle_repeat();
  void toggle_shuffle();
  void previous();
  void play_queue_position(std::int64_t position);

  // Desktop media controls, over the operations above.
  void play();
  void pause();
  // Relative to the displayed position; never before 0.
  void seek_by(double displayed_seconds, std::int64_t offset_us);
  void set_position_us(std::int64_t position_us);
  // Toggles repeat when it differs from `mode`.
  void set_repeat_mode(RepeatMode mode);
  void set_shuffle(bool on);

  // Saves the resume point of the current track (the notice on failure is
  // shown by the store); `held` as the store takes it.
  bool save_resume_point(library::HeldFile held = library::HeldFile::wait);
  // The save at the end of the run, which keeps trying while another
  // process holds the file. Quitting from the window or the desktop has
  // saved so just before the event loop ended; the store is asked again
  // only when the values changed since the last successful save.
  bool save_final_resume_point();

 private:
  ResumeSnapshot resume_snapshot() const;
  bool send(audio::backend::EngineCommand command);
  void publish_transport_flags();
  // The first queued song that is not greyed; those before it leave the
  // queue and the last of them becomes `place`, where the choice goes on
  // from once the queue has nothing left.
  std::optional<std::string> queued_choice(std::optional<std::string>& place);

  PlaybackState& state_;
  EngineSender engine_;
  PlayerWindow& window_;
  settings::Preferences& prefs_;
  library::Database* db_;
  CollectionLookups& lookups_;
  std::optional<ResumeSnapshot> last_saved_;
  std::function<void(const std::string& path)> drop_queued_;
};

// mm:ss below an hour, h:mm:ss from an hour on.
std::string position_text(Duration position);

// 0..1 in whole percent steps, halves away from zero; none for NaN or ±inf.
std::optional<float> volume_step(float value);

// The fade of a mixed start, or none when mixing gives none.
std::optional<Duration> mix_fade(const PlaybackState& state, bool mix_tracks, int mix_seconds);

}  // namespace melvo::playback
