#include <algorithm>

#include <gtest/gtest.h>

#include "app/playlists/collections.h"
#include "app/playlists/playback_collection.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace ViewKey = catalog::ViewKey;
using playlists::PlaybackCollection;
using Kind = PlaybackCollection::Kind;

class CollectionsTest : public ::testing::Test {
 protected:
  std::string p(const std::string& rel) { return (f.music / rel).string(); }
  // Every path of the collection in play order, walking the next-track look-up.
  std::vector<std::string> walk(const PlaybackCollection& c) {
    std::vector<std::string> order;
    std::optional<std::string> current;
    for (int guard = 0; guard < 50; ++guard) {
      auto next = collections::collection_next_path(f.db(), c, current);
      EXPECT_TRUE(next.is_ok()) << next.message();
      if (!next || !*next) break;
      order.push_back(**next);
      current = *next;
    }
    return order;
  }
  PlaylistsFixture f;
};

TEST_F(CollectionsTest, AlbumOrderPutsNumberedTracksFirst) {
  for (const auto& [name, number] : std::vector<std::pair<std::string, std::string>>{
           {"ten", "'10'"}, {"two", "'2/12'"}, {"blank", "NULL"}, {"zero", "'0'"}})
    f.add_track(p(name + ".mp3"), name, true, ", album, artist, track_number", ", 'Album', 'Band', " + number);
  f.add_track(p("other.mp3"), "other", true, ", album, artist, track_number", ", 'Album', 'Other', '1'");
  EXPECT_EQ(walk({Kind::Album, -1, "Album", "Band", {}}),
            (std::vector<std::string>{p("two.mp3"), p("ten.mp3"), p("blank.mp3"), p("zero.mp3")}));
}

// An album or an artist plays its exact name: the same name in another case
// is another collection.
TEST_F(CollectionsTest, AnAlbumOrArtistPlaysItsNameInItsOwnCase) {
  f.add_track(p("a.mp3"), "a", true, ", album, artist", ", 'Album', 'Band'");
  f.add_track(p("b.mp3"), "b", true, ", album, artist", ", 'ALBUM', 'Band'");
  f.add_track(p("c.mp3"), "c", true, ", album, artist", ", 'Album', 'BAND'");
  using Paths = std::vector<std::string>;
  EXPECT_EQ(walk({Kind::Album, -1, "Album", "Band", {}}), Paths{p("a.mp3")});
  EXPECT_EQ(walk({Kind::Album, -1, "ALBUM", "Band", {}}), Paths{p("b.mp3")});
  EXPECT_EQ(walk({Kind::Album, -1, "Album", "BAND", {}}), Paths{p("c.mp3")});
  EXPECT_EQ(walk({Kind::Artist, -1, "Band", "", {}}), (Paths{p("a.mp3"), p("b.mp3")}));
  EXPECT_EQ(walk({Kind::Artist, -1, "BAND", "", {}}), Paths{p("c.mp3")});
  EXPECT_TRUE(walk({Kind::Artist, -1, "band", "", {}}).empty());
}

TEST_F(CollectionsTest, GenreFolderAndFavouriteMembership) {
  const auto a = f.add_track(p("Rock/a.mp3"), "a", true, ", genre", ", '  '");
  const auto b = f.add_track(p("Rock/x/b.mp3"), "b", true, ", genre", ", NULL");
  const auto c = f.add_track(p("Rockabilly/c.mp3"), "c", true, ", genre", ", 'Jazz'");
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(a) + ", 'Rock/a.mp3'), (1, " + std::to_string(b) +
         ", 'Rock\\x\\b.mp3'), (1, " + std::to_string(c) + ", 'Rockabilly/c.mp3')");
  EXPECT_EQ(walk({Kind::Genre, -1, "Sin clasificar", "", {}}),
            (std::vector<std::string>{p("Rock/a.mp3"), p("Rock/x/b.mp3")}));
  EXPECT_EQ(walk({Kind::Folders, -1, "", "", {{"/m", "Rock"}}}),
            (std::vector<std::string>{p("Rock/a.mp3"), p("Rock/x/b.mp3")}));
  EXPECT_EQ(walk({Kind::Folders, -1, "", "", {{"/m", ""}}}).size(), 3u);
  EXPECT_TRUE(walk({Kind::Folders, -1, "", "", {{"/other", ""}}}).empty());

  f.exec("INSERT INTO favorites VALUES (" + std::to_string(a) + ", 1), (" + std::to_string(b) + ", 2), (" +
         std::to_string(c) + ", 3)");
  EXPECT_EQ(walk({Kind::Favorites, -1, "", "", {}}),
            (std::vector<std::string>{p("Rockabilly/c.mp3"), p("Rock/x/b.mp3"), p("Rock/a.mp3")}));
  // Missing and damaged files are passed over.
  std::filesystem::remove(p("Rock/a.mp3"));
  f.exec("INSERT INTO track_issues VALUES ('" + p("Rock/x/b.mp3") + "', 'damaged')");
  EXPECT_EQ(walk({Kind::Genre, -1, "Sin clasificar", "", {}}), std::vector<std::string>{});
}

// The favourites start from the newest after no song or one outside them,
// and end after the oldest.
TEST_F(CollectionsTest, FavouritesStartFromTheNewestAfterASongOutsideThem) {
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto b = f.add_track(p("b.mp3"), "b");
  f.add_track(p("c.mp3"), "c");
  f.exec("INSERT INTO favorites VALUES (" + std::to_string(a) + ", 5), (" + std::to_string(b) + ", 9)");
  const PlaybackCollection favourites{Kind::Favorites, -1, "", "", {}};
  for (const std::optional<std::string>& from :
       std::vector<std::optional<std::string>>{std::nullopt, p("c.mp3"), p("elsewhere.mp3")}) {
    auto next = collections::collection_next_path(f.db(), favourites, from);
    ASSERT_TRUE(next) << next.message();
    EXPECT_EQ(*next, p("b.mp3")) << from.value_or("none");
  }
  EXPECT_EQ(*collections::collection_next_path(f.db(), favourites, p("b.mp3")), p("a.mp3"));
  EXPECT_EQ(*collections::collection_next_path(f.db(), favourites, p("a.mp3")), std::nullopt);
}

// Titles equal but for their case play in path order, in every collection
// kind ordered by title and every way of playing one; songs outside it stay
// out.
TEST_F(CollectionsTest, TitleOrderBreaksCaseBlindTiesByPath) {
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  // Added out of play order, so that the rows' own order gives nothing away.
  for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{
           {"a.mp3", "gamma"}, {"e.mp3", "BETA"}, {"c.mp3", "beta"}, {"b.mp3", "Beta"}, {"d.mp3", "alpha"}}) {
    const auto id = f.add_track(p(file), title, true, ", artist, genre", ", 'Band', 'Pop'");
    f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(id) + ", '" + file + "')");
  }
  f.add_track(p("outside.mp3"), "alpha", true, ", artist, genre", ", 'Other', 'Jazz'");
  const std::vector<std::string> order = {p("d.mp3"), p("b.mp3"), p("c.mp3"), p("e.mp3"), p("a.mp3")};
  const std::vector<std::string> rest(order.begin() + 1, order.end());

  for (const PlaybackCollection& c : std::vector<PlaybackCollection>{{Kind::Artist, -1, "Band", "", {}},
                                                                     {Kind::Genre, -1, "Pop", "", {}},
                                                                     {Kind::Folders, -1, "", "", {{"/m", ""}}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(walk(c), order);
    auto counted = collections::count_collection(f.db(), c);
    ASSERT_TRUE(counted.is_ok()) << counted.message();
    EXPECT_EQ(*counted, 5);

    f.queue({"/q/0.mp3"});
    auto replaced = collections::replace_queue_with_rest(f.db(), c, p("outside.mp3"));
    ASSERT_TRUE(replaced.is_ok()) << replaced.message();
    EXPECT_FALSE(*replaced);
    EXPECT_EQ(f.queue_paths(), std::vector<std::string>{"/q/0.mp3"});
    replaced = collections::replace_queue_with_rest(f.db(), c, order[0]);
    ASSERT_TRUE(replaced.is_ok()) << replaced.message();
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(f.queue_paths(), rest);

    f.exec("DELETE FROM queue");
    auto added = collections::enqueue_collection(f.db(), c);
    ASSERT_TRUE(added.is_ok()) << added.message();
    EXPECT_EQ(*added, 5);
    EXPECT_EQ(f.queue_paths(), order);
    f.exec("DELETE FROM queue");
  }
}

// The queue the rest of a collection made as the write that numbered every
// row in the statement made it: each kind's rows with their ordering, the
// rest numbered by (ordering, path). Kept here word for word as the
// reference the faster write must match.
std::string numbered_items(Kind kind) {
  switch (kind) {
    case Kind::Playlist:
      return "SELECT t.local_path path, pt.position ordering FROM playlist_tracks pt JOIN tracks t ON t.id = "
             "pt.track_id WHERE pt.playlist_id = ?1";
    case Kind::Favorites:
      return "SELECT t.local_path path, -f.added_order ordering FROM favorites f JOIN tracks t ON t.id = f.track_id";
    case Kind::Album:
      return "SELECT local_path path, ROW_NUMBER() OVER (ORDER BY COALESCE(CAST(track_number AS INTEGER), 0) <= 0, "
             "CAST(track_number AS INTEGER), title COLLATE NOCASE, local_path) ordering FROM tracks WHERE album = ?2 "
             "AND COALESCE(artist, '') = ?3";
    case Kind::Artist:
      return "SELECT local_path path, ROW_NUMBER() OVER (ORDER BY title COLLATE NOCASE, local_path) ordering FROM "
             "tracks WHERE artist = ?2";
    case Kind::Genre:
      return "SELECT local_path path, ROW_NUMBER() OVER (ORDER BY title COLLATE NOCASE, local_path) ordering FROM "
             "tracks WHERE COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?2";
    case Kind::Folders:
      return "SELECT t.local_path path, ROW_NUMBER() OVER (ORDER BY t.title COLLATE NOCASE, t.local_path) ordering "
             "FROM tracks t WHERE EXISTS (SELECT 1 FROM source_tracks st JOIN sources s ON s.id = st.source_id JOIN "
             "json_each(?2) folder ON s.locator = json_extract(folder.value, '$[0]') WHERE st.track_id = t.id AND "
             "s.kind = 'local-folder' AND (json_extract(folder.value, '$[1]') = '' OR substr(replace(st.locator, "
             "char(92), '/'), 1, length(json_extract(folder.value, '$[1]')) + 1) = json_extract(folder.value, '$[1]') "
             "|| '/'))";
  }
  return "";
}

using TableRows = std::vector<std::vector<std::string>>;

// Every column of every queue row, with its type, in position order.
TableRows queue_table(library::Database& db) {
  TableRows rows;
  auto stmt = db.prepare("SELECT * FROM queue ORDER BY position");
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return rows;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    std::vector<std::string> cells;
    for (int c = 0; c < row.column_count(); ++c)
      cells.push_back(std::to_string(row.column_type(c)) + ":" + row.column_text(c));
    rows.push_back(std::move(cells));
    return true;
  });
  EXPECT_TRUE(read) << read.message();
  return rows;
}

// The collection's bound values, as its items query reads them.
library::Statement& bind_collection(library::Statement& stmt, const PlaybackCollection& c) {
  std::string title = c.kind == Kind::Folders ? collections::folder_selection_json(c.folders) : c.title;
  std::string detail = c.kind == Kind::Album ? c.key : std::string();
  return stmt.bind(1, c.kind == Kind::Playlist ? c.playlist_id : std::int64_t{0}).bind(2, title).bind(3, detail);
}

// The numbered way's queue for a start, inside a transaction rolled back
// after reading it, so the library is left as it was.
TableRows numbered_queue(library::Database& db, const PlaybackCollection& c, const std::string& started) {
  EXPECT_TRUE(db.exec("BEGIN"));
  EXPECT_TRUE(db.exec("DELETE FROM queue"));
  auto fill = db.prepare(
      "WITH args(id, title, detail) AS (VALUES (?1, ?2, ?3)) INSERT INTO queue(position, path) SELECT ROW_NUMBER() "
      "OVER (ORDER BY ordering, path) - 1, path FROM (" +
      numbered_items(c.kind) + ") WHERE path != ?4");
  EXPECT_TRUE(fill) << fill.message();
  if (fill) {
    const Status run = bind_collection(*fill, c).bind(4, started).run();
    EXPECT_TRUE(run) << run.message();
  }
  TableRows rows = queue_table(db);
  EXPECT_TRUE(db.exec("ROLLBACK"));
  return rows;
}

// The numbered way's play order of the whole collection.
std::vector<std::string> numbered_order(library::Database& db, const PlaybackCollection& c) {
  auto stmt = db.prepare("WITH args(id, title, detail) AS (VALUES (?1, ?2, ?3)) SELECT path FROM (" +
                         numbered_items(c.kind) + ") ORDER BY ordering, path");
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return {};
  auto paths = bind_collection(*stmt, c).read_texts();
  EXPECT_TRUE(paths) << paths.message();
  return paths ? *paths : std::vector<std::string>{};
}

// A library whose every order has ties and odd values: titles equal but
// for their case, album numbers that are blank, zero, negative, text or
// "2/12", shared favourite orders (negative ones too), playlist positions
// with gaps, genres blank or padded, and tracks that two folders of the
// selection (and two music folders) both hold.
class QueueRestTest : public CollectionsTest {
 protected:
  void SetUp() override {
    f.exec(
        "INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm'), (2, "
        "'local-folder', '/n', 'n'), (3, 'file', '/m', 'file')");
    playlist = f.add_playlist("Mezcla");
    const std::vector<std::string> titles = {"beta", "Beta", "BETA", "alpha", "Gamma", "gamma", "ómega", "Alpha"};
    const std::vector<std::string> numbers = {"'2/12'", "'10'", "NULL", "'0'", "'1'", "'-3'", "'x'", "'1'", "' 4'"};
    const std::vector<std::string> genres = {"'Pop'", "'  '", "NULL", "'Pop '", "'Jazz'"};
    const std::vector<std::string> folders = {"Rock/", "Rock/x/", "Rockabilly/", "", "Rock/x/y/"};
    constexpr int kSongs = 40;
    for (int i = 0; i < kSongs; ++i) {
      const std::string rel = folders[(i * 3) % folders.size()] + "s" + std::to_string((i * 17) % kSongs) + ".mp3";
      const std::string artist = i % 6 == 5 ? "NULL" : (i % 7 == 3 ? "'Other'" : "'Band'");
      const auto id =
          f.add_track(p(rel), titles[(i * 5) % titles.size()], false, ", artist, album, genre, track_number",
                      ", " + artist + ", " + (i % 9 == 4 ? "'Otro'" : "'Disco'") + ", " +
                          genres[(i * 7) % genres.size()] + ", " + numbers[(i * 4) % numbers.size()]);
      // Some links written with the other separator, some in both music
      // folders.
      std::string locator = rel;
      if (i % 4 == 1) std::replace(locator.begin(), locator.end(), '/', '\\');
      f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(id) + ", '" + locator + "')");
      if (i % 5 == 2) f.exec("INSERT INTO source_tracks VALUES (2, " + std::to_string(id) + ", '" + rel + "')");
      // A link of a source that is not a music folder, in a selected folder.
      if (i % 6 == 0) f.exec("INSERT INTO source_tracks VALUES (3, " + std::to_string(id) + ", 'Rock/" + rel + "')");
      if (i % 8 != 6)
        f.exec("INSERT INTO favorites VALUES (" + std::to_string(id) + ", " + std::to_string(i % 5 - 2) + ")");
      if (i % 3 != 1) f.add_to_playlist(playlist, id, (i * 7) % 61);
    }
  }

  std::vector<PlaybackCollection> collections() const {
    return {{Kind::Playlist, playlist, "", "", {}},
            {Kind::Favorites, -1, "", "", {}},
            {Kind::Album, -1, "Disco", "Band", {}},
            {Kind::Album, -1, "Disco", "", {}},
            {Kind::Artist, -1, "Band", "", {}},
            {Kind::Genre, -1, "Pop", "", {}},
            {Kind::Genre, -1, "Sin clasificar", "", {}},
            {Kind::Folders, -1, "", "", {{"/m", "Rock"}, {"/m", "Rock/x"}, {"/n", ""}}},
            {Kind::Folders, -1, "", "", {{"/m", ""}}}};
  }

  std::int64_t playlist = 0;
};

// From its first song, its last and one between, every kind's queue is,
// column for column, the numbered write's; an older queue goes entirely.
TEST_F(QueueRestTest, TheRestIsTheNumberedWritesQueueRowForRow) {
  for (const PlaybackCollection& c : collections()) {
    const std::vector<std::string> order = numbered_order(f.db(), c);
    SCOPED_TRACE(static_cast<int>(c.kind));
    ASSERT_GE(order.size(), 4u);
    for (const std::string& started : {order.front(), order[order.size() / 2], order.back()}) {
      SCOPED_TRACE(started);
      f.exec("DELETE FROM queue");
      f.queue({order[1], "/q/elsewhere.mp3", order.back(), order.front()});
      const TableRows expected = numbered_queue(f.db(), c, started);
      ASSERT_EQ(expected.size(), order.size() - 1);
      auto replaced = collections::replace_queue_with_rest(f.db(), c, started);
      ASSERT_TRUE(replaced.is_ok()) << replaced.message();
      EXPECT_TRUE(*replaced);
      EXPECT_EQ(queue_table(f.db()), expected);
    }
  }
}

// A write stopped part-way (a newer start superseding it) leaves the queue
// as it was, row for row, and the connection ready for the next write.
TEST_F(QueueRestTest, AStoppedWriteLeavesTheQueueAsItWas) {
  // Enough songs that the write runs through several of SQLite's progress
  // checks.
  f.exec(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) INSERT INTO tracks(local_path, "
      "title, artist) SELECT '" +
      p("many/") + "' || printf('%04d', i) || '.mp3', 'Many ' || ((i * 37) % 1000), 'Many' FROM n");
  const PlaybackCollection many{Kind::Artist, -1, "Many", "", {}};
  const std::vector<std::string> order = numbered_order(f.db(), many);
  f.queue({order[5], "/q/elsewhere.mp3", order[0]});
  const TableRows before = queue_table(f.db());
  int checks = 0;
  f.db().stop_when([](void* n) { return ++*static_cast<int*>(n) >= 3 ? 1 : 0; }, &checks);
  auto stopped = collections::replace_queue_with_rest(f.db(), many, order[0]);
  f.db().stop_when(nullptr, nullptr);
  EXPECT_FALSE(stopped.is_ok());
  EXPECT_GE(checks, 3);
  EXPECT_EQ(queue_table(f.db()), before);

  const TableRows expected = numbered_queue(f.db(), many, order[0]);
  auto replaced = collections::replace_queue_with_rest(f.db(), many, order[0]);
  ASSERT_TRUE(replaced.is_ok()) << replaced.message();
  EXPECT_EQ(queue_table(f.db()), expected);
}

// A folder selection finds its next song from the title index onwards; the
// genre of the same songs numbers them all in the same order. From every
// song (one with a playback issue, one whose file is gone), from outside
// and from none, both must name the same next song.
TEST_F(CollectionsTest, FolderNextSongAgreesWithTheNumberedOrder) {
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  std::vector<std::optional<std::string>> anchors = {std::nullopt, p("outside.mp3"), "/not/in/library.mp3"};
  for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{{"k.mp3", "Beta"},
                                                                                    {"a.mp3", "beta"},
                                                                                    {"m.mp3", "BETA"},
                                                                                    {"z.mp3", "alpha"},
                                                                                    {"b.mp3", "gamma"},
                                                                                    {"gone.mp3", "beta"},
                                                                                    {"bad.mp3", "Beta"},
                                                                                    {"c.mp3", "Gamma"},
                                                                                    {"d.mp3", "ómega"}}) {
    const auto id = f.add_track(p(file), title, true, ", genre", ", 'Pop'");
    f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(id) + ", '" + file + "')");
    anchors.push_back(p(file));
  }
  f.add_track(p("outside.mp3"), "beta", true, ", genre", ", 'Jazz'");
  std::filesystem::remove(p("gone.mp3"));
  f.exec("INSERT INTO track_issues VALUES ('" + p("bad.mp3") + "', 'damaged')");
  const PlaybackCollection folders{Kind::Folders, -1, "", "", {{"/m", ""}}};
  const PlaybackCollection genre{Kind::Genre, -1, "Pop", "", {}};
  for (const auto& anchor : anchors) {
    SCOPED_TRACE(anchor.value_or("none"));
    auto from_folders = collections::collection_next_path(f.db(), folders, anchor);
    auto numbered = collections::collection_next_path(f.db(), genre, anchor);
    ASSERT_TRUE(from_folders.is_ok() && numbered.is_ok()) << from_folders.message() << numbered.message();
    EXPECT_EQ(*from_folders, *numbered);
  }
  EXPECT_EQ(walk(folders), (std::vector<std::string>{p("z.mp3"), p("a.mp3"), p("k.mp3"), p("m.mp3"), p("b.mp3"),
                                                     p("c.mp3"), p("d.mp3")}));
}

TEST_F(CollectionsTest, PlaylistNextTrackFollowsPositionsWithGaps) {
  const auto pl = f.add_playlist("P");
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto b = f.add_track(p("b.mp3"), "b");
  const auto c = f.add_track(p("c.mp3"), "c");
  f.add_to_playlist(pl, a, 0);
  f.add_to_playlist(pl, b, 2);
  f.add_to_playlist(pl, c, 5);
  f.exec("INSERT INTO track_issues VALUES ('" + p("b.mp3") + "', 'damaged')");
  auto next = collections::playlist_next_path(f.db(), pl, p("b.mp3"), false);
  ASSERT_TRUE(next.is_ok());
  EXPECT_EQ(next->value_or(""), p("c.mp3"));
  next = collections::playlist_next_path(f.db(), pl, p("c.mp3"), false);
  EXPECT_FALSE(next->has_value());
  next = collections::playlist_next_path(f.db(), pl, "/elsewhere.mp3", false);
  EXPECT_EQ(next->value_or(""), p("a.mp3"));
  // Shuffle never repeats the one song that plays.
  const auto solo = f.add_playlist("Solo");
  f.add_to_playlist(solo, a, 0);
  next = collections::playlist_next_path(f.db(), solo, p("a.mp3"), true);
  EXPECT_FALSE(next->has_value());
}

TEST_F(CollectionsTest, FolderSelectionJsonStateAndToggle) {
  collections::FolderSelection s;
  EXPECT_EQ(collections::folder_selection_json(s), "[]");
  collections::toggle_folder(s, "/music", "rock/80s");
  EXPECT_EQ(collections::folder_selection_json(s), R"([["/music","rock/80s"]])");
  struct Case {
    std::string locator, folder;
    int state;
  };
  for (const Case& c : std::vector<Case>{{"/music", "rock/80s", 2},
                                         {"/music", "rock", 1},
                                         {"/music", "", 1},
                                         {"/music", "rock/8", 0},
                                         {"/other", "", 0}})
    EXPECT_EQ(collections::folder_selection_state(s, c.locator, c.folder), c.state) << c.locator << " " << c.folder;
  // Quotes and backslashes stay inside their JSON string.
  collections::toggle_folder(s, "/a\"b", "c\\d");
  EXPECT_EQ(collections::folder_selection_json(s), R"([["/music","rock/80s"],["/a\"b","c\\d"]])");
  collections::toggle_folder(s, "/music", "rock/80s");
  collections::toggle_folder(s, "/music", "rock/80s");
  EXPECT_EQ(s.back(), (std::pair<std::string, std::string>{"/music", "rock/80s"}));
}

TEST_F(CollectionsTest, CountingFoldersUpdatesTheCounters) {
  const auto a = f.add_track(p("Rock/a.mp3"), "a");
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(a) + ", 'Rock/a.mp3')");
  f.handlers.count_folder_selection("/m", "Rock");
  EXPECT_EQ(f.state.selected_folder_count, 1);
  EXPECT_EQ(f.state.folder_song_count, 1);
  EXPECT_EQ(f.handlers.folder_selection_state("/m", "Rock"), 2);
  f.handlers.play_selected_folders();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].first, p("Rock/a.mp3"));
  f.handlers.count_folder_selection("/m", "Rock");
  EXPECT_EQ(f.state.selected_folder_count, 0);
  EXPECT_EQ(f.state.folder_song_count, 0);
  EXPECT_EQ(f.state.folder_count_generation, 2);
  f.handlers.play_selected_folders();
  EXPECT_EQ(f.host.last_notice(), "No hay canciones en las carpetas seleccionadas");
}

TEST_F(CollectionsTest, PlayEnqueueAndSaveTheShownCollection) {
  f.queue({"/q/0.mp3", "/q/1.mp3", "/q/2.mp3"});
  const auto x = f.add_track(p("x.mp3"), "x");
  const auto y = f.add_track(p("y.mp3"), "y");
  const auto z = f.add_track(p("z.mp3"), "z");
  f.exec("INSERT INTO favorites VALUES (" + std::to_string(x) + ", 1), (" + std::to_string(y) + ", 2), (" +
         std::to_string(z) + ", 3)");
  f.host.browse.current_view = catalog::ViewKey::Favorites;

  f.handlers.play_collection();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].first, p("z.mp3"));

  f.handlers.enqueue_collection();
  EXPECT_EQ(f.queue_paths(),
            (std::vector<std::string>{"/q/0.mp3", "/q/1.mp3", "/q/2.mp3", p("z.mp3"), p("y.mp3"), p("x.mp3")}));
  EXPECT_EQ(f.host.last_notice(), "3 canciones añadidas a la cola");
  EXPECT_EQ(f.owner.length(), 6);
  f.handlers.enqueue_collection();
  EXPECT_EQ(f.host.last_notice(), "0 canciones añadidas a la cola");
  EXPECT_EQ(f.queue_paths().size(), 6u);

  EXPECT_FALSE(f.handlers.save_collection_as_playlist(std::string(81, 'n')));
  EXPECT_EQ(f.host.last_notice(), "No se pudo guardar la PlayList. Revisa el nombre y la colección.");
  EXPECT_TRUE(f.handlers.save_collection_as_playlist(" Faves "));
  EXPECT_EQ(f.host.last_notice(), "PlayList creada con 3 canciones");
  ASSERT_EQ(f.host.opened.size(), 1u);
  EXPECT_EQ(f.host.opened[0][1], "Faves");
  const std::int64_t id = std::stoll(f.host.opened[0][2]);
  EXPECT_EQ(f.playlist_tracks(id, true), (std::vector<std::int64_t>{z, y, x}));

  // An empty collection saves nothing.
  f.host.browse.current_view = catalog::ViewKey::Songs;
  f.host.browse.catalog_filter_kind = catalog::FilterKind::Artists;
  f.host.browse.catalog_filter_label = "Nobody";
  EXPECT_FALSE(f.handlers.save_collection_as_playlist("Empty"));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 1);
  f.handlers.play_collection();
  EXPECT_EQ(f.host.last_notice(), "No hay canciones en esta selección");
}

TEST_F(CollectionsTest, ShuffledPlaylistStartsAnywhereInIt) {
  const auto pl = f.add_playlist("P");
  for (int i = 0; i < 3; ++i) f.add_to_playlist(pl, f.add_track(p(std::to_string(i) + ".mp3"), "t"), i);
  f.host.browse.catalog_filter_kind = catalog::FilterKind::Playlist;
  f.host.browse.open_playlist_id = static_cast<int>(pl);
  f.host.playing.shuffle = true;
  f.handlers.play_collection();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].second.kind, Kind::Playlist);
  EXPECT_EQ(f.host.started[0].second.playlist_id, pl);
}

// The browser's view and filter kind name the collection that plays on;
// nothing open, or a kind that is no collection, names none.
TEST(BrowsedCollection, TheViewAndFilterNameTheCollection) {
  namespace FilterKind = catalog::FilterKind;
  struct Case {
    playlists::BrowsedFilter shown;
    std::optional<PlaybackCollection> want;
  };
  const std::vector<Case> cases = {
      {{ViewKey::Playlists, FilterKind::Playlist, "Viaje", "7", 7}, PlaybackCollection{Kind::Playlist, 7, "", "", {}}},
      {{ViewKey::Favorites, FilterKind::Playlist, "Viaje", "3", 3}, PlaybackCollection{Kind::Playlist, 3, "", "", {}}},
      {{ViewKey::Playlists, FilterKind::Playlist, "Viaje", "7", -1}, std::nullopt},
      {{ViewKey::Favorites, FilterKind::Unfiltered, "", "", -1}, PlaybackCollection{}},
      {{ViewKey::Songs, FilterKind::Albums, "Album", "Band", -1},
       PlaybackCollection{Kind::Album, -1, "Album", "Band", {}}},
      {{ViewKey::Songs, FilterKind::Artists, "Band", "x", -1}, PlaybackCollection{Kind::Artist, -1, "Band", "", {}}},
      {{ViewKey::Genres, FilterKind::Genres, "Rock", "x", -1}, PlaybackCollection{Kind::Genre, -1, "Rock", "", {}}},
      {{ViewKey::Folders, FilterKind::Directory, "/music", "sub", -1},
       PlaybackCollection{Kind::Folders, -1, "", "", {{"/music", "sub"}}}},
      {{ViewKey::Folders, FilterKind::Source, "/music", "sub", -1},
       PlaybackCollection{Kind::Folders, -1, "", "", {{"/music", ""}}}},
      {{ViewKey::Files, FilterKind::Individual, "x", "y", -1}, std::nullopt},
      {{ViewKey::Songs, FilterKind::Unfiltered, "", "", -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(catalog::qtext_of(c.shown.view).toStdString() + " / " + std::string(catalog::text_of(c.shown.kind)));
    EXPECT_EQ(playlists::browsed_collection(c.shown), c.want);
  }
}

}  // namespace
}  // namespace melvo::test
