#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/library/resume_point.h"
#include "app/playlists/queue.h"
#include "library/resume_store.h"
#include "playback_rig.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::playback {
namespace {

using test::ControllerRig;
using Strings = std::vector<std::string>;

PlaybackCollection playlist(std::int64_t id) {
  PlaybackCollection c;
  c.kind = PlaybackCollection::Kind::Playlist;
  c.playlist_id = id;
  return c;
}

Duration secs(double s) { return Duration::from_seconds(s); }

// ---- starting a track -------------------------------------------------------

TEST(StartTrack, ChoosesLoadOrCrossfade) {
  const struct {
    const char* what;
    bool mix;
    int mix_seconds;
    bool playing;
    std::optional<double> duration;
    double position;
    bool toggle_in_flight;
    bool with_collection;
    const char* expected;
  } cases[] = {
      {"nothing playing", true, 5, false, 100, 0, false, false, "Load /a.wav"},
      {"short time left", true, 5, true, 100, 96.5, false, false, "Crossfade 3.5 /a.wav"},
      {"fade capped", true, 20, true, 100, 0, false, false, "Crossfade 15 /a.wav"},
      {"mix below a second", true, 0, true, 100, 0, false, false, "Load /a.wav"},
      {"negative mix", true, -4, true, std::nullopt, 0, false, false, "Load /a.wav"},
      {"unknown length", true, 5, true, std::nullopt, 0, false, false, "Crossfade 5 /a.wav"},
      {"position past the end", true, 5, true, 100, 120, false, false, "Load /a.wav"},
      {"mixing off, collection", false, 5, true, 100, 0, false, true, "Crossfade 0 /a.wav"},
      {"mixing off, single track", false, 5, true, 100, 0, false, false, "Load /a.wav"},
      {"pause awaiting confirmation", true, 5, true, 100, 0, true, false, "Load /a.wav"},
      {"mixing off, collection, not playing", false, 5, false, 100, 0, false, true, "Load /a.wav"},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    rig.window.mix = c.mix;
    rig.window.mix_secs = c.mix_seconds;
    rig.state.playing = c.playing;
    if (c.duration) rig.state.duration = secs(*c.duration);
    rig.state.position = secs(c.position);
    if (c.toggle_in_flight) rig.state.pending_toggle = PendingToggle{};
    TrackRequest request{.path = "/a.wav"};
    if (c.with_collection) request.collection = playlist(3);

    EXPECT_TRUE(rig.controller.start_track(request)) << c.what;
    EXPECT_EQ(rig.sent(), Strings{c.expected}) << c.what;
    EXPECT_TRUE(rig.state.pending_request) << c.what;
    EXPECT_FALSE(rig.state.pending_toggle) << c.what;
    EXPECT_TRUE(rig.window.awaiting) << c.what;
    EXPECT_EQ(rig.window.track_loaded, true) << c.what;
  }
}

TEST(StartTrack, OnlyTheNewestRequestWaitsForTheEngine) {
  ControllerRig rig;
  ASSERT_TRUE(rig.controller.start_track({.path = "/music/one.wav", .collection = playlist(1)}));
  EXPECT_TRUE(rig.controller.start_track({.path = "/music/two.wav"}));
  EXPECT_EQ(rig.sent(), Strings{"Load /music/one.wav"});
  ASSERT_TRUE(rig.state.queued_request);
  EXPECT_EQ(rig.state.queued_request->path, "/music/two.wav");

  // A third click replaces the waiting one.
  EXPECT_TRUE(rig.controller.start_track({.path = "/music/three.wav"}));
  EXPECT_EQ(rig.state.queued_request->path, "/music/three.wav");

  // The same song in another collection is a different request.
  EXPECT_TRUE(rig.controller.start_track({.path = "/music/one.wav", .collection = playlist(2)}));
  ASSERT_TRUE(rig.state.queued_request);

  // The song being opened, asked for again (the path spelt differently):
  // nothing waits after it.
  EXPECT_TRUE(rig.controller.start_track({.path = "/music//one.wav/", .collection = playlist(1)}));
  EXPECT_FALSE(rig.state.queued_request);
  EXPECT_EQ(rig.state.pending_request->path, "/music/one.wav");
  EXPECT_TRUE(rig.sent().empty());
}

TEST(SameCollection, ComparesTheFieldsOfItsKind) {
  using Kind = PlaybackCollection::Kind;
  const PlaybackCollection album{Kind::Album, -1, "Disco", "Banda", {}};
  PlaybackCollection other_artist = album;
  other_artist.key = "";
  PlaybackCollection favourites_a{Kind::Favorites, -1, "x", "", {}};
  PlaybackCollection favourites_b{Kind::Favorites, 7, "y", "z", {}};
  PlaybackCollection folders_a{Kind::Folders, -1, "", "", {{"/m", ""}}};
  PlaybackCollection folders_b{Kind::Folders, -1, "", "", {{"/m", "a"}}};
  EXPECT_TRUE(same_collection(album, clone_collection(album)));
  EXPECT_FALSE(same_collection(album, other_artist));
  EXPECT_TRUE(same_collection(favourites_a, favourites_b));
  EXPECT_FALSE(same_collection(folders_a, folders_b));
  EXPECT_FALSE(same_collection(playlist(1), playlist(2)));
  EXPECT_FALSE(same_collection(std::optional<PlaybackCollection>{}, std::optional(playlist(1))));
  EXPECT_TRUE(same_collection(std::optional<PlaybackCollection>{}, std::optional<PlaybackCollection>{}));
}

// ---- a closed engine channel ------------------------------------------------

TEST(EngineGone, EveryActionShowsTheNoticeAndKeepsTheState) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.duration = secs(200);
  rig.state.history = {"/music/older.wav"};
  rig.close_engine();

  EXPECT_FALSE(rig.controller.start_track({.path = "/music/b.wav", .collection = playlist(1)}));
  EXPECT_FALSE(rig.state.pending_request);
  EXPECT_FALSE(rig.window.awaiting);
  EXPECT_FALSE(rig.window.track_loaded);

  rig.state.playing = true;
  rig.controller.toggle_play_pause(true);
  EXPECT_FALSE(rig.state.pending_toggle);

  rig.controller.seek(10.0f);
  EXPECT_EQ(rig.state.position, Duration{});

  rig.controller.stop();
  EXPECT_FALSE(rig.window.awaiting);
  EXPECT_FALSE(rig.state.resume_position);

  rig.state.playing = false;
  rig.controller.previous();
  EXPECT_EQ(rig.state.history, std::deque<std::string>{"/music/older.wav"});

  // The volume still reaches the window and the preferences.
  rig.controller.set_volume(0.3f);
  EXPECT_FLOAT_EQ(rig.window.volume_value, 0.3f);
  EXPECT_FLOAT_EQ(rig.prefs.volume, 0.3f);

  EXPECT_EQ(rig.window.notices, Strings(6, std::string(kEngineGoneNotice)));
}

// ---- play/pause and stop ----------------------------------------------------

TEST(PlayPause, PausesAndResumesWhatTheEngineHolds) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.playing = true;
  rig.controller.toggle_play_pause(true);
  EXPECT_EQ(rig.sent(), Strings{"Pause"});
  ASSERT_TRUE(rig.state.pending_toggle);
  EXPECT_EQ(rig.state.pending_toggle->toggle_path, "/music/a.wav");
  EXPECT_FALSE(rig.state.pending_toggle->resume);
  EXPECT_TRUE(rig.state.pending_toggle->announce);

  // A toggle in flight, or a start waiting for the engine: nothing.
  rig.controller.toggle_play_pause(false);
  rig.state.pending_toggle.reset();
  rig.window.awaiting = true;
  rig.controller.toggle_play_pause(false);
  EXPECT_TRUE(rig.sent().empty());

  rig.window.awaiting = false;
  rig.state.playing = false;
  rig.state.paused = true;
  rig.controller.toggle_play_pause(false);
  EXPECT_EQ(rig.sent(), Strings{"Resume"});
  EXPECT_TRUE(rig.state.pending_toggle->resume);
}

TEST(PlayPause, StartsTheTrackThatIsNotInTheEngine) {
  ControllerRig rig;
  // Restored at start-up: start where it was left.
  rig.state.current_path = "/music/a.wav";
  rig.state.resume_position = secs(42);
  rig.state.paused = true;
  rig.controller.toggle_play_pause(false);
  EXPECT_EQ(rig.sent(), Strings{"LoadAt 42 /music/a.wav"});
  EXPECT_TRUE(rig.window.awaiting);
  ASSERT_TRUE(rig.state.pending_request);
  EXPECT_EQ(rig.state.pending_request->path, "/music/a.wav");
  EXPECT_TRUE(rig.state.resume_position);

  // A current track without a position: a plain start.
  ControllerRig plain;
  plain.state.current_path = "/music/b.wav";
  plain.controller.toggle_play_pause(false);
  EXPECT_EQ(plain.sent(), Strings{"Load /music/b.wav"});
}

TEST(PlayPause, WithNothingCurrentPicksTheNextTrack) {
  ControllerRig rig;
  rig.state.shuffle = false;
  rig.add_song("b.wav", "Beta");
  rig.add_song("a.wav", "Alfa");
  rig.controller.toggle_play_pause(false);
  EXPECT_EQ(rig.sent(), Strings{"Load " + ControllerRig::path("a.wav")});
}

TEST(Stop, StopsTheEngineAndKeepsThePosition) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.playing = true;
  rig.state.position = secs(61.5);
  rig.state.duration = secs(200);
  rig.controller.stop();
  EXPECT_EQ(rig.sent(), Strings{"Stop"});
  EXPECT_TRUE(rig.window.awaiting);
  EXPECT_EQ(rig.state.resume_position, secs(61.5));
  auto saved = library::read_resume_point(test::dirs().config_home / "melvo" / library::kResumeStateFileName);
  ASSERT_TRUE(saved && *saved);
  EXPECT_EQ((*saved)->path, "/music/a.wav");
  EXPECT_EQ((*saved)->position_ms, 61500);

  // Waiting for the engine: nothing more.
  rig.controller.stop();
  EXPECT_TRUE(rig.sent().empty());
}

TEST(Stop, AtARestoredPositionSendsNothing) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.position = secs(30);
  rig.state.resume_position = secs(30);
  rig.state.paused = true;
  rig.controller.stop();
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_FALSE(rig.state.paused);
  EXPECT_EQ(rig.window.playback_status, playback::PlaybackStatus::Stopped);
  EXPECT_TRUE(std::filesystem::exists(test::dirs().config_home / "melvo" / library::kResumeStateFileName));

  rig.controller.toggle_play_pause(false);
  EXPECT_EQ(rig.sent(), Strings{"LoadAt 30 /music/a.wav"});
}

// ---- seek -------------------------------------------------------------------

TEST(Seek, ClampsToTheTrack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    bool length_known;
    Strings expected;
  } cases[] = {
      {-3.0f, true, {"Seek 0"}},
      {12.25f, true, {"Seek 12.25"}},
      {999.0f, true, {"Seek 180"}},
      {1e30f, true, {"Seek 180"}},
      {nan, true, {}},
      {inf, true, {}},
      {-inf, true, {}},
      {10.0f, false, {}},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    rig.state.current_path = "/music/a.wav";
    rig.state.playing = true;
    if (c.length_known) rig.state.duration = secs(180);
    rig.controller.seek(c.value);
    EXPECT_EQ(rig.sent(), c.expected) << c.value;
  }
}

TEST(Seek, OnlyMovesAPositionTheEngineDoesNotHold) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.duration = secs(4000);
  rig.state.resume_position = secs(5);
  rig.state.paused = true;
  rig.controller.seek(3725.4f);
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_EQ(rig.state.resume_position->secs, 3725u);
  EXPECT_EQ(rig.state.position, *rig.state.resume_position);
  EXPECT_NEAR(*rig.window.position_seconds, 3725.4, 0.001);
  EXPECT_NEAR(*rig.window.seek_value, 3725.4, 0.001);
  EXPECT_EQ(rig.window.position_text, "1:02:05");
  auto saved = library::read_resume_point(test::dirs().config_home / "melvo" / library::kResumeStateFileName);
  ASSERT_TRUE(saved && *saved);
  EXPECT_NEAR(static_cast<double>((*saved)->position_ms), 3725400.0, 1.0);
}

TEST(PositionText, MinutesThenHours) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "00:00"}, {187, "03:07"}, {3599, "59:59"}, {3600, "1:00:00"}, {43509, "12:05:09"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(position_text({s, 999'000'000}), text);
}

// ---- volume -----------------------------------------------------------------

TEST(Volume, WholePercentStepsAndTheRememberedVolume) {
  const struct {
    float before;
    float value;
    float expected;
    float remembered;
    bool sent;
  } cases[] = {
      {0.5f, 0.123f, 0.12f, 0.12f, true}, {0.5f, 1.7f, 1.0f, 1.0f, true},   {0.5f, -2.0f, 0.0f, 0.5f, true},
      {0.5f, 0.5f, 0.5f, 0.5f, false},    {0.6f, 0.0f, 0.0f, 0.6f, true},   {0.0f, 0.0f, 0.0f, 0.8f, false},
      {0.5f, 0.125f, 0.13f, 0.13f, true}, {0.5f, 0.004f, 0.0f, 0.5f, true},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    rig.window.volume_value = c.before;
    rig.controller.set_volume(c.value);
    EXPECT_FLOAT_EQ(rig.window.volume_value, c.expected) << c.value;
    EXPECT_FLOAT_EQ(*rig.window.volume_percent, c.expected * 100.0f) << c.value;
    EXPECT_EQ(rig.window.zero, c.expected == 0.0f) << c.value;
    EXPECT_FLOAT_EQ(rig.prefs.volume, c.remembered) << c.value;
    EXPECT_EQ(rig.prefs.muted, c.expected == 0.0f) << c.value;
    EXPECT_EQ(rig.sent().size(), c.sent ? 1u : 0u) << c.value;
  }

  ControllerRig rig;
  rig.controller.set_volume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(rig.window.volume_value, 0.8f);
  EXPECT_FALSE(rig.window.volume_percent);
  EXPECT_TRUE(rig.sent().empty());
}

TEST(Volume, MuteToggleRunsTheVolumeCallbacks) {
  ControllerRig rig;
  rig.window.volume_value = 0.6f;
  rig.controller.toggle_mute();
  EXPECT_EQ(rig.window.raised, (Strings{"set_volume", "save_volume"}));
  EXPECT_TRUE(rig.window.zero);
  EXPECT_FLOAT_EQ(rig.prefs.volume, 0.6f);
  EXPECT_EQ(rig.sent(), Strings{"SetVolume 0"});
  const auto saved = settings::load_preferences_at_startup();
  EXPECT_TRUE(saved.muted);
  EXPECT_FLOAT_EQ(saved.volume, 0.6f);

  rig.controller.toggle_mute();
  EXPECT_FLOAT_EQ(rig.window.volume_value, 0.6f);

  // Nothing audible remembered: the default volume comes back.
  ControllerRig silent;
  silent.window.volume_value = 0.0f;
  silent.window.zero = true;
  silent.prefs.volume = 0.0f;
  silent.controller.toggle_mute();
  EXPECT_FLOAT_EQ(silent.window.volume_value, 0.8f);
  EXPECT_EQ(silent.sent(), Strings{"SetVolume 0.8"});
}

TEST(Volume, AFailedSaveIsShownAndTheValueKept) {
  ControllerRig rig;
  // A file where the configuration directory should be.
  test::write_file(test::dirs().config_home / "melvo", "in the way");
  rig.controller.set_volume(0.4f);
  rig.controller.commit_volume();
  EXPECT_EQ(rig.window.notices, Strings{std::string(kVolumeSaveFailed)});
  EXPECT_FLOAT_EQ(rig.prefs.volume, 0.4f);
}

// ---- repeat, shuffle, previous, queue rows ----------------------------------

TEST(Toggles, RepeatAndShuffleUpdateTheTransportFlags) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.controller.toggle_repeat();
  EXPECT_EQ(rig.state.repeat_mode, RepeatMode::Track);
  EXPECT_EQ(rig.window.repeat_mode, RepeatMode::Track);
  EXPECT_EQ(rig.window.can_go_next, true);
  EXPECT_EQ(rig.window.can_go_previous, false);
  rig.controller.toggle_repeat();
  EXPECT_EQ(rig.window.repeat_mode, RepeatMode::Off);

  // Inside a playlist whose next entry exists.
  test::write_file(ControllerRig::path("one.wav"), "RIFF");
  test::write_file(ControllerRig::path("two.wav"), "RIFF");
  const auto list = rig.library.add_playlist("Lista");
  rig.library.add_to_playlist(list, rig.add_song("one.wav", "Uno"), 0);
  rig.library.add_to_playlist(list, rig.add_song("two.wav", "Dos"), 1);
  rig.state.collection = playlist(list);
  rig.state.collection_anchor = ControllerRig::path("one.wav");
  rig.state.current_path = rig.state.collection_anchor;
  rig.state.history = {"/music/x.wav"};
  rig.prefs.remember_shuffle = true;
  ASSERT_TRUE(rig.state.shuffle);
  rig.controller.toggle_shuffle();
  EXPECT_FALSE(rig.state.shuffle);
  EXPECT_TRUE(rig.state.has_next_in_collection);
  EXPECT_EQ(rig.window.shuffle, false);
  EXPECT_EQ(rig.window.can_go_next, true);
  EXPECT_EQ(rig.window.can_go_previous, true);
  EXPECT_FALSE(settings::load_preferences_at_startup().last_shuffle);

  // At the playlist's end nothing follows.
  rig.state.collection_anchor = ControllerRig::path("two.wav");
  rig.state.current_path = rig.state.collection_anchor;
  rig.controller.set_shuffle(false);
  EXPECT_TRUE(rig.state.has_next_in_collection);  // unchanged: no toggle ran
  rig.controller.toggle_shuffle();
  rig.controller.toggle_shuffle();
  EXPECT_FALSE(rig.state.has_next_in_collection);
  EXPECT_EQ(rig.window.can_go_next, false);
  EXPECT_TRUE(rig.window.notices.empty());
}

TEST(Toggles, LoopStatusAndShuffleFromTheDesktop) {
  ControllerRig rig;
  rig.controller.set_repeat_mode(RepeatMode::Track);
  EXPECT_EQ(rig.state.repeat_mode, RepeatMode::Track);
  rig.window.repeat_mode.reset();
  rig.controller.set_repeat_mode(RepeatMode::Track);
  EXPECT_FALSE(rig.window.repeat_mode);  // already repeating: nothing toggled
  rig.controller.set_repeat_mode(RepeatMode::Off);
  EXPECT_EQ(rig.state.repeat_mode, RepeatMode::Off);
  rig.controller.set_shuffle(true);
  EXPECT_FALSE(rig.window.shuffle);
  rig.controller.set_shuffle(false);
  EXPECT_EQ(rig.window.shuffle, false);
}

TEST(Toggles, ShuffleSaveFailureIsShown) {
  ControllerRig rig;
  rig.prefs.remember_shuffle = true;
  test::write_file(test::dirs().config_home / "melvo", "in the way");
  rig.controller.toggle_shuffle();
  EXPECT_EQ(rig.window.notices, Strings{std::string(kShuffleSaveFailed)});
  EXPECT_FALSE(rig.state.shuffle);
  EXPECT_FALSE(rig.prefs.last_shuffle);
}

TEST(MediaControls, PlayPauseAndRelativeSeeks) {
  ControllerRig rig;
  rig.state.current_path = "/music/a.wav";
  rig.state.duration = secs(100);
  rig.state.playing = true;
  rig.controller.play();  // already playing
  rig.controller.seek_by(4.0, -10'000'000);
  rig.controller.set_position_us(25'500'000);
  rig.controller.pause();
  EXPECT_EQ(rig.sent(), (Strings{"Seek 0", "Seek 25.5", "Pause"}));
}

TEST(Previous, GoesBackThroughTheHistory) {
  ControllerRig rig;
  rig.controller.previous();
  EXPECT_TRUE(rig.sent().empty());

  rig.state.history = {"/music/a.wav", "/music/b.wav"};
  rig.controller.previous();
  EXPECT_EQ(rig.sent(), Strings{"Load /music/b.wav"});
  ASSERT_TRUE(rig.state.pending_request);
  EXPECT_TRUE(rig.state.pending_request->from_history);
  EXPECT_EQ(rig.state.history, std::deque<std::string>{"/music/a.wav"});

  // While a start waits, previous does nothing.
  rig.controller.previous();
  EXPECT_EQ(rig.state.history.size(), 1u);
}

TEST(QueueRow, PlaysTheRowFromTheQueue) {
  ControllerRig rig;
  rig.add_song("q0.wav", "Cero");
  test::write_audio_fixture(ControllerRig::path("q0.wav"), {});
  rig.library.exec("INSERT INTO queue(position, path) VALUES (0, '" + ControllerRig::path("q0.wav") +
                   "'), (1, '/music/q1.wav')");
  rig.controller.play_queue_position(-5);
  EXPECT_EQ(rig.sent(), Strings{"Load " + ControllerRig::path("q0.wav")});
  EXPECT_TRUE(rig.state.pending_request->from_queue);

  ControllerRig missing;
  missing.controller.play_queue_position(7);
  EXPECT_TRUE(missing.sent().empty());
  EXPECT_TRUE(missing.window.notices.empty());
}

// A greyed row, its file gone or the song marked damaged, is refused as
// the songs list refuses one: told, nothing sent, the song left queued and
// its place kept.
TEST(QueueRow, RefusesAGreyedRow) {
  ControllerRig rig;
  rig.add_song("marked.wav", "Marcada");
  const std::string marked = ControllerRig::path("marked.wav");
  rig.library.exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + marked + "', 'damaged')");
  rig.library.exec("INSERT INTO queue(position, path) VALUES (0, '/music/gone.wav'), (1, '" + marked + "')");
  for (const std::string& path : {std::string("/music/gone.wav"), marked}) {
    rig.window.notices.clear();
    rig.controller.play_queue_position(path == marked ? 1 : 0);
    EXPECT_TRUE(rig.sent().empty()) << path;
    EXPECT_EQ(rig.window.notices, Strings{"El archivo no está disponible; puedes quitarlo con Supr"}) << path;
    EXPECT_EQ(rig.state.failed_path, std::optional<std::string>(path));
  }
  EXPECT_EQ(rig.library.db().query_int("SELECT COUNT(*) FROM queue").value(), 2);
}

TEST(NextAvailable, FollowsTheQueueTheCollectionAndTheLibrary) {
  const struct {
    std::uint64_t queue;
    bool has_next;
    bool from_collection;
    bool anchor;
    bool current;
    bool expected;
  } cases[] = {
      {0, false, false, false, false, true}, {0, false, false, false, true, true}, {2, false, true, true, true, true},
      {0, true, false, true, true, true},    {0, false, false, true, true, false}, {0, false, true, false, true, false},
  };
  // The length comes from the queue's owner, which reads the table.
  ControllerRig rig;
  playlists::Queue queue(&rig.library.db());
  for (const auto& c : cases) {
    rig.library.exec("DELETE FROM queue");
    for (std::uint64_t i = 0; i < c.queue; ++i) {
      const std::string n = std::to_string(i);
      rig.library.exec("INSERT INTO queue(position, path) VALUES (" + n + ", '/music/q" + n + ".wav')");
    }
    // Written here rather than by the owner: it counts them again.
    queue.written();
    PlaybackState s;
    s.queue = &queue;
    s.has_next_in_collection = c.has_next;
    s.queue_from_collection = c.from_collection;
    if (c.anchor) s.collection_anchor = "/a";
    if (c.current) s.current_path = "/a";
    EXPECT_EQ(next_available(s), c.expected);
  }
}

TEST(InitialState, RepeatAndShuffleFromThePreferences) {
  auto prefs = settings::default_preferences();
  prefs.initial_repeat = true;
  prefs.last_shuffle = false;
  const playlists::Queue queue(nullptr);
  EXPECT_TRUE(initial_playback_state(prefs, &queue).shuffle);  // not remembered: on
  prefs.remember_shuffle = true;
  const auto state = initial_playback_state(prefs, &queue);
  EXPECT_FALSE(state.shuffle);
  EXPECT_EQ(state.repeat_mode, RepeatMode::Track);
  EXPECT_EQ(state.queue, &queue);
}

}  // namespace
}  // namespace melvo::playback
