#pragma once

#include <cstdint>
#include <string_view>

// The kept search text's schema: the table a search walks in place of the
// track rows, the triggers that keep it in step and the statement a folder
// scan's batch folds its stale rows with.

namespace melvo::app {

// The search text a batch made stale (its retagged tracks, and its new ones
// where the insert triggers do not stand aside), folded
// before its commit: a search right after a scan then reads it from the
// kept text instead of folding those tracks' fields itself. The newest
// stale rows first, and only a few more than a batch writes, so that text
// other writers left stale (folded by the catalog's connection while idle)
// never makes a batch hold the write lock longer.
inline constexpr std::string_view kBatchSearchText = R"sql(
UPDATE track_search SET folded = (
    SELECT melvo_search_text(t.title, t.artist, t.album, t.local_path) FROM tracks t WHERE t.id = track_search.track_id)
  WHERE track_id IN (SELECT track_id FROM track_search WHERE folded IS NULL ORDER BY track_id DESC LIMIT ?1)
)sql";
inline constexpr std::int64_t kBatchSearchRows = 256;

// Each track's text as a search reads it (title, artist, album and path,
// folded: see library/search.h), so that a search walks one short row per
// track instead of the track rows. Triggers of plain SQL keep it in step
// with every writer, whatever build or tool: a new or changed track's text
// becomes NULL (stale) and a removed track's goes. A search reads stale
// ones from the tracks themselves; a folder scan folds what each of its
// batches wrote before the batch commits (BatchFigures), and the catalog's
// connection folds the rest again while the library is idle. The column
// has no type, so that a track whose fields are not valid UTF-8 can hold
// the integer 0.
inline constexpr std::string_view kSearchTextScript = R"sql(
DROP TRIGGER IF EXISTS search_track_added;
DROP TRIGGER IF EXISTS search_track_changed;
DROP TRIGGER IF EXISTS search_track_removed;
DROP TABLE IF EXISTS track_search;
CREATE TABLE track_search (
  track_id INTEGER PRIMARY KEY,
  folded);
CREATE INDEX track_search_stale_idx ON track_search(track_id) WHERE folded IS NULL;
INSERT INTO track_search (track_id, folded)
  SELECT id, melvo_search_text(title, artist, album, local_path) FROM tracks;
CREATE TRIGGER search_track_added AFTER INSERT ON tracks BEGIN
  DELETE FROM track_search WHERE track_id = new.id;
  INSERT INTO track_search (track_id, folded) VALUES (new.id, NULL);
END;
CREATE TRIGGER search_track_changed AFTER UPDATE OF id, title, artist, album, local_path ON tracks
WHEN old.id IS NOT new.id OR old.title IS NOT new.title OR old.artist IS NOT new.artist
  OR old.album IS NOT new.album OR old.local_path IS NOT new.local_path BEGIN
  DELETE FROM track_search WHERE track_id IN (old.id, new.id);
  INSERT INTO track_search (track_id, folded) VALUES (new.id, NULL);
END;
CREATE TRIGGER search_track_removed AFTER DELETE ON tracks BEGIN
  DELETE FROM track_search WHERE track_id = old.id;
END;
PRAGMA user_version = 13;
)sql";

}  // namespace melvo::app
