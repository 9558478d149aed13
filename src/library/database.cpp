#include "library/database.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "library/file_check.h"
#include "library/search.h"
#include "library/search_store.h"

namespace melvo::library {

TrackRecord read_track(const Statement& row, int first) {
  TrackRecord t;
  t.id = row.column_int(first);
  t.local_path = row.column_text(first + 1);
  t.folder_path = row.column_optional_text(first + 2);
  t.title = row.column_text(first + 3);
  t.artist = row.column_optional_text(first + 4);
  t.album = row.column_optional_text(first + 5);
  t.genre = row.column_optional_text(first + 6);
  t.duration_seconds = row.column_optional_int(first + 7);
  t.track_number = row.column_optional_text(first + 8);
  t.year = row.column_optional_int(first + 9);
  t.file_size = row.column_optional_int(first + 10);
  t.modified_seconds = row.column_optional_int(first + 11);
  return t;
}

}  // namespace melvo::library

namespace melvo::app {
namespace {

using library::Database;

// A track's folder, the text of its path's parent, is kept as the number
// of the path's characters that name it (NULL: no folder, as for the
// tracks of the oldest files until they are scanned again) and read back
// as a column computed from the path: the folder's text repeated most of
// the path in every row, a quarter of the rows' bytes. Every writer gives
// a prefix of the path (its parent, or the empty text), whose length is
// written; see derive_folder_from_path for files that stored the text.
#define MELVO_FOLDER_PATH_COLUMN "folder_path TEXT GENERATED ALWAYS AS (substr(local_path, 1, folder_length)) VIRTUAL"

// Every table in its current shape. Indexes here are the older ones; the
// title order's index comes with the catalog's (see kCatalogIndexes).
constexpr std::string_view kCreationScript = R"sql(
CREATE TABLE IF NOT EXISTS sources (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  locator TEXT NOT NULL,
  display_name TEXT NOT NULL,
  index_state TEXT NOT NULL DEFAULT 'pending',
  UNIQUE(kind, locator));
CREATE TABLE IF NOT EXISTS queue (
  position INTEGER PRIMARY KEY NOT NULL,
  path TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS tracks (
  id INTEGER PRIMARY KEY,
  local_path TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  artist TEXT,
  album TEXT,
  genre TEXT,
  duration_seconds INTEGER,
  track_number TEXT,
  year INTEGER,
  file_size INTEGER,
  modified_seconds INTEGER,
  folder_length INTEGER,
  )sql" MELVO_FOLDER_PATH_COLUMN R"sql();
CREATE TABLE IF NOT EXISTS source_tracks (
  source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
  track_id INTEGER NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  locator TEXT NOT NULL,
  PRIMARY KEY(source_id, track_id),
  UNIQUE(source_id, locator));
CREATE TABLE IF NOT EXISTS playlists (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE UNIQUE,
  description TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS playlist_artwork (
  playlist_id INTEGER PRIMARY KEY REFERENCES playlists(id) ON DELETE CASCADE,
  png BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS playlist_tracks (
  playlist_id INTEGER NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  track_id INTEGER NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  PRIMARY KEY(playlist_id, track_id),
  UNIQUE(playlist_id, position));
CREATE TABLE IF NOT EXISTS recent_tracks (
  track_id INTEGER PRIMARY KEY REFERENCES tracks(id) ON DELETE CASCADE,
  played_order INTEGER NOT NULL,
  played_at INTEGER);
CREATE TABLE IF NOT EXISTS favorites (
  track_id INTEGER PRIMARY KEY REFERENCES tracks(id) ON DELETE CASCADE,
  added_order INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS excluded_tracks (
  local_path TEXT PRIMARY KEY NOT NULL,
  restore_as_file INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS track_issues (
  local_path TEXT PRIMARY KEY NOT NULL,
  reason TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS recent_tracks_order_idx ON recent_tracks(played_order DESC);
CREATE INDEX IF NOT EXISTS favorites_order_idx ON favorites(added_order DESC);
)sql";

constexpr std::string_view kToVersion5 =
    "DROP INDEX IF EXISTS tracks_title_idx;"
    "CREATE INDEX IF NOT EXISTS playlist_tracks_order_idx ON playlist_tracks(playlist_id, position);"
    "PRAGMA user_version = 5;";
constexpr std::string_view kToVersion6 = "PRAGMA user_version = 6;";
constexpr std::string_view kToVersion7 =
    "UPDATE tracks SET modified_seconds = NULL;"
    "PRAGMA user_version = 7;";
constexpr std::string_view kToVersion8 = "PRAGMA user_version = 8;";

// Whole-library figures of the group sections and the sources, kept in
// step with every write by triggers of plain SQL (any connection, any
// build that writes the file keeps them right, with no function of ours).
// A summary row exists while its group holds a track. A cover is the
// smallest path of its group. When that track leaves, the next one is the
// first track of the group after it in path order: a short walk of the
// path index (the group's tracks mostly lie side by side there), where
// searching the whole group again would cost a removal of many tracks of
// one big group once per track. Being
// derived, they are made afresh from the rows (a file that already holds
// some of them, say one edited outside the program, loses nothing).
constexpr std::string_view kSummaryTables = R"sql(
DROP TRIGGER IF EXISTS summary_sources_gone;
DROP TRIGGER IF EXISTS summary_track_added;
DROP TRIGGER IF EXISTS summary_track_removed;
DROP TRIGGER IF EXISTS summary_track_changed;
DROP TRIGGER IF EXISTS summary_source_track_added;
DROP TRIGGER IF EXISTS summary_source_track_removed;
DROP TRIGGER IF EXISTS summary_source_track_moved;
DROP TABLE IF EXISTS summary_library;
DROP TABLE IF EXISTS summary_albums;
DROP TABLE IF EXISTS summary_artists;
DROP TABLE IF EXISTS summary_genres;
DROP TABLE IF EXISTS summary_sources;
CREATE TABLE summary_library (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  tracks INTEGER NOT NULL);
CREATE TABLE summary_albums (
  album TEXT NOT NULL,
  artist TEXT NOT NULL,
  artist_known INTEGER NOT NULL,
  songs INTEGER NOT NULL,
  cover TEXT,
  UNIQUE(album, artist_known, artist));
CREATE INDEX summary_albums_order_idx ON summary_albums(album COLLATE NOCASE, artist_known, artist COLLATE NOCASE, album, artist);
CREATE TABLE summary_artists (
  artist TEXT NOT NULL UNIQUE,
  songs INTEGER NOT NULL,
  cover TEXT);
CREATE INDEX summary_artists_order_idx ON summary_artists(artist COLLATE NOCASE, artist);
CREATE TABLE summary_genres (
  genre TEXT NOT NULL UNIQUE,
  songs INTEGER NOT NULL,
  cover TEXT,
  album_cover TEXT);
CREATE INDEX summary_genres_order_idx ON summary_genres(genre COLLATE NOCASE, genre);
CREATE TABLE summary_sources (
  source_id INTEGER PRIMARY KEY,
  tracks INTEGER NOT NULL);
CREATE TRIGGER summary_sources_gone AFTER DELETE ON sources BEGIN
  DELETE FROM summary_sources WHERE source_id = old.id;
END;
)sql";

// The group figures and the sources' counts made from the rows.
constexpr std::string_view kSummaryFill = R"sql(
INSERT INTO summary_library (id, tracks) SELECT 1, COUNT(*) FROM tracks;
INSERT INTO summary_albums (album, artist, artist_known, songs, cover)
  SELECT album, COALESCE(artist, ''), artist IS NOT NULL, COUNT(*), MIN(local_path) FROM tracks
  WHERE album IS NOT NULL AND trim(album) != '' GROUP BY album, artist;
INSERT INTO summary_artists (artist, songs, cover)
  SELECT artist, COUNT(*), MIN(local_path) FROM tracks
  WHERE artist IS NOT NULL AND trim(artist) != '' GROUP BY artist;
INSERT INTO summary_genres (genre, songs, cover, album_cover)
  SELECT COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'), COUNT(*), MIN(local_path),
         MIN(CASE WHEN NULLIF(trim(album), '') IS NOT NULL THEN local_path END)
  FROM tracks GROUP BY 1;
INSERT INTO summary_sources (source_id, tracks) SELECT source_id, COUNT(*) FROM source_tracks GROUP BY source_id;
)sql";

// A track (`{row}`: new or old) entering or leaving the group figures.
constexpr std::string_view kSummaryAddTrack = R"sql(
  UPDATE summary_library SET tracks = tracks + 1;
  INSERT INTO summary_albums (album, artist, artist_known, songs, cover)
    SELECT {row}.album, COALESCE({row}.artist, ''), {row}.artist IS NOT NULL, 1, {row}.local_path
    WHERE {row}.album IS NOT NULL AND trim({row}.album) != ''
    ON CONFLICT (album, artist_known, artist) DO UPDATE SET songs = songs + 1, cover = min(cover, excluded.cover);
  INSERT INTO summary_artists (artist, songs, cover)
    SELECT {row}.artist, 1, {row}.local_path WHERE {row}.artist IS NOT NULL AND trim({row}.artist) != ''
    ON CONFLICT (artist) DO UPDATE SET songs = songs + 1, cover = min(cover, excluded.cover);
  INSERT INTO summary_genres (genre, songs, cover, album_cover)
    SELECT COALESCE(NULLIF(trim({row}.genre), ''), 'Sin clasificar'), 1, {row}.local_path,
           CASE WHEN NULLIF(trim({row}.album), '') IS NOT NULL THEN {row}.local_path END
    WHERE 1
    ON CONFLICT (genre) DO UPDATE SET songs = songs + 1, cover = min(cover, excluded.cover),
      album_cover = COALESCE(min(album_cover, excluded.album_cover), album_cover, excluded.album_cover);
)sql";
constexpr std::string_view kSummaryRemoveTrack = R"sql(
  UPDATE summary_library SET tracks = tracks - 1;
  DELETE FROM summary_albums
    WHERE album = {row}.album AND artist_known = ({row}.artist IS NOT NULL) AND artist = COALESCE({row}.artist, '')
      AND songs <= 1;
  UPDATE summary_albums SET songs = songs - 1,
      cover = CASE WHEN cover = {row}.local_path THEN (
        SELECT t.local_path FROM tracks t
        WHERE t.local_path > {row}.local_path AND +t.album = {row}.album AND +t.artist IS {row}.artist
        ORDER BY t.local_path LIMIT 1) ELSE cover END
    WHERE album = {row}.album AND artist_known = ({row}.artist IS NOT NULL) AND artist = COALESCE({row}.artist, '');
  DELETE FROM summary_artists WHERE artist = {row}.artist AND songs <= 1;
  UPDATE summary_artists SET songs = songs - 1,
      cover = CASE WHEN cover = {row}.local_path THEN (
        SELECT t.local_path FROM tracks t WHERE t.local_path > {row}.local_path AND +t.artist = {row}.artist
        ORDER BY t.local_path LIMIT 1) ELSE cover END
    WHERE artist = {row}.artist;
  DELETE FROM summary_genres WHERE genre = COALESCE(NULLIF(trim({row}.genre), ''), 'Sin clasificar') AND songs <= 1;
  UPDATE summary_genres SET songs = songs - 1,
      cover = CASE WHEN cover = {row}.local_path THEN (
        SELECT t.local_path FROM tracks t
        WHERE t.local_path > {row}.local_path AND +COALESCE(NULLIF(trim(t.genre), ''), 'Sin clasificar') = summary_genres.genre
        ORDER BY t.local_path LIMIT 1) ELSE cover END,
      album_cover = CASE WHEN album_cover = {row}.local_path THEN (
        SELECT t.local_path FROM tracks t
        WHERE t.local_path > {row}.local_path AND +COALESCE(NULLIF(trim(t.genre), ''), 'Sin clasificar') = summary_genres.genre
          AND NULLIF(trim(t.album), '') IS NOT NULL
        ORDER BY t.local_path LIMIT 1) ELSE album_cover END
    WHERE genre = COALESCE(NULLIF(trim({row}.genre), ''), 'Sin clasificar');
)sql";

// One of the parts above for its row (`{row}` replaced).
std::string with_row(std::string_view part, std::string_view row) {
  std::string body(part);
  for (std::size_t at = body.find("{row}"); at != std::string::npos; at = body.find("{row}", at)) {
    body.replace(at, 5, row);
  }
  return body;
}

// The trigger that keeps the figures, with its body made of the two parts
// above (each for its row).
std::string summary_trigger(std::string_view head,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
  std::string sql = std::string(head) + " BEGIN";
  for (const auto& [part, row] : parts) sql += with_row(part, row);
  return sql + "END;\n";
}

// The triggers that add a new track or link to the group figures; `when`
// is empty or the clause that makes them stand aside.
std::string group_insert_triggers(std::string_view when) {
  return summary_trigger("CREATE TRIGGER summary_track_added AFTER INSERT ON tracks" + std::string(when),
                         {{kSummaryAddTrack, "new"}}) +
         "CREATE TRIGGER summary_source_track_added AFTER INSERT ON source_tracks" + std::string(when) +
         " BEGIN\n"
         "  INSERT INTO summary_sources (source_id, tracks) VALUES (new.source_id, 1)\n"
         "    ON CONFLICT (source_id) DO UPDATE SET tracks = tracks + 1;\n"
         "END;\n";
}

std::string summary_script() {
  std::string sql(kSummaryTables);
  sql += kSummaryFill;
  sql += group_insert_triggers("");
  sql += summary_trigger("CREATE TRIGGER summary_track_removed AFTER DELETE ON tracks", {{kSummaryRemoveTrack, "old"}});
  sql += summary_trigger(
      "CREATE TRIGGER summary_track_changed AFTER UPDATE OF local_path, artist, album, genre ON tracks\n"
      "WHEN old.local_path IS NOT new.local_path OR old.artist IS NOT new.artist OR old.album IS NOT new.album\n"
      "  OR old.genre IS NOT new.genre",
      {{kSummaryRemoveTrack, "old"}, {kSummaryAddTrack, "new"}});
  sql +=
      "CREATE TRIGGER summary_source_track_removed AFTER DELETE ON source_tracks BEGIN\n"
      "  UPDATE summary_sources SET tracks = tracks - 1 WHERE source_id = old.source_id;\n"
      "END;\n"
      "CREATE TRIGGER summary_source_track_moved AFTER UPDATE OF source_id ON source_tracks\n"
      "WHEN old.source_id IS NOT new.source_id BEGIN\n"
      "  UPDATE summary_sources SET tracks = tracks - 1 WHERE source_id = old.source_id;\n"
      "  INSERT INTO summary_sources (source_id, tracks) VALUES (new.source_id, 1)\n"
      "    ON CONFLICT (source_id) DO UPDATE SET tracks = tracks + 1;\n"
      "END;\n";
  return sql + "PRAGMA user_version = 10;";
}

// The folder groups of the song list (a track's folder, or its own path
// when it has none) with their song count, seconds and the label of their
// header, kept by triggers of plain SQL like the group figures above. A
// header is labelled after the folder's first track (smallest id): the
// local-folder source holding it deepest names it, so the name of that
// source and the track's path in it are kept with the folder (NULL when no
// local-folder source holds the track). Labels follow the first track, its
// links and its sources through triggers of their own. Removing a folder's
// first track finds the next one through the folder key's index, made here
// because the triggers rely on it.
constexpr std::string_view kFolderSummaryTables = R"sql(
DROP TRIGGER IF EXISTS summary_folder_track_added;
DROP TRIGGER IF EXISTS summary_folder_track_removed;
DROP TRIGGER IF EXISTS summary_folder_track_changed;
DROP TRIGGER IF EXISTS summary_folder_added;
DROP TRIGGER IF EXISTS summary_folder_first_changed;
DROP TRIGGER IF EXISTS summary_folder_link_added;
DROP TRIGGER IF EXISTS summary_folder_link_removed;
DROP TRIGGER IF EXISTS summary_folder_link_changed;
DROP TRIGGER IF EXISTS summary_folder_source_changed;
DROP TRIGGER IF EXISTS summary_folder_source_removed;
DROP TABLE IF EXISTS summary_folders;
CREATE INDEX IF NOT EXISTS summary_folder_tracks_idx ON tracks(COALESCE(folder_path, local_path));
CREATE TABLE summary_folders (
  folder TEXT NOT NULL PRIMARY KEY,
  songs INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  first_id INTEGER,
  label_name TEXT,
  label_locator TEXT) WITHOUT ROWID;
CREATE INDEX summary_folders_order_idx ON summary_folders(folder COLLATE NOCASE);
CREATE INDEX summary_folders_first_idx ON summary_folders(first_id);
)sql";

// The folder figures made from the rows (each new row reads its label
// through its own trigger).
constexpr std::string_view kFolderFill = R"sql(
INSERT INTO summary_folders (folder, songs, seconds, first_id)
  SELECT COALESCE(folder_path, local_path), COUNT(*), COALESCE(SUM(duration_seconds), 0), MIN(id)
  FROM tracks GROUP BY 1;
)sql";

// Reads a folder's label source again for the folders `{row}` selects.
constexpr std::string_view kFolderRelabel = R"sql(
  UPDATE summary_folders SET (label_name, label_locator) = (
    SELECT s.display_name, st.locator FROM source_tracks st JOIN sources s ON s.id = st.source_id
    WHERE st.track_id = summary_folders.first_id AND s.kind = 'local-folder'
    ORDER BY length(s.locator) DESC LIMIT 1)
  WHERE {row};
)sql";

// A track (`{row}`: new or old) entering or leaving its folder's figures.
constexpr std::string_view kFolderAddTrack = R"sql(
  INSERT INTO summary_folders (folder, songs, seconds, first_id)
    VALUES (COALESCE({row}.folder_path, {row}.local_path), 1, COALESCE({row}.duration_seconds, 0), {row}.id)
    ON CONFLICT (folder) DO UPDATE SET songs = songs + 1, seconds = seconds + excluded.seconds,
      first_id = min(first_id, excluded.first_id);
)sql";
constexpr std::string_view kFolderRemoveTrack = R"sql(
  DELETE FROM summary_folders WHERE folder = COALESCE({row}.folder_path, {row}.local_path) AND songs <= 1;
  UPDATE summary_folders SET songs = songs - 1, seconds = seconds - COALESCE({row}.duration_seconds, 0),
      first_id = CASE WHEN first_id = {row}.id
                      THEN (SELECT MIN(id) FROM tracks WHERE COALESCE(folder_path, local_path) = summary_folders.folder)
                      ELSE first_id END
    WHERE folder = COALESCE({row}.folder_path, {row}.local_path);
)sql";

// The triggers that add a new track or link to the folder figures; `when`
// is empty or the clause that makes them stand aside.
std::string folder_insert_triggers(std::string_view when) {
  return summary_trigger("CREATE TRIGGER summary_folder_track_added AFTER INSERT ON tracks" + std::string(when),
                         {{kFolderAddTrack, "new"}}) +
         summary_trigger("CREATE TRIGGER summary_folder_link_added AFTER INSERT ON source_tracks" + std::string(when),
                         {{kFolderRelabel, "first_id = new.track_id"}});
}

// The trigger that moves a changed track between the folders' figures;
// `folder` is the stored column that gives its folder (the text in the
// files of older builds, its length since).
std::string folder_changed_trigger(std::string_view folder) {
  return summary_trigger("CREATE TRIGGER summary_folder_track_changed AFTER UPDATE OF local_path, " +
                             std::string(folder) +
                             ", duration_seconds ON tracks\n"
                             "WHEN old.local_path IS NOT new.local_path OR old.folder_path IS NOT new.folder_path\n"
                             "  OR old.duration_seconds IS NOT new.duration_seconds",
                         {{kFolderRemoveTrack, "old"}, {kFolderAddTrack, "new"}});
}

std::string folder_summary_script() {
  std::string sql(kFolderSummaryTables);
  // A new folder row reads its label: the rows filled from the tracks too.
  sql += summary_trigger("CREATE TRIGGER summary_folder_added AFTER INSERT ON summary_folders",
                         {{kFolderRelabel, "folder = new.folder"}});
  sql += kFolderFill;
  sql += folder_insert_triggers("");
  sql += summary_trigger("CREATE TRIGGER summary_folder_track_removed AFTER DELETE ON tracks",
                         {{kFolderRemoveTrack, "old"}});
  sql += folder_changed_trigger("folder_path");
  sql += summary_trigger(
      "CREATE TRIGGER summary_folder_first_changed AFTER UPDATE OF first_id ON summary_folders\n"
      "WHEN old.first_id IS NOT new.first_id",
      {{kFolderRelabel, "folder = new.folder"}});
  sql += summary_trigger("CREATE TRIGGER summary_folder_link_removed AFTER DELETE ON source_tracks",
                         {{kFolderRelabel, "first_id = old.track_id"}});
  sql += summary_trigger("CREATE TRIGGER summary_folder_link_changed AFTER UPDATE ON source_tracks",
                         {{kFolderRelabel, "first_id IN (old.track_id, new.track_id)"}});
  sql += summary_trigger(
      "CREATE TRIGGER summary_folder_source_changed AFTER UPDATE OF kind, locator, display_name ON sources",
      {{kFolderRelabel, "first_id IN (SELECT track_id FROM source_tracks WHERE source_id = new.id)"}});
  sql +=
      summary_trigger("CREATE TRIGGER summary_folder_source_removed AFTER DELETE ON sources",
                      {{kFolderRelabel, "first_id IN (SELECT track_id FROM source_tracks WHERE source_id = old.id)"}});
  return sql + "PRAGMA user_version = 11;";
}

// The indexer adds a batch of new files to the figures above with a few
// grouped statements (BatchFigures) instead of the triggers' upserts for
// every file: while `summary_deferred` holds its row, the triggers that
// add a new track or link stand aside. Only the indexer writes the row,
// inside its own write transaction, and removes it before the commit, so
// no other connection ever sees it: every other writer, and older builds,
// keep the figures through the triggers as before. Changes and removals
// always go through the triggers.
constexpr std::string_view kStandAside = " WHEN NOT EXISTS (SELECT 1 FROM summary_deferred)";
constexpr std::string_view kStandAsideTable = R"sql(
CREATE TABLE IF NOT EXISTS summary_deferred (id INTEGER PRIMARY KEY CHECK (id = 1));
DROP TRIGGER IF EXISTS summary_track_added;
DROP TRIGGER IF EXISTS summary_source_track_added;
DROP TRIGGER IF EXISTS summary_folder_track_added;
DROP TRIGGER IF EXISTS summary_folder_link_added;
)sql";

std::string stand_aside_script() {
  return std::string(kStandAsideTable) + group_insert_triggers(kStandAside) + folder_insert_triggers(kStandAside) +
         "PRAGMA user_version = 12;";
}

// Whether the four triggers that add new rows stand aside for the flag row
// (a file edited outside the program may keep its figures otherwise, or
// not at all).
constexpr std::string_view kTriggersStandAside =
    "SELECT COUNT(*) = 4 FROM sqlite_master WHERE type = 'trigger' AND name IN ('summary_track_added', "
    "'summary_source_track_added', 'summary_folder_track_added', 'summary_folder_link_added') "
    "AND sql LIKE '%summary_deferred%'";
// Where a transaction's new rows begin: tracks and links get rowids above
// the largest one (SQLite picks at random only once a rowid reaches the
// largest integer, which the headroom below keeps clear of).
constexpr std::string_view kLastRowids =
    "SELECT COALESCE((SELECT max(id) FROM tracks), 0), COALESCE((SELECT max(rowid) FROM source_tracks), 0)";
constexpr std::int64_t kRowidHeadroom = std::int64_t{1} << 32;

// The grouped counterparts of kSummaryAddTrack, kFolderAddTrack and the
// insert triggers on source_tracks, over the tracks (or links) with a
// rowid above ?1: the same groups, counts, first paths and first ids.
// NOT INDEXED keeps them on that short rowid range: the group keys'
// indexes would spare a sort only by walking every row of the library.
constexpr std::string_view kBatchLibrary =
    "UPDATE summary_library SET tracks = tracks + added.n FROM (SELECT COUNT(*) AS n FROM tracks WHERE id > ?1) AS "
    "added WHERE added.n > 0";
constexpr std::string_view kBatchAlbums = R"sql(
INSERT INTO summary_albums (album, artist, artist_known, songs, cover)
  SELECT album, COALESCE(artist, ''), artist IS NOT NULL, COUNT(*), MIN(local_path) FROM tracks NOT INDEXED
  WHERE id > ?1 AND album IS NOT NULL AND trim(album) != '' GROUP BY album, artist
  ON CONFLICT (album, artist_known, artist) DO UPDATE SET songs = songs + excluded.songs,
    cover = min(cover, excluded.cover)
)sql";
constexpr std::string_view kBatchArtists = R"sql(
INSERT INTO summary_artists (artist, songs, cover)
  SELECT artist, COUNT(*), MIN(local_path) FROM tracks NOT INDEXED
  WHERE id > ?1 AND artist IS NOT NULL AND trim(artist) != '' GROUP BY artist
  ON CONFLICT (artist) DO UPDATE SET songs = songs + excluded.songs, cover = min(cover, excluded.cover)
)sql";
constexpr std::string_view kBatchGenres = R"sql(
INSERT INTO summary_genres (genre, songs, cover, album_cover)
  SELECT COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'), COUNT(*), MIN(local_path),
         MIN(CASE WHEN NULLIF(trim(album), '') IS NOT NULL THEN local_path END)
  FROM tracks NOT INDEXED WHERE id > ?1 GROUP BY 1
  ON CONFLICT (genre) DO UPDATE SET songs = songs + excluded.songs, cover = min(cover, excluded.cover),
    album_cover = COALESCE(min(album_cover, excluded.album_cover), album_cover, excluded.album_cover)
)sql";
constexpr std::string_view kBatchSources = R"sql(
INSERT INTO summary_sources (source_id, tracks)
  SELECT source_id, COUNT(*) FROM source_tracks NOT INDEXED WHERE rowid > ?1 GROUP BY source_id
  ON CONFLICT (source_id) DO UPDATE SET tracks = tracks + excluded.tracks
)sql";
// A new folder row reads its label through its own trigger, once the
// batch's links are in.
constexpr std::string_view kBatchFolders = R"sql(
INSERT INTO summary_folders (folder, songs, seconds, first_id)
  SELECT COALESCE(folder_path, local_path), COUNT(*), COALESCE(SUM(duration_seconds), 0), MIN(id)
  FROM tracks NOT INDEXED WHERE id > ?1 GROUP BY 1
  ON CONFLICT (folder) DO UPDATE SET songs = songs + excluded.songs, seconds = seconds + excluded.seconds,
    first_id = min(first_id, excluded.first_id)
)sql";
// Folders whose first track gained a link.
constexpr std::string_view kBatchLinkedFolders =
    "first_id IN (SELECT track_id FROM source_tracks NOT INDEXED WHERE rowid > ?1)";

// Which tracks' searched fields changed, in the order of the writes: a
// connection that keeps match sets (library/search.h) re-judges only the
// tracks named after the last entry it saw instead of reading the kept
// text of the whole library again. Plain-SQL triggers log every writer,
// like the kept text. Entries are numbered one after the other (the
// largest number plus one; the pruning in kPruneSearchChanges always keeps
// the newest), so a reader that finds the entry after its last one knows
// it sees every change since.
constexpr std::string_view kSearchChangesScript = R"sql(
CREATE TABLE IF NOT EXISTS search_changes (
  seq INTEGER PRIMARY KEY,
  track_id INTEGER NOT NULL);
DROP TRIGGER IF EXISTS search_change_added;
DROP TRIGGER IF EXISTS search_change_changed;
DROP TRIGGER IF EXISTS search_change_removed;
CREATE TRIGGER search_change_added AFTER INSERT ON tracks BEGIN
  INSERT INTO search_changes (track_id) VALUES (new.id);
END;
CREATE TRIGGER search_change_changed AFTER UPDATE OF id, title, artist, album, local_path ON tracks
WHEN old.id IS NOT new.id OR old.title IS NOT new.title OR old.artist IS NOT new.artist
  OR old.album IS NOT new.album OR old.local_path IS NOT new.local_path BEGIN
  INSERT INTO search_changes (track_id) VALUES (old.id);
  INSERT INTO search_changes (track_id) SELECT new.id WHERE new.id IS NOT old.id;
END;
CREATE TRIGGER search_change_removed AFTER DELETE ON tracks BEGIN
  INSERT INTO search_changes (track_id) VALUES (old.id);
END;
PRAGMA user_version = 14;
)sql";

// The indexer writes the kept search text and the change log entries of a
// batch's new tracks with one grouped statement each before its commit
// (BatchFigures), where the insert triggers ran two statements per track
// and left a stale row that the batch then folded again. While
// `search_deferred` holds its row the two insert triggers stand aside;
// like summary_deferred, only the indexer writes it, inside its own write
// transaction, and removes it before the commit. A flag of its own,
// because builds before this step stand the figures aside but write
// neither the text nor the log: for them, as for every other writer, the
// triggers go on keeping both.
constexpr std::string_view kSearchAsideScript = R"sql(
CREATE TABLE IF NOT EXISTS search_deferred (id INTEGER PRIMARY KEY CHECK (id = 1));
DROP TRIGGER IF EXISTS search_track_added;
DROP TRIGGER IF EXISTS search_change_added;
CREATE TRIGGER search_track_added AFTER INSERT ON tracks WHEN NOT EXISTS (SELECT 1 FROM search_deferred) BEGIN
  DELETE FROM track_search WHERE track_id = new.id;
  INSERT INTO track_search (track_id, folded) VALUES (new.id, NULL);
END;
CREATE TRIGGER search_change_added AFTER INSERT ON tracks WHEN NOT EXISTS (SELECT 1 FROM search_deferred) BEGIN
  INSERT INTO search_changes (track_id) VALUES (new.id);
END;
PRAGMA user_version = 15;
)sql";

// A track that changes folder while its path stays (a library of an older
// build, whose tracks had no folder, scanned again) is logged as well, so
// that a reader keeping each track's folder by id learns of every change
// of it from the log: inserts, removals and path changes are logged
// already. `folder` as for folder_changed_trigger.
std::string folder_change_log(std::string_view folder) {
  return "DROP TRIGGER IF EXISTS search_change_folder;\n"
         "CREATE TRIGGER search_change_folder AFTER UPDATE OF " +
         std::string(folder) +
         " ON tracks\n"
         "WHEN old.folder_path IS NOT new.folder_path AND old.local_path IS new.local_path AND old.id IS new.id BEGIN\n"
         "  INSERT INTO search_changes (track_id) VALUES (new.id);\n"
         "END;\n";
}

// A track's links to its sources (one coming, going or changing its
// locator) are logged as well, so that a reader keeping each link's place
// in its music folder learns of every change of it from the log. A new
// track of an indexer's batch (no kept text yet while the batch stands the
// text aside) is left to the batch's own entry for it.
constexpr std::string_view kLinkChangesScript = R"sql(
DROP TRIGGER IF EXISTS search_change_link_added;
DROP TRIGGER IF EXISTS search_change_link_removed;
DROP TRIGGER IF EXISTS search_change_link_changed;
CREATE TRIGGER search_change_link_added AFTER INSERT ON source_tracks
WHEN NOT EXISTS (SELECT 1 FROM search_deferred)
  OR EXISTS (SELECT 1 FROM track_search WHERE track_id = new.track_id) BEGIN
  INSERT INTO search_changes (track_id) VALUES (new.track_id);
END;
CREATE TRIGGER search_change_link_removed AFTER DELETE ON source_tracks BEGIN
  INSERT INTO search_changes (track_id) VALUES (old.track_id);
END;
CREATE TRIGGER search_change_link_changed AFTER UPDATE ON source_tracks
WHEN old.source_id IS NOT new.source_id OR old.track_id IS NOT new.track_id OR old.locator IS NOT new.locator BEGIN
  INSERT INTO search_changes (track_id) VALUES (old.track_id);
  INSERT INTO search_changes (track_id) SELECT new.track_id WHERE new.track_id IS NOT old.track_id;
END;
PRAGMA user_version = 17;
)sql";

// A track whose genre alone changes is logged as well, so that a reader
// keeping each track's genre by id learns of every change of it from the
// log; a change the triggers above log already is not logged again.
constexpr std::string_view kGenreChangesScript = R"sql(
DROP TRIGGER IF EXISTS search_change_genre;
CREATE TRIGGER search_change_genre AFTER UPDATE OF genre ON tracks
WHEN old.genre IS NOT new.genre AND old.id IS new.id AND old.title IS new.title AND old.artist IS new.artist
  AND old.album IS new.album AND old.local_path IS new.local_path AND old.folder_path IS new.folder_path BEGIN
  INSERT INTO search_changes (track_id) VALUES (new.id);
END;
PRAGMA user_version = 18;
)sql";

// Whether the kept figures still agree with the rows they are made from:
// the song count, the songs of every genre and of every folder (each track
// is in exactly one of each) and the links of every source. Any writer
// keeps them through the triggers, but a file edited outside the program
// can lose a figure row, and the triggers then only add to what is left
// (a missing song count stays missing for good). Cheap enough for every
// open: counts over the smallest index and sums over the short tables.
constexpr std::string_view kFiguresAgree = R"sql(
SELECT (SELECT COUNT(*) FROM summary_library) = 1 AND (SELECT tracks FROM summary_library) = n.tracks
  AND (SELECT COALESCE(SUM(songs), 0) FROM summary_genres) = n.tracks
  AND (SELECT COALESCE(SUM(songs), 0) FROM summary_folders) = n.tracks
  AND (SELECT COALESCE(SUM(tracks), 0) FROM summary_sources) = (SELECT COUNT(*) FROM source_tracks)
FROM (SELECT COUNT(*) AS tracks FROM tracks) AS n
)sql";
constexpr std::string_view kFiguresCleared = R"sql(
DELETE FROM summary_library;
DELETE FROM summary_albums;
DELETE FROM summary_artists;
DELETE FROM summary_genres;
DELETE FROM summary_sources;
DELETE FROM summary_folders;
)sql";

// Makes the kept figures afresh from the rows when they disagree with
// them, as the search text is folded again when stale. A file without
// them (the readers count the rows then), or one whose figures cannot be
// made now, opens as it is: a savepoint keeps a failed attempt out of the
// file, and a later open tries again.
Status heal_figures(Database& db) {
  auto agree = db.query_int(kFiguresAgree);
  if (!agree || *agree != 0) return Status::ok();
  if (Status s = db.exec("SAVEPOINT heal_figures"); !s) return s;
  if (!db.exec(std::string(kFiguresCleared) + std::string(kSummaryFill) + std::string(kFolderFill))) {
    if (Status s = db.exec("ROLLBACK TO heal_figures"); !s) return s;
  }
  return db.exec("RELEASE heal_figures");
}

// Whether both insert triggers of the search text and its log stand aside
// for the flag row (a file edited outside the program may keep them
// otherwise).
constexpr std::string_view kSearchStandsAside =
    "SELECT COUNT(*) = 2 FROM sqlite_master WHERE type = 'trigger' AND name IN ('search_track_added', "
    "'search_change_added') AND sql LIKE '%search_deferred%'";
// The grouped counterparts of those triggers over the tracks with an id
// above ?1: each new track's folded text (replacing any row its id left
// behind, as the trigger's delete did) and one log entry each, in id
// order, which is the order the batch inserted them.
constexpr std::string_view kBatchNewSearchText =
    "INSERT OR REPLACE INTO track_search (track_id, folded) SELECT id, melvo_search_text(title, artist, album, "
    "local_path) FROM tracks NOT INDEXED WHERE id > ?1 ORDER BY id";
constexpr std::string_view kBatchNewSearchChanges =
    "INSERT INTO search_changes (track_id) SELECT id FROM tracks NOT INDEXED WHERE id > ?1 ORDER BY id";

// The indexes the library browser walks: one per sort key of the song
// lists, the key alone (read forwards or backwards for either direction;
// the song lists place a page by key, see the catalog's queries, so no
// index needs the path that breaks ties, which would double each; an
// artist's or an album's tracks are found through its key's, see
// MELVO_TAG_IS), the group key of genres (the folder key's index, which
// comes with the folder figures, serves every lookup of a folder's
// tracks), the way from a track to its sources, and the rare source paths
// holding a backslash (the folder listing reads the others as a range).
// Older readers of the same schema version simply ignore them, so they
// come with every open and leave user_version alone.
struct CatalogIndex {
  std::string_view name;
  std::string_view definition;
};
constexpr CatalogIndex kCatalogIndexes[] = {
    {"catalog_title_key_idx", "tracks(title COLLATE NOCASE)"},
    {"catalog_artist_key_idx", "tracks(COALESCE(artist, '') COLLATE NOCASE)"},
    {"catalog_album_key_idx", "tracks(COALESCE(album, '') COLLATE NOCASE)"},
    {"catalog_duration_key_idx", "tracks(COALESCE(duration_seconds, 0))"},
    {"catalog_genre_idx", "tracks(COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'))"},
    {"catalog_source_track_idx", "source_tracks(track_id)"},
    {"catalog_source_backslash_idx", "source_tracks(source_id) WHERE instr(locator, char(92)) > 0"},
};

// Indexes earlier builds made that nothing needs any more: the folder index
// also held the path (no query reads a folder's tracks in path order), the
// source index repeats the first column of source_tracks' primary key, the
// folder key index with the length repeats the folder figures' index on the
// key (and cost every track write a second index), the key-only sort
// indexes of an earlier try went under other names, and the sort indexes
// holding the path, one per order and direction, were over half of the
// file; the index on the folder alone repeated the folder key's (which
// differs only for a track without a folder, keyed by its path, that no
// lookup of a folder can meet), and the indexes of the exact artist and
// album repeated their sort indexes' keys. Dropped at open like
// the list above is made, so their pages become free space that existing
// libraries fill again before the file grows.
constexpr std::string_view kRetiredIndexes[] = {
    "tracks_folder_path_idx", "source_tracks_source_idx",   "catalog_title_sort_idx",    "catalog_artist_sort_idx",
    "catalog_album_sort_idx", "catalog_duration_sort_idx",  "catalog_folder_key_idx",    "tracks_title_idx",
    "catalog_title_desc_idx", "catalog_artist_order_idx",   "catalog_artist_desc_idx",   "catalog_album_order_idx",
    "catalog_album_desc_idx", "catalog_duration_order_idx", "catalog_duration_desc_idx", "catalog_folder_idx",
    "catalog_artist_idx",     "catalog_album_idx",
};

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Result<bool> table_exists(Database& db, std::string_view table) {
  auto stmt = db.prepare("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1)");
  if (!stmt) return stmt.status();
  stmt->bind(1, table);
  auto row = stmt->step();
  if (!row) return row.status();
  return *row && stmt->column_int(0) != 0;
}

// The columns of a table, empty when there is no such table.
Result<std::vector<std::string>> columns_if_present(Database& db, std::string_view table) {
  auto exists = table_exists(db, table);
  if (!exists) return exists.status();
  if (!*exists) return std::vector<std::string>{};
  return db.column_names(table);
}

Status add_column_if_missing(Database& db, std::string_view table, std::string_view column,
                             std::string_view definition) {
  auto columns = db.column_names(table);
  if (!columns) return columns.status();
  if (contains(*columns, column)) return Status::ok();
  return db.exec("ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(column) + " " +
                 std::string(definition));
}

// A file that stored each track's folder as text gains its length. Every
// folder a scan wrote is a prefix of its path; another text (only an edit
// outside the program leaves one) first becomes the path's parent, as the
// next scan would write it, through the triggers that move the track in
// the folder figures and log the change for readers.
constexpr std::string_view kFolderLengthFill = R"sql(
UPDATE tracks SET folder_path = substr(local_path, 1, CASE WHEN instr(local_path, '/') = 0 THEN 0
    ELSE max(length(rtrim(rtrim(local_path, replace(local_path, '/', '')), '/')), 1) END)
  WHERE substr(local_path, 1, length(folder_path)) IS NOT folder_path;
ALTER TABLE tracks ADD COLUMN folder_length INTEGER;
UPDATE tracks SET folder_length = length(folder_path) WHERE folder_path IS NOT NULL;
)sql";

// The stored text gives way to the column computed from the length. SQLite
// drops a column only while nothing else of the schema names it, so the
// indexes and triggers that do (the folder figures', the change log's, any
// of a file edited outside the program) are dropped first and made again
// after, but for retired indexes; the triggers that name the stored
// column are then made again in their current form.
Status derive_folder_from_path(Database& db) {
  auto columns = db.column_names("tracks");
  if (!columns) return columns.status();
  if (!contains(*columns, "folder_length")) {
    if (Status s = db.exec(kFolderLengthFill); !s) return s;
    auto named = db.prepare(
        "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL "
        "AND instr(sql, 'folder_path') > 0");
    if (!named) return named.status();
    std::string drop;
    std::string make;
    for (;;) {
      auto row = named->step();
      if (!row) return row.status();
      if (!*row) break;
      const std::string name = named->column_text(1);
      drop += "DROP " + named->column_text(0) + " \"" + name + "\";\n";
      if (std::ranges::find(kRetiredIndexes, name) == std::end(kRetiredIndexes)) make += named->column_text(2) + ";\n";
    }
    named->reset();
    if (Status s = db.exec(drop +
                           "ALTER TABLE tracks DROP COLUMN folder_path;\n"
                           "ALTER TABLE tracks ADD COLUMN " MELVO_FOLDER_PATH_COLUMN ";\n" +
                           make);
        !s) {
      return s;
    }
  }
  return db.exec("DROP TRIGGER IF EXISTS summary_folder_track_changed;\n" + folder_changed_trigger("folder_length") +
                 folder_change_log("folder_length") + "PRAGMA user_version = 19;");
}

// What the read-only look at the file found.
struct Layout {
  std::int64_t version = 0;
  bool legacy_sources = false;
  bool legacy_tracks = false;
  std::vector<std::string> legacy_track_columns;
};

Result<Layout> inspect(Database& db) {
  Layout layout;
  auto version = db.query_int("PRAGMA user_version");
  if (!version) return version.status();
  layout.version = *version;
  auto source_columns = columns_if_present(db, "sources");
  if (!source_columns) return source_columns.status();
  layout.legacy_sources = contains(*source_columns, "path");
  auto track_columns = columns_if_present(db, "tracks");
  if (!track_columns) return track_columns.status();
  layout.legacy_tracks = contains(*track_columns, "source_id");
  if (layout.legacy_tracks) layout.legacy_track_columns = std::move(*track_columns);
  return layout;
}

// Copies the old single-source tracks into `tracks` (ids kept, so every
// playlist, favourite and history row still points at its track) and links
// each to the source that now holds its folder.
Status import_legacy_tracks(Database& db, const Layout& layout) {
  const auto column_or_null = [&](std::string_view name) {
    return contains(layout.legacy_track_columns, name) ? "t." + std::string(name) : std::string("NULL");
  };
  std::string copy =
      "INSERT INTO tracks (id, local_path, title, artist, album, genre, duration_seconds, file_size, "
      "modified_seconds) SELECT t.id, t.local_path, t.title, ";
  for (const char* name : {"artist", "album", "genre", "duration_seconds", "file_size", "modified_seconds"}) {
    copy += column_or_null(name);
    copy += std::string_view(name) == "modified_seconds" ? " " : ", ";
  }
  copy += "FROM tracks_legacy t;";

  // The old source ids are not carried over, so a track finds its new
  // source through the old source's path.
  const std::string locator = contains(layout.legacy_track_columns, "locator") ? "t.locator" : "t.local_path";
  std::string link = "INSERT OR IGNORE INTO source_tracks (source_id, track_id, locator) SELECT s.id, t.id, " +
                     locator + " FROM tracks_legacy t ";
  if (layout.legacy_sources) {
    link +=
        "JOIN sources_legacy o ON o.id = t.source_id JOIN sources s ON s.kind = 'local-folder' AND s.locator = o.path;";
  } else {
    link += "JOIN sources s ON s.id = t.source_id;";
  }
  return db.exec(copy + link + "DROP TABLE tracks_legacy;");
}

Status migrate_in_transaction(Database& db, const Layout& layout) {
  if (layout.legacy_sources) {
    if (Status s = db.exec("ALTER TABLE sources RENAME TO sources_legacy;"); !s) return s;
  }
  if (layout.legacy_tracks) {
    if (!contains(layout.legacy_track_columns, "duration_seconds")) {
      if (Status s = db.exec("ALTER TABLE tracks ADD COLUMN duration_seconds INTEGER"); !s) return s;
    }
    if (Status s = db.exec("ALTER TABLE tracks RENAME TO tracks_legacy;"); !s) return s;
  }
  if (Status s = db.exec(kCreationScript); !s) return s;
  if (layout.legacy_sources) {
    auto insert = db.prepare(
        "INSERT OR IGNORE INTO sources (kind, locator, display_name, index_state) "
        "SELECT ?1, path, path, 'pending' FROM sources_legacy ORDER BY id");
    if (!insert) return insert.status();
    insert->bind(1, "local-folder");
    if (Status s = insert->run(); !s) return s;
  }
  if (layout.legacy_tracks) {
    if (Status s = import_legacy_tracks(db, layout); !s) return s;
  }
  if (layout.legacy_sources) {
    if (Status s = db.exec("DROP TABLE sources_legacy;"); !s) return s;
  }
  if (Status s = add_column_if_missing(db, "tracks", "duration_seconds", "INTEGER"); !s) return s;
  if (Status s = add_column_if_missing(db, "tracks", "track_number", "TEXT"); !s) return s;
  if (Status s = add_column_if_missing(db, "tracks", "year", "INTEGER"); !s) return s;
  if (Status s = add_column_if_missing(db, "tracks", "folder_path", "TEXT"); !s) return s;

  const std::int64_t v = layout.version;
  if (v < 5) {
    if (Status s = db.exec(kToVersion5); !s) return s;
  }
  if (v < 6) {
    if (Status s = db.exec(kToVersion6); !s) return s;
  }
  if (v < 7) {
    if (Status s = db.exec(kToVersion7); !s) return s;
  }
  if (v < 8) {
    if (Status s = db.exec(kToVersion8); !s) return s;
  }
  if (v < 9) {
    // The tables may already have these columns (the creation script makes
    // new tables in their current shape), so each is added only when missing.
    if (Status s = add_column_if_missing(db, "recent_tracks", "played_at", "INTEGER"); !s) return s;
    if (Status s = add_column_if_missing(db, "playlists", "description", "TEXT NOT NULL DEFAULT ''"); !s) return s;
    if (Status s = db.exec("PRAGMA user_version = 9;"); !s) return s;
  }
  if (v < 10) {
    if (Status s = db.exec(summary_script()); !s) return s;
  }
  if (v < 11) {
    if (Status s = db.exec(folder_summary_script()); !s) return s;
  }
  if (v < 12) {
    if (Status s = db.exec(stand_aside_script()); !s) return s;
  }
  if (v < 13) {
    if (Status s = db.exec(kSearchTextScript); !s) return s;
  }
  if (v < 14) {
    if (Status s = db.exec(kSearchChangesScript); !s) return s;
  }
  if (v < 15) {
    if (Status s = db.exec(kSearchAsideScript); !s) return s;
  }
  if (v < 16) {
    if (Status s = db.exec(folder_change_log("folder_path") + "PRAGMA user_version = 16;"); !s) return s;
  }
  if (v < 17) {
    if (Status s = db.exec(kLinkChangesScript); !s) return s;
  }
  if (v < 18) {
    if (Status s = db.exec(kGenreChangesScript); !s) return s;
  }
  if (v < 19) {
    if (Status s = derive_folder_from_path(db); !s) return s;
  }
  if (Status s = heal_figures(db); !s) return s;
  // An index already there is left alone, and a retired one is dropped only
  // when present: no write lock for an open that changes nothing. The
  // browser works without them, only slower, so a failure (a file edited
  // outside the program lacking a column, one that cannot be written now) ends
  // the attempt without failing the open; a later open tries again. The old
  // indexes go only once the new ones stand.
  auto present = db.prepare("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1)");
  if (!present) return present.status();
  const auto exists = [&](std::string_view name) -> Result<bool> {
    present->reset();
    present->bind(1, name);
    auto row = present->step();
    if (!row) return row.status();
    const bool found = *row && present->column_int(0) != 0;
    // A statement still running would keep the schema locked (a DROP fails).
    present->reset();
    return found;
  };
  for (const CatalogIndex& index : kCatalogIndexes) {
    auto found = exists(index.name);
    if (!found) return found.status();
    if (*found) continue;
    if (!db.exec("CREATE INDEX IF NOT EXISTS " + std::string(index.name) + " ON " + std::string(index.definition))) {
      return Status::ok();
    }
  }
  for (std::string_view name : kRetiredIndexes) {
    auto found = exists(name);
    if (!found) return found.status();
    if (*found && !db.exec("DROP INDEX IF EXISTS " + std::string(name))) break;
  }
  return Status::ok();
}

}  // namespace

Result<BatchFigures> BatchFigures::prepare(Database& db) {
  BatchFigures figures;
  // A file without the kept search text (one edited outside the program)
  // is written without it.
  if (auto fold = db.prepare(kBatchSearchText)) figures.search_text_ = std::move(*fold);
  if (auto prune = db.prepare(library::kPruneSearchChanges)) figures.prune_changes_ = std::move(*prune);
  auto active = db.query_int(kTriggersStandAside);
  if (!active) return active.status();
  if (*active == 0) return figures;
  const std::string labels = with_row(kFolderRelabel, kBatchLinkedFolders);
  const std::pair<library::Statement*, std::string_view> all[] = {
      {&figures.last_rowids_, kLastRowids},
      {&figures.stand_aside_, "INSERT OR IGNORE INTO summary_deferred (id) VALUES (1)"},
      {&figures.stand_back_, "DELETE FROM summary_deferred"},
      {&figures.library_, kBatchLibrary},
      {&figures.albums_, kBatchAlbums},
      {&figures.artists_, kBatchArtists},
      {&figures.genres_, kBatchGenres},
      {&figures.sources_, kBatchSources},
      {&figures.folders_, kBatchFolders},
      {&figures.labels_, labels},
  };
  for (const auto& [stmt, sql] : all) {
    auto prepared = db.prepare(sql);
    if (!prepared) return prepared.status();
    *stmt = std::move(*prepared);
  }
  figures.active_ = true;
  // The search text's insert triggers stand aside only where the file has
  // them do so and this connection can fold the text itself.
  auto search_aside = db.query_int(kSearchStandsAside);
  if (!search_aside) return search_aside.status();
  if (*search_aside != 0 && figures.search_text_) {
    auto text = db.prepare(kBatchNewSearchText);
    auto changes = db.prepare(kBatchNewSearchChanges);
    auto aside = db.prepare("INSERT OR IGNORE INTO search_deferred (id) VALUES (1)");
    auto back = db.prepare("DELETE FROM search_deferred");
    if (text && changes && aside && back) {
      figures.new_search_text_ = std::move(*text);
      figures.new_search_changes_ = std::move(*changes);
      figures.search_aside_ = std::move(*aside);
      figures.search_back_ = std::move(*back);
      figures.search_active_ = true;
    }
  }
  return figures;
}

Status BatchFigures::stand_aside() {
  after_.reset();
  if (!active_) return Status::ok();
  last_rowids_.reset();
  auto row = last_rowids_.step();
  if (!row) return row.status();
  const std::pair<std::int64_t, std::int64_t> after{last_rowids_.column_int(0), last_rowids_.column_int(1)};
  last_rowids_.reset();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max() - kRowidHeadroom;
  if (after.first > kHighest || after.second > kHighest) return Status::ok();
  stand_aside_.reset();
  if (Status s = stand_aside_.run(); !s) return s;
  if (search_active_) {
    search_aside_.reset();
    if (Status s = search_aside_.run(); !s) return s;
  }
  after_ = after;
  return Status::ok();
}

Status BatchFigures::add() {
  if (search_text_) {
    search_text_->reset();
    if (Status s = search_text_->bind(1, kBatchSearchRows).run(); !s) return s;
  }
  const auto prune = [&]() -> Status {
    if (!prune_changes_) return Status::ok();
    prune_changes_->reset();
    return prune_changes_->run();
  };
  if (!after_) return prune();
  const auto [tracks_after, links_after] = *std::exchange(after_, std::nullopt);
  const std::pair<library::Statement*, std::int64_t> all[] = {
      {&library_, tracks_after}, {&albums_, tracks_after},  {&artists_, tracks_after}, {&genres_, tracks_after},
      {&sources_, links_after},  {&folders_, tracks_after}, {&labels_, links_after},
  };
  for (const auto& [stmt, after] : all) {
    stmt->reset();
    if (Status s = stmt->bind(1, after).run(); !s) return s;
  }
  if (search_active_) {
    for (library::Statement* stmt : {&new_search_text_, &new_search_changes_}) {
      stmt->reset();
      if (Status s = stmt->bind(1, tracks_after).run(); !s) return s;
    }
    search_back_.reset();
    if (Status s = search_back_.run(); !s) return s;
  }
  // After the batch's own entries, so that the log keeps the newest.
  if (Status s = prune(); !s) return s;
  stand_back_.reset();
  return stand_back_.run();
}

Status migrate_library_schema(Database& db) {
  auto layout = inspect(db);
  if (!layout) return layout.status();
  const bool legacy = layout->legacy_sources || layout->legacy_tracks;

  // Renaming a table would otherwise rewrite the foreign keys of the tables
  // that point at it (playlists, favourites, history) to the renamed copy,
  // and dropping that copy would then cascade into them. Both pragmas are
  // no-ops inside a transaction, so they are set around it.
  if (legacy) {
    if (Status s = db.exec("PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON;"); !s) return s;
  }
  Status outcome = [&]() -> Status {
    auto tx = library::Transaction::begin(db, "BEGIN DEFERRED");
    if (!tx) return tx.status();
    if (Status s = migrate_in_transaction(db, *layout); !s) return s;
    return tx->commit();
  }();
  if (legacy) {
    Status restore = db.exec("PRAGMA legacy_alter_table = OFF; PRAGMA foreign_keys = ON;");
    if (outcome && !restore) return restore;
  }
  return outcome;
}

Result<library::LibraryConnection> connect_library_db(const std::filesystem::path& path) {
  auto db = Database::open(path.native(), library::OpenMode::ReadWriteCreate);
  if (!db) return db.status();
  // SQLite quietly opens a file it may not write read-only; the library
  // would then lose every change the user makes, so it counts as unopened.
  if (db->is_read_only()) {
    return Status::failure("la base local de música es de solo lectura");
  }
  // Judged before this connection reads it (a read can merge a log into
  // it or make one), by connections that write nothing; the log this one
  // reads then stays unmerged until the file is known to be ours, and it
  // looks again for what they could not see. Nothing is written before
  // (the journal mode alone rewrites the file's header).
  if (Status s = library::check_library_file(path); !s) return s;
  db->keep_log_on_close(true);
  if (Status s = library::register_search_function(*db); !s) return s;
  if (Status s = db->set_busy_timeout(library::kBusyTimeoutMs); !s) return s;
  if (Status s = library::check_library_file(*db); !s) return s;
  db->keep_log_on_close(false);
  if (Status s = db->exec("PRAGMA synchronous = NORMAL; PRAGMA cache_size = -128; PRAGMA temp_store = FILE; "
                          "PRAGMA foreign_keys = ON;");
      !s) {
    return s;
  }
  // The write-ahead log only once the schema step committed: the journal
  // mode lives in the file's header, and a file whose step failed (so not
  // one this build can use) keeps the mode, like every byte, it had. A
  // file already in that mode reads and migrates in it; setting it again
  // writes nothing.
  if (Status s = migrate_library_schema(*db); !s) return s;
  // The pragma answers with the mode in effect, the old one where the
  // switch did not happen.
  auto mode = db->query_text("PRAGMA journal_mode = WAL");
  if (!mode) return mode.status();
  if (*mode != "wal") return Status::failure("la base local de música sigue en el modo de diario " + *mode);
  // This connection opens the log's index for writing now, before another
  // connection of ours can: the connections of one process share one index
  // per file, opened as the first of them opened it. A new library's first
  // log and index are made by whoever reads it first, another program's
  // reader too; the next connection's check then opens the index read-only,
  // and a connection that opened it only after that could never write (a
  // first start lost the folders it was given so).
  if (auto read = db->query_int("SELECT COUNT(*) FROM sqlite_master"); !read) return read.status();
  return library::LibraryConnection{std::move(*db), path};
}

}  // namespace melvo::app
