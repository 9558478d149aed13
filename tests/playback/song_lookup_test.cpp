#include <gtest/gtest.h>

#include <cstdio>

#include "app/catalog/queries.h"
#include "app/playback/song_lookup.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::playback {
namespace {

using test::LibraryFixture;

std::optional<std::string> next(LibraryFixture& lib, std::optional<std::string> path, std::string_view key) {
  auto r = next_song_in_order(lib.db(), path, key);
  EXPECT_TRUE(r) << r.message();
  return r ? *r : std::nullopt;
}

TEST(NextSongInOrder, FollowsTheSortAndWraps) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  EXPECT_EQ(next(lib, std::nullopt, "title-asc"), std::nullopt);  // empty library

  lib.add_track({.path = "/m/b/2.mp3", .title = "Alfa"});
  lib.add_track({.path = "/m/b/1.mp3", .title = "alfa"});  // same title: the path decides
  lib.add_track({.path = "/m/a/z.mp3", .title = "Zulu"});
  lib.add_track({.path = "/m/a/c.mp3", .title = "Charlie"});

  const struct {
    std::optional<std::string> from;
    const char* key;
    const char* expected;
  } cases[] = {
      {std::nullopt, "title-asc", "/m/b/1.mp3"},
      {"/m/b/1.mp3", "title-asc", "/m/b/2.mp3"},
      {"/m/b/2.mp3", "title-asc", "/m/a/c.mp3"},
      {"/m/a/z.mp3", "title-asc", "/m/b/1.mp3"},      // last: wraps
      {"/elsewhere.mp3", "title-asc", "/m/b/1.mp3"},  // not in the library: the first
      {"/m/a/c.mp3", "title-desc", "/m/b/1.mp3"},
      // Grouped by folder, the sort inside each: /m/a (Charlie, Zulu), then /m/b.
      {std::nullopt, "folder:title-asc", "/m/a/c.mp3"},
      {"/m/a/z.mp3", "folder:title-asc", "/m/b/1.mp3"},
      {"/m/b/2.mp3", "folder:title-asc", "/m/a/c.mp3"},
      {"/m/a/c.mp3", "folder:title-desc", "/m/b/1.mp3"},
      // Unknown sort texts are never spliced: they sort by title.
      {"/m/b/2.mp3", "title-asc, (SELECT 1); DROP TABLE tracks", "/m/a/c.mp3"},
      {"/m/b/1.mp3", "folder:nonsense", "/m/b/2.mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(next(lib, c.from, c.key), c.expected) << c.from.value_or("-") << " " << c.key;
  EXPECT_EQ(lib.db().query_int("SELECT COUNT(*) FROM tracks").value(), 4);
}

// Songs marked damaged or missing are passed over, a run of them longer
// than one read of the walk too, across the end of the order when it wraps.
TEST(NextSongInOrder, PassesOverMarkedSongs) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  // Titles s000..s149 in order; s010..s089 and s140..s149 marked, s002 too.
  const auto song = [](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "s%03d", i);
    return std::string(name);
  };
  for (int i = 0; i < 150; ++i) {
    lib.add_track({.path = "/m/" + song(i) + ".mp3", .title = song(i)});
    if ((i >= 10 && i < 90) || i >= 140 || i == 2) {
      lib.exec("INSERT INTO track_issues(local_path, reason) VALUES ('/m/" + song(i) + ".mp3', '" +
               (i % 2 == 0 ? "damaged" : "missing") + "')");
    }
  }
  const auto path = [&](int i) { return "/m/" + song(i) + ".mp3"; };
  const struct {
    std::optional<int> from;
    bool wrap;
    std::optional<int> expected;
  } cases[] = {
      {1, true, 3},     {9, true, 90},  {std::nullopt, true, 0}, {139, true, 0},
      {139, false, {}}, {12, true, 90}, {145, true, 0},
  };
  for (const auto& c : cases) {
    const auto from = c.from ? std::optional(path(*c.from)) : std::nullopt;
    auto r = next_song_in_order(lib.db(), from, "title-asc", c.wrap);
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(*r, c.expected ? std::optional(path(*c.expected)) : std::nullopt)
        << c.from.value_or(-1) << (c.wrap ? " wrapping" : "");
  }
  // Every song marked: none, wherever the walk starts.
  lib.exec("INSERT OR IGNORE INTO track_issues(local_path, reason) SELECT local_path, 'damaged' FROM tracks");
  EXPECT_EQ(next(lib, path(5), "folder:title-asc"), std::nullopt);
  EXPECT_EQ(next(lib, std::nullopt, "title-asc"), std::nullopt);
}

TEST(NextSongInOrder, APathThatIsNotTextStillFindsItsSuccessor) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  lib.add_track({.path = "/m/\xEF\xBF\xBD.mp3", .title = "A"});
  lib.add_track({.path = "/m/b.mp3", .title = "B"});
  EXPECT_EQ(next(lib, std::string("/m/\xFF.mp3"), "title-asc"), "/m/b.mp3");
}

TEST(NextSongInOrder, ADatabaseErrorIsReturned) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  lib.add_track({.path = "/m/a.mp3", .title = "A"});
  lib.exec("PRAGMA foreign_keys = OFF; DROP TABLE favorites");
  EXPECT_FALSE(next_song_in_order(lib.db(), std::string("/m/a.mp3"), "title-asc"));
}

// The position of every row of a page is its offset, and the count is the
// page's length, for every filter, search and sort.
TEST(SongListLookups, PositionPageAndCountAgree) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  const auto folder = lib.add_source("local-folder", "/m", "Música");
  const auto files = lib.add_source("local-file", "/x/suelta.mp3", "suelta.mp3");
  const auto files2 = lib.add_source("local-file", "/x/otra.mp3", "otra.mp3");
  const test::TrackSpec songs[] = {
      {.path = "/m/a/1.mp3", .title = "Uno", .artist = "Banda", .album = "Disco", .genre = "Rock"},
      {.path = "/m/a/2.mp3", .title = "Dos", .artist = "Banda", .album = "Disco", .genre = " "},
      {.path = "/m/b/3.mp3", .title = "uno", .album = "Suelto", .genre = std::nullopt},
      {.path = "/m/b/4.mp3", .title = "Cuatro", .artist = "Otra", .album = "Suelto", .genre = "Rock"},
      {.path = "/x/suelta.mp3", .title = "Suelta", .artist = "Banda", .genre = "Jazz", .no_folder = true},
      {.path = "/x/otra.mp3", .title = "Otra", .no_folder = true},
  };
  for (const auto& s : songs) {
    const auto id = lib.add_track(s);
    if (s.path.starts_with("/m/")) lib.link(folder, id, s.path.substr(3));
  }
  lib.link(files, 5, "/x/suelta.mp3");
  lib.link(files2, 6, "/x/otra.mp3");

  const struct {
    catalog::CatalogFilter filter;
    const char* search;
    const char* sort;
    std::int64_t expected;
  } cases[] = {
      {{}, "", "title-asc", 6},
      {{}, "uno", "folder:artist-desc", 2},
      {{"Álbumes", "Disco", "Banda"}, "", "title-desc", 2},
      {{"Álbumes", "Suelto", ""}, "", "title-asc", 1},
      {{"Artistas", "Banda", ""}, "", "album-asc", 3},
      {{"Géneros", "Sin clasificar", ""}, "", "duration-desc", 3},
      {{"Fuente", "/m", ""}, "", "folder:title-asc", 4},
      {{"Individual", "", ""}, "", "title-asc", 2},
      {{"Individual", "", ""}, "otra", "title-asc", 1},
  };
  for (const auto& c : cases) {
    const std::string what = c.filter.category + " " + c.filter.value + " " + c.search + " " + c.sort;
    auto count = catalog::count_filtered_tracks(lib.db(), c.search, c.filter);
    ASSERT_TRUE(count) << what;
    EXPECT_EQ(*count, c.expected) << what;
    auto page = catalog::query_song_rows(lib.db(), 0, 100, c.search, c.filter, c.sort);
    ASSERT_TRUE(page) << what;
    ASSERT_EQ(static_cast<std::int64_t>(page->size()), *count) << what;
    for (std::size_t i = 0; i < page->size(); ++i) {
      auto position = catalog::song_position_in_view(lib.db(), (*page)[i].local_path, c.search, c.sort, c.filter);
      ASSERT_TRUE(position) << what;
      EXPECT_EQ(*position, static_cast<std::int64_t>(i)) << what << " " << (*page)[i].local_path;
    }
    // A song outside the filtered list has no position.
    auto outside = catalog::song_position_in_view(lib.db(), "/nowhere.mp3", c.search, c.sort, c.filter);
    ASSERT_TRUE(outside);
    EXPECT_FALSE(*outside) << what;
  }
}

TEST(SongListLookups, RowsReadTheirColumns) {
  LibraryFixture lib(test::dirs().work / "library.sqlite3");
  const auto id = lib.add_track({.path = "/m/a.mp3",
                                 .title = "A",
                                 .artist = "B",
                                 .duration = 187,
                                 .track_number = "3/12",
                                 .year = 1999,
                                 .file_size = -1});
  lib.add_track({.path = "/m/b.mp3", .title = "B", .file_size = 5000});
  lib.favorite(id, 1);
  auto page = catalog::query_song_rows(lib.db(), 0, 10, "", {}, "title-asc");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 2u);
  const auto& a = (*page)[0];
  EXPECT_EQ(a.id, id);
  EXPECT_EQ(a.artist, "B");
  EXPECT_FALSE(a.album);
  EXPECT_EQ(a.duration_seconds, 187);
  EXPECT_EQ(a.track_number, "3/12");
  EXPECT_EQ(a.year, 1999);
  EXPECT_FALSE(a.file_size);  // a negative stored size reads as absent
  EXPECT_TRUE(a.is_favorite);
  EXPECT_EQ((*page)[1].file_size, 5000u);
  EXPECT_FALSE((*page)[1].is_favorite);

  // A value of the wrong type fails the whole page.
  lib.exec("UPDATE tracks SET year = 'mil' WHERE id = " + std::to_string(id));
  EXPECT_FALSE(catalog::query_song_rows(lib.db(), 0, 10, "", {}, "title-asc"));
}

}  // namespace
}  // namespace melvo::playback
