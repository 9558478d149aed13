// The engine's reports as the pump applies them, from an engine whose
// channels the test holds: every event and every command is exact.
#include <functional>

#include <gtest/gtest.h>

#include "locale/language.h"
#include "pump_rig.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;
using playback::TrackRequest;
namespace PlaybackStatus = playback::PlaybackStatus;
using Kind = catalog::PlaybackCollection::Kind;

Duration secs(double s) { return Duration::from_seconds(s); }

catalog::PlaybackCollection collection(Kind kind, std::int64_t playlist, const std::string& title = "") {
  catalog::PlaybackCollection c;
  c.kind = kind;
  c.playlist_id = playlist;
  c.title = title;
  return c;
}

class EngineEventsTest : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    install_manual();
    record({"notify_track", "notify_pause_state"});
  }

  void record(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::string callback = name;
      qml(*main).connect(name, [this, callback](const QVariantList& args) {
        raised.push_back(callback + (args.isEmpty() ? "" : "(" + args.first().toString().toStdString() + ")"));
      });
    }
  }

  // A start as the controller sends it, answered by the engine.
  void start(TrackRequest request, std::optional<Duration> duration = secs(240)) {
    const std::string path = request.path;
    ASSERT_TRUE(ctx.controller->start_track(std::move(request)));
    engine_.sent();
    report(engine::TrackStarted{path, duration});
  }

  void report(engine::EngineEvent event) {
    engine_.events.send(std::move(event));
    tick();
  }

  std::int64_t count(const std::string& sql) { return *ctx.library->db.query_int(sql); }
  std::string reason() {
    auto text = ctx.library->db.query_text("SELECT reason FROM track_issues");
    return text ? *text : std::string();
  }

  std::vector<std::string> raised;
};

TEST_F(EngineEventsTest, AStartedTrackFillsThePlayerBarAndTheHistory) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");

  start({.path = a}, secs(187));
  EXPECT_EQ(text("now_playing_title"), "Alfa");
  EXPECT_EQ(text("now_playing_artist"), "");
  EXPECT_TRUE(prop("playing").toBool());
  EXPECT_FALSE(prop("awaiting_engine").toBool());
  EXPECT_EQ(status(), PlaybackStatus::Playing);
  EXPECT_EQ(text("duration_text"), "03:07");
  EXPECT_EQ(text("position_text"), "00:00");
  EXPECT_TRUE(prop("seekable").toBool());
  EXPECT_FALSE(prop("can_go_previous").toBool());
  EXPECT_EQ(count("SELECT COUNT(*) FROM recent_tracks"), 1);
  EXPECT_EQ(raised, std::vector<std::string>{"notify_track(false)"});

  start({.path = b}, std::nullopt);
  EXPECT_EQ(ctx.playback->history, (std::deque<std::string>{a}));
  EXPECT_TRUE(prop("can_go_previous").toBool());
  EXPECT_EQ(text("duration_text"), "--:--");
  EXPECT_FALSE(prop("seekable").toBool());
  // Playing b moved it above a in the recently played list.
  EXPECT_EQ(*ctx.library->db.query_text(
                "SELECT t.title FROM recent_tracks r JOIN tracks t ON t.id = r.track_id ORDER BY played_order DESC"),
            "Beta");

  // Going back does not push the track it replaces.
  ctx.controller->previous();
  engine_.sent();
  report(engine::TrackStarted{a, secs(187)});
  EXPECT_TRUE(ctx.playback->history.empty());
  EXPECT_EQ(text("now_playing_title"), "Alfa");
}

TEST_F(EngineEventsTest, AFileOutsideTheLibraryShowsItsFileNameAndIsNotRecorded) {
  start({.path = path("sin título.flac")});
  EXPECT_EQ(text("now_playing_title"), "sin título.flac");
  EXPECT_EQ(text("now_playing_artist"), "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM recent_tracks"), 0);
}

TEST_F(EngineEventsTest, TheHistoryKeepsTheLastHundredTracks) {
  for (int i = 0; i <= 101; ++i) engine_.events.send(engine::TrackStarted{path("t" + std::to_string(i)), secs(1)});
  tick();
  ASSERT_EQ(ctx.playback->history.size(), playback::kHistoryLimit);
  EXPECT_EQ(ctx.playback->history.front(), path("t1"));
  EXPECT_EQ(ctx.playback->history.back(), path("t100"));
}

TEST_F(EngineEventsTest, AnAlbumTrackReplacesTheQueueAndAPlaylistTrackLeavesIt) {
  const auto album_song = [&](const std::string& name, const std::string& number) {
    library->add_track({.path = path(name), .title = name, .album = "Disco", .track_number = number});
    return path(name);
  };
  const std::string one = album_song("uno.wav", "1");
  const std::string two = album_song("dos.wav", "2");
  const std::string three = album_song("tres.wav", "3");
  const std::string other = add_song("otra.wav", "Otra");
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + other + "')");

  const catalog::PlaybackCollection album = collection(Kind::Album, -1, "Disco");
  start({.path = two, .collection = album});
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{one, three}));
  EXPECT_EQ(prop("queue_length").toInt(), 2);
  EXPECT_EQ(text("playback_source"), "uno.wav");
  EXPECT_TRUE(ctx.playback->queue_from_collection);
  EXPECT_FALSE(ctx.playback->collection_anchor);

  // A track that is not in the collection keeps the queue as it was.
  start({.path = other, .collection = album});
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{one, three}));
  EXPECT_EQ(text("notice_text"), "Empezó la canción, pero no se pudo reemplazar la cola");

  const std::int64_t list = library->add_playlist("Viaje");
  library->add_to_playlist(list, 4, 0);
  const catalog::PlaybackCollection playlist = collection(Kind::Playlist, list);
  start({.path = other, .collection = playlist});
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{one, three}));
  EXPECT_EQ(prop("playing_playlist_id").toInt(), list);
  EXPECT_EQ(text("playing_playlist_name"), "Viaje");
  EXPECT_EQ(ctx.playback->collection_anchor, other);
}

// "Desde: " names the playlist only while the song that plays comes from
// it: a queued song between two of its songs is from no playlist.
TEST_F(EngineEventsTest, AQueuedSongBetweenPlaylistSongsIsFromNoPlaylist) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  const std::string queued = add_song("c.wav", "Cola");
  const std::int64_t list = library->add_playlist("Fiesta");
  library->add_to_playlist(list, 1, 0);
  library->add_to_playlist(list, 2, 1);
  const catalog::PlaybackCollection playlist = collection(Kind::Playlist, list);

  start({.path = a, .collection = playlist});
  EXPECT_EQ(prop("playing_playlist_id").toInt(), list);
  EXPECT_EQ(text("playing_playlist_name"), "Fiesta");

  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + queued + "')");
  start({.path = queued, .from_queue = true, .automatic = true});
  EXPECT_EQ(prop("playing_playlist_id").toInt(), -1);
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(ctx.playback->collection.playlist_id, list) << "the playlist goes on after the queue";

  start({.path = b, .collection = playlist, .automatic = true});
  EXPECT_EQ(prop("playing_playlist_id").toInt(), list);
  EXPECT_EQ(text("playing_playlist_name"), "Fiesta");
}

TEST_F(EngineEventsTest, PositionsRefreshTheDisplayAtMostTwiceASecond) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  start({.path = a});
  // The first report after a start shows at once.
  report(engine::Position{secs(10)});
  EXPECT_EQ(text("position_text"), "00:10");
  report(engine::Position{secs(11)});
  EXPECT_EQ(text("position_text"), "00:10");
  EXPECT_EQ(ctx.playback->position, secs(11));
  // Paused, the engine reports once where the track rests, at once shown.
  report(engine::Paused{});
  report(engine::Position{secs(12)});
  EXPECT_EQ(text("position_text"), "00:12");
  // A finished seek is shown at once; the seek bar stays put while dragged.
  main->set(mw::seek_dragging, true);
  report(engine::Seeked{secs(20)});
  EXPECT_EQ(text("position_text"), "00:20");
  EXPECT_DOUBLE_EQ(prop("position_seconds").toDouble(), 20.0);
  EXPECT_DOUBLE_EQ(prop("seek_value").toDouble(), 12.0);
  // Reports for the track being replaced are ignored.
  ASSERT_TRUE(ctx.controller->start_track({.path = b}));
  report(engine::Seeked{secs(30)});
  EXPECT_EQ(ctx.playback->position, secs(20));
  EXPECT_EQ(text("position_text"), "00:20");
}

TEST_F(EngineEventsTest, MixingStartsTheNextTrackOnceWhenTheFadeLengthIsLeft) {
  struct Case {
    int mix_seconds;
    double duration, too_early, in_time;
  };
  // 20 s of mixing behaves as 15; a short track waits for its half.
  const Case cases[] = {{5, 240, 234.999, 235}, {20, 240, 224.9, 225}, {5, 6, 2.999, 3}};
  const std::string a = add_song("a.wav", "Alfa");
  const std::string next = add_song("b.wav", "Beta");
  change_settings([](app::ActiveSettings& s) {
    s.advance_after_track = true;
    s.mix_tracks = true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mix_seconds);
    change_settings([&](app::ActiveSettings& s) { s.mix_seconds = c.mix_seconds; });
    library->exec("DELETE FROM queue");
    library->exec("INSERT INTO queue(position, path) VALUES (0, '" + next + "')");
    start({.path = a}, secs(c.duration));
    report(engine::Position{secs(c.too_early)});
    EXPECT_TRUE(engine_.sent().empty());
    report(engine::Position{secs(c.in_time)});
    const auto sent = engine_.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("Crossfade ", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find(next), std::string::npos);
    // Armed once per track: the pending start ignores later reports.
    report(engine::Position{secs(c.in_time + 0.2)});
    EXPECT_TRUE(engine_.sent().empty());
    report(engine::TrackStarted{next, secs(c.duration)});
    engine_.sent();
  }
}

TEST_F(EngineEventsTest, APauseShowsThePopUpOnlyWhenItWasAskedForOnTheSameTrack) {
  const std::string a = add_song("a.wav", "Alfa");
  start({.path = a});
  raised.clear();
  ctx.controller->toggle_play_pause(true);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Pause"});
  report(engine::Paused{});
  EXPECT_EQ(raised, std::vector<std::string>{"notify_pause_state"});
  EXPECT_EQ(status(), PlaybackStatus::Paused);
  EXPECT_EQ(text("notice_text"), "Reproducción en pausa");
  EXPECT_FALSE(prop("playing").toBool());

  raised.clear();
  ctx.controller->toggle_play_pause(true);
  ctx.playback->current_path = path("otra.wav");
  report(engine::Resumed{});
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(prop("playing").toBool());
  EXPECT_EQ(status(), PlaybackStatus::Playing);
}

TEST_F(EngineEventsTest, AStopSavesTheResumePoint) {
  const std::string a = add_song("a.wav", "Alfa");
  start({.path = a});
  report(engine::Stopped{secs(65.5)});
  EXPECT_FALSE(prop("playing").toBool());
  EXPECT_EQ(text("position_text"), "01:05");
  EXPECT_EQ(status(), PlaybackStatus::Stopped);
  EXPECT_EQ(text("notice_text"), "Punto de reproducción guardado");
  EXPECT_EQ(ctx.playback->resume_position, secs(65.5));
  EXPECT_TRUE(std::filesystem::exists(dirs().config_home / "melvo" / "playback-state.sqlite3"));
}

TEST_F(EngineEventsTest, AnUnplayableQueuedTrackIsRecordedRemovedAndSkipped) {
  const std::string missing = path("falta.wav");
  const std::string next = add_song("b.wav", "Beta");
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + missing + "'), (1, '" + next + "')");
  ASSERT_TRUE(ctx.controller->play_next(false));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + missing});
  report(engine::Failed{engine::EngineFailure::File});
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "missing");
  EXPECT_EQ(queue_paths(), std::vector<std::string>{next});
  EXPECT_EQ(text("notice_text"), "La pista no está disponible; continuando con la siguiente");
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + next});
  EXPECT_NE(errors_log().find("audio_file_failed"), std::string::npos);

  // Playing it later clears the record.
  report(engine::TrackStarted{missing, secs(3)});
  EXPECT_EQ(count("SELECT COUNT(*) FROM track_issues"), 0);
}

TEST_F(EngineEventsTest, AFailureThatCannotBeSkippedStopsWithItsMessage) {
  struct Case {
    const char* label;
    engine::EngineFailure kind;
    bool user_start;
    const char* failure;
    const char* notice;
    const char* reason;  // track_issues row, "" for none
    const char* code;
  };
  const Case cases[] = {
      {"damaged song from a list", engine::EngineFailure::Decode, true, "El archivo de audio no se pudo decodificar",
       "El archivo de audio no se pudo decodificar", "damaged", "audio_decode_failed"},
      {"device lost while nothing starts", engine::EngineFailure::Output, false, "Se interrumpió la salida de audio",
       "Se perdió la salida de audio; revisa el dispositivo y vuelve a reproducir", "", "audio_output_failed"},
      {"device lost on a start", engine::EngineFailure::Output, true,
       "Se perdió la salida de audio; revisa el dispositivo y vuelve a reproducir",
       "Se perdió la salida de audio; revisa el dispositivo y vuelve a reproducir", "", "audio_output_failed"},
  };
  const std::string song = add_song("a.wav", "Alfa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    library->exec("DELETE FROM track_issues");
    if (c.user_start) {
      ASSERT_TRUE(ctx.controller->start_track({.path = song}));
    }
    report(engine::Failed{c.kind});
    EXPECT_EQ(status(), PlaybackStatus::Failed);
    EXPECT_EQ(text("playback_failure"), c.failure);
    EXPECT_EQ(text("notice_text"), c.notice);
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_FALSE(prop("awaiting_engine").toBool());
    EXPECT_EQ(reason(), c.reason);
    EXPECT_NE(errors_log().find(c.code), std::string::npos);
    EXPECT_EQ(engine_.sent().size(), c.user_start ? 1u : 0u);
  }
}

// A song that would not start is named on the player bar with no length
// and no place in it: the length, position and seek bar of the song that
// played before are not its own. A song that fails as it plays keeps its
// own length.
TEST_F(EngineEventsTest, ASongThatWouldNotStartShowsNoTimesOfTheSongBefore) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string broken = add_song("roto.wav", "Roto");
  start({.path = a}, secs(187));
  report(engine::Position{secs(42)});
  ASSERT_EQ(text("duration_text"), "03:07");
  ASSERT_EQ(text("position_text"), "00:42");
  ASSERT_TRUE(prop("seekable").toBool());

  ASSERT_TRUE(ctx.controller->start_track({.path = broken}));
  report(engine::Failed{engine::EngineFailure::Decode});
  EXPECT_EQ(status(), PlaybackStatus::Failed);
  EXPECT_EQ(text("now_playing_title"), "Roto");
  EXPECT_EQ(text("duration_text"), "--:--");
  EXPECT_DOUBLE_EQ(prop("duration_seconds").toDouble(), 0.0);
  EXPECT_EQ(text("position_text"), "00:00");
  EXPECT_DOUBLE_EQ(prop("position_seconds").toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(prop("seek_value").toDouble(), 0.0);
  EXPECT_FALSE(prop("seekable").toBool());

  start({.path = a}, secs(187));
  report(engine::Position{secs(42)});
  report(engine::TrackFailed{a, engine::EngineFailure::Decode});
  EXPECT_EQ(status(), PlaybackStatus::Failed);
  EXPECT_EQ(text("now_playing_title"), "Alfa");
  EXPECT_EQ(text("duration_text"), "03:07");
}

// A song that starts and then cannot be decoded on is told as a damaged
// start is, and its play is taken back from the recently played list:
// a song new to the list leaves it, one listed before is back where it
// was, with the time it was played then.
TEST_F(EngineEventsTest, ASongThatFailsAsItPlaysIsToldAndNotRecordedAsPlayed) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  const std::string c = add_song("c.wav", "Charlie");
  start({.path = a});
  start({.path = b});
  library->exec("UPDATE recent_tracks SET played_at = 1000 + played_order");
  const auto recent = [&] {
    return *ctx.library->db
                .prepare("SELECT track_id, played_order, played_at FROM recent_tracks ORDER BY played_order DESC")
                ->tuples<std::int64_t, std::int64_t, std::int64_t>();
  };
  const auto listed = recent();
  ASSERT_EQ(listed.size(), 2u);

  for (const std::string& song : {c, a}) {
    SCOPED_TRACE(song);
    library->exec("DELETE FROM track_issues");
    start({.path = song});
    ASSERT_NE(recent(), listed);
    report(engine::TrackFailed{song, engine::EngineFailure::Decode});
    EXPECT_EQ(recent(), listed);
    EXPECT_EQ(status(), PlaybackStatus::Failed);
    EXPECT_EQ(text("playback_failure"), "El archivo de audio no se pudo decodificar");
    EXPECT_EQ(text("notice_text"), "El archivo de audio no se pudo decodificar");
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_EQ(reason(), "damaged");
    EXPECT_NE(errors_log().find("audio_decode_failed"), std::string::npos);
    // Started from a list: nothing plays after it.
    EXPECT_EQ(engine_.sent(), std::vector<std::string>{});
  }

  // A start already on its way goes on; the failed song is still recorded
  // and taken back.
  library->exec("DELETE FROM track_issues");
  start({.path = c});
  ASSERT_TRUE(ctx.controller->start_track({.path = b}));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + b});
  report(engine::TrackFailed{c, engine::EngineFailure::Decode});
  EXPECT_EQ(recent(), listed);
  EXPECT_EQ(reason(), "damaged");
  EXPECT_TRUE(prop("awaiting_engine").toBool());
  EXPECT_NE(status(), PlaybackStatus::Failed);
  report(engine::TrackStarted{b, secs(60)});
  EXPECT_EQ(status(), PlaybackStatus::Playing);
  EXPECT_EQ(text("now_playing_title"), "Beta");
}

TEST_F(EngineEventsTest, AWaitingRequestStartsWhenTheFirstStartFails) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  ASSERT_TRUE(ctx.controller->start_track({.path = b}));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + a});
  main->set(mw::notice_text, QString());
  report(engine::Failed{engine::EngineFailure::Decode});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + b});
  EXPECT_EQ(text("notice_text"), "");

  // The same for a mix that could not open its track.
  report(engine::TrackStarted{b, secs(10)});
  const std::string c = add_song("c.wav", "Gamma");
  ctx.playback->pending_request = TrackRequest{.path = a, .collection = catalog::PlaybackCollection{}};
  ctx.playback->queued_request = TrackRequest{.path = c};
  report(engine::CrossfadeFailed{engine::EngineFailure::File});
  EXPECT_EQ(text("notice_text"), "No se pudo abrir la primera canción. La cola se conserva.");
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + c});
  EXPECT_TRUE(ctx.playback->playing);
}

TEST_F(EngineEventsTest, TheEndOfATrackAdvancesOrSaysWhyPlaybackEnded) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");

  change_settings([](app::ActiveSettings& s) { s.advance_after_track = false; });
  start({.path = a});
  report(engine::TrackEnded{});
  EXPECT_EQ(text("notice_text"), "Reproducción finalizada");
  EXPECT_EQ(status(), PlaybackStatus::Finished);
  EXPECT_FALSE(prop("seekable").toBool());
  EXPECT_TRUE(engine_.sent().empty());

  // With advancing on, the queue head follows.
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = true; });
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + b + "')");
  start({.path = a});
  report(engine::TrackEnded{});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + b});
  report(engine::TrackStarted{b, secs(3)});
  EXPECT_TRUE(queue_paths().empty());

  // Once a collection's rest has run out of the queue, playback ends.
  ctx.playback->queue_from_collection = true;
  report(engine::TrackEnded{});
  EXPECT_TRUE(engine_.sent().empty());
  EXPECT_EQ(text("notice_text"), "Reproducción finalizada; la cola está vacía");

  // So does the last song of a collection.
  const std::int64_t list = library->add_playlist("Viaje");
  library->add_to_playlist(list, 2, 0);
  start({.path = b, .collection = collection(Kind::Playlist, list)});
  report(engine::TrackEnded{});
  EXPECT_EQ(text("notice_text"), "Colección finalizada");
}

// The engine takes commands in order, but its reports cross the user's
// actions: a Stop or a Pause must still win over whatever start was on its
// way when it was pressed, however fast the output plays tracks out.
TEST_F(EngineEventsTest, AStopWinsOverAStartOnItsWay) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  const std::string missing = path("falta.wav");
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = true; });
  const std::vector<std::string> stop{"Stop"};

  struct Case {
    const char* label;
    std::function<void()> before_stop;          // brings the start under way
    std::vector<std::string> sent_by_stop;      // what the Stop press sends
    std::vector<engine::EngineEvent> crossing;  // reports already on their way
  };
  const Case cases[] = {
      {"a start not yet answered",
       [&] { ASSERT_TRUE(ctx.controller->start_track({.path = a})); },
       {"Load " + a, "Stop"},
       {engine::TrackStarted{a, secs(3)}}},
      {"a start asked for again while waiting",
       [&] {
         ASSERT_TRUE(ctx.controller->start_track({.path = a}));
         ASSERT_TRUE(ctx.controller->start_track({.path = b}));
       },
       {"Load " + a, "Stop"},
       {engine::TrackStarted{a, secs(3)}}},
      {"the track running out as Stop is pressed", [&] { start({.path = a}); }, stop, {engine::TrackEnded{}}},
      {"a queued song that cannot be opened",
       [&] {
         library->exec("INSERT INTO queue(position, path) VALUES (0, '" + missing + "'), (1, '" + b + "')");
         ASSERT_TRUE(ctx.controller->play_next(false));
       },
       {"Load " + missing, "Stop"},
       {engine::Failed{engine::EngineFailure::File}}},
      {"an early mix under way",
       [&] {
         change_settings([](app::ActiveSettings& s) {
           s.mix_tracks = true;
           s.mix_seconds = 5;
         });
         start({.path = a}, secs(8));
       },
       stop,
       {engine::Position{secs(5)}, engine::TrackEnded{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.before_stop();
    ctx.controller->stop();
    EXPECT_EQ(engine_.sent(), c.sent_by_stop);
    for (const auto& event : c.crossing) report(event);
    EXPECT_TRUE(engine_.sent().empty()) << "nothing starts after a Stop";
    report(engine::Stopped{});
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_FALSE(prop("awaiting_engine").toBool());
    EXPECT_FALSE(ctx.playback->queued_request);
    library->exec("DELETE FROM queue");
    change_settings([](app::ActiveSettings& s) { s.mix_tracks = false; });
  }

  // A song asked for after the Stop plays: the engine takes it after the Stop.
  start({.path = a});
  ctx.controller->stop();
  ASSERT_TRUE(ctx.controller->start_track({.path = b}));
  EXPECT_EQ(engine_.sent(), (std::vector<std::string>{"Stop", "Load " + b}));
  report(engine::TrackEnded{});
  report(engine::Stopped{});
  EXPECT_TRUE(engine_.sent().empty());
  report(engine::TrackStarted{b, secs(3)});
  EXPECT_TRUE(prop("playing").toBool());
  EXPECT_EQ(text("now_playing_title"), "Beta");
}

TEST_F(EngineEventsTest, APauseWinsOverAStartOnItsWay) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = true; });

  // Pressed while the start is unanswered: the track is paused once it starts.
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  ctx.controller->toggle_play_pause(false);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + a});
  report(engine::TrackStarted{a, secs(3)});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Pause"});
  report(engine::Paused{});
  EXPECT_EQ(status(), PlaybackStatus::Paused);

  // Pressed twice while waiting: it plays on. The desktop's Pause and Play
  // do the same.
  for (const bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop" : "button");
    ASSERT_TRUE(ctx.controller->start_track({.path = b}));
    if (desktop) {
      ctx.controller->pause();
      ctx.controller->play();
    } else {
      ctx.controller->toggle_play_pause(false);
      ctx.controller->toggle_play_pause(false);
    }
    engine_.sent();
    report(engine::TrackStarted{b, secs(3)});
    EXPECT_TRUE(engine_.sent().empty());
    EXPECT_TRUE(prop("playing").toBool());
  }
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  ctx.controller->pause();
  engine_.sent();
  report(engine::TrackStarted{a, secs(3)});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Pause"});
  report(engine::Paused{});

  // The track ran out before the engine saw the Pause: the pause holds
  // instead of the next song starting, and Play starts the track again.
  ctx.controller->toggle_play_pause(false);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Resume"});
  report(engine::Resumed{});
  ctx.controller->toggle_play_pause(false);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Pause"});
  report(engine::TrackEnded{});
  EXPECT_TRUE(engine_.sent().empty());
  EXPECT_EQ(status(), PlaybackStatus::Paused);
  EXPECT_FALSE(prop("playing").toBool());
  ctx.controller->toggle_play_pause(false);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"LoadAt 0 " + a});

  // A pause asked for while a start fails does not skip to another song.
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + path("falta.wav") + "'), (1, '" + b + "')");
  report(engine::TrackStarted{a, secs(3)});
  ASSERT_TRUE(ctx.controller->play_next(false));
  ctx.controller->toggle_play_pause(false);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + path("falta.wav")});
  report(engine::Failed{engine::EngineFailure::File});
  EXPECT_TRUE(engine_.sent().empty());
  EXPECT_FALSE(prop("playing").toBool());
}

TEST_F(EngineEventsTest, ASeekTheTrackRefusesMakesTheSeekBarUnusable) {
  start({.path = add_song("a.wav", "Alfa")});
  report(engine::SeekIgnored{});
  EXPECT_FALSE(prop("seekable").toBool());
  EXPECT_EQ(text("notice_text"), "Esta pista no permite mover la posición");
  report(engine::BufferUnderrun{});
  EXPECT_NE(errors_log().find("audio_buffer_underrun"), std::string::npos);
  EXPECT_TRUE(prop("playing").toBool());
}

// The queue's lines for a song whose file is gone are in the UI language,
// and follow a change of it at once; the other rows keep their tags.
TEST_F(EngineEventsTest, AMissingSongsQueueLinesFollowTheLanguage) {
  const std::string playing = add_song("a.wav", "Alfa");
  const std::string kept = add_song("b.wav", "Beta");
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + kept + "'), (1, '" + path("perdida.wav") + "')");
  start({.path = playing});
  const auto lines = [&] {
    return std::pair(prop("queue_panel_titles").toStringList(), prop("queue_panel_subtitles").toStringList());
  };
  const auto spanish = std::pair(QStringList{"Beta", "perdida · archivo no disponible"},
                                 QStringList{lines().second.value(0), "Archivo no disponible"});
  ASSERT_EQ(lines(), spanish);
  locale::apply_language(locale::LanguagePreference::English);
  const bool english = wait_for([&] {
    return lines() == std::pair(QStringList{"Beta", "perdida · file unavailable"},
                                QStringList{spanish.second.value(0), "File unavailable"});
  });
  const auto shown_in_english = lines();
  locale::apply_language(locale::LanguagePreference::Spanish);
  EXPECT_TRUE(english) << shown_in_english.first.join(" | ").toStdString() << " / "
                       << shown_in_english.second.join(" | ").toStdString();
  EXPECT_TRUE(wait_for([&] { return lines() == spanish; })) << lines().first.join(" | ").toStdString();
}

}  // namespace
}  // namespace melvo::test
