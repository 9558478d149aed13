#include "library/compaction.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "db_helpers.h"
#include "library/database.h"
#include "support/test_dirs.h"

namespace melvo::library {
namespace {

using test::dirs;
using test::exec_ok;
using test::int_of;
using test::snapshot;

// A library whose `existing` tracks were there before and whose `added`
// tracks came in after, each batch in a scattered path order as a folder
// listing gives it, with a link, a favourite and a playlist entry for some.
std::filesystem::path library_with(const std::string& name, std::int64_t existing, std::int64_t added) {
  const auto path = dirs().work / (name + ".sqlite3");
  auto conn = app::connect_library_db(path);
  EXPECT_TRUE(conn) << conn.message();
  if (!conn) return path;
  auto& db = conn->db;
  exec_ok(db,
          "INSERT INTO sources (id, kind, locator, display_name) VALUES (1, 'local-folder', '/música', 'música');"
          "INSERT INTO playlists (id, name) VALUES (1, 'Mix')");
  const auto insert = [&](std::int64_t first, std::int64_t count) {
    // Scattered, as a folder listing gives them, and the same in every
    // run: a random order now and then left the path index as full as a
    // rewrite makes it.
    const std::string after = std::to_string(first);
    exec_ok(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                    std::to_string(count) +
                    ") "
                    "INSERT INTO tracks (local_path, folder_length, title, artist, album, genre, duration_seconds) "
                    "SELECT printf('/música/Artista %03d/Álbum %04d/%02d Canción %06d.flac', k / 48, k / 12, k % 12, "
                    "k), length('/música/Artista 000/Álbum 0000'), printf('Canción %06d', (k * 31) "
                    "% 1000003), printf('Artista %03d', k / 48), printf('Álbum %04d', k / 12), printf('Género %02d', "
                    "k % 20), 60 + k % 300 FROM (SELECT " +
                    after +
                    " + i AS k FROM n) ORDER BY (k * 7919) % 1000003;"
                    "INSERT INTO source_tracks (source_id, track_id, locator) SELECT 1, id, substr(local_path, 9) "
                    "FROM tracks WHERE id > " +
                    after + "; INSERT INTO favorites (track_id, added_order) SELECT id, id FROM tracks WHERE id > " +
                    after +
                    " AND id % 97 = 0; INSERT INTO playlist_tracks (playlist_id, track_id, position) SELECT 1, id, "
                    "id FROM tracks WHERE id > " +
                    after + " AND id % 89 = 0");
  };
  if (existing > 0) insert(0, existing);
  if (added > 0) insert(existing, added);
  return path;
}

// How much of the path index's pages is empty.
double path_index_unused(Database& db) {
  auto share =
      db.query_text("SELECT 1.0 * SUM(unused) / SUM(pgsize) FROM dbstat WHERE name = 'sqlite_autoindex_tracks_1'");
  EXPECT_TRUE(share) << share.message();
  return share ? std::stod(*share) : -1;
}

// A scan that brought in most of the tracks, and at least the least number
// worth a rewrite, leaves the file with full pages and every row; a smaller
// or a relative growth below half, or a library past the most a rewrite may
// hold the lock for (as its kept count tells), leaves the file alone.
TEST(LibraryCompaction, OnlyAGrowthOfMostOfTheTracksRewritesTheFileAndKeepsEveryRow) {
  struct Case {
    const char* name;
    std::int64_t existing;
    std::int64_t added;
    // The library's kept count of its tracks, when not the rows'.
    std::int64_t kept_count;
    bool rewritten;
  };
  for (const Case c : {
           Case{"first_scan_of_the_least", 0, kCompactionLeastNewTracks, 0, true},
           Case{"first_scan_below_the_least", 0, kCompactionLeastNewTracks - 1, 0, false},
           Case{"grown_by_half", kCompactionLeastNewTracks, kCompactionLeastNewTracks, 0, true},
           Case{"grown_by_less_than_half", kCompactionLeastNewTracks + 1, kCompactionLeastNewTracks, 0, false},
           Case{"the_most", 0, kCompactionLeastNewTracks, kCompactionMostTracks, true},
           Case{"past_the_most", 0, kCompactionLeastNewTracks, kCompactionMostTracks + 1, false},
       }) {
    SCOPED_TRACE(c.name);
    const auto path = library_with(c.name, c.existing, c.added);
    auto conn = app::connect_library_db(path);
    ASSERT_TRUE(conn) << conn.message();
    auto& db = conn->db;
    // Set once the file is open: the open makes a wrong figure afresh.
    if (c.kept_count > 0) exec_ok(db, "UPDATE summary_library SET tracks = " + std::to_string(c.kept_count));
    const auto before = snapshot(path);
    const std::int64_t pages = int_of(db, "PRAGMA page_count");
    const double unused = path_index_unused(db);

    auto rewritten = compact_if_grown(db, c.existing);
    ASSERT_TRUE(rewritten) << rewritten.message();
    EXPECT_EQ(*rewritten, c.rewritten);
    EXPECT_EQ(snapshot(path), before);
    if (c.rewritten) {
      EXPECT_LT(path_index_unused(db), unused);
      EXPECT_LT(int_of(db, "PRAGMA page_count"), pages);
      EXPECT_EQ(int_of(db, "PRAGMA freelist_count"), 0);
    } else {
      EXPECT_EQ(path_index_unused(db), unused);
      EXPECT_EQ(int_of(db, "PRAGMA page_count"), pages);
    }
    EXPECT_EQ(test::rows_of(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
}

// Another connection's write transaction keeps the rewrite out: it fails
// once the busy timeout is out, and the file stays as it was.
TEST(LibraryCompaction, ARewriteThatCannotTakeTheLockLeavesTheFileAsItWas) {
  const auto path = library_with("held", 0, kCompactionLeastNewTracks);
  const auto before = snapshot(path);
  auto conn = app::connect_library_db(path);
  ASSERT_TRUE(conn) << conn.message();
  ASSERT_TRUE(conn->db.set_busy_timeout(50));
  auto writer = test::raw_db(path);
  exec_ok(writer, "BEGIN IMMEDIATE; INSERT INTO playlists (name) VALUES ('Otra')");
  const std::int64_t pages = int_of(conn->db, "PRAGMA page_count");
  EXPECT_FALSE(compact_if_grown(conn->db, 0));
  exec_ok(writer, "ROLLBACK");
  EXPECT_EQ(int_of(conn->db, "PRAGMA page_count"), pages);
  EXPECT_EQ(snapshot(path), before);
}

}  // namespace
}  // namespace melvo::library
