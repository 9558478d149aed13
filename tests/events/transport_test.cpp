// The transport as a user meets it: the whole program in-process (the
// window's own signals, the wiring, the real engine on ALSA's file device,
// MPRIS on a private session bus) over four songs in one folder. Next
// after a song that would not start, from the player bar, the desktop's
// media controls or the window's key; Stop at a point restored from the
// last run; the end of the library with automatic advance on.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/playback/controller.h"
#include "app/playlists/queue.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "main_window/notice_log.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

namespace PlaybackStatus = playback::PlaybackStatus;

// In title order, the order the library plays in.
const std::vector<std::string> kTitles = {"Alba", "Brisa", "Cierzo", "Duna"};

enum class Broken { damaged, missing };
enum class From { songs, playlist, queue };
enum class Press { bar, desktop, key };

std::string press_name(Press press) {
  switch (press) {
    case Press::bar:
      return "bar";
    case Press::desktop:
      return "desktop";
    case Press::key:
      return "key";
  }
  return "";
}

// A case's label and the way Next is pressed, as a test name.
std::string case_name(const char* label, Press press) {
  std::string name = std::string(label) + "_" + press_name(press);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class Transport : public UiTour {
 protected:
  void SetUp() override {}

  // The four songs, `broken` of them damaged before the program starts or
  // taken away once it has them (none past the last).
  void start_with(std::size_t broken = kTitles.size(), Broken how = Broken::damaged, double seconds = 0.5) {
    ASSERT_TRUE(bus_.running());
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
      AudioFixture song;
      song.format = AudioFormat::Flac;
      song.seconds = seconds;
      song.tags = {kTitles[i], "Coro", "Mareas", "", "Folk", std::to_string(i + 1), 2001};
      ASSERT_FALSE(write_audio_fixture(file(i), song).empty());
      if (i == broken && how == Broken::damaged) overwrite_audio(file(i), 29);
    }
    start_program({(dirs().work / "musica").string()});
    if (HasFatalFailure()) return;
    wait_for_scan(kTitles.size());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bus_.wait_for_name(QStringLiteral("org.mpris.MediaPlayer2.melvo")));
    if (broken < kTitles.size() && how == Broken::missing) fs::rename(file(broken), dirs().work / "fuera.flac");
  }

  // The scan's rows are in the library before its end reaches the window,
  // which reads the page on show again (a click meanwhile acts on a row
  // that is leaving) and tells the changes in the notice line (in place of
  // the notice a case waits for): a case starts once it has.
  void wait_for_scan(std::size_t songs) {
    ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM tracks") == static_cast<int>(songs); }));
    const QString told = songs == 1 ? QStringLiteral("Biblioteca actualizada: 1 cambio")
                                    : QStringLiteral("Biblioteca actualizada: %1 cambios").arg(songs);
    ASSERT_TRUE(wait_until([&] { return qml(*main).get("notice_text").toString() == told; }))
        << qml(*main).get("notice_text").toString().toStdString();
  }

  static fs::path file(std::size_t i) { return dirs().work / "musica" / (std::string(1, char('a' + i)) + ".flac"); }
  int track_id(std::size_t i) const {
    return count("SELECT id FROM tracks WHERE local_path = '" + file(i).string() + "'");
  }

  void press_next(Press press) {
    switch (press) {
      case Press::bar: {
        QQuickItem* next = item_named(window()->contentItem(), QStringLiteral("next_button"));
        ASSERT_NE(next, nullptr);
        click_centre(next);
        break;
      }
      case Press::desktop:
        run_process(QStringLiteral("gdbus"),
                    {"call", "--session", "--dest", "org.mpris.MediaPlayer2.melvo", "--object-path",
                     "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Player.Next"});
        break;
      case Press::key:
        QTest::keyClick(window(), Qt::Key_K, Qt::AltModifier);
        break;
    }
  }

  std::string shown_title() const { return qml(*main).get("now_playing_title").toString().toStdString(); }
  PlaybackStatus::Status status() const { return PlaybackStatus::Status(qml(*main).get("playback_status").toInt()); }
  // The song with this title failed and the bar says so.
  bool failed_as(const std::string& title, Broken how) {
    const std::string message =
        how == Broken::damaged ? "El archivo de audio no se pudo decodificar" : "No se pudo abrir el archivo de audio";
    return wait_until([&] {
      return shown_title() == title && status() == PlaybackStatus::Failed &&
             qml(*main).get("playback_failure").toString().toStdString() == message;
    });
  }
  // One of these songs started (a 0.5 s song on the unpaced output may
  // have ended already).
  bool started_one_of(const std::vector<std::string>& titles) {
    return wait_until([&] {
      const PlaybackStatus::Status now = status();
      return (now == PlaybackStatus::Playing || now == PlaybackStatus::Finished) &&
             std::find(titles.begin(), titles.end(), shown_title()) != titles.end();
    });
  }

  // Opens a playlist of the songs in this order, as its page does.
  void open_playlist(const std::vector<std::size_t>& order) {
    ASSERT_TRUE(save_playlist(QStringLiteral("Mezcla")));
    const int id = count("SELECT id FROM playlists WHERE name = 'Mezcla'");
    ASSERT_GT(id, 0);
    for (std::size_t at = 0; at < order.size(); ++at) {
      ASSERT_TRUE(ctx.library->db.exec("INSERT INTO playlist_tracks(playlist_id, track_id, position) VALUES (" +
                                       std::to_string(id) + ", " + std::to_string(track_id(order[at])) + ", " +
                                       std::to_string(at) + ")"));
    }
    open_view("Listas");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QMetaObject::invokeMethod(content_host(), "open_collection", Q_ARG(int, catalog::FilterKind::Playlist),
                                          Q_ARG(QString, QStringLiteral("Mezcla")),
                                          Q_ARG(QString, QString::number(id))));
    ASSERT_TRUE(wait_until([&] { return rows_of(catalog::RowKind::Track).size() == order.size(); }));
    QTest::qWait(250);
  }

  // The song's row in the list on show, the songs' or a playlist's.
  QQuickItem* song_row(const std::string& title) const {
    const QString wanted = QString::fromStdString(title);
    for (QQuickItem* row : rows_of(catalog::RowKind::Track)) {
      if (title_of(row) == wanted || row->property("title").toString() == wanted) return row;
    }
    return nullptr;
  }
  // On the page once it is read: a start reads the songs list again to
  // mark the song playing, and a click while a page is on its way is let go.
  void double_click_song(const std::string& title) {
    QQuickItem* row = nullptr;
    ASSERT_TRUE(wait_until([&] {
      return !qml(*main).get("catalog_busy").toBool() && (row = song_row(title)) != nullptr;
    })) << title;
    double_click(row);
  }

  // The song's row in the queue view, which is open.
  void double_click_queued(const std::string& title) {
    const QString wanted = QString::fromStdString(title);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(wait_until([&] {
      std::vector<QQuickItem*> rows;
      collect(
          window()->contentItem(), [](QQuickItem* i) { return is_a(i, "QueueViewRow") && i->isVisible(); }, rows);
      for (QQuickItem* r : rows) {
        QQuickItem* text = item_named(r, QStringLiteral("title_text"));
        if (text != nullptr && text->property("text").toString().startsWith(wanted)) row = r;
      }
      return row != nullptr;
    })) << title;
    double_click(row);
  }

  // What `playerctl -p melvo <args>` prints, without its line end.
  static std::string playerctl(const QStringList& args) {
    std::string out = run_process(QStringLiteral("playerctl"), QStringList{"-p", "melvo"} + args).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  SessionBus bus_;
};

struct PlaceCase {
  const char* label;
  Broken how;
  From from;
  std::size_t broken;  // which song of kTitles
  bool shuffle = false;
  // The playlist's songs, in its order (From::playlist).
  std::vector<std::size_t> playlist{};
  // What Next may start after the failure; none: it says the collection
  // is over and nothing starts.
  std::vector<std::string> after{};
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) { return out << c.label; }

class FailedStartPlace : public Transport, public testing::WithParamInterface<std::tuple<PlaceCase, Press>> {};

// The song that failed is reached as the user reaches it (Next with
// nothing started for the library's first song, Next from the song
// before for one that is gone, a double-click for the others, Next with it
// at the queue's head); the next press of the same kind starts the song
// after it, never the same song again.
TEST_P(FailedStartPlace, NextGoesOnAfterTheSongThatFailed) {
  const auto& [c, press] = GetParam();
  start_with(c.broken, c.how);
  if (HasFatalFailure()) return;
  ctx.controller->set_shuffle(c.shuffle);
  const std::string& broken = kTitles[c.broken];

  if (c.from == From::queue) {
    ASSERT_TRUE(*app::queue_of(ctx).append_track(track_id(c.broken)));
    press_next(press);
    // Taken out of the queue as it failed, and passed over at once: the
    // library goes on after it.
    ASSERT_TRUE(started_one_of(c.after)) << shown_title() << " " << int(status());
    EXPECT_EQ(count("SELECT COUNT(*) FROM queue"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM track_issues"), 1);
    EXPECT_EQ(warnings.take(), std::vector<std::string>{});
    return;
  }
  if (c.from == From::playlist) {
    open_playlist(c.playlist);
    if (HasFatalFailure()) return;
    double_click_song(broken);
  } else if (c.broken == 0) {
    press_next(press);
  } else {
    open_view(catalog::ViewKey::Songs);
    if (HasFatalFailure()) return;
    if (c.how == Broken::missing) {
      // Its row is greyed and refuses a double-click; the song before plays.
      double_click_song(kTitles[c.broken - 1]);
      ASSERT_TRUE(started_one_of({kTitles[c.broken - 1]}));
      press_next(press);
    } else {
      double_click_song(broken);
    }
  }
  if (HasFatalFailure()) return;
  ASSERT_TRUE(failed_as(broken, c.how)) << shown_title() << " " << int(status());

  if (c.after.empty()) {
    // Nothing follows in the playlist: the bar's Next is off, and the
    // other ways say so and start nothing.
    EXPECT_TRUE(wait_until([&] { return !qml(*main).get("can_go_next").toBool(); }));
    if (press != Press::bar) {
      main->set(mw::notice_text, QString());
      press_next(press);
      EXPECT_TRUE(wait_until([&] {
        return qml(*main).get("notice_text").toString() == QStringLiteral("No quedan canciones en la colección");
      })) << qml(*main).get("notice_text").toString().toStdString();
    }
    EXPECT_EQ(shown_title(), broken);
    EXPECT_EQ(status(), PlaybackStatus::Failed);
  } else {
    EXPECT_TRUE(wait_until([&] { return qml(*main).get("can_go_next").toBool(); }));
    press_next(press);
    EXPECT_TRUE(started_one_of(c.after)) << shown_title() << " " << int(status());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM track_issues"), 1);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A song refused before the player, its file known missing (its row
// greyed) or the song already marked damaged, double-clicked in the songs
// list, a playlist or the queue view: the refusal is told, nothing starts,
// and Next starts the song after the refused one, not the library's first
// song nor the one after the song that played before. A refused song at
// the queue's head is passed over by Next and leaves the queue.
struct RefusedCase {
  const char* label;
  Broken how;
  From from;
  std::size_t refused;
  // The playlist's or the queue's songs, in order.
  std::vector<std::size_t> listed{};
  std::optional<std::size_t> played_first = std::nullopt;
  const char* after = "";
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.label; }

class RefusedStartPlace : public Transport, public testing::WithParamInterface<std::tuple<RefusedCase, Press>> {};

TEST_P(RefusedStartPlace, NextGoesOnAfterTheRefusedSong) {
  const auto& [c, press] = GetParam();
  start_with(c.refused, c.how);
  if (HasFatalFailure()) return;
  // A queued file found gone at the double-click is marked so.
  const int marks = c.how == Broken::damaged || c.from == From::queue ? 1 : 0;
  if (c.how == Broken::damaged) {
    ASSERT_TRUE(ctx.library->db.exec("INSERT INTO track_issues(local_path, reason) VALUES ('" +
                                     file(c.refused).string() + "', 'damaged')"));
  }
  // The song played first ends by itself before Next is pressed.
  app::settings_state(ctx)->change([](app::ActiveSettings& s) { s.advance_after_track = false; });
  ctx.controller->set_shuffle(false);
  if (c.from == From::playlist) {
    open_playlist(c.listed);
  } else {
    open_view(catalog::ViewKey::Songs);
  }
  if (HasFatalFailure()) return;
  if (c.played_first) {
    double_click_song(kTitles[*c.played_first]);
    ASSERT_TRUE(started_one_of({kTitles[*c.played_first]}));
  }
  if (c.from == From::queue) {
    // Queued while they were whole: the lists offer no greyed song to queue.
    for (std::size_t i : c.listed) ASSERT_TRUE(*app::queue_of(ctx).append_track(track_id(i)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window(), "open_queue_view"));
  }
  main->set(mw::notice_text, QString());
  if (c.from == From::queue) {
    double_click_queued(kTitles[c.refused]);
  } else {
    double_click_song(kTitles[c.refused]);
  }
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] {
    return qml(*main).get("notice_text").toString() ==
           QStringLiteral("El archivo no está disponible; puedes quitarlo con Supr");
  })) << qml(*main).get("notice_text").toString().toStdString();
  EXPECT_NE(shown_title(), kTitles[c.refused]);
  EXPECT_TRUE(wait_until([&] { return qml(*main).get("can_go_next").toBool(); }));
  press_next(press);
  EXPECT_TRUE(started_one_of({c.after})) << shown_title() << " " << int(status());
  EXPECT_EQ(count("SELECT COUNT(*) FROM track_issues"), marks);
  if (c.from == From::queue) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM queue WHERE path = '" + file(c.refused).string() + "'"),
              c.listed.front() == c.refused ? 0 : 1);
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Songs, RefusedStartPlace,
    testing::Combine(
        testing::Values(
            RefusedCase{"missing song, nothing started", Broken::missing, From::songs, 1, {}, {}, "Cierzo"},
            RefusedCase{"marked song, nothing started", Broken::damaged, From::songs, 2, {}, {}, "Duna"},
            RefusedCase{"missing song after another played", Broken::missing, From::songs, 2, {}, 0, "Duna"},
            RefusedCase{"marked song after another played", Broken::damaged, From::songs, 1, {}, 3, "Cierzo"},
            // The end of the order starts it again from the top.
            RefusedCase{"missing last song", Broken::missing, From::songs, 3, {}, {}, "Alba"},
            RefusedCase{"missing song of a playlist", Broken::missing, From::playlist, 1, {2, 1, 3}, {}, "Duna"},
            // The song that played was the playlist's last: Next goes on
            // after the refused one instead of ending the playlist.
            RefusedCase{"marked song of a playlist after another played",
                        Broken::damaged,
                        From::playlist,
                        1,
                        {0, 1, 3},
                        3,
                        "Duna"},
            // Alone in the queue: the library goes on after it.
            RefusedCase{"missing queued song, nothing started", Broken::missing, From::queue, 1, {1}, {}, "Cierzo"},
            RefusedCase{"marked queued song after another played", Broken::damaged, From::queue, 2, {2}, 0, "Duna"},
            // At the head before a whole one, which Next starts.
            RefusedCase{"missing song at the queue's head", Broken::missing, From::queue, 1, {1, 3}, {}, "Duna"},
            // Behind the head: the head plays, the refused song stays queued.
            RefusedCase{"marked song behind the queue's head", Broken::damaged, From::queue, 2, {0, 2}, {}, "Alba"}),
        testing::Values(Press::bar, Press::desktop, Press::key)),
    [](const testing::TestParamInfo<std::tuple<RefusedCase, Press>>& param) {
      return case_name(std::get<0>(param.param).label, std::get<1>(param.param));
    });

INSTANTIATE_TEST_SUITE_P(
    Songs, FailedStartPlace,
    testing::Combine(
        testing::Values(
            PlaceCase{"damaged first song, nothing started", Broken::damaged, From::songs, 0, false, {}, {"Brisa"}},
            PlaceCase{"damaged song in the middle", Broken::damaged, From::songs, 1, false, {}, {"Cierzo"}},
            // The end of the order starts it again from the top.
            PlaceCase{"damaged last song", Broken::damaged, From::songs, 3, false, {}, {"Alba"}},
            PlaceCase{"missing first song, nothing started", Broken::missing, From::songs, 0, false, {}, {"Brisa"}},
            PlaceCase{"missing song after the one playing", Broken::missing, From::songs, 2, false, {}, {"Duna"}},
            PlaceCase{"missing last song", Broken::missing, From::songs, 3, false, {}, {"Alba"}},
            PlaceCase{
                "damaged song, shuffle on", Broken::damaged, From::songs, 1, true, {}, {"Alba", "Cierzo", "Duna"}},
            PlaceCase{
                "damaged first song of a playlist", Broken::damaged, From::playlist, 1, false, {1, 3, 0}, {"Duna"}},
            PlaceCase{"damaged song in the middle of a playlist",
                      Broken::damaged,
                      From::playlist,
                      1,
                      false,
                      {2, 1, 3},
                      {"Duna"}},
            PlaceCase{"damaged last song of a playlist", Broken::damaged, From::playlist, 1, false, {3, 0, 1}, {}},
            PlaceCase{"damaged song of a playlist, shuffle on",
                      Broken::damaged,
                      From::playlist,
                      1,
                      true,
                      {2, 1, 3},
                      {"Cierzo", "Duna"}},
            PlaceCase{"damaged song at the queue's head", Broken::damaged, From::queue, 1, false, {}, {"Cierzo"}},
            PlaceCase{"missing song at the queue's head", Broken::missing, From::queue, 2, false, {}, {"Duna"}},
            PlaceCase{"damaged song at the queue's head, shuffle on",
                      Broken::damaged,
                      From::queue,
                      1,
                      true,
                      {},
                      {"Alba", "Cierzo", "Duna"}}),
        testing::Values(Press::bar, Press::desktop, Press::key)),
    [](const testing::TestParamInfo<std::tuple<PlaceCase, Press>>& param) {
      return case_name(std::get<0>(param.param).label, std::get<1>(param.param));
    });

// Repeat one on, a damaged song queued before a whole one, Next: the
// damaged song fails and leaves the queue, and the whole one plays; the
// song that was playing does not start again in its place.
TEST_F(Transport, RepeatOneGoesPastAFailedQueuedSongToTheNextQueued) {
  start_with(1, Broken::damaged, 4.0);
  if (HasFatalFailure()) return;
  ctx.controller->set_repeat_mode(RepeatMode::Track);
  open_view(catalog::ViewKey::Songs);
  if (HasFatalFailure()) return;
  double_click_song(kTitles[0]);
  ASSERT_TRUE(started_one_of({kTitles[0]}));
  ASSERT_TRUE(*app::queue_of(ctx).append_track(track_id(1)));
  ASSERT_TRUE(*app::queue_of(ctx).append_track(track_id(3)));
  const int plays_before = count("SELECT COUNT(*) FROM recent_tracks");
  press_next(Press::bar);
  EXPECT_TRUE(wait_until([&] { return shown_title() == kTitles[3] && status() == PlaybackStatus::Playing; }))
      << shown_title() << " " << int(status());
  EXPECT_EQ(count("SELECT COUNT(*) FROM queue"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM track_issues WHERE reason = 'damaged'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM recent_tracks"), plays_before + 1) << "one start after the failed one";
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Automatic advance on, three songs queued with the middle one already
// marked damaged (its file whole, so a try would play it): the queue plays
// its first song, then its third; the marked one is never started, leaves
// the queue, and no failure is told for it again.
TEST_F(Transport, TheAdvanceFromTheQueuePassesOverAMarkedSong) {
  start_with();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ctx.library->db.exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + file(1).string() +
                                   "', 'damaged')"));
  app::settings_state(ctx)->change([](app::ActiveSettings& s) { s.advance_after_track = true; });
  ctx.controller->set_shuffle(false);
  for (std::size_t i : {0, 1, 3}) ASSERT_TRUE(*app::queue_of(ctx).append_track(track_id(i)));
  const auto played = [&](std::size_t i) {
    return count("SELECT COUNT(*) FROM recent_tracks WHERE track_id = " + std::to_string(track_id(i)));
  };
  NoticeLog notices(*main);
  press_next(Press::bar);
  // Duna was the library's last song: the advance after it ends playback.
  ASSERT_TRUE(wait_until([&] {
    return status() == PlaybackStatus::Finished && shown_title() == kTitles[3] && played(3) == 1;
  })) << shown_title()
      << " " << int(status());
  EXPECT_EQ(played(0), 1);
  EXPECT_EQ(played(1), 0) << "the marked song started";
  EXPECT_EQ(count("SELECT COUNT(*) FROM queue"), 0);
  EXPECT_FALSE(notices.said("La pista no está disponible; continuando con la siguiente"));
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// A library of one song, damaged or gone, Next pressed twice, shuffle off
// and on: the song is tried once, and the second Next only says there is
// nothing to play. Its mark passes it over; with the mark lost (a write
// that did not happen) the walk comes round to it again, and only the
// song that just failed keeps it from a second try.
class OnlySongBroken : public Transport, public testing::WithParamInterface<std::tuple<Broken, bool, bool>> {};

TEST_P(OnlySongBroken, NextTwiceTriesItOnce) {
  const auto& [how, shuffle, mark_lost] = GetParam();
  ASSERT_TRUE(bus_.running());
  AudioFixture song;
  song.format = AudioFormat::Flac;
  song.seconds = 0.5;
  song.tags = {kTitles[0], "Coro", "Mareas", "", "Folk", "1", 2001};
  ASSERT_FALSE(write_audio_fixture(file(0), song).empty());
  if (how == Broken::damaged) overwrite_audio(file(0), 29);
  start_program({(dirs().work / "musica").string()});
  if (HasFatalFailure()) return;
  wait_for_scan(1);
  if (HasFatalFailure()) return;
  if (how == Broken::missing) fs::rename(file(0), dirs().work / "fuera.flac");
  ctx.controller->set_shuffle(shuffle);
  const std::string code = how == Broken::damaged ? "audio_decode_failed" : "audio_file_failed";
  const auto tries = [&] {
    const std::string log = read_file(*settings::config_dir() / "errors.log");
    std::size_t n = 0;
    for (std::size_t at = log.find(code); at != std::string::npos; at = log.find(code, at + 1)) ++n;
    return n;
  };
  press_next(Press::bar);
  ASSERT_TRUE(failed_as(kTitles[0], how)) << shown_title() << " " << int(status());
  ASSERT_TRUE(wait_until([&] { return count("SELECT COUNT(*) FROM track_issues") == 1; }));
  if (mark_lost) {
    ASSERT_TRUE(ctx.library->db.exec("DELETE FROM track_issues"));
  }
  main->set(mw::notice_text, QString());
  press_next(Press::key);
  EXPECT_TRUE(wait_until([&] {
    return qml(*main).get("notice_text").toString() == QStringLiteral("No hay canciones en la biblioteca");
  })) << qml(*main).get("notice_text").toString().toStdString();
  EXPECT_EQ(tries(), 1u);
  EXPECT_EQ(status(), PlaybackStatus::Failed);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Songs, OnlySongBroken,
                         testing::Combine(testing::Values(Broken::damaged, Broken::missing), testing::Bool(),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Broken, bool, bool>>& param) {
                           return std::string(std::get<0>(param.param) == Broken::damaged ? "Damaged" : "Missing") +
                                  (std::get<1>(param.param) ? "Shuffled" : "InOrder") +
                                  (std::get<2>(param.param) ? "MarkLost" : "");
                         });

// The home page's suggestion of a song that cannot be decoded, clicked:
// the song fails, and its card turns unavailable while the page is on
// show, not at the page's next visit. The same for a song whose file went
// away, which is refused before it is tried.
class Suggestion : public Transport, public testing::WithParamInterface<Broken> {};

TEST_P(Suggestion, TheCardOfASongThatDidNotStartTurnsUnavailableAtOnce) {
  const Broken how = GetParam();
  start_with();
  if (HasFatalFailure()) return;
  open_view(catalog::ViewKey::Home);
  if (HasFatalFailure()) return;
  const auto card = [&](const QString& title) -> QQuickItem* {
    std::vector<QQuickItem*> found;
    collect(
        window()->contentItem(),
        [&](QQuickItem* i) {
          return is_a(i, "SuggestionCard") && i->isVisible() && (title.isEmpty() || i->property("title") == title);
        },
        found);
    return found.empty() ? nullptr : found.front();
  };
  // The song never played that the page suggests, damaged since it was
  // read into the library.
  ASSERT_TRUE(wait_until([&] { return card({}) != nullptr && !card({})->property("title").toString().isEmpty(); }));
  const QString title = card({})->property("title").toString();
  const auto at = std::find(kTitles.begin(), kTitles.end(), title.toStdString());
  ASSERT_NE(at, kTitles.end()) << title.toStdString();
  const fs::path broken = file(static_cast<std::size_t>(at - kTitles.begin()));
  if (how == Broken::damaged) {
    overwrite_audio(broken, 29);
  } else {
    fs::rename(broken, dirs().work / "fuera.flac");
  }
  ASSERT_FALSE(card(title)->property("unavailable").toBool());
  click_centre(card(title));
  if (how == Broken::damaged) {
    ASSERT_TRUE(failed_as(*at, Broken::damaged)) << shown_title() << " " << int(status());
  } else {
    ASSERT_TRUE(wait_until([&] {
      return qml(*main).get("notice_text").toString() ==
             QStringLiteral("El archivo no está disponible; puedes quitarlo con Supr");
    })) << qml(*main).get("notice_text").toString().toStdString();
  }
  EXPECT_TRUE(wait_until([&] { return card(title) != nullptr && card(title)->property("unavailable").toBool(); }));
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Home);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Songs, Suggestion, testing::Values(Broken::damaged, Broken::missing),
                         [](const testing::TestParamInfo<Broken>& how) {
                           return how.param == Broken::damaged ? "Damaged" : "Gone";
                         });

// The song of the last run restored paused, Stop clicked on the player
// bar: the desktop's media controls say "Stopped" as the bar does, with no
// engine report to bring the change; Play then starts the song at the kept
// place, so the output is handed only the rest of it.
class StopAtRestoredPoint : public Transport, public testing::WithParamInterface<int> {};

TEST_P(StopAtRestoredPoint, TheDesktopSaysStoppedAndPlayResumesThere) {
  constexpr double kSeconds = 3.0;
  const int kept_ms = GetParam();
  playback::ResumeSnapshot last;
  last.remember_track = true;
  last.current_path = file(0).string();
  last.position = {static_cast<std::uint64_t>(kept_ms / 1000), static_cast<std::uint32_t>(kept_ms % 1000) * 1'000'000};
  last.duration = playback::PlayTime{3, 0};
  last.title = kTitles[0];
  last.artist = "Coro";
  ASSERT_TRUE(playback::save_resume_point(last, {}));
  start_with(kTitles.size(), Broken::damaged, kSeconds);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});

  // The window has the focus and the pointer rests on the button before
  // the click, as a hand's does: the click itself changes nothing else
  // that the desktop is told.
  window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("window_active").toBool(); }));
  QQuickItem* stop = item_named(window()->contentItem(), QStringLiteral("stop_button"));
  ASSERT_NE(stop, nullptr);
  const QPoint on_stop = stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2)).toPoint();
  QTest::mouseMove(window(), on_stop);
  ASSERT_TRUE(wait_until([&] { return stop->property("hovered").toBool(); }));
  QTest::mouseClick(window(), Qt::LeftButton, {}, on_stop);
  ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Stopped; })) << int(status());
  EXPECT_TRUE(wait_until([] { return playerctl({"status"}) == "Stopped"; })) << playerctl({"status"});
  EXPECT_EQ(playerctl({"metadata", "title"}), kTitles[0]);

  QQuickItem* play = item_named(window()->contentItem(), QStringLiteral("play_pause_button"));
  ASSERT_NE(play, nullptr);
  click_centre(play);
  ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Finished; })) << int(status());
  // Within a tenth of a second of the rest, on either side.
  const double played = static_cast<double>(capture.frames()) / capture.rate();
  const double rest = kSeconds - kept_ms / 1000.0;
  EXPECT_NEAR(played, rest, 0.1);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Restored, StopAtRestoredPoint, testing::Values(0, 1200));

// Automatic advance on, shuffle off, a song of the songs list
// double-clicked: the library plays on from it to its last song and ends
// there, each song started once; the user's Next then starts it again from
// the top.
class LibraryEnd : public Transport, public testing::WithParamInterface<std::size_t> {};

TEST_P(LibraryEnd, AnAutomaticAdvanceEndsAfterTheLastSongAndNextStartsAgain) {
  start_with();
  if (HasFatalFailure()) return;
  app::settings_state(ctx)->change([](app::ActiveSettings& s) { s.advance_after_track = true; });
  ctx.controller->set_shuffle(false);
  open_view(catalog::ViewKey::Songs);
  if (HasFatalFailure()) return;
  // Every start of a song is a play in the recently played list.
  const auto starts = [&] { return count("SELECT COALESCE(MAX(played_order), 0) FROM recent_tracks"); };
  const auto ended_after = [&](int started) {
    return wait_until([&] {
      return status() == PlaybackStatus::Finished && shown_title() == kTitles.back() &&
             qml(*main).get("notice_text").toString() ==
                 QStringLiteral("Reproducción finalizada; la cola está vacía") &&
             starts() == started;
    });
  };
  const auto shown = [&] {
    return shown_title() + " " + std::to_string(int(status())) + " " +
           qml(*main).get("notice_text").toString().toStdString() + ", starts: " + std::to_string(starts());
  };

  const std::size_t first = GetParam();
  double_click_song(kTitles[first]);
  const int to_the_end = static_cast<int>(kTitles.size() - first);
  ASSERT_TRUE(ended_after(to_the_end)) << shown();

  main->set(mw::notice_text, QString());
  press_next(Press::bar);
  ASSERT_TRUE(ended_after(to_the_end + static_cast<int>(kTitles.size()))) << shown();
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Songs, LibraryEnd, testing::Values(std::size_t{2}, std::size_t{3}),
                         [](const testing::TestParamInfo<std::size_t>& clicked) {
                           return "From" + kTitles[clicked.param];
                         });

}  // namespace
}  // namespace melvo::test
