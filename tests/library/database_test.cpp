#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db_helpers.h"
#include "library/database.h"
#include "library/file_check.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

using test::dirs;
using test::exec_ok;
using test::int_of;
using test::raw_db;
using test::rows_of;
using test::snapshot;

// The version every open brings a file up to.
constexpr int kCurrentVersion = 19;

std::filesystem::path library_file() { return dirs().work / "library.sqlite3"; }

library::LibraryConnection connect_ok(const std::filesystem::path& path = library_file()) {
  auto conn = connect_library_db(path);
  EXPECT_TRUE(conn) << conn.message();
  return conn ? std::move(*conn) : library::LibraryConnection{};
}

// The rows `sql` reads in the library file as it is, before an open
// brings it up to date.
std::vector<std::string> rows_before_open(const std::string& sql) {
  auto db = raw_db(library_file());
  return rows_of(db, sql);
}

std::vector<std::string> columns(library::Database& db, const std::string& table) {
  auto names = db.column_names(table);
  EXPECT_TRUE(names) << names.message();
  return names ? *names : std::vector<std::string>{};
}

// Names of the browser's indexes and of those earlier builds made, the
// ones the open makes and drops.
constexpr const char* kTrackIndexes =
    "SELECT name FROM sqlite_master WHERE type = 'index' AND (name LIKE 'catalog!_%' ESCAPE '!' "
    "OR name LIKE 'tracks!_%' ESCAPE '!' OR name LIKE 'source!_tracks!_%' ESCAPE '!') ORDER BY name";

const std::vector<std::string> kCurrentTrackIndexes = {
    "catalog_album_key_idx",        "catalog_artist_key_idx",   "catalog_duration_key_idx", "catalog_genre_idx",
    "catalog_source_backslash_idx", "catalog_source_track_idx", "catalog_title_key_idx"};

// The indexes of earlier builds that the open drops: the folder index that
// also held the path, the source index, the folder key index with the
// length, the sort indexes holding the path, one per order and direction,
// the index on the folder alone and the indexes of the exact artist and
// album.
constexpr const char* kRetiredIndexes =
    "CREATE INDEX source_tracks_source_idx ON source_tracks(source_id);"
    "CREATE INDEX tracks_folder_path_idx ON tracks(folder_path, local_path);"
    "CREATE INDEX catalog_folder_key_idx ON tracks(COALESCE(folder_path, local_path), duration_seconds);"
    "CREATE INDEX tracks_title_idx ON tracks(title COLLATE NOCASE, local_path);"
    "CREATE INDEX catalog_title_desc_idx ON tracks(title COLLATE NOCASE DESC, local_path);"
    "CREATE INDEX catalog_artist_order_idx ON tracks(COALESCE(artist, '') COLLATE NOCASE, local_path);"
    "CREATE INDEX catalog_artist_desc_idx ON tracks(COALESCE(artist, '') COLLATE NOCASE DESC, local_path);"
    "CREATE INDEX catalog_album_order_idx ON tracks(COALESCE(album, '') COLLATE NOCASE, local_path);"
    "CREATE INDEX catalog_album_desc_idx ON tracks(COALESCE(album, '') COLLATE NOCASE DESC, local_path);"
    "CREATE INDEX catalog_duration_order_idx ON tracks(COALESCE(duration_seconds, 0), local_path);"
    "CREATE INDEX catalog_duration_desc_idx ON tracks(COALESCE(duration_seconds, 0) DESC, local_path);"
    "CREATE INDEX catalog_folder_idx ON tracks(folder_path);"
    "CREATE INDEX catalog_artist_idx ON tracks(artist);"
    "CREATE INDEX catalog_album_idx ON tracks(album, artist);";

// Takes back the triggers that stand aside while the flag table holds its
// row, and the table, as files before it had them.
void drop_stand_aside(library::Database& db, const std::string& flag) {
  const std::string guard = " WHEN NOT EXISTS (SELECT 1 FROM " + flag + ")";
  for (const std::string& row : rows_of(db,
                                        "SELECT name || '|' || sql FROM sqlite_master WHERE type = 'trigger' "
                                        "AND instr(sql, '" +
                                            flag + "') > 0")) {
    std::string sql = row.substr(row.find('|') + 1);
    ASSERT_NE(sql.find(guard), std::string::npos) << sql;
    exec_ok(db, "DROP TRIGGER " + row.substr(0, row.find('|')) + ";" + sql.erase(sql.find(guard), guard.size()));
  }
  exec_ok(db, "DROP TABLE " + flag);
}

// Takes the folder back to a stored text, as files before 19 kept it: the
// indexes and triggers that name it are made again on the text, those
// that name its length as they were made on the text.
void store_folder_text(library::Database& db) {
  const std::string named =
      "SELECT type || ' ' || name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
      "AND (instr(sql, 'folder_path') > 0 OR instr(sql, 'folder_length') > 0)";
  std::string drop;
  std::string make;
  {
    auto stmt = db.prepare(named);
    ASSERT_TRUE(stmt) << stmt.message();
    ASSERT_TRUE(stmt->for_each_row([&](const library::Statement& row) {
      drop += "DROP " + row.column_text(0) + ";";
      std::string sql = row.column_text(1);
      for (std::size_t at = sql.find("folder_length"); at != std::string::npos; at = sql.find("folder_length", at)) {
        sql.replace(at, 13, "folder_path");
      }
      make += sql + ";";
    }));
  }
  exec_ok(db, drop +
                  "ALTER TABLE tracks DROP COLUMN folder_path; ALTER TABLE tracks ADD COLUMN folder_path TEXT;"
                  "ALTER TABLE tracks DROP COLUMN folder_length;" +
                  make);
}

// A current file taken back to an older version: without what later steps
// add, and with two tracks whose modification
// times the step to 7 clears.
void make_file_at_version(const std::filesystem::path& path, int version) {
  { connect_ok(path); }
  auto db = raw_db(path);
  exec_ok(db,
          "INSERT INTO tracks (id, local_path, title, modified_seconds) VALUES (1, '/m/a.mp3', 'A', 111), "
          "(2, '/m/b.mp3', 'B', 222);"
          "INSERT INTO playlists (id, name) VALUES (1, 'Mix');"
          "INSERT INTO recent_tracks (track_id, played_order) VALUES (2, 1);"
          "ALTER TABLE recent_tracks DROP COLUMN played_at;"
          "ALTER TABLE playlists DROP COLUMN description;"
          "PRAGMA user_version = " +
              std::to_string(version));
  if (version < 19) store_folder_text(db);
  // The indexes earlier builds made, each as the builds of that version
  // had it; the open drops the ones no longer used.
  exec_ok(db, version < 5 ? "CREATE INDEX tracks_title_idx ON tracks(title)"
                          : "CREATE INDEX tracks_title_idx ON tracks(title COLLATE NOCASE, local_path)");
  exec_ok(db, "CREATE INDEX source_tracks_source_idx ON source_tracks(source_id)");
  if (version >= 7) exec_ok(db, "CREATE INDEX tracks_folder_path_idx ON tracks(folder_path, local_path)");
  // Nor did files before 16 log a change of folder alone.
  if (version < 16) exec_ok(db, "DROP TRIGGER search_change_folder");
  // Nor did files before 18 log a change of genre alone.
  if (version < 18) exec_ok(db, "DROP TRIGGER search_change_genre");
  // Nor did files before 17 log a link's changes.
  if (version < 17) {
    exec_ok(db,
            "DROP TRIGGER search_change_link_added; DROP TRIGGER search_change_link_removed; DROP TRIGGER "
            "search_change_link_changed");
  }
  // Nor did the insert triggers of the search text and its log of files
  // before 15 stand aside for the indexer.
  if (version < 15) {
    drop_stand_aside(db, "search_deferred");
  }
  // Nor did files before 14 log the changes of the searched fields.
  if (version < 14) {
    exec_ok(db,
            "DROP TRIGGER search_change_added; DROP TRIGGER search_change_changed; DROP TRIGGER search_change_removed;"
            "DROP TABLE search_changes;");
  }
  // Nor did files before 13 keep the search text.
  if (version < 13) {
    exec_ok(db,
            "DROP TRIGGER search_track_added; DROP TRIGGER search_track_changed; DROP TRIGGER search_track_removed;"
            "DROP TABLE track_search;");
  }
  // Nor did the triggers of files before 12 stand aside for the indexer.
  if (version < 12) {
    drop_stand_aside(db, "summary_deferred");
  }
  // Nor did files before 10 keep the group figures.
  if (version < 10) {
    for (const std::string& trigger : rows_of(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'")) {
      exec_ok(db, "DROP TRIGGER " + trigger);
    }
    for (const std::string& table :
         rows_of(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'summary!_%' ESCAPE '!'")) {
      exec_ok(db, "DROP TABLE " + table);
    }
  }
  // Nor did files before 11 keep the folder figures.
  if (version == 10) {
    for (const std::string& trigger : rows_of(
             db,
             "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'summary!_folder!_%' ESCAPE '!'")) {
      exec_ok(db, "DROP TRIGGER " + trigger);
    }
    exec_ok(db, "DROP TABLE summary_folders; DROP INDEX summary_folder_tracks_idx;");
  }
}

// The group figures as they are kept, and as the rows give them.
constexpr const char* kKeptFigures =
    "SELECT 'library', tracks, NULL, NULL FROM summary_library\n"
    "UNION ALL SELECT 'album', album || '|' || artist_known || '|' || artist, songs, cover\n"
    "  FROM summary_albums\n"
    "UNION ALL SELECT 'artist', artist, songs, cover FROM summary_artists\n"
    "UNION ALL SELECT 'genre', genre, songs, COALESCE(album_cover, cover) FROM summary_genres\n"
    "UNION ALL SELECT 'source', source_id, tracks, NULL FROM summary_sources\n"
    "ORDER BY 1, 2";
constexpr const char* kCountedFigures =
    "SELECT 'library', COUNT(*), NULL, NULL FROM tracks\n"
    "UNION ALL SELECT 'album', album || '|' || (artist IS NOT NULL) || '|' || COALESCE(artist, ''), COUNT(*),\n"
    "  MIN(local_path) FROM tracks WHERE trim(album) != '' GROUP BY album, artist\n"
    "UNION ALL SELECT 'artist', artist, COUNT(*), MIN(local_path) FROM tracks WHERE trim(artist) != '' GROUP BY "
    "artist\n"
    "UNION ALL SELECT 'genre', COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'), COUNT(*),\n"
    "  COALESCE(MIN(CASE WHEN trim(album) != '' THEN local_path END), MIN(local_path)) FROM tracks GROUP BY 2\n"
    "UNION ALL SELECT 'source', source_id, COUNT(*), NULL FROM source_tracks GROUP BY source_id\n"
    "ORDER BY 1, 2";

// The single-source layout of the oldest files: sources keyed by path,
// tracks that name their source, no duration column. Source ids have gaps
// and one path appears twice.
constexpr const char* kLegacyLayout = R"sql(
CREATE TABLE sources (id INTEGER PRIMARY KEY, path TEXT NOT NULL);
CREATE TABLE tracks (
  id INTEGER PRIMARY KEY,
  source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
  locator TEXT NOT NULL,
  local_path TEXT NOT NULL UNIQUE,
  title TEXT,
  artist TEXT, album TEXT, genre TEXT, file_size INTEGER, modified_seconds INTEGER);
CREATE TABLE playlists (id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE UNIQUE);
CREATE TABLE playlist_tracks (
  playlist_id INTEGER NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  track_id INTEGER NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, PRIMARY KEY(playlist_id, track_id), UNIQUE(playlist_id, position));
CREATE TABLE recent_tracks (track_id INTEGER PRIMARY KEY REFERENCES tracks(id) ON DELETE CASCADE, played_order INTEGER NOT NULL);
CREATE TABLE favorites (track_id INTEGER PRIMARY KEY REFERENCES tracks(id) ON DELETE CASCADE, added_order INTEGER NOT NULL);
INSERT INTO sources VALUES (3, '/music/rock'), (7, '/music/jazz'), (12, '/music/rock');
INSERT INTO tracks VALUES
  (5, 3, 'a.mp3', '/music/rock/a.mp3', 'Alpha', 'Ann', 'First', 'Rock', 1000, 1700000000),
  (9, 7, 'b.flac', '/music/jazz/b.flac', 'Beta', NULL, NULL, NULL, 2000, 1700000001),
  (20, 12, 'c.ogg', '/music/rock/c.ogg', 'Gamma', 'Cy', NULL, NULL, 3000, 1700000002);
INSERT INTO playlists VALUES (4, 'Mix');
INSERT INTO playlist_tracks VALUES (4, 9, 0), (4, 5, 1), (4, 20, 2);
INSERT INTO favorites VALUES (20, 1), (5, 2);
INSERT INTO recent_tracks VALUES (9, 1), (5, 2);
)sql";

TEST(LibraryDatabase, NewFileGetsTheWholeSchemaAndConnectionSettings) {
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(conn.path, library_file());
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
            (std::vector<std::string>{
                "excluded_tracks", "favorites",       "playlist_artwork", "playlist_tracks",  "playlists",
                "queue",           "recent_tracks",   "search_changes",   "search_deferred",  "source_tracks",
                "sources",         "summary_albums",  "summary_artists",  "summary_deferred", "summary_folders",
                "summary_genres",  "summary_library", "summary_sources",  "track_issues",     "track_search",
                "tracks"}));
  EXPECT_EQ(
      rows_of(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"),
      (std::vector<std::string>{"catalog_album_key_idx", "catalog_artist_key_idx", "catalog_duration_key_idx",
                                "catalog_genre_idx", "catalog_source_backslash_idx", "catalog_source_track_idx",
                                "catalog_title_key_idx", "favorites_order_idx", "playlist_tracks_order_idx",
                                "recent_tracks_order_idx", "summary_albums_order_idx", "summary_artists_order_idx",
                                "summary_folder_tracks_idx", "summary_folders_first_idx", "summary_folders_order_idx",
                                "summary_genres_order_idx", "track_search_stale_idx"}));
  EXPECT_EQ(rows_of(db, "SELECT name, coll FROM pragma_index_xinfo('catalog_title_key_idx') WHERE key"),
            (std::vector<std::string>{"title|NOCASE"}));
  EXPECT_EQ(columns(db, "recent_tracks"), (std::vector<std::string>{"track_id", "played_order", "played_at"}));
  EXPECT_EQ(columns(db, "playlists"), (std::vector<std::string>{"id", "name", "description"}));
  EXPECT_EQ(columns(db, "tracks"), (std::vector<std::string>{"id", "local_path", "title", "artist", "album", "genre",
                                                             "duration_seconds", "track_number", "year", "file_size",
                                                             "modified_seconds", "folder_length", "folder_path"}));

  EXPECT_EQ(rows_of(db, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  EXPECT_EQ(int_of(db, "PRAGMA synchronous"), 1);  // NORMAL
  EXPECT_EQ(int_of(db, "PRAGMA cache_size"), -128);
  EXPECT_EQ(int_of(db, "PRAGMA temp_store"), 1);  // FILE
  EXPECT_EQ(int_of(db, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(int_of(db, "SELECT melvo_matches('x', 'X')"), 1);
}

TEST(LibraryDatabase, CurrentFileOpensUnchangedAndWithoutTakingTheWriteLock) {
  {
    auto conn = connect_ok();
    exec_ok(conn.db,
            "INSERT INTO tracks (id, local_path, title, modified_seconds) VALUES (1, '/m/a.mp3', 'A', 42);"
            "INSERT INTO playlists (name, description) VALUES ('Mix', 'd');");
  }
  const auto before = snapshot(library_file());
  // Another connection holds the write lock: an open with nothing to
  // migrate must not need it (nor wait the busy timeout out and fail).
  auto writer = raw_db(library_file());
  exec_ok(writer, "BEGIN IMMEDIATE");
  auto second = connect_ok();
  EXPECT_TRUE(second.db.is_open());
  exec_ok(writer, "ROLLBACK");
  EXPECT_EQ(snapshot(library_file()), before);
}

// A new library that another program reads from its first moment (a
// backup tool, an indexer, sqlite3) gets its first log and index from that
// reader. Connections of ours opened next, which read through the index
// read-only first as the check does, and the first connection keep writing.
TEST(LibraryDatabase, ANewFileReadByAnotherProgramStaysWritableForEveryConnection) {
  auto first = connect_ok();
  const QString file = QString::fromStdString(library_file().string());
  const auto reader = test::run_process(QStringLiteral("sqlite3"), {"-readonly", file, "SELECT COUNT(*) FROM tracks"});
  ASSERT_TRUE(reader.finished && reader.exit_code == 0) << reader.err;
  ASSERT_TRUE(std::filesystem::exists(library_file().native() + "-shm"));

  auto checking = library::Database::open("file://" + library_file().string() + "?mode=ro&readonly_shm=1",
                                          library::OpenMode::ReadOnly);
  ASSERT_TRUE(checking) << checking.message();
  EXPECT_EQ(int_of(*checking, "SELECT COUNT(*) FROM tracks"), 0);
  auto second = connect_ok();
  for (library::Database* db : {&first.db, &second.db}) {
    const Status wrote =
        db->exec("INSERT INTO playlists (name) VALUES ('Escrita ' || (SELECT COUNT(*) FROM playlists))");
    EXPECT_TRUE(wrote) << wrote.message();
  }
  EXPECT_EQ(int_of(*checking, "SELECT COUNT(*) FROM playlists"), 2);
}

struct LadderCase {
  int version;
  bool times_cleared;
};

TEST(LibraryDatabase, OlderVersionsClimbTheLadder) {
  for (const LadderCase c :
       {LadderCase{0, true}, LadderCase{4, true}, LadderCase{6, true}, LadderCase{7, false}, LadderCase{8, false}}) {
    SCOPED_TRACE(c.version);
    const auto path = dirs().work / ("v" + std::to_string(c.version) + ".sqlite3");
    make_file_at_version(path, c.version);
    auto conn = connect_ok(path);
    auto& db = conn.db;
    EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
    EXPECT_EQ(
        rows_of(db, "SELECT id, modified_seconds FROM tracks ORDER BY id"),
        c.times_cleared ? (std::vector<std::string>{"1|∅", "2|∅"}) : (std::vector<std::string>{"1|111", "2|222"}));
    EXPECT_EQ(rows_of(db, kTrackIndexes), kCurrentTrackIndexes);
    EXPECT_EQ(rows_of(db, "SELECT name, description FROM playlists"), std::vector<std::string>{"Mix|"});
    EXPECT_EQ(rows_of(db, "SELECT track_id, played_order, played_at FROM recent_tracks"),
              std::vector<std::string>{"2|1|∅"});
  }
}

// A version-18 library stored each track's folder as text: on its way up
// every folder reads back byte for byte, each kind of path a source gives
// (a folder source's, its top's, a file on its own, the root's, none, a
// path with a doubled or a trailing separator, another script), a text no
// scan writes becomes the path's parent; the folder figures, the folder
// key's index and the triggers that follow a track's folder work on the
// derived folder, and a trigger of a file edited outside the program is
// kept.
TEST(LibraryDatabase, AVersion18FileKeepsEveryTracksFolder) {
  struct Case {
    const char* path;
    const char* stored;  // nullptr: no folder
    const char* derived;
  };
  const Case cases[] = {
      {"/music/rock/a.mp3", "/music/rock", "/music/rock"},
      {"/music/b.mp3", "/music", "/music"},
      {"/home/ana/solo.flac", "/home/ana", "/home/ana"},
      {"/x.mp3", "/", "/"},
      {"/legacy/c.mp3", nullptr, nullptr},
      {"y.wav", "", ""},
      {"/m/a//b.mp3", "/m/a", "/m/a"},
      {"/m/t/", "/m", "/m"},
      {"/m/Música/ñandú/é.ogg", "/m/Música/ñandú", "/m/Música/ñandú"},
      {"/m/q/r.mp3", "/elsewhere", "/m/q"},
      {"/m/q/s.mp3", "/m/Q", "/m/q"},
  };
  make_file_at_version(library_file(), 18);
  {
    auto db = raw_db(library_file());
    std::int64_t id = 10;
    for (const Case& c : cases) {
      auto insert = db.prepare("INSERT INTO tracks (id, local_path, folder_path, title) VALUES (?1, ?2, ?3, 't')");
      ASSERT_TRUE(insert) << insert.message();
      insert->bind(1, id++).bind(2, c.path);
      if (c.stored) insert->bind(3, c.stored);
      ASSERT_TRUE(insert->run());
    }
    exec_ok(db, "CREATE TRIGGER outside_note AFTER UPDATE OF folder_path ON tracks BEGIN SELECT 1; END;");
  }
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  std::int64_t id = 10;
  for (const Case& c : cases) {
    // IS compares the bytes: the same text, or both without a folder.
    auto row = db.prepare("SELECT local_path, folder_path IS ?2 FROM tracks WHERE id = ?1");
    ASSERT_TRUE(row) << row.message();
    row->bind(1, id++);
    if (c.derived) row->bind(2, c.derived);
    ASSERT_TRUE(row->step().value());
    EXPECT_EQ(row->column_text(0), c.path);
    EXPECT_EQ(row->column_int(1), 1) << c.path;
  }
  EXPECT_EQ(rows_of(db, kTrackIndexes), kCurrentTrackIndexes);
  EXPECT_EQ(rows_of(db, "SELECT name FROM sqlite_master WHERE name = 'outside_note'"),
            std::vector<std::string>{"outside_note"});
  EXPECT_EQ(rows_of(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const std::string kept = "SELECT folder, songs FROM summary_folders ORDER BY 1";
  const std::string counted =
      "SELECT COALESCE(folder_path, local_path), COUNT(*) FROM tracks INDEXED BY summary_folder_tracks_idx "
      "GROUP BY 1 ORDER BY 1";
  EXPECT_EQ(rows_of(db, kept), rows_of(db, counted));
  EXPECT_EQ(rows_of(db,
                    "SELECT id FROM tracks INDEXED BY summary_folder_tracks_idx WHERE COALESCE(folder_path, "
                    "local_path) = '/m/q' ORDER BY id"),
            (std::vector<std::string>{"19", "20"}));
  // A track moved, one that loses its folder and one that gains it while
  // its path stays: the figures follow, and the log names each once.
  const std::int64_t logged = int_of(db, "SELECT COALESCE(MAX(seq), 0) FROM search_changes");
  exec_ok(db,
          "UPDATE tracks SET local_path = '/n/a.mp3', folder_length = length('/n') WHERE id = 10;"
          "UPDATE tracks SET folder_length = NULL WHERE id = 11;"
          "UPDATE tracks SET folder_length = length('/legacy') WHERE id = 14;");
  EXPECT_EQ(rows_of(db, kept), rows_of(db, counted));
  EXPECT_EQ(rows_of(db, "SELECT folder_path FROM tracks WHERE id IN (10, 11, 14) ORDER BY id"),
            (std::vector<std::string>{"/n", "∅", "/legacy"}));
  EXPECT_EQ(rows_of(db, "SELECT track_id FROM search_changes WHERE seq > " + std::to_string(logged) + " ORDER BY seq"),
            (std::vector<std::string>{"10", "11", "14"}));
}

// A version-9 library, tags odd ones included, keeps every row on its way
// up and gains the group figures its rows give; writes after that keep them.
TEST(LibraryDatabase, GroupFiguresAreMadeFromTheRowsOfAnOlderFile) {
  make_file_at_version(library_file(), 9);
  {
    auto db = raw_db(library_file());
    exec_ok(db,
            "INSERT INTO sources (id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'M'),"
            " (2, 'local-file', '/x/c.mp3', 'c');"
            "INSERT INTO tracks (id, local_path, title, artist, album, genre) VALUES"
            " (3, '/x/c.mp3', 'C', 'Ann', 'First', ' Rock '), (4, '/m/d.mp3', 'D', NULL, 'First', 'Rock'),"
            " (5, '/m/e.mp3', 'E', '', 'First', '  '), (6, '/m/f.mp3', 'F', 'ann', '  ', NULL),"
            " (7, '/m/g.mp3', 'G', 'Ann', 'First', 'Rock');"
            "UPDATE tracks SET album = 'Second', artist = 'Bo' WHERE id = 1;"
            "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 1, 'a.mp3'), (1, 2, 'b.mp3'),"
            " (2, 3, ''), (1, 4, 'd.mp3'), (1, 5, 'e.mp3'), (1, 6, 'f.mp3'), (1, 7, 'g.mp3');");
  }
  const auto rows_before = [](library::Database& db) {
    std::vector<std::string> all;
    for (const char* table : {"tracks", "source_tracks", "sources", "playlists", "recent_tracks"}) {
      // A track's columns by name: its folder is stored otherwise now.
      const std::string read = std::string(table) == "tracks" ? library::kTrackColumns : "*";
      for (const std::string& row : rows_of(db, "SELECT " + read + " FROM " + table + " ORDER BY 1, 2")) {
        all.push_back(std::string(table) + ": " + row);
      }
    }
    return all;
  };
  std::vector<std::string> before;
  {
    auto db = raw_db(library_file());
    before = rows_before(db);
  }
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_before(db), before);
  EXPECT_EQ(rows_of(db, kKeptFigures), rows_of(db, kCountedFigures));
  EXPECT_EQ(rows_of(db, "SELECT album, artist_known, artist, songs, cover FROM summary_albums ORDER BY 1, 2, 3"),
            (std::vector<std::string>{"First|0||1|/m/d.mp3", "First|1||1|/m/e.mp3", "First|1|Ann|2|/m/g.mp3",
                                      "Second|1|Bo|1|/m/a.mp3"}));
  EXPECT_EQ(rows_of(db, "SELECT genre, songs FROM summary_genres ORDER BY 1"),
            (std::vector<std::string>{"Rock|3", "Sin clasificar|4"}));

  // Later writes keep them: a retag, a move, deletes (of tracks that gave
  // their groups the cover) and a source removed with its links.
  exec_ok(db,
          "UPDATE tracks SET genre = 'Jazz', album = 'Second', artist = 'Bo' WHERE id = 4;"
          "UPDATE tracks SET local_path = '/m/0.mp3' WHERE id = 7;"
          "DELETE FROM tracks WHERE id IN (2, 5);"
          "DELETE FROM sources WHERE id = 2;"
          "DELETE FROM tracks WHERE id = 3;");
  EXPECT_EQ(rows_of(db, kKeptFigures), rows_of(db, kCountedFigures));
  EXPECT_EQ(rows_of(db, kKeptFigures),
            (std::vector<std::string>{"album|First|1|Ann|1|/m/0.mp3", "album|Second|1|Bo|2|/m/a.mp3",
                                      "artist|Ann|1|/m/0.mp3", "artist|Bo|2|/m/a.mp3", "artist|ann|1|/m/f.mp3",
                                      "genre|Jazz|1|/m/d.mp3", "genre|Rock|1|/m/0.mp3",
                                      "genre|Sin clasificar|2|/m/a.mp3", "library|4|∅|∅", "source|1|4|∅"}));
}

// A version-10 library keeps every row on its way up and gains the folder
// figures its rows give: songs, seconds and first song per folder, and the
// music folder (the innermost one) and path that label the folder's header.
TEST(LibraryDatabase, FolderFiguresAreMadeFromTheRowsOfAVersion10File) {
  make_file_at_version(library_file(), 10);
  {
    auto db = raw_db(library_file());
    exec_ok(db,
            "INSERT INTO sources (id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'M'),"
            " (2, 'local-folder', '/m/in', 'In'), (3, 'local-file', '/x/c.mp3', 'c');"
            "UPDATE tracks SET folder_path = '/m', duration_seconds = 30 WHERE id IN (1, 2);"
            "INSERT INTO tracks (id, local_path, folder_path, title, duration_seconds) VALUES"
            " (3, '/x/c.mp3', NULL, 'C', 7), (4, '/m/in/d.mp3', '/m/in', 'D', NULL),"
            " (5, '/m/in/e.mp3', '/m/in', 'E', 12), (6, '/m/IN/f.mp3', '/m/IN', 'F', 1);"
            "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 1, 'a.mp3'), (1, 2, 'b.mp3'),"
            " (3, 3, ''), (1, 4, 'in/d.mp3'), (2, 4, 'd.mp3'), (1, 5, 'in/e.mp3'), (2, 5, 'e.mp3'),"
            " (1, 6, 'IN/f.mp3');");
  }
  const std::string every_row =
      "SELECT 'track', id, local_path, folder_path, duration_seconds FROM tracks UNION ALL\n"
      "SELECT 'link', source_id, track_id, locator, NULL FROM source_tracks ORDER BY 1, 2, 3";
  const std::vector<std::string> before = rows_before_open(every_row);
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, every_row), before);
  EXPECT_EQ(rows_of(db,
                    "SELECT folder, songs, seconds, first_id, label_name, label_locator FROM summary_folders\n"
                    "ORDER BY folder COLLATE NOCASE, folder"),
            (std::vector<std::string>{"/m|2|60|1|M|a.mp3", "/m/IN|1|1|6|M|IN/f.mp3", "/m/in|2|12|4|In|d.mp3",
                                      "/x/c.mp3|1|7|3|∅|∅"}));
}

// A version-11 library keeps every row and every figure on its way up; its
// triggers then stand aside for the indexer's batches, which add their new
// rows themselves, while any other writer's rows still count through them.
TEST(LibraryDatabase, TriggersOfAVersion11FileStandAsideOnlyForTheIndexersBatches) {
  make_file_at_version(library_file(), 11);
  {
    auto db = raw_db(library_file());
    exec_ok(db,
            "INSERT INTO sources (id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'M'),"
            " (2, 'local-folder', '/m/in', 'In');"
            "UPDATE tracks SET folder_path = '/m', duration_seconds = 30 WHERE id IN (1, 2);"
            "INSERT INTO tracks (id, local_path, folder_path, title, artist, album, genre, duration_seconds) VALUES"
            " (3, '/m/in/c.mp3', '/m/in', 'C', 'Ann', 'First', ' Rock ', 7), (4, '/m/d.mp3', '/m', 'D', NULL, 'First',"
            " 'Rock', NULL), (5, '/m/e.mp3', '/m', 'E', '', 'First', '  ', 12);"
            "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 1, 'a.mp3'), (1, 3, 'in/c.mp3'),"
            " (2, 3, 'c.mp3'), (1, 4, 'd.mp3'), (1, 5, 'e.mp3');");
  }
  const std::string every_row =
      "SELECT 'track', id, local_path, folder_path, artist, album, genre, duration_seconds FROM tracks UNION ALL\n"
      "SELECT 'link', source_id, track_id, locator, NULL, NULL, NULL, NULL FROM source_tracks ORDER BY 1, 2, 3";
  const std::string folders = "SELECT folder, songs, seconds, first_id, label_name, label_locator FROM summary_folders";
  std::vector<std::string> before;
  std::vector<std::string> figures_before;
  {
    auto db = raw_db(library_file());
    before = rows_of(db, every_row);
    figures_before = rows_of(db, kKeptFigures);
    for (const std::string& row : rows_of(db, folders + " ORDER BY 1")) figures_before.push_back(row);
  }
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, every_row), before);
  std::vector<std::string> figures = rows_of(db, kKeptFigures);
  for (const std::string& row : rows_of(db, folders + " ORDER BY 1")) figures.push_back(row);
  EXPECT_EQ(figures, figures_before);
  EXPECT_EQ(rows_of(db, kKeptFigures), rows_of(db, kCountedFigures));

  // While the flag row stands, a new track and link leave the figures alone.
  const std::vector<std::string> kept = rows_of(db, kKeptFigures);
  exec_ok(db,
          "BEGIN; INSERT INTO summary_deferred (id) VALUES (1);"
          "INSERT INTO tracks (id, local_path, folder_length, title) VALUES (6, '/m/f.mp3', length('/m'), 'F');"
          "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 6, 'f.mp3');");
  EXPECT_EQ(rows_of(db, kKeptFigures), kept);
  EXPECT_EQ(int_of(db, "SELECT songs FROM summary_folders WHERE folder = '/m'"), 4);
  exec_ok(db, "ROLLBACK");

  // A batch adds its new rows in one go: a new folder, a song before the
  // group's first, a link to an old track whose folder it heads.
  auto batch = BatchFigures::prepare(db);
  ASSERT_TRUE(batch) << batch.message();
  exec_ok(db, "BEGIN IMMEDIATE");
  ASSERT_TRUE(batch->stand_aside());
  exec_ok(db,
          "INSERT INTO tracks (id, local_path, folder_length, title, artist, album, genre, duration_seconds) VALUES"
          " (6, '/m/0.mp3', length('/m'), 'Z', 'Ann', 'First', 'Rock', 3), (7, '/m/new/g.mp3', length('/m/new'), 'G',"
          " NULL, 'First', NULL, 4), (8, '/m/new/h.mp3', length('/m/new'), 'H', 'ann', 'Second', 'Jazz', NULL);"
          "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 6, '0.mp3'), (1, 7, 'new/g.mp3'),"
          " (1, 8, 'new/h.mp3');"
          "DELETE FROM source_tracks WHERE source_id = 2 AND locator = 'c.mp3';"
          "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (2, 3, 'again/c.mp3');");
  ASSERT_TRUE(batch->add());
  exec_ok(db, "COMMIT");
  EXPECT_EQ(rows_of(db, kKeptFigures), rows_of(db, kCountedFigures));
  EXPECT_EQ(rows_of(db, folders + " ORDER BY 1"),
            (std::vector<std::string>{"/m|5|75|1|M|a.mp3", "/m/in|1|7|3|In|again/c.mp3", "/m/new|2|4|7|M|new/g.mp3"}));
  EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM summary_deferred"), 0);

  // Another writer's rows count through the triggers, as before.
  exec_ok(db,
          "INSERT INTO tracks (id, local_path, folder_length, title, album) VALUES (9, '/m/i.mp3', length('/m'), 'I', "
          "'Second');"
          "INSERT INTO source_tracks (source_id, track_id, locator) VALUES (1, 9, 'i.mp3');");
  EXPECT_EQ(rows_of(db, kKeptFigures), rows_of(db, kCountedFigures));
  EXPECT_EQ(int_of(db, "SELECT songs FROM summary_folders WHERE folder = '/m'"), 6);
}

// A version-12 library keeps every row on its way up and gains each track's
// folded search text, made from its rows, however odd their text; later
// writes leave the text of the tracks they touch stale.
TEST(LibraryDatabase, SearchTextIsMadeFromTheRowsOfAVersion12File) {
  make_file_at_version(library_file(), 12);
  {
    auto db = raw_db(library_file());
    exec_ok(db,
            "INSERT INTO tracks (id, local_path, title, artist, album) VALUES"
            " (3, '/m/AC\\DC/x.mp3', 'Back In Black', 'AC/DC', NULL),"
            " (4, '/m/Música/ñ\\y.flac', 'CANCIÓN', 'MU\u0301SICA', ''),"
            " (5, '/m/z.mp3', CAST(x'42ff' AS TEXT), NULL, NULL);"
            "INSERT INTO tracks (id, local_path, title) VALUES (6, '/m/blob.mp3', CAST('Blob' AS BLOB));");
  }
  const std::string every_track = std::string("SELECT ") + library::kTrackColumns + " FROM tracks ORDER BY id";
  const std::vector<std::string> before = rows_before_open(every_track);
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, every_track), before);
  EXPECT_EQ(rows_of(db, "SELECT track_id, typeof(folded), folded FROM track_search ORDER BY 1"),
            (std::vector<std::string>{
                "1|text|a /m/a.mp3 ", "2|text|b /m/b.mp3 ", "3|text|back in black ac/dc /m/ac/dc/x.mp3 ",
                "4|text|canción música  /m/música/ñ\\y.flac ", "5|integer|0", "6|text|/m/blob.mp3 "}));
  exec_ok(db,
          "UPDATE tracks SET year = 1999 WHERE id = 1; UPDATE tracks SET album = 'X' WHERE id = 2;"
          "INSERT INTO tracks (id, local_path, title) VALUES (7, '/m/c.mp3', 'C'); DELETE FROM tracks WHERE id = 3;");
  EXPECT_EQ(rows_of(db, "SELECT track_id FROM track_search WHERE folded IS NULL ORDER BY 1"),
            (std::vector<std::string>{"2", "7"}));
  EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM track_search"), int_of(db, "SELECT COUNT(*) FROM tracks"));
  // The searched fields' changes are logged in order, and a change of
  // folder or of genre alone once; the year is not one, nor a folder or a
  // genre written again.
  exec_ok(db,
          "UPDATE tracks SET id = 8 WHERE id = 7; UPDATE tracks SET folder_length = 2 WHERE id = 1;"
          "UPDATE tracks SET folder_length = 2 WHERE id = 1; UPDATE tracks SET local_path = '/n/a.mp3', folder_length "
          "= 2 WHERE id = 1; UPDATE tracks SET genre = 'Rock' WHERE id = 2; UPDATE tracks SET genre = 'Rock' "
          "WHERE id = 2; UPDATE tracks SET genre = 'Jazz', title = 'T' WHERE id = 8; UPDATE tracks SET genre = "
          "NULL, folder_length = NULL WHERE id = 1;");
  EXPECT_EQ(rows_of(db, "SELECT seq, track_id FROM search_changes ORDER BY seq"),
            (std::vector<std::string>{"1|2", "2|7", "3|3", "4|7", "5|8", "6|1", "7|1", "8|2", "9|8", "10|1"}));
}

// A version-14 library keeps its tracks, kept text and change log on its
// way up. The indexer's batches then write their new tracks' text, folded,
// and log entries in one go, while another writer's new tracks, and those
// of a build that stands only the figures aside, still go through the
// triggers: stale text and an entry each.
TEST(LibraryDatabase, SearchTextOfAVersion14FileIsWrittenByTheIndexersBatchesInOneGo) {
  make_file_at_version(library_file(), 14);
  {
    auto db = raw_db(library_file());
    exec_ok(db, "INSERT INTO tracks (id, local_path, title, artist) VALUES (3, '/m/c.mp3', 'Ceci', 'Ann')");
  }
  const std::string kept =
      "SELECT 'track', id, local_path, title, artist FROM tracks UNION ALL SELECT 'text', track_id, typeof(folded), "
      "folded, NULL FROM track_search UNION ALL SELECT 'log', seq, track_id, NULL, NULL FROM search_changes "
      "ORDER BY 1, 2";
  const std::vector<std::string> before = rows_before_open(kept);
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, kept), before);
  const std::string log = "SELECT track_id FROM search_changes ORDER BY seq";
  const std::vector<std::string> logged = rows_of(db, log);

  auto batch = BatchFigures::prepare(db);
  ASSERT_TRUE(batch) << batch.message();
  exec_ok(db, "BEGIN IMMEDIATE");
  ASSERT_TRUE(batch->stand_aside());
  exec_ok(db,
          "INSERT INTO tracks (id, local_path, title, artist, album) VALUES (4, '/m/Música/d.mp3', 'CANCIÓN', "
          "'MU\u0301SICA', 'Uno'), (5, '/m/e.mp3', CAST(x'42ff' AS TEXT), NULL, NULL), (6, '/m/f.mp3', 'F', NULL, "
          "'Dos');"
          "UPDATE tracks SET title = 'Retagged' WHERE id = 1;");
  ASSERT_TRUE(batch->add());
  exec_ok(db, "COMMIT");
  const std::string folded_as_rows =
      "SELECT t.id, typeof(s.folded), s.folded IS melvo_search_text(t.title, t.artist, t.album, t.local_path) "
      "FROM tracks t LEFT JOIN track_search s ON s.track_id = t.id ORDER BY 1";
  EXPECT_EQ(rows_of(db, folded_as_rows),
            (std::vector<std::string>{"1|text|1", "2|text|1", "3|text|1", "4|text|1", "5|integer|1", "6|text|1"}));
  std::vector<std::string> expected = logged;
  for (const char* id : {"1", "4", "5", "6"}) expected.push_back(id);
  EXPECT_EQ(rows_of(db, log), expected);
  EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM search_deferred"), 0);

  exec_ok(db,
          "BEGIN; INSERT INTO summary_deferred (id) VALUES (1);"
          "INSERT INTO tracks (id, local_path, title) VALUES (7, '/m/g.mp3', 'G');"
          "DELETE FROM summary_deferred; COMMIT;"
          "INSERT INTO tracks (id, local_path, title) VALUES (8, '/m/h.mp3', 'H');");
  EXPECT_EQ(rows_of(db, "SELECT track_id FROM track_search WHERE folded IS NULL ORDER BY 1"),
            (std::vector<std::string>{"7", "8"}));
  expected.push_back("7");
  expected.push_back("8");
  EXPECT_EQ(rows_of(db, log), expected);
}

// A file of the current version written by a build that did not make the
// browser's indexes gets them on open, without a version step (older
// readers of the same version simply ignore them).
TEST(LibraryDatabase, BrowserIndexesComeWithTheOpenOfACurrentFile) {
  const char* kCatalogIndexes =
      "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'catalog!_%' ESCAPE '!'";
  std::vector<std::string> made;
  {
    auto conn = connect_ok();
    made = rows_of(conn.db, kCatalogIndexes);
    for (const std::string& name : made) exec_ok(conn.db, "DROP INDEX " + name);
    exec_ok(conn.db, "INSERT INTO tracks (local_path, title) VALUES ('/m/a.mp3', 'A')");
  }
  ASSERT_FALSE(made.empty());
  auto conn = connect_ok();
  EXPECT_EQ(rows_of(conn.db, kCatalogIndexes), made);
  EXPECT_EQ(int_of(conn.db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(conn.db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A current file from a build that made the folder index with the path in
// it, the source index and the sort indexes holding the path loses them at
// the next open, with no version step and no row lost; the pages they took
// are free for the library to grow into.
TEST(LibraryDatabase, IndexesOfEarlierBuildsAreDroppedAtOpen) {
  { connect_ok(); }
  {
    auto db = raw_db(library_file());
    exec_ok(db, kRetiredIndexes);
    exec_ok(db,
            "INSERT INTO sources (id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO tracks (id, local_path, folder_length, title, artist) "
            "SELECT i, '/m/a long folder name/' || i || '.mp3', length('/m/a long folder name'), 'T' || i, 'A' FROM n;"
            "INSERT INTO source_tracks (source_id, track_id, locator) SELECT 1, id, local_path FROM tracks;");
  }
  std::vector<std::string> tracks_before;
  {
    auto db = raw_db(library_file());
    tracks_before = rows_of(db, "SELECT * FROM tracks ORDER BY id");
  }
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(rows_of(db, kTrackIndexes), kCurrentTrackIndexes);
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, "SELECT * FROM tracks ORDER BY id"), tracks_before);
  EXPECT_GT(int_of(db, "PRAGMA freelist_count"), 0);
  EXPECT_EQ(rows_of(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A file this build does not know fails to open before anything is
// written to it, byte for byte (the journal mode alone would rewrite its
// header): another program's database, whatever its version and even when
// some of its tables share a name with ours, and a newer build's library.
TEST(LibraryDatabase, FilesOfAnotherProgramOrOfANewerBuildAreLeftByteForByte) {
  const std::string newer = "PRAGMA user_version = " + std::to_string(kCurrentVersion + 1);
  const struct {
    const char* name;
    bool from_a_library;  // a library of this build, closed, then edited
    std::string sql;
  } cases[] = {
      {"another program's", false,
       "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); CREATE INDEX notes_body ON notes(body);"
       "INSERT INTO notes (body) VALUES ('uno'), ('dos'); PRAGMA user_version = 4242"},
      {"another program's at version 0, with a table named as ours", false,
       "CREATE TABLE tracks (id INTEGER PRIMARY KEY, name TEXT); CREATE TABLE albums (id INTEGER PRIMARY KEY);"
       "INSERT INTO tracks (name) VALUES ('x')"},
      {"a newer build's, with only a tracks table", false,
       "CREATE TABLE tracks (id INTEGER PRIMARY KEY, local_path TEXT NOT NULL UNIQUE, title TEXT NOT NULL);"
       "INSERT INTO tracks VALUES (1, '/m/a.mp3', 'A');" +
           newer},
      {"a newer build's library", true,
       "INSERT INTO tracks (local_path, title) VALUES ('/m/a.mp3', 'A'); CREATE TABLE summary_years (year INTEGER);"
       "DROP TRIGGER search_change_genre;" +
           newer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dirs().work / (std::string(c.name) + ".sqlite3");
    if (c.from_a_library) connect_ok(path);
    {
      auto db = raw_db(path);
      exec_ok(db, c.sql);
    }
    const std::string before = test::read_file(path);
    auto conn = connect_library_db(path);
    EXPECT_FALSE(conn);
    EXPECT_TRUE(test::read_file(path) == before) << "the file changed";
  }
}

// A file with no tables is a new library, whatever its size; a library
// that someone gave a table of their own is still ours, and keeps it.
TEST(LibraryDatabase, EmptyFilesAndLibrariesWithATableOfTheirOwnOpen) {
  test::write_file(library_file(), "");
  {
    auto conn = connect_ok();
    EXPECT_EQ(int_of(conn.db, "PRAGMA user_version"), kCurrentVersion);
    exec_ok(conn.db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mía')");
  }
  auto conn = connect_ok();
  EXPECT_EQ(rows_of(conn.db, "SELECT body FROM notes"), std::vector<std::string>{"mía"});
}

// The file and its side files, each as its bytes or "absent".
std::vector<std::string> file_and_side_files(const std::filesystem::path& path) {
  std::vector<std::string> all;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::filesystem::path one = path.native() + suffix;
    all.push_back(std::string(suffix) + ": " + (std::filesystem::exists(one) ? test::read_file(one) : "absent"));
  }
  return all;
}

// The file at `path` as a program that ran `sql` in WAL mode leaves it
// when it ends without closing: `sql`'s writes are only in the log, beside
// the log's index (copies of the files of a connection still open).
void leave_hot_log(const std::filesystem::path& path, const std::string& sql, bool our_library) {
  const std::filesystem::path scratch = path.native() + ".scratch";
  if (our_library) connect_ok(scratch);
  auto db = raw_db(scratch);
  exec_ok(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
  ASSERT_EQ(rows_of(db, "PRAGMA wal_checkpoint(TRUNCATE)"), std::vector<std::string>{"0|0|0"});
  exec_ok(db, sql);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::copy_file(scratch.native() + suffix, path.native() + suffix);
  }
}

// A file is judged as it is, its log included, and without a write: not
// even an index of the log is made where there was none. Another program's
// file whose tracks table is like ours, or whose tables are only in a log
// it left, and a newer build's library whose last steps are only in its
// log, stay byte for byte with their log and its index, and the failure
// says why.
TEST(LibraryDatabase, RefusedFilesKeepEveryByteOfTheFileAndItsLog) {
  const std::string newer = "PRAGMA user_version = " + std::to_string(kCurrentVersion + 1);
  constexpr const char* kLookalike =
      "CREATE TABLE tracks (id INTEGER PRIMARY KEY, local_path TEXT NOT NULL UNIQUE, title TEXT NOT NULL);"
      "CREATE TABLE albums (id INTEGER PRIMARY KEY, name TEXT);"
      "INSERT INTO tracks (local_path, title) VALUES ('/m/a.mp3', 'A');";
  // Our tracks hold a path and a title; another program's with one of the
  // two, beside sources in either of our layouts, is still not ours.
  constexpr const char* kTitleWithoutPath =
      "CREATE TABLE sources (id INTEGER PRIMARY KEY, path TEXT);"
      "CREATE TABLE tracks (id INTEGER PRIMARY KEY, source_id INTEGER, title TEXT, file TEXT);"
      "INSERT INTO sources (path) VALUES ('/m'); INSERT INTO tracks (source_id, title, file) VALUES (1, 'A', 'a.mp3');";
  constexpr const char* kPathWithoutTitle =
      "CREATE TABLE sources (id INTEGER PRIMARY KEY, kind TEXT, locator TEXT);"
      "CREATE TABLE source_tracks (source_id INTEGER, track_id INTEGER);"
      "CREATE TABLE tracks (id INTEGER PRIMARY KEY, local_path TEXT, name TEXT);"
      "INSERT INTO sources (kind, locator) VALUES ('dir', '/m'); INSERT INTO tracks (local_path, name) "
      "VALUES ('/m/a.mp3', 'A'); INSERT INTO source_tracks VALUES (1, 1);";
  const struct {
    const char* name;
    std::string sql;     // written with no log, or into the log
    bool hot_log;        // left in a log
    bool our_library;    // a library of this build, then written
    bool without_index;  // the log's index gone (a copied log)
    std::string_view why;
  } cases[] = {
      {"another program's tracks like ours", kLookalike, false, false, false, library::kForeignLibraryFile},
      {"the same in a log left behind", kLookalike, true, false, false, library::kForeignLibraryFile},
      {"the same in a log without its index", kLookalike, true, false, true, library::kForeignLibraryFile},
      {"another program's sources by path and tracks with a title and no path", kTitleWithoutPath, false, false, false,
       library::kForeignLibraryFile},
      {"tracks with a title and no path in a log left behind", kTitleWithoutPath, true, false, false,
       library::kForeignLibraryFile},
      {"another program's linked sources and tracks with a path and no title", kPathWithoutTitle, false, false, false,
       library::kForeignLibraryFile},
      {"tracks with a path and no title in a log left behind", kPathWithoutTitle, true, false, false,
       library::kForeignLibraryFile},
      {"a newer build's library with its last steps in a log",
       "INSERT INTO tracks (local_path, title) VALUES ('/m/a.mp3', 'A');" + newer, true, true, false,
       library::kNewerLibraryFile},
      {"the same without the log's index", newer, true, true, true, library::kNewerLibraryFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dirs().work / (std::string(c.name) + ".sqlite3");
    if (c.hot_log) {
      leave_hot_log(path, c.sql, c.our_library);
      if (c.without_index) std::filesystem::remove(path.native() + "-shm");
    } else {
      auto db = raw_db(path);
      exec_ok(db, c.sql);
    }
    const auto before = file_and_side_files(path);
    auto conn = connect_library_db(path);
    ASSERT_FALSE(conn);
    EXPECT_EQ(conn.message(), c.why);
    EXPECT_TRUE(file_and_side_files(path) == before) << "a file changed, went or came";
  }
}

// Kept figures that a file edited outside the program lost or got wrong
// are made again from the rows at the next open, whole.
TEST(LibraryDatabase, MissingOrWrongFiguresAreMadeAgainFromTheRows) {
  constexpr const char* kFigures[] = {"summary_library", "summary_albums",  "summary_artists",
                                      "summary_genres",  "summary_sources", "summary_folders"};
  const auto figures = [&](library::Database& db) {
    std::vector<std::string> all;
    for (const char* table : kFigures) {
      for (const std::string& row : rows_of(db, std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) {
        all.push_back(std::string(table) + ": " + row);
      }
    }
    return all;
  };
  std::vector<std::string> right;
  {
    auto conn = connect_ok();
    exec_ok(conn.db,
            "INSERT INTO sources (id, kind, locator, display_name) VALUES (4, 'local-folder', '/m', 'Música');"
            "INSERT INTO tracks (id, local_path, folder_length, title, artist, album, genre, duration_seconds) VALUES"
            " (1, '/m/a/1.mp3', 4, 'Uno', 'Ana', 'Alba', 'Jazz', 100),"
            " (2, '/m/a/2.mp3', 4, 'Dos', 'Ana', 'Alba', NULL, 200),"
            " (3, '/m/b/3.mp3', 4, 'Tres', 'Bea', NULL, 'Rock', 300);"
            "INSERT INTO source_tracks VALUES (4, 1, 'a/1.mp3'), (4, 2, 'a/2.mp3'), (4, 3, 'b/3.mp3');");
    right = figures(conn.db);
  }
  ASSERT_EQ(right.size(), 10u);
  const struct {
    const char* name;
    const char* sql;
  } cases[] = {
      {"song count missing", "DELETE FROM summary_library"},
      {"song count wrong", "UPDATE summary_library SET tracks = 100000"},
      {"a genre missing", "DELETE FROM summary_genres WHERE genre = 'Rock'"},
      {"a folder counted twice", "UPDATE summary_folders SET songs = songs + 1 WHERE folder = '/m/b'"},
      {"a source's count missing", "DELETE FROM summary_sources"},
      {"every figure gone",
       "DELETE FROM summary_library; DELETE FROM summary_albums; DELETE FROM summary_artists;"
       "DELETE FROM summary_genres; DELETE FROM summary_sources; DELETE FROM summary_folders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto db = raw_db(library_file());
      exec_ok(db, c.sql);
      ASSERT_NE(figures(db), right);
    }
    auto conn = connect_ok();
    EXPECT_EQ(figures(conn.db), right);
  }
}

TEST(LibraryDatabase, LegacyLayoutKeepsEveryPlaylistFavouriteAndHistoryRow) {
  {
    auto db = raw_db(library_file());
    exec_ok(db, kLegacyLayout);
  }
  auto conn = connect_ok();
  auto& db = conn.db;
  EXPECT_EQ(int_of(db, "PRAGMA user_version"), kCurrentVersion);
  EXPECT_EQ(rows_of(db, "SELECT id, kind, locator, display_name, index_state FROM sources ORDER BY id"),
            (std::vector<std::string>{"1|local-folder|/music/rock|/music/rock|pending",
                                      "2|local-folder|/music/jazz|/music/jazz|pending"}));
  EXPECT_EQ(rows_of(db,
                    "SELECT id, local_path, folder_path, title, artist, album, genre, duration_seconds, "
                    "track_number, year, file_size, modified_seconds FROM tracks ORDER BY id"),
            (std::vector<std::string>{"5|/music/rock/a.mp3|∅|Alpha|Ann|First|Rock|∅|∅|∅|1000|∅",
                                      "9|/music/jazz/b.flac|∅|Beta|∅|∅|∅|∅|∅|∅|2000|∅",
                                      "20|/music/rock/c.ogg|∅|Gamma|Cy|∅|∅|∅|∅|∅|3000|∅"}));
  // Each track is linked to the new source of its old source's path, not
  // to the old id (3, 7 and 12 no longer exist).
  EXPECT_EQ(rows_of(db, "SELECT source_id, track_id, locator FROM source_tracks ORDER BY track_id"),
            (std::vector<std::string>{"1|5|a.mp3", "2|9|b.flac", "1|20|c.ogg"}));
  EXPECT_EQ(rows_of(db, "SELECT playlist_id, track_id, position FROM playlist_tracks ORDER BY position"),
            (std::vector<std::string>{"4|9|0", "4|5|1", "4|20|2"}));
  EXPECT_EQ(rows_of(db, "SELECT track_id, added_order FROM favorites ORDER BY track_id"),
            (std::vector<std::string>{"5|2", "20|1"}));
  EXPECT_EQ(rows_of(db, "SELECT track_id, played_order, played_at FROM recent_tracks ORDER BY track_id"),
            (std::vector<std::string>{"5|2|∅", "9|1|∅"}));
  EXPECT_EQ(int_of(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE '%legacy%' OR sql LIKE '%legacy%'"), 0);
  EXPECT_TRUE(rows_of(db, "PRAGMA foreign_key_check").empty());
  EXPECT_EQ(int_of(db, "PRAGMA foreign_keys"), 1);

  // The references still point at the live tracks table.
  exec_ok(db, "DELETE FROM tracks WHERE id = 9");
  EXPECT_EQ(rows_of(db, "SELECT track_id FROM playlist_tracks ORDER BY position"),
            (std::vector<std::string>{"5", "20"}));
  EXPECT_EQ(rows_of(db, "SELECT track_id FROM recent_tracks"), std::vector<std::string>{"5"});
}

TEST(LibraryDatabase, TracksTableGainsMissingColumnsAtAnyVersion) {
  {
    auto db = raw_db(library_file());
    exec_ok(db,
            "CREATE TABLE sources (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, locator TEXT NOT NULL, "
            "display_name TEXT NOT NULL, index_state TEXT NOT NULL DEFAULT 'pending', UNIQUE(kind, locator));"
            "CREATE TABLE source_tracks (source_id INTEGER NOT NULL, track_id INTEGER NOT NULL, "
            "locator TEXT NOT NULL, PRIMARY KEY(source_id, track_id), UNIQUE(source_id, locator));"
            "CREATE TABLE tracks (id INTEGER PRIMARY KEY, local_path TEXT NOT NULL UNIQUE, title TEXT NOT NULL, "
            "artist TEXT, album TEXT, genre TEXT, duration_seconds INTEGER, file_size INTEGER, "
            "modified_seconds INTEGER);"
            "INSERT INTO tracks (id, local_path, title) VALUES (3, '/m/x.wav', 'X');"
            "PRAGMA user_version = 9;");
  }
  auto conn = connect_ok();
  const auto names = columns(conn.db, "tracks");
  for (const char* wanted : {"track_number", "year", "folder_path"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
  EXPECT_EQ(rows_of(conn.db, "SELECT id, title FROM tracks"), std::vector<std::string>{"3|X"});
}

// A file that is not ours after all, as its schema step fails, is left
// byte for byte: its journal mode too (the write-ahead log would rewrite
// the header), and no side file comes or stays.
TEST(LibraryDatabase, FailedMigrationLeavesTheFileAsItWas) {
  // A statement deep inside the step fails: the ladder's update of the
  // tracks (version 6), and the copy of a legacy track without a title.
  const auto v6 = dirs().work / "v6.sqlite3";
  make_file_at_version(v6, 6);
  {
    auto db = raw_db(v6);
    exec_ok(db,
            "DROP TABLE track_issues;"
            "CREATE TRIGGER keep_times BEFORE UPDATE ON tracks BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
  }
  const auto legacy = dirs().work / "legacy.sqlite3";
  {
    auto db = raw_db(legacy);
    exec_ok(db, kLegacyLayout);
    exec_ok(db, "INSERT INTO tracks VALUES (30, 3, 'd.mp3', '/music/rock/d.mp3', NULL, NULL, NULL, NULL, 1, 1)");
  }
  // The version-6 file comes from a library of this build, which is in
  // the write-ahead mode; the legacy one never was.
  for (const auto& [path, mode] : {std::pair{v6, "wal"}, std::pair{legacy, "delete"}}) {
    SCOPED_TRACE(path.filename().string());
    const auto before = snapshot(path);
    const auto bytes_before = file_and_side_files(path);
    auto conn = connect_library_db(path);
    EXPECT_FALSE(conn);
    EXPECT_EQ(snapshot(path), before);
    EXPECT_TRUE(file_and_side_files(path) == bytes_before) << "a file changed, went or came";
    auto db = raw_db(path, library::OpenMode::ReadOnly);
    EXPECT_EQ(rows_of(db, "PRAGMA journal_mode"), std::vector<std::string>{mode});
  }
}

TEST(LibraryDatabase, UnusableFilesFailToOpenAndAreNotTouched) {
  const auto garbage = dirs().work / "garbage.sqlite3";
  std::string noise(8192, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  test::write_file(garbage, noise);
  EXPECT_FALSE(connect_library_db(garbage));
  EXPECT_EQ(test::read_file(garbage), noise);

  // A real library cut short: its schema pages are gone.
  const auto truncated = dirs().work / "truncated.sqlite3";
  {
    auto conn = connect_ok(truncated);
    for (int i = 0; i < 400; ++i) {
      exec_ok(conn.db, "INSERT INTO tracks (local_path, title) VALUES ('/m/" + std::to_string(i) + "', '" +
                           std::string(200, 'x') + "')");
    }
  }
  std::filesystem::resize_file(truncated, 4096 + 100);
  const std::string cut = test::read_file(truncated);
  EXPECT_FALSE(connect_library_db(truncated));
  EXPECT_EQ(test::read_file(truncated), cut);

  const auto directory = dirs().work / "dir.sqlite3";
  std::filesystem::create_directories(directory);
  EXPECT_FALSE(connect_library_db(directory));

  EXPECT_FALSE(connect_library_db(std::string("/tmp/lib\0rary.sqlite3", 21)));
  EXPECT_FALSE(connect_library_db(dirs().work / "missing-dir" / "library.sqlite3"));
}

// Where the file's locks are dot-files (a file system without byte-range
// locks), SQLite has no shared memory for the log's index and cannot set
// the write-ahead log: the pragma answers with the mode the file stays in.
// The library is refused with that mode named rather than used without the
// log, a new file and an earlier build's file in the rollback journal alike,
// and the file keeps its mode.
TEST(LibraryDatabase, AFileThatCannotTakeTheLogIsRefusedWithItsJournalModeNamed) {
  const auto rollback = dirs().work / "rollback.sqlite3";
  {
    auto conn = connect_ok(rollback);
    exec_ok(conn.db, "INSERT INTO tracks (local_path, title) VALUES ('/m/a.mp3', 'A')");
  }
  {
    auto db = raw_db(rollback);
    ASSERT_EQ(rows_of(db, "PRAGMA journal_mode = DELETE"), std::vector<std::string>{"delete"});
  }
  sqlite3_vfs* usual = sqlite3_vfs_find(nullptr);
  sqlite3_vfs* dot_files = sqlite3_vfs_find("unix-dotfile");
  ASSERT_NE(dot_files, nullptr);
  ASSERT_EQ(sqlite3_vfs_register(dot_files, 1), SQLITE_OK);
  struct Restore {
    sqlite3_vfs* vfs;
    ~Restore() { sqlite3_vfs_register(vfs, 1); }
  } restore{usual};

  for (const auto& path : {dirs().work / "new.sqlite3", rollback}) {
    SCOPED_TRACE(path.filename().string());
    auto conn = connect_library_db(path);
    ASSERT_FALSE(conn);
    EXPECT_EQ(conn.message(), "la base local de música sigue en el modo de diario delete");
    // The header's read and write versions: 1 for the rollback journal, 2 for the log.
    const std::string header = test::read_file(path).substr(18, 2);
    EXPECT_EQ(header, std::string("\x01\x01", 2));
    EXPECT_FALSE(std::filesystem::exists(path.native() + "-wal"));
  }
  auto db = raw_db(rollback, library::OpenMode::ReadOnly);
  EXPECT_EQ(rows_of(db, "SELECT title FROM tracks"), std::vector<std::string>{"A"});
}

TEST(StatementRows, WalkStopsWhenAskedAndReportsAFailingStep) {
  auto db = raw_db(library_file());
  exec_ok(db, "CREATE TABLE n (v INTEGER); INSERT INTO n VALUES (1), (2), (3), (4)");
  // The fourth row overflows, so its step fails after three good rows.
  auto stmt = db.prepare("SELECT CASE WHEN v < 4 THEN v ELSE abs(-9223372036854775807 - 1) END FROM n");
  ASSERT_TRUE(stmt);
  std::vector<std::int64_t> seen;
  const Status failed = stmt->for_each_row([&](const library::Statement& row) { seen.push_back(row.column_int(0)); });
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find("overflow"), std::string::npos) << failed.message();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));

  stmt->reset();
  seen.clear();
  const Status stopped = stmt->for_each_row([&](const library::Statement& row) {
    seen.push_back(row.column_int(0));
    return seen.size() < 2;
  });
  EXPECT_TRUE(stopped) << stopped.message();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
}

// The typed reader takes each row's columns in order into the row's own
// type: every kind it reads, NULL against a value in the optional ones, the
// integer ends and text with a NUL byte, and a failing step as a failure.
TEST(StatementRows, TypedRowsReadEveryColumnKindInOrder) {
  auto db = raw_db(library_file());
  exec_ok(db,
          "CREATE TABLE r (id INTEGER, name TEXT, score REAL, flag INTEGER, note TEXT, size INTEGER, pic BLOB);"
          "INSERT INTO r VALUES (9223372036854775807, 'a' || char(0) || 'b', 2.5, 7, NULL, 42, x'00ff10');"
          "INSERT INTO r VALUES (-9223372036854775808, '', -0.25, 0, 'nota', NULL, NULL);");
  struct Row {
    std::int64_t id;
    std::string name;
    double score;
    bool flag;
    std::optional<std::string> note;
    std::optional<std::int64_t> size;
    std::vector<std::uint8_t> pic;
    bool operator==(const Row&) const = default;
  };
  auto stmt = db.prepare("SELECT id, name, score, flag, note, size, pic FROM r ORDER BY rowid");
  ASSERT_TRUE(stmt);
  auto rows = stmt->rows<Row, std::int64_t, std::string, double, bool, std::optional<std::string>,
                         std::optional<std::int64_t>, std::vector<std::uint8_t>>();
  ASSERT_TRUE(rows) << rows.message();
  const std::vector<Row> expected{
      {INT64_MAX, std::string("a\0b", 3), 2.5, true, std::nullopt, 42, {0x00, 0xff, 0x10}},
      {INT64_MIN, "", -0.25, false, "nota", std::nullopt, {}},
  };
  EXPECT_EQ(*rows, expected);

  auto pairs = db.prepare("SELECT name, id FROM r ORDER BY rowid DESC");
  ASSERT_TRUE(pairs);
  auto tuples = pairs->tuples<std::string, std::int64_t>();
  ASSERT_TRUE(tuples) << tuples.message();
  EXPECT_EQ(*tuples,
            (std::vector<std::tuple<std::string, std::int64_t>>{{"", INT64_MIN}, {std::string("a\0b", 3), INT64_MAX}}));

  auto failing = db.prepare("SELECT CASE WHEN id > 0 THEN id ELSE abs(id) END FROM r ORDER BY rowid");
  ASSERT_TRUE(failing);
  const auto read = failing->rows<std::int64_t, std::int64_t>();
  ASSERT_FALSE(read);
  EXPECT_NE(read.message().find("overflow"), std::string::npos) << read.message();
}

}  // namespace
}  // namespace melvo::app
