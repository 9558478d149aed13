// A song change while another program holds the library's write lock (a
// user's sqlite3, a backup tool): the player's own writes (the queued
// song's removal, the recently played list, the song's marks, an album's
// rest made the queue without the queue writer) wait in the window
// connection's line, the window goes on serving its events, and the next
// choice neither starts again the song whose removal waits nor reads a
// queue still being written.
#include <gtest/gtest.h>

#include "pump_rig.h"
#include "support/held_library.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;

// a plays, b, c and d are queued.
class HeldLibrarySongs : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    install_manual();
    a = add_song("a.wav", "Alfa");
    b = add_song("b.wav", "Beta");
    c = add_song("c.wav", "Gamma");
    d = add_song("d.wav", "Delta");
    start({.path = a});
    library->exec("INSERT INTO queue(position, path) VALUES (0, '" + b + "'), (1, '" + c + "'), (2, '" + d + "')");
    app::queue_of(ctx).written();
  }

  void report(engine::EngineEvent event) {
    engine_.events.send(std::move(event));
    tick();
  }
  void start(playback::TrackRequest request) {
    const std::string path = request.path;
    ASSERT_TRUE(ctx.controller->start_track(std::move(request)));
    engine_.sent();
    report(engine::TrackStarted{path, audio::Duration::from_seconds(240)});
  }
  std::vector<std::string> recent_titles() {
    std::vector<std::string> out;
    auto stmt = ctx.library->db.prepare(
        "SELECT t.title FROM recent_tracks r JOIN tracks t ON t.id = r.track_id ORDER BY r.played_order DESC");
    while (stmt) {
      auto row = stmt->step();
      if (!row || !*row) break;
      out.push_back(stmt->column_text(0));
    }
    return out;
  }
  std::vector<std::string> panel_paths() { return app::panel_state(ctx)->state().queue_panel_paths; }
  bool beside_a_writer_here(double seconds, const std::function<void()>& give, const std::function<bool()>& told) {
    return beside_a_writer(dirs().work / "library.sqlite3", seconds, give, told);
  }

  std::string a, b, c, d;
};

// How the song that plays gives way to the queue's head: Next, its end,
// or Next to a queued song that fails to start, the choice going on to
// the song after it.
enum class Change { next, end, failed_start };

class HeldLibraryPlayback : public HeldLibrarySongs, public ::testing::WithParamInterface<Change> {
 protected:
  // Beside `seconds` of another program's write: b takes over from a as
  // the case says and Next is pressed while b plays, or b fails to start
  // and c follows; then the event loop runs until `told`.
  bool change_twice_beside_a_writer(double seconds, const std::function<bool()>& told) {
    return beside_a_writer_here(
        seconds,
        [&] {
          if (GetParam() == Change::end) {
            report(engine::TrackEnded{});
          } else {
            ASSERT_TRUE(ctx.controller->play_next(false));
          }
          ASSERT_EQ(engine_.sent(), std::vector<std::string>{"Load " + b});
          if (GetParam() == Change::failed_start) {
            report(engine::Failed{engine::EngineFailure::File});
            EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + c}) << "the failed song was not passed over";
          } else {
            report(engine::TrackStarted{b, audio::Duration::from_seconds(240)});
            ASSERT_TRUE(ctx.controller->play_next(false));
            EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + c}) << "Next started the song on hand again";
          }
          report(engine::TrackStarted{c, audio::Duration::from_seconds(240)});
        },
        told);
  }
  bool b_played() const { return GetParam() != Change::failed_start; }
  // Each start's writes: its marks forgotten, its removal, its play; a
  // failed one's: its mark, its removal.
  long writes_given() const { return b_played() ? 6 : 5; }
  std::string b_mark() {
    auto reason = ctx.library->db.query_text("SELECT reason FROM track_issues WHERE local_path = '" + b + "'");
    return reason ? *reason : std::string();
  }
};

TEST_P(HeldLibraryPlayback, ASongChangeTheWaitCoversIsStoredWhileTheWindowServesItsEvents) {
  const std::vector<std::string> recent =
      b_played() ? std::vector<std::string>{"Gamma", "Beta", "Alfa"} : std::vector<std::string>{"Gamma", "Alfa"};
  EXPECT_TRUE(change_twice_beside_a_writer(1.5, [&] {
    return ctx.playback->leaving_queue.empty() && recent_titles().size() == recent.size();
  })) << "the window served nothing while the other program wrote";
  EXPECT_EQ(queue_paths(), std::vector<std::string>{d});
  EXPECT_EQ(panel_paths(), std::vector<std::string>{d}) << "the side panel kept the songs that left";
  EXPECT_EQ(recent_titles(), recent);
  EXPECT_EQ(b_mark(), b_played() ? "" : "missing");
  EXPECT_EQ(text("now_playing_title"), "Gamma");
  EXPECT_EQ(errors_log().find("library_write_failed"), std::string::npos) << errors_log();
}

TEST_P(HeldLibraryPlayback, ASongChangePastTheWaitIsLoggedWithItsCauseAndItsRemovalGivenAgainAtTheNext) {
  EXPECT_TRUE(change_twice_beside_a_writer(6, [&] { return lines_and_busy(errors_log()).second >= writes_given(); }));
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{b, c, d}));
  EXPECT_EQ(recent_titles(), std::vector<std::string>{"Alfa"});
  EXPECT_EQ(b_mark(), "");
  EXPECT_EQ(text("now_playing_title"), "Gamma");

  // The hold is over: the end of c passes over the songs that left, and
  // their removals are made with the next start's.
  report(engine::TrackEnded{});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + d});
  report(engine::TrackStarted{d, audio::Duration::from_seconds(240)});
  EXPECT_EQ(queue_paths(), std::vector<std::string>{});
  EXPECT_EQ(panel_paths(), std::vector<std::string>{});
  EXPECT_TRUE(ctx.playback->leaving_queue.empty());
  EXPECT_EQ(recent_titles(), (std::vector<std::string>{"Delta", "Alfa"}));
  // The failed start's own line besides.
  const long failures = b_played() ? 0 : 1;
  EXPECT_EQ(lines_and_busy(errors_log()), std::make_pair(writes_given() + failures, writes_given())) << errors_log();
}

INSTANTIATE_TEST_SUITE_P(Changes, HeldLibraryPlayback,
                         ::testing::Values(Change::next, Change::end, Change::failed_start),
                         [](const ::testing::TestParamInfo<Change>& change) {
                           return std::string(change.param == Change::next  ? "Next"
                                              : change.param == Change::end ? "NaturalEnd"
                                                                            : "FailedStart");
                         });

// Without the queue writer, an album song's start makes the queue the
// album's rest in the window connection's line; a Next pressed meanwhile
// waits for it, as it waits for the writer.
class HeldLibraryAlbum : public HeldLibrarySongs {
 protected:
  void SetUp() override {
    HeldLibrarySongs::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [name, number] : {std::pair{"uno.wav", "1"}, {"dos.wav", "2"}, {"tres.wav", "3"}})
      library->add_track({.path = path(name), .title = name, .album = "Disco", .track_number = number});
  }
  bool start_and_next_beside_a_writer(double seconds) {
    catalog::PlaybackCollection album;
    album.kind = catalog::PlaybackCollection::Kind::Album;
    album.title = "Disco";
    return beside_a_writer_here(
        seconds,
        [&] {
          start({.path = path("dos.wav"), .collection = album});
          ASSERT_TRUE(ctx.controller->play_next(false));
          EXPECT_EQ(engine_.sent(), std::vector<std::string>{}) << "Next read the queue before its rest was in";
        },
        [&] { return !ctx.playback->queue_pending; });
  }
};

TEST_F(HeldLibraryAlbum, TheRestTheWaitCoversIsQueuedWhileTheWindowServesItsEventsAndNextFollowsIt) {
  EXPECT_TRUE(start_and_next_beside_a_writer(1.5)) << "the window served nothing while the other program wrote";
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{path("uno.wav"), path("tres.wav")}));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + path("uno.wav")});
  EXPECT_EQ(text("playback_source"), "uno.wav");
  EXPECT_EQ(errors_log().find("library_write_failed"), std::string::npos) << errors_log();
}

TEST_F(HeldLibraryAlbum, TheRestPastTheWaitLeavesTheQueueAsItWasAndIsTold) {
  EXPECT_TRUE(start_and_next_beside_a_writer(6));
  EXPECT_EQ(queue_paths(), (std::vector<std::string>{b, c, d}));
  EXPECT_EQ(text("notice_text"), "Empezó la canción, pero no se pudo reemplazar la cola");
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + b}) << "Next goes on from the queue as it is";
  // Its marks forgotten, its play and the rest.
  EXPECT_EQ(lines_and_busy(errors_log()), std::make_pair(3L, 3L)) << errors_log();
}

}  // namespace
}  // namespace melvo::test
