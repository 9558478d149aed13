#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::library {

// The schema version every open brings the library file to; a file of a
// higher one (a newer build's) is not opened.
inline constexpr std::int64_t kLibrarySchemaVersion = 19;
inline constexpr const char* kLibraryFileName = "library.sqlite3";

// One thread's connection to the library file, with the path it was opened
// with so that other threads can open their own.
struct LibraryConnection {
  Database db;
  std::filesystem::path path;
};

// One row of `tracks`. Only id, local_path and title are always set.
struct TrackRecord {
  std::int64_t id = 0;
  std::string local_path;
  std::optional<std::string> folder_path;
  std::string title;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::optional<std::string> genre;
  std::optional<std::int64_t> duration_seconds;
  std::optional<std::string> track_number;
  std::optional<std::int64_t> year;
  std::optional<std::int64_t> file_size;
  std::optional<std::int64_t> modified_seconds;

  bool operator==(const TrackRecord&) const = default;
};

// The select list that read_track() expects, in its order.
inline constexpr const char* kTrackColumns =
    "id, local_path, folder_path, title, artist, album, genre, duration_seconds, track_number, year, file_size, "
    "modified_seconds";

// Reads a TrackRecord from a row selected with kTrackColumns, starting at
// column `first`.
TrackRecord read_track(const Statement& row, int first = 0);

// The tracks of one artist or album (`param`: the positional parameter
// holding its name), found through the sort key's index of the tag
// (COALESCE(tag, '') without case): the key narrows the lookup to the
// name's few rows, and the exact test follows on each. The unary plus
// keeps SQLite from putting the name in place of the column inside the
// key, which would no longer match the index. No index of the exact name
// is kept, as it would double the key's.
#define MELVO_TAG_IS(column, param) "COALESCE(" column ", '') COLLATE NOCASE = " param " AND +" column " = " param
#define MELVO_ARTIST_IS(param) MELVO_TAG_IS("artist", param)
#define MELVO_ALBUM_IS(param) MELVO_TAG_IS("album", param)

}  // namespace melvo::library

namespace melvo::app {

// Opens (creating it when missing) the library file at `path` for the
// calling thread: search function, busy timeout, pragmas, the schema step,
// then the write-ahead log. Any failure closes the connection and leaves
// the file as it was, its journal mode included;
// a file that is not this program's library, or is a newer build's, fails
// before anything is written to it or beside it (see file_check.h): its
// write-ahead log stays unmerged.
Result<library::LibraryConnection> connect_library_db(const std::filesystem::path& path);

// Brings an open library file to the current schema. All of its writes
// happen in one transaction, so a failure leaves the file as it was.
Status migrate_library_schema(library::Database& db);

// Adds the tracks and links one write transaction inserts to the library's
// kept figures (albums, artists, genres, folders, songs per source and in
// all) with a few grouped statements, where the triggers would run a set
// of upserts for every row. Prepared once for a connection, then for each
// transaction: stand_aside() before its first insert, add() right before
// its commit; a failure between the two must end in a rollback. Rows
// changed or removed meanwhile still go through the triggers. On a file
// whose triggers do not stand aside (edited outside the program) both do
// nothing and the triggers keep the figures. add() also folds the kept
// search text of the tracks the transaction wrote (see library/search.h),
// whatever the triggers do: the new tracks' text and change log entries
// in one go where the file's insert triggers stand aside for it as well,
// the retagged ones' from their stale rows; then it prunes the oldest
// entries of the search change log.
class BatchFigures {
 public:
  static Result<BatchFigures> prepare(library::Database& db);
  Status stand_aside();
  Status add();

 private:
  bool active_ = false;
  // The largest track id and link rowid before the transaction's inserts.
  std::optional<std::pair<std::int64_t, std::int64_t>> after_;
  library::Statement last_rowids_;
  library::Statement stand_aside_;
  library::Statement stand_back_;
  library::Statement library_;
  library::Statement albums_;
  library::Statement artists_;
  library::Statement genres_;
  library::Statement sources_;
  library::Statement folders_;
  library::Statement labels_;
  std::optional<library::Statement> search_text_;
  std::optional<library::Statement> prune_changes_;
  // The new tracks' search text and log entries, where their insert
  // triggers stand aside.
  bool search_active_ = false;
  library::Statement search_aside_;
  library::Statement search_back_;
  library::Statement new_search_text_;
  library::Statement new_search_changes_;
};

}  // namespace melvo::app
