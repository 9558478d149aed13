#include "app/playlists/collections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include "app/playlists/db_util.h"
#include "app/playlists/queue_table.h"
#include "app/sources/music_files.h"
#include "library/database.h"

namespace melvo::collections {

using Kind = PlaybackCollection::Kind;

namespace {
// A kind's rows in parts, so that a look-up of members goes without the
// ordering, which sorts every row of the collection.
struct ItemsSql {
  const char* path;
  // The play order as sort keys, ties by path included: the rows in play
  // order sort once on them, with no numbering.
  const char* order;
  // The ordering column; null where it is the rows' number in `order`.
  const char* ordering = nullptr;
  const char* from = "tracks";
  const char* where = "0";
  // The tables and the condition as the ordered rows (every row) read
  // them, when not as `from` and `where`.
  const char* ordered_from = nullptr;
  const char* ordered_where = nullptr;
};

// A link `st` of music folder `s` that lies in the folder of the pair
// `folder` (locator, relative folder; '' for the whole music folder).
#define MELVO_LINK_IN_FOLDER                                                                   \
  "(json_extract(folder.value, '$[1]') = '' OR substr(replace(st.locator, char(92), '/'), 1, " \
  "length(json_extract(folder.value, '$[1]')) + 1) = json_extract(folder.value, '$[1]') || '/')"

ItemsSql items_sql(Kind kind) {
  switch (kind) {
    case Kind::Playlist:
      return {.path = "t.local_path",
              .order = "pt.position, t.local_path",
              .ordering = "pt.position",
              .from = "playlist_tracks pt JOIN tracks t ON t.id = pt.track_id",
              .where = "pt.playlist_id = ?1"};
    case Kind::Favorites:
      return {.path = "t.local_path",
              .order = "-f.added_order, t.local_path",
              .ordering = "-f.added_order",
              .from = "favorites f JOIN tracks t ON t.id = f.track_id",
              .where = "1"};
    case Kind::Album:
      return {.path = "local_path",
              .order =
                  "COALESCE(CAST(track_number AS INTEGER), 0) <= 0, CAST(track_number AS INTEGER), title COLLATE "
                  "NOCASE, local_path",
              .where = MELVO_ALBUM_IS("?2") " AND COALESCE(artist, '') = ?3"};
    case Kind::Artist:
      return {.path = "local_path", .order = "title COLLATE NOCASE, local_path", .where = MELVO_ARTIST_IS("?2")};
    case Kind::Genre:
      return {.path = "local_path",
              .order = "title COLLATE NOCASE, local_path",
              .where = "COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?2"};
    case Kind::Folders:
      // Every track is tested against the selection, so the ordered rows
      // read the table in its own order and sort it once: walking the title
      // index instead fetches each row at random, which at 100,000 tracks
      // costs more than the sort. They take the selection's tracks from its
      // music folders' links once for all, from the selection onwards: asked
      // per track, the look-up of its links and of the selection cost more
      // than the sort.
      return {.path = "t.local_path",
              .order = "t.title COLLATE NOCASE, t.local_path",
              .from = "tracks t",
              .where =
                  "EXISTS (SELECT 1 FROM source_tracks st JOIN sources s ON s.id = st.source_id JOIN "
                  "json_each(?2) folder ON s.locator = json_extract(folder.value, '$[0]') WHERE st.track_id = "
                  "t.id AND s.kind = 'local-folder' AND " MELVO_LINK_IN_FOLDER ")",
              .ordered_from = "tracks t NOT INDEXED",
              .ordered_where =
                  "t.id IN (SELECT st.track_id FROM json_each(?2) folder CROSS JOIN sources s ON s.kind = "
                  "'local-folder' AND s.locator = json_extract(folder.value, '$[0]') CROSS JOIN source_tracks "
                  "st ON st.source_id = s.id WHERE " MELVO_LINK_IN_FOLDER ")"};
  }
  return {.path = "NULL", .order = "NULL", .ordering = "NULL"};
}
#undef MELVO_LINK_IN_FOLDER

// The tables and condition of every row, as the ordered rows read them.
std::string ordered_rows(const ItemsSql& sql) {
  return std::string(sql.ordered_from != nullptr ? sql.ordered_from : sql.from) + " WHERE (" +
         (sql.ordered_where != nullptr ? sql.ordered_where : sql.where) + ")";
}
}  // namespace

std::string items_query(Kind kind, Items items) {
  const ItemsSql sql = items_sql(kind);
  if (items == Items::Members)
    return std::string("SELECT ") + sql.path + " path FROM " + sql.from + " WHERE " + sql.where;
  const std::string ordering =
      sql.ordering != nullptr ? sql.ordering : std::string("ROW_NUMBER() OVER (ORDER BY ") + sql.order + ")";
  return std::string("SELECT ") + sql.path + " path, " + ordering + " ordering FROM " + ordered_rows(sql);
}

std::string folder_selection_json(const FolderSelection& selection) {
  QJsonArray array;
  for (const auto& [locator, folder] : selection)
    array.append(QJsonArray{QString::fromStdString(locator), QString::fromStdString(folder)});
  return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

Result<library::Statement> prepare_with_items(library::Database& db, const PlaybackCollection& c,
                                              const std::string& tail, Items items) {
  std::string sql = "WITH args(id, title, detail) AS (VALUES (?1, ?2, ?3))" + tail;
  const std::size_t hole = sql.find("{}");
  if (hole != std::string::npos) sql.replace(hole, 2, items_query(c.kind, items));
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt;
  std::int64_t id = 0;
  std::string title, detail;
  switch (c.kind) {
    case Kind::Playlist:
      id = c.playlist_id;
      break;
    case Kind::Favorites:
      break;
    case Kind::Album:
      title = c.title;
      detail = c.key;
      break;
    case Kind::Artist:
    case Kind::Genre:
      title = c.title;
      break;
    case Kind::Folders:
      title = folder_selection_json(c.folders);
      break;
  }
  stmt->bind(1, id).bind(2, title).bind(3, detail);
  return stmt;
}

namespace {
// The first path of the rows that names a regular file.
Result<std::optional<std::string>> first_present(library::Statement& stmt) {
  std::optional<std::string> found;
  Status s = stmt.for_each_row([&](const library::Statement& row) {
    std::string path = row.column_text(0);
    if (!queue_view::is_regular_file(path)) return true;
    found = std::move(path);
    return false;
  });
  if (!s) return s;
  return found;
}

std::optional<std::string> text_or_none(const std::optional<std::string>& path) {
  if (!path || !sources::is_valid_text(*path)) return std::nullopt;
  return path;
}
}  // namespace

Result<std::optional<std::string>> playlist_next_path(library::Database& db, std::int64_t playlist,
                                                      const std::optional<std::string>& current, bool shuffle) {
  const std::string condition =
      shuffle ? "(?2 IS NULL OR t.local_path != ?2)"
              : "pt.position > COALESCE((SELECT start.position FROM playlist_tracks start JOIN tracks first ON "
                "first.id = start.track_id WHERE start.playlist_id = ?1 AND first.local_path = ?2), -1)";
  auto stmt = db.prepare(
      "SELECT t.local_path FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id WHERE "
      "pt.playlist_id = ?1 AND " +
      condition + " AND NOT EXISTS(SELECT 1 FROM track_issues WHERE local_path = t.local_path) ORDER BY " +
      (shuffle ? "random()" : "pt.position"));
  if (!stmt) return stmt.status();
  stmt->bind(1, playlist).bind(2, text_or_none(current));
  return first_present(*stmt);
}

namespace {
// The song after `current` in a folder selection, in its order (title
// ignoring case, then path): read from the title index onwards from the
// current song's title, each run of equal titles sorted by path, so that
// finding the next song does not number the whole selection (every track
// of a library, for its music folder), as its ordered rows do.
Result<std::optional<std::string>> folders_next_path(library::Database& db, const PlaybackCollection& c,
                                                     const std::optional<std::string>& current) {
  const std::string where = std::string(" FROM tracks t WHERE ") + items_sql(Kind::Folders).where;
  const std::string members = where + " AND NOT EXISTS (SELECT 1 FROM track_issues WHERE local_path = t.local_path)";
  // The current song counts where it stands even with a playback issue.
  std::optional<std::string> title;
  if (current) {
    auto anchor = prepare_with_items(db, c, " SELECT t.title" + where + " AND t.local_path = ?4");
    if (!anchor) return anchor.status();
    anchor->bind(4, *current);
    auto row = anchor->step();
    if (!row) return row.status();
    if (*row) title = anchor->column_text(0);
  }
  if (!title) {
    auto first =
        prepare_with_items(db, c, " SELECT t.local_path" + members + " ORDER BY t.title COLLATE NOCASE, t.local_path");
    if (!first) return first.status();
    return first_present(*first);
  }
  auto ties = prepare_with_items(db, c,
                                 " SELECT t.local_path" + members +
                                     " AND t.title = ?5 COLLATE NOCASE AND t.local_path > ?4 ORDER BY t.local_path");
  if (!ties) return ties.status();
  ties->bind(4, *current).bind(5, *title);
  auto found = first_present(*ties);
  if (!found || *found) return found;
  auto later = prepare_with_items(db, c,
                                  " SELECT t.local_path" + members +
                                      " AND t.title > ?5 COLLATE NOCASE ORDER BY t.title COLLATE NOCASE, t.local_path");
  if (!later) return later.status();
  later->bind(5, *title);
  return first_present(*later);
}

// The favourite after `current` in their order (newest first, equal orders
// by path), read from their order index onwards: the ordered rows number
// every favourite first, which for 100,000 of them kept the play button's
// look-up of the first song on the UI thread for 130 ms.
Result<std::optional<std::string>> favourites_next_path(library::Database& db,
                                                        const std::optional<std::string>& current) {
  auto stmt = db.prepare(
      "SELECT t.local_path FROM favorites f JOIN tracks t ON t.id = f.track_id WHERE f.added_order < COALESCE((SELECT "
      "cf.added_order FROM favorites cf JOIN tracks ct ON ct.id = cf.track_id WHERE ct.local_path = ?1), (SELECT "
      "MAX(added_order) + 1 FROM favorites)) AND NOT EXISTS (SELECT 1 FROM track_issues WHERE local_path = "
      "t.local_path) ORDER BY f.added_order DESC, t.local_path");
  if (!stmt) return stmt.status();
  stmt->bind(1, current);
  return first_present(*stmt);
}
}  // namespace

Result<std::optional<std::string>> collection_next_path(library::Database& db, const PlaybackCollection& c,
                                                        const std::optional<std::string>& current) {
  if (c.kind == Kind::Playlist) return playlist_next_path(db, c.playlist_id, current, false);
  if (c.kind == Kind::Folders) return folders_next_path(db, c, text_or_none(current));
  if (c.kind == Kind::Favorites) return favourites_next_path(db, text_or_none(current));
  // A current song outside the collection starts it from its smallest
  // ordering, which for the favourites is negative.
  auto stmt = prepare_with_items(
      db, c,
      ", items AS ({}) SELECT path FROM items WHERE ordering > COALESCE((SELECT ordering FROM items WHERE path = ?4), "
      "(SELECT MIN(ordering) - 1 FROM items)) AND NOT EXISTS (SELECT 1 FROM track_issues WHERE local_path = "
      "items.path) ORDER BY ordering, path");
  if (!stmt) return stmt.status();
  stmt->bind(4, text_or_none(current));
  return first_present(*stmt);
}

int folder_selection_state(const FolderSelection& selection, const std::string& locator, const std::string& folder) {
  for (const auto& pair : selection)
    if (pair.first == locator && pair.second == folder) return 2;
  for (const auto& [loc, sub] : selection) {
    if (loc != locator) continue;
    if (folder.empty()) return 1;
    if (sub.size() > folder.size() && sub.starts_with(folder) && sub[folder.size()] == '/') return 1;
  }
  return 0;
}

void toggle_folder(FolderSelection& selection, const std::string& locator, const std::string& folder) {
  for (auto it = selection.begin(); it != selection.end(); ++it) {
    if (it->first == locator && it->second == folder) {
      selection.erase(it);
      return;
    }
  }
  selection.emplace_back(locator, folder);
}

namespace {
// The queue's unique path index takes the rows in song order, i.e. at
// random: through a connection's usual 128 KiB cache 100,000 of them cost
// several times what they cost through 16 MiB. The larger cache lives for
// one write only and its memory goes back after it.
constexpr std::int64_t kQueueWriteCacheKib = 16384;
}  // namespace

Result<bool> replace_queue_with_rest(library::Database& db, const PlaybackCollection& collection,
                                     const std::string& path, StartedSong started) {
  const library::PageCacheFor cache(db, kQueueWriteCacheKib);
  auto tx = library::Transaction::begin(db);
  if (!tx) return tx.status();
  if (started == StartedSong::Check) {
    auto member =
        prepare_with_items(db, collection, " SELECT EXISTS(SELECT 1 FROM ({}) WHERE path = ?4)", Items::Members);
    if (!member) return member.status();
    member->bind(4, path);
    auto row = member->step();
    if (!row) return row.status();
    if (!*row || member->column_int(0) == 0) return false;
  }
  if (Status s = queue_view::clear_queue(db); !s) return s;
  // The rows take their positions from the table's rule for a row without
  // one (one past the largest), in the order they are written: after a
  // row at -1 that numbers them 0, 1, … in play order with one sort, where
  // numbering them in the statement cost a second sort and a copy of every
  // row. The row at -1 holds the started song, which is not among them, so
  // the path index sees no clash the rows would not make themselves.
  if (auto held = playlists::execute(db, "INSERT INTO queue(position, path) VALUES (-1, ?1)", {path}); !held)
    return held.status();
  const ItemsSql sql = items_sql(collection.kind);
  auto fill = prepare_with_items(db, collection,
                                 std::string(" INSERT INTO queue(position, path) SELECT NULL, ") + sql.path + " FROM " +
                                     ordered_rows(sql) + " AND " + sql.path + " != ?4 ORDER BY " + sql.order);
  if (!fill) return fill.status();
  fill->bind(4, path);
  if (Status s = fill->run(); !s) return s;
  if (auto dropped = playlists::execute(db, "DELETE FROM queue WHERE position = -1", {}); !dropped)
    return dropped.status();
  if (Status s = tx->commit(); !s) return s;
  return true;
}

Result<Membership> membership(library::Database& db, const PlaybackCollection& collection, const std::string& path) {
  auto stmt = prepare_with_items(db, collection,
                                 ", items AS NOT MATERIALIZED ({}) SELECT EXISTS(SELECT 1 FROM items WHERE path = ?4), "
                                 "EXISTS(SELECT 1 FROM items WHERE path != ?4)",
                                 Items::Members);
  if (!stmt) return stmt.status();
  stmt->bind(4, path);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return Membership{};
  return Membership{stmt->column_int(0) != 0, stmt->column_int(1) != 0};
}

Result<std::int64_t> enqueue_collection(library::Database& db, const PlaybackCollection& collection) {
  auto stmt = prepare_with_items(
      db, collection,
      " INSERT INTO queue(position, path) SELECT (SELECT COALESCE(MAX(position) + 1, 0) FROM queue) + ROW_NUMBER() "
      "OVER (ORDER BY ordering, items.path) - 1, items.path FROM ({}) items WHERE NOT EXISTS (SELECT 1 FROM queue "
      "WHERE path = items.path)");
  if (!stmt) return stmt.status();
  if (Status s = stmt->run(); !s) return s;
  return db.changes();
}

Result<std::int64_t> count_collection(library::Database& db, const PlaybackCollection& collection) {
  auto stmt = prepare_with_items(db, collection, " SELECT COUNT(*) FROM ({})", Items::Members);
  if (!stmt) return stmt.status();
  auto row = stmt->step();
  if (!row) return row.status();
  return *row ? stmt->column_int(0) : 0;
}

Result<SavedPlaylist> save_collection_as_playlist(library::Database& db, const PlaybackCollection& collection,
                                                  std::string_view name) {
  auto tx = library::Transaction::begin(db);
  if (!tx) return tx.status();
  if (auto added = playlists::execute(db, "INSERT INTO playlists(name) VALUES (?1)", {name}); !added)
    return added.status();
  SavedPlaylist saved{db.last_insert_rowid(), 0};
  auto stmt = prepare_with_items(
      db, collection,
      ", items AS ({}) INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?4, t.id, ROW_NUMBER() "
      "OVER (ORDER BY items.ordering, items.path) - 1 FROM items JOIN tracks t ON t.local_path = items.path");
  if (!stmt) return stmt.status();
  stmt->bind(4, saved.id);
  if (Status s = stmt->run(); !s) return s;
  saved.songs = db.changes();
  if (saved.songs == 0) return Result<SavedPlaylist>::failure("la colección no tiene canciones de la biblioteca");
  if (Status s = tx->commit(); !s) return s;
  return saved;
}

}  // namespace melvo::collections
