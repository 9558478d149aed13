// Starting a song of an album or of the favourites while the queue they
// leave behind is written off the UI thread: the rig's real window, a real
// library of a few thousand tracks, the real writer (held while the test
// looks at the pending state) and an engine whose channels the test holds.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "app/playlists/collections.h"
#include "app/playlists/queue_writer.h"
#include "library/track_records.h"
#include "pump_rig.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;
using Kind = catalog::PlaybackCollection::Kind;
using QueueRows = std::vector<std::pair<std::int64_t, std::string>>;

constexpr int kTracks = 3000;
constexpr int kAlbumSongs = kTracks / 50;

class QueueWriterTest : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    // Titles out of path order, album numbers out of both, favourites
    // added in an order of their own: each collection's order differs.
    library->exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(kTracks - 1) +
                  ") INSERT INTO tracks(local_path, folder_length, title, artist, album, track_number) SELECT '" +
                  path("t") + "' || printf('%05d', i) || '.wav', length('" + dirs().work.string() +
                  "'), 'Canción ' || ((i * 7919) % " + std::to_string(kTracks) +
                  "), 'Artista', CASE WHEN i % 50 = 0 THEN 'Disco' ELSE 'Otro ' || (i % 13) END, "
                  "CAST((i * 37) % 101 AS TEXT) FROM n");
    library->exec("INSERT INTO favorites(track_id, added_order) SELECT id, (id * 613) % 4001 FROM tracks");
    ASSERT_EQ(*ctx.library->db.query_int("SELECT COUNT(*) FROM tracks WHERE album = 'Disco'"), kAlbumSongs);
    old_queue = {path("t00001.wav"), path("t00002.wav")};
    for (std::size_t i = 0; i < old_queue.size(); ++i) {
      library->exec("INSERT INTO queue(position, path) VALUES (" + std::to_string(i) + ", '" + old_queue[i] + "')");
    }
    auto writer = collections::QueueWriter::spawn(library->path());
    ASSERT_TRUE(writer) << writer.message();
    ctx.queue_writer = std::move(*writer);
    install_manual();
  }

  catalog::PlaybackCollection album() const {
    catalog::PlaybackCollection c;
    c.kind = Kind::Album;
    c.title = "Disco";
    c.key = "Artista";
    return c;
  }
  static catalog::PlaybackCollection favourites() { return {}; }

  std::string album_song(int nth) {
    return *ctx.library->db.query_text(
        "SELECT local_path FROM tracks WHERE album = 'Disco' ORDER BY local_path "
        "LIMIT 1 OFFSET " +
        std::to_string(nth));
  }

  // The queue the rest of `collection` after `started` makes when it is
  // written at once, as the UI thread wrote it before: on a copy of the
  // library, so the test's own file is left alone.
  QueueRows written_at_once(const catalog::PlaybackCollection& collection, const std::string& started) {
    const auto copy = dirs().work / "copy.sqlite3";
    std::filesystem::remove(copy);
    EXPECT_TRUE(library->db().exec("VACUUM INTO '" + copy.string() + "'"));
    auto connection = app::connect_library_db(copy);
    EXPECT_TRUE(connection) << connection.message();
    if (!connection) return {};
    auto replaced = collections::replace_queue_with_rest(connection->db, collection, started);
    EXPECT_TRUE(replaced && *replaced);
    return rows(connection->db);
  }

  static QueueRows rows(library::Database& db) {
    QueueRows out;
    auto stmt = db.prepare("SELECT position, path FROM queue ORDER BY position");
    if (!stmt) return out;
    while (true) {
      auto row = stmt->step();
      if (!row || !*row) break;
      out.emplace_back(stmt->column_int(0), stmt->column_text(1));
    }
    return out;
  }
  QueueRows queue() { return rows(ctx.library->db); }

  // A start as the catalog makes it (no collection: a single song),
  // answered by the engine.
  void start(const std::string& song, std::optional<catalog::PlaybackCollection> collection) {
    ASSERT_TRUE(ctx.controller->start_track({.path = song, .collection = collection}));
    engine_.sent();
    engine_.events.send(engine::TrackStarted{song, Duration::from_seconds(200)});
    tick();
  }

  // Ticks until the writer's answer is in.
  bool queue_written() {
    return wait_for([&] {
      tick();
      return !ctx.playback->queue_pending;
    });
  }

  QStringList panel_paths() const { return prop("queue_panel_paths").toStringList(); }

  std::vector<std::string> old_queue;
};

TEST_F(QueueWriterTest, AnAlbumSongPlaysAtOnceAndNextWaitsForTheQueueThenTakesItsHead) {
  const std::string started = album_song(17);
  const QueueRows expected = written_at_once(album(), started);
  ASSERT_EQ(expected.size(), std::size_t{kAlbumSongs - 1});

  ctx.queue_writer->hold();
  start(started, album());
  // The song plays; the queue on show is still the whole queue before it,
  // never part of the new one.
  EXPECT_TRUE(prop("playing").toBool());
  EXPECT_EQ(ctx.playback->current_path, started);
  ASSERT_TRUE(ctx.playback->queue_pending);
  EXPECT_EQ(queue(), (QueueRows{{0, old_queue[0]}, {1, old_queue[1]}}));
  EXPECT_EQ(panel_paths(), (QStringList{QString::fromStdString(old_queue[0]), QString::fromStdString(old_queue[1])}));
  EXPECT_TRUE(prop("can_go_next").toBool());
  // Next neither plays the old queue's head nor is lost: it waits.
  EXPECT_TRUE(ctx.controller->play_next(false));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{});
  // A row of the queue on show does not start while it is being replaced.
  ctx.controller->play_queue_position(0);
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{});

  ctx.queue_writer->release();
  ASSERT_TRUE(queue_written());
  EXPECT_EQ(queue(), expected);
  EXPECT_EQ(prop("queue_length").toInt(), kAlbumSongs - 1);
  // The Next that waited took the new queue's head.
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + expected.front().second});
  EXPECT_EQ(panel_paths().value(0).toStdString(), expected.front().second);
  EXPECT_TRUE(prop("can_go_next").toBool());

  engine_.events.send(engine::TrackStarted{expected.front().second, Duration::from_seconds(200)});
  tick();
  const QueueRows after_head = queue();
  ASSERT_EQ(after_head.size(), expected.size() - 1);
  EXPECT_EQ(after_head.front().second, expected[1].second);

  // A song outside the album is said so at once and leaves the queue.
  start(path("t00003.wav"), album());
  EXPECT_FALSE(ctx.playback->queue_pending);
  EXPECT_EQ(text("notice_text"), "Empezó la canción, pero no se pudo reemplazar la cola");
  EXPECT_EQ(queue(), after_head);
}

TEST_F(QueueWriterTest, TheLastOfTwoStartsMakesTheQueueAndEachIsWholeAtTheFirstAndLastSlot) {
  const std::string in_album = album_song(3);
  const std::string favourite = path("t02345.wav");
  const QueueRows expected = written_at_once(favourites(), favourite);
  ASSERT_EQ(expected.size(), std::size_t{kTracks - 1});

  // Both starts before the writer has written either.
  ctx.queue_writer->hold();
  start(in_album, album());
  start(favourite, favourites());
  ctx.queue_writer->release();
  ASSERT_TRUE(queue_written());
  const QueueRows written = queue();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(written.front(), expected.front());
  EXPECT_EQ(written.back(), expected.back());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(ctx.playback->current_path, favourite);
  EXPECT_EQ(ctx.playback->history, (std::deque<std::string>{in_album}));
  EXPECT_EQ(prop("queue_length").toInt(), kTracks - 1);

  // A song started while a queue is written leaves that queue whole: the
  // writer, stepped aside for the start's own writes, writes it again.
  const std::string later = album_song(5);
  ctx.queue_writer->hold();
  start(album_song(0), album());
  ctx.controller->play_next(false);
  start(later, std::nullopt);
  ctx.queue_writer->release();
  ASSERT_TRUE(queue_written());
  EXPECT_EQ(queue(), written_at_once(album(), album_song(0)));
  // The song started after the Next wins over it.
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{});
  EXPECT_EQ(ctx.playback->current_path, later);
}

TEST_F(QueueWriterTest, ATrackThatEndsWhileTheQueueIsWrittenAdvancesToItsHead) {
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = true; });
  const std::string started = album_song(kAlbumSongs - 1);
  const QueueRows expected = written_at_once(album(), started);
  ctx.queue_writer->hold();
  start(started, album());
  engine_.events.send(engine::TrackEnded{});
  tick();
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{});
  EXPECT_NE(status(), playback::PlaybackStatus::Finished);
  ctx.queue_writer->release();
  ASSERT_TRUE(queue_written());
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + expected.front().second});
}

// A heart clicked while the writer's transaction is open (the rest of the
// favourites being written) is saved: the window's write makes the writer
// give way instead of waiting for it or failing, and the writer then writes
// the queue again, whole, from the favourites as the click left them.
TEST_F(QueueWriterTest, AFavouriteClickedWhileTheQueueIsWrittenIsSavedAndTheQueueComesWhole) {
  library::Database& window_db = ctx.library->db;
  ctx.queue_writer->serve_window_connection(window_db);
  const std::string favourite = path("t02345.wav");
  const auto first_row = window_db.query_int("SELECT track_id FROM favorites ORDER BY added_order DESC LIMIT 1");
  ASSERT_TRUE(first_row) << first_row.message();
  ASSERT_NE(*window_db.query_text("SELECT local_path FROM tracks WHERE id = " + std::to_string(*first_row)), favourite);
  const auto favourites_rows = [&](library::Database& db) {
    return *db.prepare("SELECT track_id, added_order FROM favorites ORDER BY track_id")
                ->tuples<std::int64_t, std::int64_t>();
  };
  auto kept = favourites_rows(window_db);
  std::erase_if(kept, [&](const auto& row) { return std::get<0>(row) == *first_row; });

  ctx.queue_writer->pause_inside_next_write();
  start(favourite, favourites());
  ASSERT_TRUE(wait_for([&] { return ctx.queue_writer->paused_inside(); }));
  const auto taken_out = library::toggle_favorite(window_db, *first_row);
  ASSERT_TRUE(taken_out) << taken_out.message();
  EXPECT_EQ(*taken_out, std::optional<bool>(false));
  EXPECT_EQ(favourites_rows(window_db), kept);

  ASSERT_TRUE(queue_written());
  const QueueRows expected = written_at_once(favourites(), favourite);
  ASSERT_EQ(expected.size(), std::size_t{kTracks - 2});
  EXPECT_EQ(queue(), expected);
  EXPECT_EQ(prop("queue_length").toInt(), kTracks - 2);
  EXPECT_EQ(favourites_rows(window_db), kept);
}

// "Reproducir todo" on the favourites starts their first row; its heart,
// clicked at any moment of that start, takes it out of the favourites and
// leaves the queue the rest of them all the same: the song was one of them
// when it was asked for, whatever the engine's or the writer's timing.
enum class HeartAt { before_the_engine_answers, while_the_queue_waits, inside_the_queues_write, once_it_is_written };

std::ostream& operator<<(std::ostream& out, HeartAt at) {
  constexpr const char* kNames[] = {"before the engine answers", "while the queue waits", "inside the queue's write",
                                    "once it is written"};
  return out << kNames[static_cast<int>(at)];
}

class StartedFavouriteHeart : public QueueWriterTest, public testing::WithParamInterface<HeartAt> {};

TEST_P(StartedFavouriteHeart, IsSavedAndTheQueueIsTheRestOfTheFavourites) {
  const HeartAt at = GetParam();
  library::Database& window_db = ctx.library->db;
  ctx.queue_writer->serve_window_connection(window_db);
  // The favourites' first row, which "Reproducir todo" starts (these
  // tracks have no files, which its look-up would skip).
  const auto first = window_db.query_text(
      "SELECT t.local_path FROM favorites f JOIN tracks t ON t.id = f.track_id ORDER BY f.added_order DESC, "
      "t.local_path LIMIT 1");
  ASSERT_TRUE(first) << first.message();
  const std::string started = *first;
  const auto id = window_db.query_int("SELECT id FROM tracks WHERE local_path = '" + started + "'");
  ASSERT_TRUE(id) << id.message();
  const QueueRows expected = written_at_once(favourites(), started);
  ASSERT_EQ(expected.size(), std::size_t{kTracks - 1});
  const auto heart = [&] {
    const auto taken_out = library::toggle_favorite(window_db, *id);
    ASSERT_TRUE(taken_out) << taken_out.message();
    EXPECT_EQ(*taken_out, std::optional<bool>(false));
  };

  ASSERT_TRUE(ctx.controller->start_track({.path = started, .collection = favourites()}));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + started});
  if (at == HeartAt::before_the_engine_answers) heart();
  if (at == HeartAt::while_the_queue_waits) ctx.queue_writer->hold();
  if (at == HeartAt::inside_the_queues_write) ctx.queue_writer->pause_inside_next_write();
  engine_.events.send(engine::TrackStarted{started, Duration::from_seconds(200)});
  tick();
  if (at == HeartAt::while_the_queue_waits) {
    heart();
    ctx.queue_writer->release();
  }
  if (at == HeartAt::inside_the_queues_write) {
    ASSERT_TRUE(wait_for([&] { return ctx.queue_writer->paused_inside(); }));
    heart();
  }
  ASSERT_TRUE(queue_written());
  if (at == HeartAt::once_it_is_written) heart();

  EXPECT_EQ(*window_db.query_int("SELECT COUNT(*) FROM favorites WHERE track_id = " + std::to_string(*id)), 0);
  EXPECT_EQ(*window_db.query_int("SELECT COUNT(*) FROM favorites"), kTracks - 1);
  EXPECT_NE(text("notice_text"), "Empezó la canción, pero no se pudo reemplazar la cola");
  EXPECT_EQ(queue(), expected);
  EXPECT_EQ(prop("queue_length").toInt(), kTracks - 1);
  EXPECT_TRUE(prop("can_go_next").toBool());
  ASSERT_TRUE(ctx.controller->play_next(false));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Load " + expected.front().second});
}

INSTANTIATE_TEST_SUITE_P(Moments, StartedFavouriteHeart,
                         testing::Values(HeartAt::before_the_engine_answers, HeartAt::while_the_queue_waits,
                                         HeartAt::inside_the_queues_write, HeartAt::once_it_is_written),
                         [](const testing::TestParamInfo<HeartAt>& param) {
                           std::string name = testing::PrintToString(param.param);
                           std::replace_if(
                               name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
                           return name;
                         });

// The window's own writes leave copying the log into the library file to
// the writer's thread: after a queue of 100,000 songs that copy took the
// window's next small write 300 ms. Once the writer goes, the window's
// connection copies it itself again, so the log never grows unchecked.
TEST_F(QueueWriterTest, TheWindowsCommitsLeaveTheLogToTheWriterUntilItGoes) {
  library::Database& window_db = ctx.library->db;
  constexpr std::uintmax_t kRows = 1200;
  constexpr std::uintmax_t kBytes = 4000;
  // More pages in one commit than SQLite's own checkpoint waits for, in a
  // table of the library's own (a file with another's is not opened).
  const auto fill = [&] {
    return window_db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(kRows) +
                          ") INSERT INTO track_issues(local_path, reason) SELECT hex(randomblob(16)), hex(randomblob(" +
                          std::to_string(kBytes / 2) + ")) FROM n");
  };
  const auto file_size = [&] { return std::filesystem::file_size(library->path()); };

  ctx.queue_writer->serve_window_connection(window_db);
  ctx.queue_writer->hold();
  const std::uintmax_t before = file_size();
  ASSERT_TRUE(fill());
  EXPECT_EQ(file_size(), before);
  ctx.queue_writer->release();
  EXPECT_TRUE(wait_for([&] { return file_size() >= before + kRows * kBytes; }));

  ctx.queue_writer.reset();
  const std::uintmax_t after = file_size();
  ASSERT_TRUE(fill());
  EXPECT_GE(file_size(), after + kRows * kBytes);
}

// The writer's own commit leaves copying its log into the file to its
// loop, after the answer: a queue large enough for SQLite's automatic
// checkpoint still reaches the file while the writer lives.
TEST(QueueWriterLog, TheWritersOwnLogReachesTheFileAfterItsAnswer) {
  const std::filesystem::path file = dirs().work / "large_queue.sqlite3";
  auto connection = app::connect_library_db(file);
  ASSERT_TRUE(connection) << connection.message();
  // Long paths, so that the queue alone fills more pages of the log than
  // the checkpoint waits for.
  constexpr int kSongs = 6000;
  const std::string folder = (dirs().work / std::string(400, 'd')).string();
  ASSERT_TRUE(connection->db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                  std::to_string(kSongs - 1) + ") INSERT INTO tracks(local_path, title) SELECT '" +
                                  folder +
                                  "/' || printf('%05d', i) || '.mp3', 'S' || i FROM n;"
                                  "INSERT INTO favorites(track_id, added_order) SELECT id, id FROM tracks;"
                                  "PRAGMA wal_checkpoint(TRUNCATE);"));
  const std::uintmax_t before = std::filesystem::file_size(file);
  const auto started = connection->db.query_text("SELECT local_path FROM tracks ORDER BY id DESC LIMIT 1");
  ASSERT_TRUE(started) << started.message();

  auto writer = collections::QueueWriter::spawn(file);
  ASSERT_TRUE(writer) << writer.message();
  std::atomic<bool> answered{false};
  (*writer)->on_result([&] { answered.store(true); });
  (*writer)->submit(catalog::PlaybackCollection{}, *started);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::uintmax_t queue_bytes = std::uintmax_t{kSongs - 1} * folder.size() * 2;
  while (std::chrono::steady_clock::now() < until &&
         !(answered.load() && std::filesystem::file_size(file) >= before + queue_bytes))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(answered.load());
  auto result = (*writer)->take_result();
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->replaced);
  EXPECT_GE(std::filesystem::file_size(file), before + queue_bytes);
  EXPECT_EQ(*connection->db.query_int("SELECT COUNT(*) FROM queue"), kSongs - 1);
}

}  // namespace
}  // namespace melvo::test
