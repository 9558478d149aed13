// The library keeps the figures of the group sections (albums, artists,
// genres, songs per source, all songs) up to date as it is written; the
// pages built from them must read exactly as the rows give them, after any
// kind of write by any connection.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/queries.h"
#include "library/database.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

// The group lists as the rows give them, in the order of the sections,
// of the tracks a search finds (every track for the empty one).
constexpr const char* kFound = "melvo_matches(?1, title, artist, album, local_path)";
std::string albums_from_rows() {
  return std::string("SELECT album, artist, COUNT(*), MIN(local_path) FROM tracks WHERE trim(album) != '' AND ") +
         kFound + "\nGROUP BY album, artist ORDER BY album COLLATE NOCASE, artist COLLATE NOCASE, album, artist";
}
std::string artists_from_rows() {
  return std::string("SELECT artist, NULL, COUNT(*), MIN(local_path) FROM tracks WHERE trim(artist) != '' AND ") +
         kFound + "\nGROUP BY artist ORDER BY artist COLLATE NOCASE, artist";
}
std::string genres_from_rows() {
  return std::string(
             "SELECT COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') AS g, NULL, COUNT(*),\n"
             "       COALESCE(MIN(CASE WHEN trim(album) != '' THEN local_path END), MIN(local_path))\n"
             "FROM tracks WHERE ") +
         kFound + " GROUP BY g ORDER BY g COLLATE NOCASE, g";
}

std::vector<std::string> rows_of(library::Database& db, const std::string& sql, const std::string& search = "") {
  std::vector<std::string> out;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return out;
  stmt->bind(1, search);
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return out;
  for (;;) {
    auto more = stmt->step();
    EXPECT_TRUE(more) << more.message();
    if (!more || !*more) return out;
    out.push_back(stmt->column_text(0) + " · " + (stmt->is_null(1) ? "∅" : stmt->column_text(1)) + " · " +
                  std::to_string(stmt->column_int(2)) + " · " + stmt->column_text(3));
  }
}

std::int64_t count_of(library::Database& db, const char* sql) {
  auto n = db.query_int(sql);
  EXPECT_TRUE(n) << n.message();
  return n ? *n : -1;
}

// Every page of a group section as the worker serves it.
std::vector<std::string> section_rows(library::Database& db, FolderGroupCache& cache, ViewKey::Key section,
                                      const std::string& search = "") {
  std::vector<std::string> out;
  for (std::uint64_t offset = 0;; offset += kPageRows) {
    CatalogRequest r;
    r.section = section;
    r.sort = "title-asc";
    r.search = search;
    r.offset = offset;
    auto page = execute_request(db, 1, r, cache);
    EXPECT_TRUE(page.ok) << text_of(section);
    if (!page.ok) return out;
    for (const auto& row : page.rows) {
      const auto* c = std::get_if<CategoryRow>(&row);
      if (c == nullptr) continue;
      out.push_back(c->name + " · " + c->artist.value_or("∅") + " · " + std::to_string(c->song_count) + " · " +
                    c->cover_path);
    }
    if (offset + kPageRows >= page.total) {
      EXPECT_EQ(page.total, out.size()) << text_of(section);
      return out;
    }
  }
}

std::int64_t total_of(library::Database& db, FolderGroupCache& cache, ViewKey::Key section, CatalogFilter filter = {}) {
  CatalogRequest r;
  r.section = section;
  r.sort = "title-asc";
  r.filter = std::move(filter);
  auto page = execute_request(db, 1, r, cache);
  EXPECT_TRUE(page.ok) << text_of(section);
  return static_cast<std::int64_t>(page.total);
}

void expect_figures_match_rows(library::Database& db, FolderGroupCache& cache) {
  // A search's groups come from its matching tracks alone (or, when its
  // set cannot answer for every track, from every row).
  for (const std::string search : {"", "1", "d3 ana"}) {
    SCOPED_TRACE("search '" + search + "'");
    EXPECT_EQ(section_rows(db, cache, ViewKey::Albums, search), rows_of(db, albums_from_rows(), search));
    EXPECT_EQ(section_rows(db, cache, ViewKey::Artists, search), rows_of(db, artists_from_rows(), search));
    EXPECT_EQ(section_rows(db, cache, ViewKey::Genres, search), rows_of(db, genres_from_rows(), search));
  }
  EXPECT_EQ(total_of(db, cache, ViewKey::Songs), count_of(db, "SELECT COUNT(*) FROM tracks"));
  for (const char* locator : {"/music", "/other"}) {
    SCOPED_TRACE(locator);
    const std::string linked =
        "SELECT COUNT(*) FROM source_tracks st JOIN sources s ON s.id = st.source_id WHERE s.locator = '" +
        std::string(locator) + "'";
    EXPECT_EQ(total_of(db, cache, ViewKey::Songs, {kSource, locator, ""}), count_of(db, linked.c_str()));
  }
  CatalogRequest home;
  home.section = ViewKey::Home;
  home.sort = "title-asc";
  auto page = execute_request(db, 1, home, cache);
  ASSERT_TRUE(page.ok && page.home);
  EXPECT_EQ(page.home->album_count, count_of(db,
                                             "SELECT COUNT(*) FROM (SELECT 1 FROM tracks WHERE trim(album) != '' "
                                             "GROUP BY album, artist)"));
  EXPECT_EQ(page.home->artist_count,
            count_of(db, "SELECT COUNT(DISTINCT artist) FROM tracks WHERE trim(artist) != ''"));
}

// Tags as they come: missing, empty, blank, differing only in case or in
// the spaces around them, non-ASCII; and enough albums for several pages.
struct TagDice {
  std::mt19937 rng{20261218};
  std::optional<std::string> pick(const std::vector<std::optional<std::string>>& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
  }
  std::optional<std::string> artist() { return pick({std::nullopt, "", "  ", "Ana", "ana", "Bea", "Ñandú", "東京"}); }
  std::optional<std::string> album() {
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
      return "Álbum " + std::to_string(std::uniform_int_distribution<int>(0, 200)(rng));
    }
    return pick({std::nullopt, "", " ", "Uno", "uno", "Dos"});
  }
  std::optional<std::string> genre() { return pick({std::nullopt, "", "  ", "Rock", "rock", " Rock ", "Jazz"}); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
};

std::string quoted(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "NULL"; }

TEST(CatalogGroupFigures, SectionsAndCountsReadAsTheRowsGiveThemAfterEveryKindOfWrite) {
  LibraryFixture f(test::dirs().work / "library.sqlite3");
  TagDice dice;
  const std::int64_t music = f.add_source("local-folder", "/music", "Música");
  const std::int64_t other = f.add_source("local-folder", "/other", "Otra");
  int made = 0;
  const auto add = [&](LibraryFixture& into, std::int64_t source, const std::string& root) {
    const std::string rel = "d" + std::to_string(dice.below(9)) + "/" + std::to_string(++made) + ".mp3";
    const std::int64_t id = into.add_track({.path = root + "/" + rel,
                                            .title = "t" + std::to_string(made),
                                            .artist = dice.artist(),
                                            .album = dice.album(),
                                            .genre = dice.genre()});
    into.link(source, id, rel);
  };
  for (int i = 0; i < 500; ++i) add(f, i % 5 == 0 ? other : music, i % 5 == 0 ? "/other" : "/music");
  // A genre none of whose songs has an album takes its cover from all of them.
  for (int i = 0; i < 6; ++i) {
    const std::string rel = "d" + std::to_string(i) + "/solo.mp3";
    f.link(music, f.add_track({.path = "/music/" + rel, .title = "solo", .genre = "Solo"}), rel);
  }

  // The worker reads on its own connection and keeps its memo between
  // the rounds; the writes come from the fixture's connection.
  auto worker = app::connect_library_db(f.path());
  ASSERT_TRUE(worker) << worker.message();
  library::Database& db = worker->db;
  FolderGroupCache cache;
  {
    SCOPED_TRACE("as made");
    expect_figures_match_rows(db, cache);
  }

  const std::vector<std::pair<std::string, std::function<void()>>> rounds = {
      {"new songs",
       [&] {
         for (int i = 0; i < 40; ++i) add(f, music, "/music");
       }},
      // Every group loses the track that gave it its cover, and some groups
      // their last track.
      {"deletes of covers",
       [&] {
         f.exec("DELETE FROM tracks WHERE local_path IN (SELECT MIN(local_path) FROM tracks GROUP BY genre)");
         f.exec("DELETE FROM tracks WHERE local_path IN (SELECT MIN(local_path) FROM tracks GROUP BY album)");
         f.exec("DELETE FROM tracks WHERE local_path IN (SELECT MIN(local_path) FROM tracks GROUP BY artist)");
       }},
      {"retags and moves",
       [&] {
         f.exec("BEGIN");
         for (int i = 0; i < 80; ++i) {
           f.exec("UPDATE tracks SET artist = " + quoted(dice.artist()) + ", album = " + quoted(dice.album()) +
                  ", genre = " + quoted(dice.genre()) +
                  " WHERE id = (SELECT id FROM tracks ORDER BY id LIMIT 1 OFFSET " + std::to_string(dice.below(400)) +
                  ")");
         }
         f.exec("UPDATE tracks SET local_path = '/music/a' || local_path WHERE id % 7 = 0");
         f.exec("COMMIT");
       }},
      // As a removed folder goes: its links with it, then the songs no
      // other source holds.
      {"source removed",
       [&] {
         f.exec(
             "BEGIN; DELETE FROM sources WHERE locator = '/other';"
             "DELETE FROM tracks WHERE NOT EXISTS (SELECT 1 FROM source_tracks st WHERE st.track_id = tracks.id);"
             "COMMIT");
       }},
      {"songs back in a new source",
       [&] {
         const std::int64_t again = f.add_source("local-folder", "/other", "Otra");
         for (int i = 0; i < 30; ++i) add(f, again, "/other");
       }},
      {"everything gone", [&] { f.exec("DELETE FROM sources; DELETE FROM tracks;"); }},
      {"a first song again", [&] { add(f, f.add_source("local-folder", "/music", "Música"), "/music"); }},
  };
  for (const auto& [name, write] : rounds) {
    SCOPED_TRACE(name);
    write();
    expect_figures_match_rows(db, cache);
  }
}

// A library whose file holds no kept figures (a newer version made without
// them) is served by counting its rows, with the same pages.
TEST(CatalogGroupFigures, AFileWithoutThemIsCounted) {
  LibraryFixture f(test::dirs().work / "library.sqlite3");
  TagDice dice;
  const std::int64_t music = f.add_source("local-folder", "/music", "Música");
  for (int i = 0; i < 300; ++i) {
    const std::string rel = std::to_string(i) + ".mp3";
    f.link(music,
           f.add_track({.path = "/music/" + rel,
                        .title = rel,
                        .artist = dice.artist(),
                        .album = dice.album(),
                        .genre = dice.genre()}),
           rel);
  }
  FolderGroupCache cache;
  const auto kept = [&] {
    std::vector<std::string> all;
    for (const ViewKey::Key section : {ViewKey::Albums, ViewKey::Artists, ViewKey::Genres}) {
      for (auto& row : section_rows(f.db(), cache, section)) all.push_back(std::move(row));
      all.push_back(std::to_string(total_of(f.db(), cache, section)));
    }
    all.push_back(std::to_string(total_of(f.db(), cache, ViewKey::Songs)));
    all.push_back(std::to_string(total_of(f.db(), cache, ViewKey::Songs, {kSource, "/music", ""})));
    return all;
  };
  const auto with_figures = kept();
  for (const char* table :
       {"summary_albums", "summary_artists", "summary_genres", "summary_library", "summary_sources"}) {
    f.exec(std::string("DROP TABLE ") + table);
  }
  EXPECT_EQ(kept(), with_figures);
}

}  // namespace
}  // namespace melvo::catalog
