#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/playback/controller.h"
#include "app/settings/preferences.h"
#include "audio/channel.h"
#include "library_fixture.h"

namespace melvo::test {

// The main window as the controller sees it: reads come from plain fields,
// writes are kept for the test to look at.
class RecordingWindow : public playback::PlayerWindow {
 public:
  float volume() const override { return volume_value; }
  bool volume_zero() const override { return zero; }
  bool awaiting_engine() const override { return awaiting; }
  bool mix_tracks() const override { return mix; }
  int mix_seconds() const override { return mix_secs; }
  std::string catalog_sort() const override { return sort; }
  bool remember_track() const override { return remember; }

  void set_awaiting_engine(bool value) override { awaiting = value; }
  void set_track_loaded(bool value) override { track_loaded = value; }
  void set_can_go_next(bool value) override { can_go_next = value; }
  void set_can_go_previous(bool value) override { can_go_previous = value; }
  void set_repeat_mode(RepeatMode mode) override { repeat_mode = mode; }
  void set_shuffle(bool value) override { shuffle = value; }
  void set_playback_status(playback::PlaybackStatus::Status status) override { playback_status = status; }
  void set_volume(float v, float percent, bool z) override {
    volume_value = v;
    volume_percent = percent;
    zero = z;
  }
  void set_position(double seconds, double seek, const std::string& text) override {
    position_seconds = seconds;
    seek_value = seek;
    position_text = text;
  }
  void show_notice(std::string_view text) override { notices.emplace_back(text); }
  // The shell connects these callbacks to the controller's own operations.
  void raise_set_volume(float v) override {
    raised.push_back("set_volume");
    if (controller) controller->set_volume(v);
  }
  void raise_save_volume() override {
    raised.push_back("save_volume");
    if (controller) controller->commit_volume();
  }

  float volume_value = 0.8f;
  std::optional<float> volume_percent;
  bool zero = false;
  bool awaiting = false;
  bool mix = false;
  int mix_secs = 5;
  std::string sort = "title-asc";
  bool remember = true;

  std::optional<bool> track_loaded, can_go_next, can_go_previous, shuffle;
  std::optional<RepeatMode> repeat_mode;
  std::optional<playback::PlaybackStatus::Status> playback_status;
  std::optional<std::string> position_text;
  std::optional<double> position_seconds, seek_value;
  std::vector<std::string> notices;
  std::vector<std::string> raised;
  playback::Controller* controller = nullptr;
};

// Queue and playlist lookups over the real tables, enough for the
// selection tests: the queue row at a position and the next playable entry
// of a playlist. Every call is remembered.
class TableLookups : public playback::CollectionLookups {
 public:
  Result<std::optional<std::string>> queue_path_at(library::Database& db, std::int64_t position) override;
  Result<std::optional<std::string>> collection_next_path(library::Database& db,
                                                          const catalog::PlaybackCollection& collection,
                                                          const std::optional<std::string>& current) override;
  Result<std::optional<std::string>> playlist_next_path(library::Database& db, std::int64_t playlist,
                                                        const std::optional<std::string>& current,
                                                        bool shuffle) override;

  std::vector<std::string> calls;
};

// A library file, the preferences, the state, a recording window and a
// command channel whose far end the test reads in place of the engine.
struct ControllerRig {
  ControllerRig();

  // Commands sent since the last call, as text ("Load /a.wav", "Crossfade 3.5 /b.wav").
  std::vector<std::string> sent();
  // The engine's end of the channel goes away.
  void close_engine() { channel.second = audio::Receiver<audio::backend::EngineCommand>(); }
  // What the pump does with a TrackStarted for the pending request.
  void engine_started(std::optional<audio::Duration> duration = std::nullopt);
  // A path under the work directory.
  static std::string path(const std::string& name);
  std::int64_t add_song(const std::string& name, const std::string& title);

  LibraryFixture library;
  settings::Preferences prefs;
  playback::PlaybackState state;
  RecordingWindow window;
  TableLookups lookups;
  std::pair<audio::Sender<audio::backend::EngineCommand>, audio::Receiver<audio::backend::EngineCommand>> channel =
      audio::make_channel<audio::backend::EngineCommand>();
  playback::Controller controller;
};

}  // namespace melvo::test
