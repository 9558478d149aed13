// A folder scan adds each batch's new files to the library's kept figures
// (albums, artists, genres, folder headers, songs per source and in all)
// in one go before its commit; every figure must come out as the rows give
// it, as the triggers keep it for any other write.
#include <sys/stat.h>
#include <utime.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/sources/scan.h"
#include "sources_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::sources {
namespace {

using namespace testing;
using test::dirs;

std::vector<std::string> rows_of(library::Database& db, const std::string& sql) {
  std::vector<std::string> rows;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return rows;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    std::string line;
    for (int c = 0; c < row.column_count(); ++c)
      line += (c > 0 ? "|" : "") + (row.is_null(c) ? "∅" : row.column_text(c));
    rows.push_back(line);
  });
  EXPECT_TRUE(read) << read.message();
  return rows;
}

// Every kept figure, and the same counted from the rows: a folder's header
// is named after its first track's innermost music folder.
constexpr const char* kKeptFigures = R"sql(
SELECT 'library', tracks, NULL, NULL, NULL, NULL FROM summary_library
UNION ALL SELECT 'album', album, artist_known, artist, songs, cover FROM summary_albums
UNION ALL SELECT 'artist', artist, NULL, NULL, songs, cover FROM summary_artists
UNION ALL SELECT 'genre', genre, album_cover, NULL, songs, cover FROM summary_genres
UNION ALL SELECT 'source', source_id, NULL, NULL, tracks, NULL FROM summary_sources
UNION ALL SELECT 'folder', folder, first_id, label_name || ':' || label_locator, songs, seconds FROM summary_folders
ORDER BY 1, 2, 3, 4)sql";
constexpr const char* kCountedFigures = R"sql(
SELECT 'library', COUNT(*), NULL, NULL, NULL, NULL FROM tracks
UNION ALL SELECT 'album', album, artist IS NOT NULL, COALESCE(artist, ''), COUNT(*), MIN(local_path) FROM tracks
  WHERE trim(album) != '' GROUP BY album, artist
UNION ALL SELECT 'artist', artist, NULL, NULL, COUNT(*), MIN(local_path) FROM tracks
  WHERE trim(artist) != '' GROUP BY artist
UNION ALL SELECT 'genre', COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'),
  MIN(CASE WHEN trim(album) != '' THEN local_path END), NULL, COUNT(*), MIN(local_path) FROM tracks GROUP BY 2
UNION ALL SELECT 'source', source_id, NULL, NULL, COUNT(*), NULL FROM source_tracks GROUP BY source_id
UNION ALL SELECT 'folder', folder, first_id,
  (SELECT s.display_name || ':' || st.locator FROM source_tracks st JOIN sources s ON s.id = st.source_id
   WHERE st.track_id = first_id AND s.kind = 'local-folder' ORDER BY length(s.locator) DESC LIMIT 1), songs, seconds
  FROM (SELECT COALESCE(folder_path, local_path) AS folder, MIN(id) AS first_id, COUNT(*) AS songs,
               COALESCE(SUM(duration_seconds), 0) AS seconds FROM tracks GROUP BY 1)
ORDER BY 1, 2, 3, 4)sql";

// Tags as a scan finds them: missing, differing only in case, non-ASCII,
// albums spread over folders; some songs with a cover, some two seconds.
struct SongDice {
  std::mt19937 rng{20261218};
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  std::string pick(const std::vector<std::string>& pool) {
    return pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))];
  }
  test::AudioFixture song(const std::string& title) {
    test::AudioFixture f;
    f.sample_rate = 8000;
    f.channels = 1;
    f.seconds = below(3) == 0 ? 2.0 : 1.0;
    f.tags.title = title;
    f.tags.artist = pick({"", "Ana", "ana", "Bea", "Ñandú"});
    f.tags.album = below(3) == 0 ? "Álbum " + std::to_string(below(12)) : pick({"", "Uno", "uno", "Dos"});
    f.tags.genre = pick({"", "Rock", "rock", "Jazz"});
    if (below(4) == 0) f.cover = QColor(Qt::red);
    return f;
  }
  // Folders differing only in case, nested ones, and one large enough for
  // its songs to span batches.
  std::string folder() { return pick({"A", "A", "A", "a", "B", "b/x", "deep/C", "deep/c", "Ñu", ""}); }
};

class ScanFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = open_library();
    music_ = (dirs().work / "music").string();
    fs::create_directories(music_);
    ASSERT_TRUE(add_folder_source(db(), music_).value());
    // Counts the batches that added their new rows in one go.
    ASSERT_TRUE(
        db().exec("CREATE TEMP TABLE stood_aside (n INTEGER);"
                  "CREATE TEMP TRIGGER noted AFTER INSERT ON main.summary_deferred BEGIN "
                  "INSERT INTO stood_aside VALUES (1); END;"));
  }

  library::Database& db() { return conn_.db; }
  std::string at(const std::string& rel) const { return music_ + "/" + rel; }
  std::string add_song(const std::string& rel) {
    const std::string path = at(rel);
    fs::create_directories(fs::path(path).parent_path());
    test::write_audio_fixture(path, dice_.song(rel));
    return path;
  }
  std::string next_name() { return std::to_string(++made_) + ".wav"; }
  std::string add_song_in(const std::string& folder) {
    return add_song(folder.empty() ? next_name() : folder + "/" + next_name());
  }
  void scan(const std::string& locator) {
    auto event = scan_folder_source(db(), locator, {}, vanished_);
    ASSERT_TRUE(event.is_ok()) << event.message();
    EXPECT_TRUE(event->ok);
  }
  void expect_figures_as_counted() {
    EXPECT_EQ(rows_of(db(), kKeptFigures), rows_of(db(), kCountedFigures));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM summary_deferred"), 0);
  }
  std::int64_t batches_stood_aside() { return count(db(), "SELECT COUNT(*) FROM temp.stood_aside"); }

  library::LibraryConnection conn_;
  std::string music_;
  VanishedSet vanished_;
  SongDice dice_;
  int made_ = 0;
};

TEST_F(ScanFigures, EveryFigureReadsAsTheRowsGiveItAfterScansOfOddlyTaggedFolders) {
  // Rows other writers left: blank and padded tags (which no scan writes),
  // a group whose first song sorts after the songs the scan brings, and a
  // file added on its own that the folder scan then links, unchanged.
  ASSERT_TRUE(
      db().exec("INSERT INTO tracks (local_path, folder_path, title, artist, album, genre) VALUES"
                " ('/elsewhere/x.mp3', '/elsewhere', 'x', '', 'Uno', ' Rock '),"
                " ('/elsewhere/y.mp3', '/elsewhere', 'y', '  ', '  ', 'Jazz'),"
                " ('" +
                at("zz/late.wav") + "', '" + at("zz") + "', 'late', 'Ana', 'Uno', 'Rock')"));
  const std::string loose = add_song("a/0.wav");
  ASSERT_EQ(add_individual_files(db(), {loose}).value(), 1);
  expect_figures_as_counted();

  for (int i = 0; i < 150; ++i) add_song_in(i < 70 ? "A" : dice_.folder());
  {
    SCOPED_TRACE("first scan: three batches");
    scan(music_);
    expect_figures_as_counted();
    EXPECT_EQ(batches_stood_aside(), 3);
  }
  {
    // Only links, to tracks already there: the inner folder now names the
    // headers of its folders.
    SCOPED_TRACE("an inner music folder");
    ASSERT_TRUE(add_folder_source(db(), at("deep")).value());
    scan(at("deep"));
    expect_figures_as_counted();
  }
  {
    SCOPED_TRACE("rescan: songs retagged, new songs in old and new folders, some gone");
    int retagged = 0;
    for (const auto& entry : fs::recursive_directory_iterator(music_)) {
      if (!entry.is_regular_file() || dice_.below(4) != 0) continue;
      const std::string path = entry.path().string();
      test::write_audio_fixture(path, dice_.song("retagged"));
      const struct utimbuf times { 1'000'000'000 + ++retagged, 1'000'000'000 + retagged };
      ASSERT_EQ(utime(path.c_str(), &times), 0);
    }
    ASSERT_GT(retagged, 10);
    // Paths that sort before every song already in their groups.
    for (int i = 0; i < 40; ++i) add_song(dice_.pick({"A", "B", "new", "Nuevo/dentro"}) + "/0" + next_name());
    fs::remove(at("a/0.wav"));
    scan(music_);
    expect_figures_as_counted();
  }
  {
    // Once the largest track id is the largest integer, new rows get ids
    // at random: the triggers keep the figures then.
    SCOPED_TRACE("track ids at their end");
    ASSERT_TRUE(db().exec(
        "INSERT INTO tracks (id, local_path, folder_path, title) VALUES (9223372036854775807, '/elsewhere/z.mp3', "
        "'/elsewhere', 'z')"));
    const std::int64_t before = batches_stood_aside();
    for (int i = 0; i < 5; ++i) add_song_in(dice_.folder());
    scan(music_);
    expect_figures_as_counted();
    EXPECT_EQ(batches_stood_aside(), before);
  }
}

}  // namespace
}  // namespace melvo::sources
