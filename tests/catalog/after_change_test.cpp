// The group sections and the folder listings of a search keep figures that
// outlive the request (counts per group, covers read as a page shows its
// groups, a listing's subfolders). After any write, a reader that kept them
// must serve every page exactly as a fresh connection does: a figure left
// from before the write (a stale count or cover), or a music folder link's
// kept place that the change log did not bring up to date, is the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/folder_links.h"
#include "app/catalog/memo.h"
#include "app/catalog/track_groups.h"
#include "library/database.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

std::string row_text(const CatalogRow& row) {
  if (const auto* c = std::get_if<CategoryRow>(&row)) {
    return "group " + c->name + " · " + c->artist.value_or("∅") + " · " + std::to_string(c->song_count) + " · " +
           c->cover_path;
  }
  if (const auto* d = std::get_if<DirectoryRow>(&row)) {
    return "dir " + d->relative_path + " · " + std::to_string(d->song_count);
  }
  if (const auto* s = std::get_if<SongRow>(&row)) return "song " + std::to_string(s->id) + " · " + s->local_path;
  return "other";
}

// A subfolder's matching songs as the rows give them: the links of its
// music folder below it whose fields or path below the music folder hold
// the search.
std::int64_t songs_below(library::Database& db, const DirectoryRow& d, const std::string& search) {
  auto stmt = db.prepare(
      "SELECT COUNT(*) FROM source_tracks st JOIN sources s ON s.id = st.source_id JOIN tracks t ON t.id = "
      "st.track_id\n"
      "WHERE s.locator = ?1 AND substr(replace(st.locator, char(92), '/'), 1, length(?2) + 1) = ?2 || '/'\n"
      "  AND (?3 = '' OR melvo_matches(?3, t.title, t.artist, t.album, replace(st.locator, char(92), '/')))");
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return -1;
  stmt->bind(1, d.source_locator).bind(2, d.relative_path).bind(3, search);
  auto row = stmt->step();
  EXPECT_TRUE(row && *row);
  return row && *row ? stmt->column_int(0) : -1;
}

// The top of a music folder as its links give it, in the rows' words:
// every subfolder holding a match with its count, by name ignoring case,
// then how many matching songs lie directly in it.
std::vector<std::string> top_from_links(library::Database& db, const std::string& locator, const std::string& search) {
  auto stmt = db.prepare(
      "WITH l AS (\n"
      "  SELECT replace(st.locator, char(92), '/') AS rel FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
      "  JOIN tracks t ON t.id = st.track_id\n"
      "  WHERE s.locator = ?1\n"
      "    AND (?2 = '' OR melvo_matches(?2, t.title, t.artist, t.album, replace(st.locator, char(92), '/')))\n"
      ")\n"
      "SELECT CASE WHEN instr(rel, '/') > 0 THEN substr(rel, 1, instr(rel, '/') - 1) END AS name, COUNT(*)\n"
      "FROM l GROUP BY name ORDER BY name IS NULL, name COLLATE NOCASE, name");
  EXPECT_TRUE(stmt) << stmt.message();
  if (stmt) stmt->bind(1, locator).bind(2, search);
  std::vector<std::string> top;
  std::int64_t songs = 0;
  while (stmt) {
    auto row = stmt->step();
    EXPECT_TRUE(row) << row.message();
    if (!row || !*row) break;
    if (stmt->is_null(0)) {
      songs = stmt->column_int(1);
    } else {
      top.push_back("dir " + stmt->column_text(0) + " · " + std::to_string(stmt->column_int(1)));
    }
  }
  top.push_back("songs " + std::to_string(songs));
  return top;
}

// The kept places agree with the links' rows, link by link, for every
// music folder.
void expect_kept_links_match_rows(library::Database& db, const FolderLinks& kept) {
  auto rows = db.prepare(
      "SELECT s.id, t.id, st.locator FROM sources s CROSS JOIN tracks t LEFT JOIN source_tracks st ON st.source_id "
      "= s.id AND st.track_id = t.id WHERE s.kind = 'local-folder' ORDER BY s.id, t.id");
  ASSERT_TRUE(rows) << rows.message();
  ASSERT_TRUE(rows->for_each_row([&](const library::Statement& row) {
    const FolderLinks::Folder* folder = kept.folder(row.column_int(0));
    ASSERT_NE(folder, nullptr) << "music folder " << row.column_int(0);
    const std::uint32_t place = folder->place(row.column_int(1));
    const std::string locator = row.column_text(2);
    std::string where = row.is_null(2) ? "none" : locator.find('\\') != std::string::npos ? "apart" : "direct";
    if (where == "direct" && locator.find('/') != std::string::npos) where = locator.substr(0, locator.find('/'));
    const std::string kept_where = place == FolderLinks::kNone     ? "none"
                                   : place == FolderLinks::kApart  ? "apart"
                                   : place == FolderLinks::kDirect ? "direct"
                                                                   : kept.name(place);
    EXPECT_EQ(kept_where, where) << "track " << row.column_int(1) << " in music folder " << row.column_int(0);
  }));
}

// Every page of a request, first to last or last to first (so that a page
// deep in the list is read before the ones above it).
std::vector<std::string> every_page(library::Database& db, FolderGroupCache& cache, CatalogRequest r,
                                    bool backwards = false) {
  r.offset = 0;
  const CatalogPage first = execute_request(db, 1, r, cache);
  EXPECT_TRUE(first.ok);
  const std::uint64_t pages = (first.total + kPageRows - 1) / kPageRows;
  std::vector<std::vector<std::string>> by_page(std::max<std::uint64_t>(pages, 1));
  for (std::uint64_t i = 0; i < by_page.size(); ++i) {
    const std::uint64_t p = backwards ? by_page.size() - 1 - i : i;
    r.offset = p * kPageRows;
    const CatalogPage page = execute_request(db, 1, r, cache);
    EXPECT_TRUE(page.ok);
    EXPECT_EQ(page.total, first.total);
    by_page[p].push_back(std::to_string(page.total) + "@" + std::to_string(page.offset));
    for (const CatalogRow& row : page.rows) {
      by_page[p].push_back(row_text(row));
      if (const auto* d = std::get_if<DirectoryRow>(&row)) {
        EXPECT_EQ(d->song_count, songs_below(db, *d, r.search)) << d->relative_path;
      }
    }
  }
  std::vector<std::string> out;
  for (auto& rows : by_page) out.insert(out.end(), rows.begin(), rows.end());
  if (r.section == ViewKey::Folders && r.filter.category == kSource) {
    std::vector<std::string> top;
    std::int64_t songs = 0;
    for (const std::string& row : out) {
      if (row.starts_with("dir ")) top.push_back(row);
      songs += row.starts_with("song ") ? 1 : 0;
    }
    top.push_back("songs " + std::to_string(songs));
    EXPECT_EQ(top, top_from_links(db, r.filter.value, r.search));
  }
  return out;
}

std::string group_of(ViewKey::Key section) {
  return section == ViewKey::Albums ? kAlbums : section == ViewKey::Artists ? kArtists : kGenres;
}

CatalogRequest request(ViewKey::Key section, std::string search, CatalogFilter filter = {}) {
  CatalogRequest r;
  r.section = section;
  r.sort = "title-asc";
  r.search = std::move(search);
  r.filter = std::move(filter);
  r.folder_listing = section == ViewKey::Folders;
  return r;
}

// Albums over two pages of a search, with and without an artist; artists;
// genres, one of whose songs none has an album and one whose first path
// has none; a music folder with subfolders and songs at its top (one
// locator with a backslash), and a second one whose path has capitals and
// an accent. Some titles hold a word of the music folders' paths.
struct Library {
  LibraryFixture f{test::dirs().work / "library.sqlite3"};
  std::int64_t music = f.add_source("local-folder", "/music", "Música");
  std::int64_t other = f.add_source("local-folder", "/Otra Música", "Otra");
  // A third music folder, added and removed by the writes below.
  std::string third = "/Tercera";
  int made = 0;

  void add(std::int64_t source, const std::string& rel, const std::string& title, int album) {
    ++made;
    const std::string root = source == music ? "/music/" : "/Otra Música/";
    f.link(source,
           f.add_track({.path = root + rel,
                        .title = title,
                        .artist = album % 11 == 0 ? std::nullopt
                                                  : std::optional<std::string>("Artista " + std::to_string(album % 9)),
                        .album = album % 17 == 0 ? std::optional<std::string>(" ")
                                                 : std::optional<std::string>("Álbum " + std::to_string(album)),
                        .genre = album % 13 == 0 ? std::string("Solo") : "Género " + std::to_string(made % 7)}),
           rel);
  }

  Library() {
    f.exec("BEGIN");
    for (int i = 0; i < 420; ++i) {
      // Two titles of three hold the searched "x".
      const std::string title = std::string(i % 7 == 3   ? "Mus-"
                                            : i % 7 == 5 ? "Mús-"
                                                         : "") +
                                (i % 3 == 0 ? "t" : "x") + std::to_string(i);
      const std::string rel =
          i % 10 == 0 ? std::to_string(i) + ".mp3" : "d" + std::to_string(i % 8) + "/" + std::to_string(i) + ".mp3";
      add(i % 6 == 0 ? other : music, rel, title, i % 140);
    }
    add(music, "d2\\x-backslashed.mp3", "t-backslashed", 3);
    f.exec("COMMIT");
  }
};

TEST(CatalogAfterChange, EveryGroupAndFolderPageReadsAsOnAFreshConnection) {
  Library lib;
  LibraryFixture& f = lib.f;
  const std::vector<CatalogRequest> requests = {
      request(ViewKey::Albums, "x"),
      request(ViewKey::Artists, "x"),
      request(ViewKey::Genres, "x"),
      request(ViewKey::Albums, ""),
      request(ViewKey::Genres, ""),
      request(ViewKey::Folders, "x", {kSource, "/music", ""}),
      request(ViewKey::Folders, "", {kSource, "/music", ""}),
      request(ViewKey::Folders, "x", {kDirectory, "/music", "d3"}),
      // Words the music folders' own paths hold, whole or running on into
      // a subfolder's name, and one after a wide space: every track of the
      // folder matches over its whole path, the listing over the path
      // below the folder only.
      request(ViewKey::Folders, "mus", {kSource, "/music", ""}),
      request(ViewKey::Folders, "c/d1", {kSource, "/music", ""}),
      request(ViewKey::Folders, "x\u3000mus", {kSource, "/music", ""}),
      request(ViewKey::Folders, "MÚS", {kSource, "/Otra Música", ""}),
      request(ViewKey::Folders, "x", {kSource, "/Otra Música", ""}),
      request(ViewKey::Folders, "x", {kSource, lib.third, ""}),
  };
  const auto one = [&](const std::string& where) { return "(SELECT " + where + " FROM tracks)"; };
  const auto unique = [&](const std::string& stem) { return stem + std::to_string(lib.made) + ".mp3"; };
  // The table runs once for each reader; on the first, each write shows
  // in some page.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a matching song in the last album", [&] { lib.add(lib.music, unique("d1/new-last-"), "x-new", 99); }},
      // "0-" sorts before every other path of the folder.
      {"a matching song that becomes the first album's cover and the folder's first",
       [&] { lib.add(lib.music, unique("0-"), "x-first", 1); }},
      {"the first id starts matching", [&] { f.exec("UPDATE tracks SET title = 'x0' WHERE id = " + one("min(id)")); }},
      {"the first id stops matching", [&] { f.exec("UPDATE tracks SET title = 'zz' WHERE id = " + one("min(id)")); }},
      {"the last id stops matching", [&] { f.exec("UPDATE tracks SET title = 'zz' WHERE id = " + one("max(id)")); }},
      {"the last id starts matching", [&] { f.exec("UPDATE tracks SET title = 'x9' WHERE id = " + one("max(id)")); }},
      {"every group's cover stops matching",
       [&] {
         f.exec(
             "UPDATE tracks SET title = 'zz' WHERE local_path IN (SELECT MIN(local_path) FROM tracks "
             "WHERE title GLOB '*x*' GROUP BY album, artist)");
       }},
      {"a song moves to the first album",
       [&] { f.exec("UPDATE tracks SET album = 'Álbum 1' WHERE id = " + one("min(id)")); }},
      {"the last id moves to a new last album and genre",
       [&] {
         f.exec("UPDATE tracks SET album = 'Zeta" + std::to_string(++lib.made) +
                "', genre = 'Zeta' WHERE id = " + one("max(id)"));
       }},
      {"a song moves to the genre without albums",
       [&] {
         f.exec("UPDATE tracks SET genre = 'Solo' WHERE id = (SELECT max(id) FROM tracks WHERE genre IS NOT 'Solo')");
       }},
      // Every group keeps its count: only which songs are in it changes.
      {"two matching songs swap genres",
       [&] {
         f.exec(
             "UPDATE tracks SET genre = CASE genre WHEN 'Género 1' THEN 'Género 2' ELSE 'Género 1' END WHERE id IN "
             "((SELECT min(id) FROM tracks WHERE genre = 'Género 1' AND title GLOB 'x*'), (SELECT max(id) FROM "
             "tracks WHERE genre = 'Género 2' AND title GLOB 't*'))");
       }},
      {"two matching songs swap artists and albums",
       [&] {
         f.exec(
             "UPDATE tracks SET (artist, album) = (SELECT o.artist, o.album FROM tracks o WHERE o.id = CASE "
             "tracks.id WHEN " +
             one("min(id)") + " THEN " + one("max(id)") + " ELSE " + one("min(id)") + " END) WHERE id IN (" +
             one("min(id)") + ", " + one("max(id)") + ")");
       }},
      // Names that differ in case alone sort together, by their bytes.
      {"a song moves to an album and an artist that differ from others in case alone",
       [&] {
         f.exec(
             "UPDATE tracks SET album = 'ÁLBUM 1', artist = 'artista 1' WHERE id = (SELECT max(id) FROM tracks "
             "WHERE title GLOB 'x*' AND album IS NOT 'Álbum 1')");
       }},
      {"a song moves to another folder",
       [&] {
         const std::int64_t id =
             f.db()
                 .query_int(
                     "SELECT min(id) FROM tracks WHERE folder_path IS NOT '/music/d3' AND local_path GLOB '/music/*'")
                 .value();
         const std::string rel = unique("d3/moved-");
         f.exec("BEGIN; UPDATE tracks SET local_path = '/music/" + rel +
                "', folder_length = length('/music/d3') WHERE id = " + std::to_string(id) +
                "; UPDATE source_tracks SET locator = '" + rel + "' WHERE track_id = " + std::to_string(id) +
                "; COMMIT");
       }},
      {"a matching song in a new last folder", [&] { lib.add(lib.music, unique("zz/new-"), "x-new", 98); }},
      {"a folder renamed to become the last",
       [&] {
         f.exec(
             "BEGIN; UPDATE tracks SET local_path = '/music/zz5/' || substr(local_path, 11), folder_length = "
             "length('/music/zz5') WHERE folder_path = '/music/d5'; UPDATE source_tracks SET locator = 'zz5/' || "
             "substr(locator, 4) WHERE locator GLOB 'd5/*'; COMMIT");
       }},
      {"a matching song in a new first subfolder", [&] { lib.add(lib.music, unique("0a/new-"), "x-new", 97); }},
      // Writes of the links alone, which only the log tells a reader
      // keeping each link's place.
      {"a matching link moves to another subfolder while its track stays",
       [&] {
         f.exec(
             "UPDATE source_tracks SET locator = 'd6/moved-' || track_id || '.mp3' WHERE track_id = (SELECT "
             "min(st.track_id) FROM source_tracks st JOIN tracks t ON t.id = st.track_id WHERE st.locator GLOB 'd1/*' "
             "AND t.title GLOB '*x*')");
       }},
      // Each music folder keeps its count of links.
      {"two links swap their subfolders, one matching",
       [&] {
         const auto pick = [&](const char* glob, const char* title) {
           return std::to_string(f.db()
                                     .query_int(std::string("SELECT min(st.track_id) FROM source_tracks st JOIN "
                                                            "tracks t ON t.id = st.track_id WHERE st.locator GLOB '") +
                                                glob + "' AND t.title GLOB '" + title + "'")
                                     .value());
         };
         const std::string a = pick("d1/*", "*x*");
         const std::string b = pick("d2/*", "t*");
         f.exec("UPDATE source_tracks SET locator = CASE track_id WHEN " + a +
                " THEN 'd2/swapped-' ELSE 'd1/swapped-' END || track_id || '.mp3'"
                " WHERE track_id IN (" +
                a + ", " + b + ")");
       }},
      {"a matching link removed while its track stays",
       [&] {
         f.exec(
             "DELETE FROM source_tracks WHERE track_id = (SELECT max(st.track_id) FROM source_tracks st JOIN tracks t "
             "ON t.id = st.track_id WHERE st.locator GLOB 'd3/*' AND t.title GLOB '*x*')");
       }},
      {"a known matching song linked to a second music folder",
       [&] {
         const std::string music = std::to_string(lib.music);
         const std::string other = std::to_string(lib.other);
         f.exec("INSERT INTO source_tracks (source_id, track_id, locator) SELECT " + other +
                ", max(t.id), 'nueva/enlazada-' || max(t.id) || '.mp3' FROM tracks t JOIN source_tracks st ON "
                "st.track_id = t.id AND st.source_id = " +
                music +
                " WHERE t.title GLOB '*x*' AND NOT EXISTS (SELECT 1 FROM source_tracks o WHERE o.track_id = "
                "t.id AND o.source_id = " +
                other + ")");
       }},
      {"a music folder added with known songs",
       [&] {
         const std::int64_t third = f.add_source("local-folder", lib.third, "Tercera");
         f.exec("INSERT INTO source_tracks (source_id, track_id, locator) SELECT " + std::to_string(third) +
                ", id, 'e' || (id % 3) || '/' || id || '.mp3' FROM tracks WHERE id % 4 = 0");
       }},
      {"that music folder removed", [&] { f.exec("DELETE FROM sources WHERE locator = '" + lib.third + "'"); }},
      {"a matching song added, then the log pruned past the reader",
       [&] {
         lib.add(lib.music, unique("d4/pruned-"), "x-pruned", 96);
         f.exec("DELETE FROM search_changes WHERE seq < (SELECT max(seq) FROM search_changes)");
       }},
      {"the first id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("min(id)")); }},
      {"the last id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("max(id)")); }},
      {"the first folder removed",
       [&] {
         f.exec(
             "DELETE FROM tracks WHERE folder_path = (SELECT min(folder_path) FROM tracks WHERE folder_path GLOB "
             "'/music/d*')");
       }},
  };

  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  for (library::Database* reader : {&other->db, &f.db()}) {
    std::vector<FolderGroupCache> caches(requests.size());
    for (const auto& [what, write] : writes) {
      std::vector<std::vector<std::string>> before;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        before.push_back(every_page(*reader, caches[i], requests[i]));
        // The worker's idle time: each link's place read or brought up to
        // date, so that the pages after the write take in the log.
        if (!caches[i].folder_links) caches[i].folder_links = std::make_shared<FolderLinks>();
        caches[i].folder_links->keep_up(*reader);
        // And each track's groups.
        if (!caches[i].track_groups) caches[i].track_groups = std::make_shared<TrackGroups>();
        caches[i].track_groups->keep_up(*reader);
      }
      write();
      auto fresh = app::connect_library_db(f.path());
      ASSERT_TRUE(fresh) << fresh.message();
      bool changed = false;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        const CatalogRequest& r = requests[i];
        SCOPED_TRACE(std::string(what) + ": " + std::string(text_of(r.section)) + " " + r.filter.category + " " +
                     r.filter.detail + " '" + r.search + "'" + (reader == &f.db() ? " (same connection)" : ""));
        const auto after = every_page(*reader, caches[i], r, true);
        FolderGroupCache cache;
        EXPECT_EQ(after, every_page(fresh->db, cache, r));
        changed = changed || after != before[i];
        // The kept groups served those pages, unless the log could not
        // tell what changed.
        if (r.section != ViewKey::Folders && !r.search.empty() && !std::string_view(what).ends_with("the reader")) {
          EXPECT_TRUE(caches[i].track_groups->matching_groups(*reader, caches[i].memo->data_version,
                                                              caches[i].memo->changes, group_of(r.section), r.search));
        }
        caches[i].folder_links->keep_up(*reader);
        expect_kept_links_match_rows(*reader, *caches[i].folder_links);
      }
      EXPECT_TRUE(changed || reader != &other->db) << what;
    }
  }
}

// A reader's own write transaction may be rolled back and its log numbers
// given again to another writer's changes: the links' places it learnt
// inside it must not outlive it.
TEST(CatalogAfterChange, AFolderTopReadInsideARolledBackWriteLeavesNoPlaceKept) {
  Library lib;
  LibraryFixture& f = lib.f;
  const CatalogRequest top = request(ViewKey::Folders, "x", {kSource, "/music", ""});
  FolderGroupCache cache;
  every_page(f.db(), cache, top);
  cache.folder_links = std::make_shared<FolderLinks>();
  cache.folder_links->keep_up(f.db());
  const auto move_first_match = [](const std::string& from, const std::string& to) {
    return "UPDATE source_tracks SET locator = '" + to +
           "/' || track_id || '.mp3' WHERE track_id = (SELECT min(st.track_id) FROM source_tracks st JOIN tracks t ON "
           "t.id = st.track_id WHERE st.locator GLOB '" +
           from + "/*' AND t.title GLOB '*x*')";
  };

  f.exec("BEGIN");
  f.exec(move_first_match("d1", "d6"));
  every_page(f.db(), cache, top);
  f.exec("ROLLBACK");
  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  // One log entry, with the number the rolled-back move had.
  ASSERT_TRUE(other->db.exec(move_first_match("d2", "d7")));

  auto fresh = app::connect_library_db(f.path());
  ASSERT_TRUE(fresh) << fresh.message();
  FolderGroupCache fresh_cache;
  EXPECT_EQ(every_page(f.db(), cache, top), every_page(fresh->db, fresh_cache, top));
  cache.folder_links->keep_up(f.db());
  expect_kept_links_match_rows(f.db(), *cache.folder_links);
}

// The same for each track's kept groups: a song moved to another album
// inside the reader's own rolled-back write, then another song moved with
// the log number that move had.
TEST(CatalogAfterChange, GroupsReadInsideARolledBackWriteAreNotKept) {
  Library lib;
  LibraryFixture& f = lib.f;
  const CatalogRequest albums = request(ViewKey::Albums, "x");
  FolderGroupCache cache;
  every_page(f.db(), cache, albums);
  cache.track_groups = std::make_shared<TrackGroups>();
  cache.track_groups->keep_up(f.db());
  const auto move = [](const char* first_or_last, const char* album) {
    return std::string("UPDATE tracks SET album = '") + album + "' WHERE id = (SELECT " + first_or_last +
           "(id) FROM tracks WHERE title GLOB 'x*' AND album IS NOT '" + album + "')";
  };

  f.exec("BEGIN");
  f.exec(move("min", "Álbum 5"));
  every_page(f.db(), cache, albums);
  f.exec("ROLLBACK");
  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  ASSERT_TRUE(other->db.exec(move("max", "Álbum 6")));

  auto fresh = app::connect_library_db(f.path());
  ASSERT_TRUE(fresh) << fresh.message();
  FolderGroupCache fresh_cache;
  EXPECT_EQ(every_page(f.db(), cache, albums), every_page(fresh->db, fresh_cache, albums));
  EXPECT_TRUE(cache.track_groups->matching_groups(f.db(), cache.memo->data_version, cache.memo->changes, kAlbums, "x"));
}

}  // namespace
}  // namespace melvo::catalog
